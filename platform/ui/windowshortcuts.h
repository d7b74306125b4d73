#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// Keeps a window's command shortcuts working from every control of the window.
// Text controls claim some keys for editing before shortcuts are looked at:
// under X11 a line edit takes Ctrl+E as "end of line" and Ctrl+D as "delete",
// and a text edit more. For the shortcuts of the given actions the claim is
// refused, so the window's command runs instead.
class WindowShortcuts : public QObject
{
public:
    // Lives as long as the window.
    static void keepFromControls(QWidget *window, const QList<QAction *> &actions);
    // The window's undo and redo run from a text control too, unless the
    // control itself has something to undo (redo) then: an empty search box
    // does not swallow Ctrl+Z.
    static void shareUndo(QWidget *window, QAction *undo, QAction *redo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowShortcuts(QWidget *window, const QList<QAction *> &actions);

    QWidget *m_window;
    QList<QPointer<QAction>> m_actions;
    QPointer<QAction> m_undo, m_redo; // shared with text controls (shareUndo)
};
