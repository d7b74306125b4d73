#pragma once

#include "platform/ui/ribbonappmenu.h"

#include <QStringList>
#include <QStyle>
#include <QWidget>

// The widgets from root down that are drawn through a Qt style sheet, set on
// themselves or on an ancestor (their style is then Qt's QStyleSheetStyle),
// as "class 'objectName'". The ribbon's application menu keeps a style sheet of
// its own and is left out with everything in it.
inline QStringList widgetsUnderStyleSheets(QWidget *root)
{
    QStringList found;
    const auto visit = [&found](QWidget *w, const auto &self) -> void {
        if (qobject_cast<RibbonAppMenu *>(w))
            return;
        if (!w->styleSheet().isEmpty() || w->style()->inherits("QStyleSheetStyle"))
            found << QStringLiteral("%1 '%2'").arg(QLatin1String(w->metaObject()->className()), w->objectName());
        for (QObject *child : w->children()) {
            if (auto *widget = qobject_cast<QWidget *>(child))
                self(widget, self);
        }
    };
    visit(root, visit);
    return found;
}
