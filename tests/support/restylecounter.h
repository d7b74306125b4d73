#pragma once

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QObject>

// Counts how often the ribbon restyles the buttons it watches (a button that
// gives way or comes back changes its "ribbonCompact" property).
struct RestyleCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "ribbonCompact")
            ++count;
        return false;
    }
};
