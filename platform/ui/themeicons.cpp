/*
 * A function-local cache maps each name to QIcon::fromTheme's result, null icons included, so a
 * missing name is also searched only once.
 */
#include "platform/ui/themeicons.h"

#include <QHash>

QIcon themeIcon(const QString &name)
{
    static QHash<QString, QIcon> found;
    const auto it = found.constFind(name);
    if (it != found.constEnd())
        return *it;
    return *found.insert(name, QIcon::fromTheme(name));
}

QIcon themeIcon(const QString &name, const QIcon &fallback)
{
    const QIcon icon = themeIcon(name);
    return icon.isNull() ? fallback : icon;
}
