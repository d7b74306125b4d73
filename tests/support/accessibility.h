#pragma once

#include <QAccessible>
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
