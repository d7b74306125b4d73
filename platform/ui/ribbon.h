#pragma once

#include "platform/ui/ribbonappmenu.h"
#include "platform/ui/ribbongroup.h"
#include "platform/ui/ribbonkeytips.h"
#include "platform/ui/ribbontab.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QTabBar;
class QToolButton;

// An Office-like ribbon: the "Arquivo" application button and the tab strip on top,
// the current tab's groups of large buttons below. No quick-access toolbar and no
// collapse button.
//
// The ribbon can be narrower than its groups in full: as its width shrinks, buttons
// drop their captions (and shrinkable widgets narrow) group by group from the right,
// and they come back as it widens again (see RibbonTab::fitTo). Its minimum width is
// the one with every item given way.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);
    ~Ribbon() override;

    RibbonTab *addTab(const QString &title);
    int tabCount() const;
    RibbonTab *tab(int index) const;
    int currentTab() const;
    void setCurrentTab(int index);

    // The "Arquivo" button (objectName "ribbonAppButton") opens this menu.
    RibbonAppMenu *appMenu();
    QToolButton *appButton() const { return m_appButton; }
    QTabBar *tabBar() const { return m_tabBar; }
    // The letters Alt (or F10) shows on the tabs and commands.
    RibbonKeyTips *keyTips() const { return m_keyTips; }

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Fits every tab to the ribbon's width and takes the narrowest width the panels allow.
    void fitTabs();
    // The same once control is back in the event loop, once however often asked.
    void scheduleFit();

    int m_narrowestPanels = 0;
    bool m_fitScheduled = false;
    QToolButton *m_appButton;
    QTabBar *m_tabBar;
    QStackedWidget *m_panels;
    QPointer<RibbonAppMenu> m_appMenu;
    RibbonKeyTips *m_keyTips;
};
