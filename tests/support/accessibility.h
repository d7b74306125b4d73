#pragma once

#include "tests/support/taborder.h"

#include <QAccessible>
#include <QtTest>
#include <QStringList>
#include <QWidget>

// The controls of a window that a screen reader would read without a name:
// every visible control in the window's accessibility tree (buttons, boxes,
// lists, tables and their headers, tabs, sliders) whose Name is empty. Each
// is told by its role and the objectName of the widget it belongs to.
inline QStringList unnamedControls(QWidget *window)
{
    static const QList<QAccessible::Role> controls = {
        QAccessible::PushButton,  QAccessible::CheckBox,   QAccessible::RadioButton, QAccessible::ComboBox,
        QAccessible::EditableText, QAccessible::SpinBox,   QAccessible::Slider,      QAccessible::List,
        QAccessible::Table,       QAccessible::Tree,       QAccessible::PageTab,     QAccessible::ButtonMenu,
        QAccessible::ButtonDropDown, QAccessible::ColumnHeader, QAccessible::ProgressBar, QAccessible::Link,
        QAccessible::PageTabList, QAccessible::Cell,       QAccessible::ListItem,    QAccessible::TreeItem};
    QStringList unnamed;
    std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
        if (!node || !node->isValid() || depth > 40)
            return;
        if (node->state().invisible || node->state().offscreen)
            return;
        if (controls.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject *owner = node->object();
            for (QAccessibleInterface *up = node; !owner && up; up = up->parent())
                owner = up->object();
            unnamed << QStringLiteral("%1 in %2").arg(int(node->role()), 0, 16).arg(owner ? owner->objectName() + QLatin1Char('/') + QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("?"));
        }
        // Large lists: the first rows stand for the rest.
        const int children = std::min(node->childCount(), 200);
        for (int i = 0; i < children; ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return unnamed;
}

// A shown dialog's controls that a person with a screen reader or the
// keyboard alone cannot use: the unnamed ones, and those Tab never reaches.
inline QStringList unusableControls(QWidget *dialog)
{
    QStringList problems = unnamedControls(dialog);
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog))
        return problems << QStringLiteral("the window never became active");
    QWidget *first = dialog->nextInFocusChain();
    while (first != dialog && !((first->focusPolicy() & Qt::TabFocus) && first->isVisible() && first->isEnabled()))
        first = first->nextInFocusChain();
    const QStringList reached = tabChain(first);
    for (QWidget *control : dialog->findChildren<QWidget *>()) {
        if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible() && control->isEnabled() &&
            !control->focusProxy() && !control->objectName().isEmpty() && !reached.contains(control->objectName()))
            problems << control->objectName() + QStringLiteral(" not reached by Tab (") + reached.join(QLatin1String(", ")) +
                            QLatin1Char(')');
    }
    return problems;
}
