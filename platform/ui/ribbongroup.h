#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

// One group of a ribbon tab: a single row of large buttons (32x32 icon above the
// caption) with the group's title underneath, like "Barra Principal".
//
// When the tab is short of room the group gives way item by item from its right end
// (see setReduction): a large button shows its icon only, its caption staying its text,
// tooltip and accessible name; a widget added with a minimum width below its preferred
// width (sizeHint) may shrink down to that minimum. Buttons added icon-only and
// separators never change.
class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    explicit RibbonGroup(const QString &title, QWidget *parent = nullptr);

    QString title() const;

    // The button follows the action (text, icon, tooltip, enabled, checked, visible)
    // and is a toggle button when the action is checkable. Its objectName is the
    // action's objectName.
    QToolButton *addLargeButton(QAction *action);
    // A thin vertical line that starts a sub-group.
    void addSeparator();
    // Any other control, e.g. a search box, centred vertically in the row. Set its
    // minimum width before adding it when it may shrink for lack of room.
    void addWidget(QWidget *widget);
    // A button whose click drops the menu down (the action itself is not triggered).
    // With iconOnly the caption is left out and only the large icon shows.
    QToolButton *addMenuButton(QAction *action, QMenu *menu, bool iconOnly);

    // The buttons and other controls, left to right (not the separators).
    QList<QWidget *> items() const;

    // How many of the shown items can give way.
    int reducibleCount() const;
    // The count rightmost of those items give way, the others show in full.
    void setReduction(int count);
    int reduction() const { return m_reduction; }

signals:
    // An item was added, shown, hidden, renamed or given another icon or font: the
    // room the group needs may differ. (A button checked, unchecked, enabled or
    // disabled keeps its size and changes nothing here.)
    void contentChanged();

private:
    struct Item {
        QWidget *widget;
        bool button;      // a large button that can drop its caption
        int shrinkWidth;  // for other widgets: the width they may shrink to, 0 when they keep theirs
    };
    QToolButton *makeButton(QAction *action);
    static QString looksOf(const QAction *action);
    bool canGiveWay(const Item &item) const;
    void giveWay(const Item &item, bool reduced);

    QHBoxLayout *m_row;
    QLabel *m_title;
    QList<Item> m_items;
    int m_reduction = 0;
    QHash<const QAction *, QString> m_looks; // looksOf() each button's action, as last seen
};
