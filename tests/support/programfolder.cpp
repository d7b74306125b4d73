/*
 * Copies parts of the build output beside the test binary into a given folder, so that the folder
 * looks like an installation. Each function returns false at the first step that fails.
 */
#include "tests/support/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace programfolder {

bool copyEngineRoot(const QString &folder)
{
    const QDir source(QCoreApplication::applicationDirPath() + QStringLiteral("/firebird"));
    const QDir target(QDir(folder).filePath(QStringLiteral("firebird")));
    // Making firebird/intl also makes firebird, so this one mkpath serves every copy below.
    if (!QDir().mkpath(target.filePath(QStringLiteral("intl"))))
        return false;
    for (const char *file : {"firebird.conf", "firebird.msg", "intl/libfbintl.so", "intl/fbintl.conf"}) {
        // QFile::copy does not overwrite, so a folder that already holds these files fails here.
        if (!QFile::copy(source.filePath(QLatin1String(file)), target.filePath(QLatin1String(file))))
            return false;
    }
    return true;
}

bool copyExecutable(const QString &name, const QString &folder)
{
    const QString target = QDir(folder).filePath(name);
    return QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name, target)
           && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

} // namespace programfolder
