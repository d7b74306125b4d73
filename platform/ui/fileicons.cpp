/*
 * Finds a theme icon for a file pattern through the MIME database by extension alone. It tries the
 * type's own icon, then its generic one, then the generic binary icon, and caches the result per
 * lowercased pattern.
 */
#include "platform/ui/fileicons.h"

#include <QHash>
#include <QMimeDatabase>

QIcon GetGenericFileIcon(const QString &pattern)
{
    static QHash<QString, QIcon> known;
    const QString key = pattern.toLower();
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    QString name = pattern;
    // "*.pdf" becomes "arquivo.pdf", a name the extension match can work on.
    if (name.startsWith(u'*'))
        name = QStringLiteral("arquivo") + name.mid(1);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-octet-stream"));
    known.insert(key, icon);
    return icon;
}
