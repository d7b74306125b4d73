/*
 * An application-wide event filter, one per call and owned by its window, that watches
 * ShortcutOverride events for widgets of that window only. Ignoring such an event while reporting
 * it as filtered keeps the control from claiming the key, so Qt goes on to the window's shortcut.
 * Undo and redo are refused to the control only when it has nothing of its own to take back or do
 * again.
 */
#include "platform/ui/windowshortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace {

// Whether the text control takes the keys as its own undo (redo) and has an
// edit to take back (do again). Under X11 its redo is Ctrl+Shift+Z, not Ctrl+Y.
bool controlCanUse(QWidget *widget, bool undo, const QKeySequence &pressed)
{
    // A shortcut that is not one of the platform's own undo (redo) keys is never the control's, so
    // the window always gets it.
    if (!QKeySequence::keyBindings(undo ? QKeySequence::Undo : QKeySequence::Redo).contains(pressed))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    QTextDocument *document = nullptr;
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        document = text->isReadOnly() ? nullptr : text->document();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        document = plain->isReadOnly() ? nullptr : plain->document();
    return document && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
}

} // namespace

WindowShortcuts::WindowShortcuts(QWidget *window, const QList<QAction *> &actions)
    : QObject(window), m_window(window)
{
    // Held as QPointer, so an action deleted before the window is skipped rather than used.
    for (QAction *action : actions)
        m_actions.append(action);
    qApp->installEventFilter(this);
}

void WindowShortcuts::keepFromControls(QWidget *window, const QList<QAction *> &actions)
{
    new WindowShortcuts(window, actions);
}

void WindowShortcuts::shareUndo(QWidget *window, QAction *undo, QAction *redo)
{
    auto *filter = new WindowShortcuts(window, {});
    filter->m_undo = undo;
    filter->m_redo = redo;
}

bool WindowShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
    for (const auto &[action, undo] : {std::pair{m_undo, true}, std::pair{m_redo, false}}) {
        // Example: Ctrl+Z in an empty search box; the line edit has no undo, controlCanUse is
        // false, and the key goes to the window's undo.
        if (action && action->isEnabled() && action->shortcuts().contains(pressed) && !controlCanUse(widget, undo, pressed)) {
            event->ignore();
            return true;
        }
    }
    for (const QPointer<QAction> &action : m_actions) {
        if (action && action->isEnabled() && action->shortcuts().contains(pressed)) {
            // Not accepted: the control does not get the key as an edit, the shortcut runs.
            event->ignore();
            return true;
        }
    }
    return false;
}
