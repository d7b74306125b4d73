#include "platform/ui/windowshortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

WindowShortcuts::WindowShortcuts(QWidget *window, const QList<QAction *> &actions)
    : QObject(window), m_window(window)
{
    for (QAction *action : actions)
        m_actions.append(action);
    qApp->installEventFilter(this);
}

void WindowShortcuts::keepFromControls(QWidget *window, const QList<QAction *> &actions)
{
    new WindowShortcuts(window, actions);
}

bool WindowShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    for (const QPointer<QAction> &action : m_actions) {
        if (action && action->isEnabled() && action->shortcuts().contains(pressed)) {
            // Not accepted: the control does not get the key as an edit, the shortcut runs.
            event->ignore();
            return true;
        }
    }
    return false;
}
