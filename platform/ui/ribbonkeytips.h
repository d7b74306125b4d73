#pragma once

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>

class QKeyEvent;
class QToolButton;
class QWidget;
class Ribbon;

// Key tips: Alt pressed and released (or F10) shows a letter on the
// application button and on each tab; a letter opens that tab (or the
// application menu) and shows letters on its commands; a letter then runs a
// command or puts the focus in a box. Esc goes back one level, Alt again or a
// click anywhere hides the letters. Alt with a caption's mnemonic letter
// ("&Marcadores": Alt+M) runs that command wherever the focus is, and the
// letter is never typed into a text.
class RibbonKeyTips : public QObject {
    Q_OBJECT
public:
    enum class Level { Hidden, Tabs, Commands, AppMenu };

    explicit RibbonKeyTips(Ribbon *ribbon);
    ~RibbonKeyTips() override;

    Level level() const { return m_level; }
    // The tips shown now, each with the widget it stands on.
    struct Shown {
        QString tip;
        QWidget *widget;
        QString caption;
    };
    QList<Shown> shown() const;

    void showTabs();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Target {
        QString caption;
        QPointer<QWidget> widget; // where the tip stands
        QRect area;               // in widget's coordinates; empty: the whole widget
        bool enabled = true;
        std::function<void()> act;
        QString tip;
        QPointer<QLabel> badge; // the window may have gone with it
    };

    bool ours(QObject *watched) const;
    bool keyPressed(QKeyEvent *event);
    // The ribbon's button whose caption has this mnemonic letter.
    QToolButton *mnemonicButton(const QString &letter) const;
    void showCommands(int tab);
    void showAppMenu();
    void showLevel(Level level, QList<Target> targets);
    void clearBadges();
    QList<Target> commandTargets(int tab) const;

    Ribbon *m_ribbon;
    Level m_level = Level::Hidden;
    QList<Target> m_targets;
    bool m_altAlone = false; // Alt is down and nothing else was pressed since
};
