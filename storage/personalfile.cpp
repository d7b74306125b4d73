/*
 * Keeps one owner-only JSON object per database and account. The constructor derives the file name
 * from a hash of the database name plus the account number. read() parses the whole file. update()
 * serialises changes across processes with a lock file, applies the caller's change to content
 * read fresh under that lock, and replaces the file through ReplacingFile, so a failed write
 * leaves the previous file as it was.
 */
#include "storage/personalfile.h"

#include "storage/apperror.h"
#include "storage/fileerrors.h"
#include "storage/replacingfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>

namespace {

QString databaseKey(const QString &database)
{
    // The same file named two ways (a link, "..") is one database.
    const QString canonical = database.startsWith(QLatin1Char('/')) ? QFileInfo(database).canonicalFilePath()
                                                                     : QString();
    const QByteArray name = (canonical.isEmpty() ? database : canonical).toUtf8();
    // Sixteen hex digits of the SHA-1 keep the name short: account 7 gets a file named with those
    // digits followed by "-7.json".
    return QString::fromLatin1(QCryptographicHash::hash(name, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

PersonalFile::PersonalFile(const QString &folder, const QString &database, int account)
    : m_path(QDir(folder).filePath(databaseKey(database) + QLatin1Char('-') + QString::number(account) +
                                   QStringLiteral(".json")))
{
}

QJsonObject PersonalFile::read() const
{
    QFile file(m_path);
    // A missing or unreadable file, and text that does not parse to a JSON object, both give an
    // empty object.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void PersonalFile::update(const std::function<void(QJsonObject &)> &change)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QDir().mkpath(folder);
    // The folder may already exist with wider rights, so they are narrowed on every update, not
    // only when it is made.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000); // a change takes milliseconds; a lock this old was left by a crash
    if (!lock.tryLock(5000))
        throw AppError(QStringLiteral("O arquivo \"%1\" está bloqueado por outro programa.")
                           .arg(QDir::toNativeSeparators(m_path)));
    // The read happens under the lock, so the change applies to what another program last stored
    // rather than to an older copy.
    QJsonObject stored = read();
    change(stored);
    ReplacingFile file(m_path);
    if (!file.create(true) || file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        throw AppError(QStringLiteral("O arquivo \"%1\" não pôde ser gravado: %2")
                           .arg(QDir::toNativeSeparators(m_path), fileErrorText(file.systemError())));
}
