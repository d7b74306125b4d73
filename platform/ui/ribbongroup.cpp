/*
 * Lays a group out as a row of items above a title label. Each button or widget added is recorded
 * in m_items from left to right, together with whether it is a button that can drop its caption or
 * a widget's shrink width. Separators go only into the layout. setReduction walks m_items from the
 * right and makes the first count items that can give way do so, while every other item is
 * restored. contentChanged is emitted when an item is added and when an action's visibility or its
 * size key from looksOf changes, so the layout can be measured again.
 */
#include "platform/ui/ribbongroup.h"

#include "platform/ui/ribbonstyle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The icon edge in pixels for every button made here.
constexpr int largeIconSize = 32;
}

RibbonGroup::RibbonGroup(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout)
    , m_title(new QLabel(title, this))
{
    setObjectName(QStringLiteral("ribbonGroup"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(1);

    m_title->setObjectName(QStringLiteral("ribbonGroupTitle"));
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_title->setStyle(RibbonStyle::instance());
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, ribbonColors::groupTitle);
    m_title->setPalette(titlePalette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 1, 3, 1);
    layout->setSpacing(0);
    // Stretch 1 gives the row all the spare height, which keeps the title at the bottom.
    layout->addLayout(m_row, 1);
    layout->addWidget(m_title);
}

// What of an action a button's size follows: its caption, icon and font.
QString RibbonGroup::looksOf(const QAction *action)
{
    // The QChar(0) separators keep the fields apart, so text "ab" with icon text "c" differs from
    // "a" with "bc". The icon's cacheKey changes when another icon is set.
    return action->text() + QChar(0) + action->iconText() + QChar(0) + QString::number(action->icon().cacheKey()) +
           QChar(0) + action->font().key();
}

QString RibbonGroup::title() const
{
    return m_title->text();
}

QToolButton *RibbonGroup::makeButton(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setStyle(RibbonStyle::instance());
    button->setDefaultAction(action);
    button->setObjectName(action->objectName());
    button->setProperty("ribbonButton", true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(largeIconSize, largeIconSize));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Horizontally the button is never narrower than its hint; vertically it fills the row's
    // height.
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // QToolButton follows the action's text, icon, state and tooltip, but not its visibility.
    button->setVisible(action->isVisible());
    connect(action, &QAction::visibleChanged, button, [this, button, action] {
        button->setVisible(action->isVisible());
        emit contentChanged();
    });
    // Checked and enabled states come and go with every caret move in an editor;
    // only what changes the button's size makes the tab fit again.
    m_looks.insert(action, looksOf(action));
    connect(action, &QAction::changed, this, [this, action] {
        const QString looks = looksOf(action);
        if (looks == m_looks.value(action))
            return;
        m_looks.insert(action, looks);
        emit contentChanged();
    });
    m_row->addWidget(button);
    return button;
}

QToolButton *RibbonGroup::addLargeButton(QAction *action)
{
    QToolButton *button = makeButton(action);
    m_items.append({button, true, 0});
    emit contentChanged();
    return button;
}

QToolButton *RibbonGroup::addMenuButton(QAction *action, QMenu *menu, bool iconOnly)
{
    QToolButton *button = makeButton(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setProperty("ribbonMenuButton", true);
    if (iconOnly)
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Icon-only menu buttons are recorded as neither a caption-dropping button nor shrinkable, so
    // canGiveWay rejects them.
    m_items.append({button, !iconOnly, 0});
    emit contentChanged();
    return button;
}

void RibbonGroup::addSeparator()
{
    m_row->addLayout(ribbonSeparator(this, QStringLiteral("ribbonSubGroupSeparator"), ribbonColors::subGroupSeparator,
                                     QMargins(4, 4, 4, 4)));
}

void RibbonGroup::addWidget(QWidget *widget)
{
    widget->setParent(this);
    const int minimum = widget->minimumWidth();
    // For example, a minimum of 80 with a sizeHint of 200 gives shrinkWidth 80. A minimum of 0, or
    // of 200 or more, gives 0, and the widget keeps its width.
    const bool shrinks = minimum > 0 && minimum < widget->sizeHint().width();
    m_items.append({widget, false, shrinks ? minimum : 0});
    // giveWay(false) raises the minimum to the full 200, so the widget starts at full width and
    // the 80 stays stored in the item.
    if (shrinks)
        giveWay(m_items.last(), false);
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
    emit contentChanged();
}

bool RibbonGroup::canGiveWay(const Item &item) const
{
    // Hidden items do not count, so reducibleCount changes as actions are shown or hidden.
    return !item.widget->isHidden() && (item.button || item.shrinkWidth > 0);
}

QList<QWidget *> RibbonGroup::items() const
{
    QList<QWidget *> widgets;
    for (const Item &item : m_items)
        widgets << item.widget;
    return widgets;
}

int RibbonGroup::reducibleCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [this](const Item &item) { return canGiveWay(item); }));
}

void RibbonGroup::giveWay(const Item &item, bool reduced)
{
    if (item.button) {
        auto *button = static_cast<QToolButton *>(item.widget);
        const Qt::ToolButtonStyle style = reduced ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon;
        // The early return stops a caption-less sizeHint from being taken again as the minimum
        // height.
        if (button->toolButtonStyle() == style)
            return;
        // Without its caption the button keeps its height, so the ribbon does not jump,
        // and takes no side padding ("ribbonCompact", read by RibbonStyle). The new
        // tool button style makes it measure itself again.
        button->setMinimumHeight(reduced ? button->sizeHint().height() : 0);
        button->setProperty("ribbonCompact", reduced);
        button->setToolButtonStyle(style);
    } else if (item.shrinkWidth > 0) {
        // In full the widget keeps its preferred width; giving way, the row may narrow it.
        item.widget->setMinimumWidth(reduced ? item.shrinkWidth : item.widget->sizeHint().width());
    }
}

void RibbonGroup::setReduction(int count)
{
    // The count is clamped: a count of 5 with 3 reducible items gives 3, and a negative count
    // gives 0.
    m_reduction = std::clamp(count, 0, reducibleCount());
    int left = m_reduction;
    // The walk is from the right. With items A, B and C all reducible and a count of 2, C and B
    // give way and A shows in full. Items that cannot give way are restored and use up none of the
    // count.
    for (auto it = m_items.crbegin(); it != m_items.crend(); ++it) {
        const bool reduced = left > 0 && canGiveWay(*it);
        if (reduced)
            --left;
        giveWay(*it, reduced);
    }
}
