/*
 * Key tips run as a state machine on m_level: Hidden, Tabs (the app button and the visible tabs),
 * Commands (the items of one tab's groups) and AppMenu (the open menu's buttons). An
 * application-wide event filter, limited by ours() to the ribbon's window while the ribbon is
 * visible, does four things: a lone Alt release or F10 shows the Tabs level, later key presses go
 * to keyPressed, and clicks, deactivation, resizes or moves hide the tips. Each level builds
 * Target records, gets letters from keytips::assign in target order and places a badge label on
 * the window under each target. Alt with a letter, while hidden, presses the button whose caption
 * mnemonic matches, without showing any tips.
 */
#include "platform/ui/ribbonkeytips.h"

#include "platform/ui/keytipletters.h"
#include "platform/ui/ribbon.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// What a person reads on a control that has no caption of its own.
QString captionOf(QWidget *widget)
{
    // The caption is searched in order: the tool button's action text, the button text, the
    // accessible name, a line edit's placeholder text, and finally the tooltip.
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->defaultAction())
            return tool->defaultAction()->text();
        if (!button->text().isEmpty())
            return button->text();
    }
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && !edit->placeholderText().isEmpty())
        return edit->placeholderText();
    return widget->toolTip();
}

// A press of the button as a click would, its menu dropped when it has one.
void press(QAbstractButton *button)
{
    auto *tool = qobject_cast<QToolButton *>(button);
    // Only an InstantPopup button drops its menu directly; any other button is clicked.
    if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
        tool->showMenu();
    else
        button->click();
}

void focusBox(QWidget *box)
{
    box->setFocus(Qt::ShortcutFocusReason);
    // The text is selected so that typing replaces it.
    if (auto *edit = qobject_cast<QLineEdit *>(box))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

bool isTipKey(const QKeyEvent *event, QString *letter)
{
    const int key = event->key();
    // The codes Key_A to Key_Z and Key_1 to Key_9 equal the characters' codes, so QChar(key) gives
    // "A" or "7". Zero is not a tip key.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_1 && key <= Qt::Key_9)) {
        *letter = QString(QChar(key));
        return true;
    }
    return false;
}

} // namespace

RibbonKeyTips::RibbonKeyTips(Ribbon *ribbon)
    : QObject(ribbon)
    , m_ribbon(ribbon)
{
    // An application-wide filter sees each key before the focused widget does. The ribbon, as
    // parent, owns this object.
    qApp->installEventFilter(this);
}

RibbonKeyTips::~RibbonKeyTips()
{
    // Badges are children of the window and not of this object, so they are deleted here.
    clearBadges();
}

QList<RibbonKeyTips::Shown> RibbonKeyTips::shown() const
{
    QList<Shown> out;
    for (const Target &t : m_targets)
        out.append({t.tip, t.widget, t.caption});
    return out;
}

bool RibbonKeyTips::ours(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    return widget && widget->window() == m_ribbon->window() && m_ribbon->isVisible();
}

void RibbonKeyTips::showTabs()
{
    QList<Target> targets;
    if (QToolButton *app = m_ribbon->appButton(); app && app->isVisible())
        targets.append({app->text(), app, {}, app->isEnabled(), [this] { showAppMenu(); }});
    QTabBar *bar = m_ribbon->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        // All tabs share the tab bar as their widget; the tab rect places each badge under its own
        // tab.
        targets.append({bar->tabText(i), bar, bar->tabRect(i), bar->isTabEnabled(i), [this, i] {
                            m_ribbon->setCurrentTab(i);
                            showCommands(i);
                        }});
    }
    showLevel(Level::Tabs, targets);
}

void RibbonKeyTips::showCommands(int tab)
{
    showLevel(Level::Commands, commandTargets(tab));
}

QList<RibbonKeyTips::Target> RibbonKeyTips::commandTargets(int tab) const
{
    QList<Target> targets;
    RibbonTab *page = m_ribbon->tab(tab);
    if (!page)
        return targets;
    for (RibbonGroup *group : page->groups()) {
        for (QWidget *item : group->items()) {
            if (item->isHidden())
                continue;
            if (auto *button = qobject_cast<QToolButton *>(item)) {
                targets.append({captionOf(button), button, {}, button->isEnabled(), [button] { press(button); }});
                continue;
            }
            // A box (or boxes) of the group: each takes the focus.
            QList<QWidget *> boxes;
            // An item that takes tab focus is a single box. Otherwise its descendants that take
            // focus are searched.
            if (item->focusPolicy() & Qt::TabFocus) {
                boxes << item;
            } else {
                for (QWidget *child : item->findChildren<QWidget *>()) {
                    // A box's own parts (a combo box's line edit) are the box.
                    bool part = false;
                    // For example, a combo box inside the item takes tab focus, and its inner line
                    // edit has that combo as an ancestor, so part is true and only the combo is
                    // listed.
                    for (QWidget *up = child->parentWidget(); up && up != item; up = up->parentWidget())
                        part = part || (up->focusPolicy() & Qt::TabFocus);
                    if ((child->focusPolicy() & Qt::TabFocus) && !child->isHidden() && !part)
                        boxes << child;
                }
            }
            for (QWidget *box : boxes)
                targets.append({captionOf(box), box, {}, box->isEnabled(), [box] { focusBox(box); }});
        }
    }
    return targets;
}

void RibbonKeyTips::showAppMenu()
{
    RibbonAppMenu *menu = m_ribbon->appMenu();
    if (!menu->isOpen())
        menu->open();
    // The column's pages and commands from the top, then what the page shows.
    QList<QAbstractButton *> column, page;
    for (QAbstractButton *button : menu->findChildren<QAbstractButton *>()) {
        // The back arrow gets no tip, since Esc already closes the menu.
        if (!button->isVisible() || button->objectName() == QLatin1String("ribbonAppMenuBack"))
            continue;
        const bool inColumn = button->parentWidget() && button->parentWidget()->objectName() == QLatin1String("ribbonAppMenuColumn");
        (inColumn ? column : page) << button;
    }
    const auto readingOrder = [menu](QAbstractButton *a, QAbstractButton *b) {
        const QPoint pa = a->mapTo(menu, QPoint()), pb = b->mapTo(menu, QPoint());
        // Sorts by top edge, then by left edge. The stable sort keeps findChildren order for
        // buttons at the same point.
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    };
    std::stable_sort(column.begin(), column.end(), readingOrder);
    std::stable_sort(page.begin(), page.end(), readingOrder);
    // The column comes first, so its buttons are given letters before the page's buttons.
    const QList<QAbstractButton *> buttons = column + page;
    QList<Target> targets;
    for (QAbstractButton *button : buttons)
        targets.append({captionOf(button), button, {}, button->isEnabled(), [button] { press(button); }});
    showLevel(Level::AppMenu, targets);
}

void RibbonKeyTips::showLevel(Level level, QList<Target> targets)
{
    clearBadges();
    QStringList captions;
    for (const Target &t : targets)
        captions << t.caption;
    // There is one tip per caption, in target order; an empty tip means the target gets no badge.
    const QStringList tips = keytips::assign(captions);
    QWidget *window = m_ribbon->window();
    for (int i = 0; i < targets.size(); ++i) {
        Target &t = targets[i];
        t.tip = tips.at(i);
        if (t.tip.isEmpty() || !t.widget)
            continue;
        auto *badge = new QLabel(t.tip, window);
        badge->setObjectName(QStringLiteral("keyTip"));
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->setAccessibleName(QStringLiteral("Tecla %1: %2").arg(t.tip, keytips::plainCaption(t.caption)));
        // Disabled targets get a grey badge. Their letter is still taken, but pressing it does
        // nothing.
        badge->setStyleSheet(t.enabled ? QStringLiteral("QLabel { background: #3b3b3b; color: white; border: 1px solid #111111;"
                                                        " border-radius: 2px; padding: 0px 4px; font-weight: bold; }")
                                       : QStringLiteral("QLabel { background: #c8c8c8; color: #555555; border: 1px solid #888888;"
                                                        " border-radius: 2px; padding: 0px 4px; font-weight: bold; }"));
        badge->adjustSize();
        const QRect area = t.area.isEmpty() ? t.widget->rect() : t.area;
        // The badge is centred on the bottom-centre point of the area, so it straddles the edge.
        // For example, a bottom at y 90 with a badge 18 high puts the badge's top at 81.
        const QPoint bottom = t.widget->mapTo(window, QPoint(area.center().x(), area.bottom()));
        QPoint at(bottom.x() - badge->width() / 2, bottom.y() - badge->height() / 2);
        // The clamp keeps the badge inside the window; a badge wider than the window goes to x 0.
        at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - badge->width())));
        at.setY(std::clamp(at.y(), 0, std::max(0, window->height() - badge->height())));
        badge->move(at);
        badge->show();
        badge->raise();
        t.badge = badge;
    }
    // The targets are kept so that keyPressed can match letters and clearBadges can delete the
    // badges.
    m_targets = targets;
    m_level = level;
}

void RibbonKeyTips::clearBadges()
{
    for (Target &t : m_targets)
        delete t.badge;
    m_targets.clear();
}

void RibbonKeyTips::hide()
{
    clearBadges();
    m_level = Level::Hidden;
}

QToolButton *RibbonKeyTips::mnemonicButton(const QString &letter) const
{
    for (int tab = 0; tab < m_ribbon->tabCount(); ++tab)
        for (RibbonGroup *group : m_ribbon->tab(tab)->groups())
            for (QWidget *item : group->items())
                if (auto *button = qobject_cast<QToolButton *>(item);
                    button && button->defaultAction() && keytips::mnemonicOf(button->defaultAction()->text()) == letter)
                    return button;
    return nullptr;
}

bool RibbonKeyTips::keyPressed(QKeyEvent *event)
{
    // Esc steps back one level: Commands goes to Tabs, AppMenu closes the menu and goes to Tabs,
    // and Tabs hides the tips.
    if (event->key() == Qt::Key_Escape) {
        if (m_level == Level::Commands) {
            showTabs();
        } else if (m_level == Level::AppMenu) {
            m_ribbon->appMenu()->close();
            showTabs();
        } else {
            hide();
        }
        return true;
    }
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return true; // pressed on the way to another key
    default:
        break;
    }
    QString letter;
    // Any other key, or a letter held with Ctrl, Alt or Meta, leaves tip mode. Only F10 is
    // consumed; every other key goes on to its target.
    if (!isTipKey(event, &letter) || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        hide();
        return event->key() == Qt::Key_F10;
    }
    for (const Target &t : m_targets) {
        if (t.tip != letter)
            continue;
        if (!t.enabled || !t.widget)
            return true;
        // act is copied first because at the Tabs level it calls showLevel, which replaces
        // m_targets and frees the Target being read.
        const std::function<void()> act = t.act;
        if (m_level == Level::Tabs) {
            act(); // another level of tips
        } else {
            // Commands may open windows of their own: the tips go first.
            hide();
            // The command runs after this key event returns, and is dropped if the ribbon is
            // destroyed first.
            QTimer::singleShot(0, m_ribbon, act);
        }
        return true;
    }
    return true; // a letter with no tip does nothing
}

bool RibbonKeyTips::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!ours(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Alt pressed while tips show is eaten and marked, so releasing it alone hides the tips.
        if (key->key() == Qt::Key_Alt && m_level != Level::Hidden) {
            m_altAlone = true; // released alone, it hides the tips
            return true;
        }
        if (m_level != Level::Hidden)
            return keyPressed(key);
        if (key->key() == Qt::Key_Alt) {
            // An auto-repeated Alt keeps the flag as it was. Any other key clears it below, so
            // after Alt+X the Alt release shows no tips.
            m_altAlone = !key->isAutoRepeat() ? true : m_altAlone;
            return false;
        }
        m_altAlone = false;
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            showTabs();
            return true;
        }
        QString letter;
        // Only Alt alone with a tip key counts; Alt+Shift+letter is passed on.
        if (key->modifiers() != Qt::AltModifier || !isTipKey(key, &letter))
            return false;
        QToolButton *button = mnemonicButton(letter);
        if (!button)
            return false;
        if (button->isEnabled() && button->isVisible())
            QTimer::singleShot(0, button, [button] { press(button); });
        return true;
    }
    case QEvent::ShortcutOverride: {
        // Accepted: the key comes as a key press (to the filter above), not as a
        // shortcut. While the tips show, their letters and Esc; at any time,
        // Alt with a mnemonic letter, before a text control reads it as text.
        if (!ours(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QString letter;
        const bool tipKey = isTipKey(key, &letter);
        if (m_level != Level::Hidden) {
            // Accepting ShortcutOverride has the key delivered as a KeyPress to the filter instead
            // of as a shortcut. Returning false lets the event go on.
            if ((tipKey && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                || key->key() == Qt::Key_Escape)
                event->accept();
        } else if (tipKey && key->modifiers() == Qt::AltModifier && mnemonicButton(letter)) {
            event->accept();
        }
        return false;
    }
    case QEvent::KeyRelease: {
        if (!ours(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Alt || key->isAutoRepeat())
            return m_level != Level::Hidden;
        // The flag is read once and cleared, so only one release acts on it.
        const bool alone = m_altAlone;
        m_altAlone = false;
        if (!alone)
            return false;
        if (m_level == Level::Hidden)
            showTabs();
        else
            hide();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_altAlone = false;
        // Returning false lets the click still reach its target after the tips are hidden.
        if (m_level != Level::Hidden && ours(watched))
            hide();
        return false;
    case QEvent::WindowDeactivate:
    case QEvent::Resize:
    case QEvent::Move:
        // Only the ribbon's top-level window counts here: badges placed in its coordinates would
        // stand in the wrong place after a move or resize.
        if (watched == m_ribbon->window()) {
            m_altAlone = false;
            if (m_level != Level::Hidden)
                hide();
        }
        return false;
    default:
        return false;
    }
}
