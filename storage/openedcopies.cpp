/*
 * Keeps a folder of throwaway places, each a folder from newPlace holding one opened attachment
 * copy. After the copy is written, remember stores a record beside the place with the copy's name
 * and file state. tidy later removes each place that no process holds open or mapped (found by
 * scanning /proc) and whose copy is unchanged. Places without a record are removed once old,
 * orphan records and stray files once unheld. abandon drops a place at once.
 */
#include "storage/openedcopies.h"

#include "storage/apperror.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// A place's record is a sibling file, e.g. aberto-abc123 has aberto-abc123.copia, so it lies
// outside the place and is not among its entries.
constexpr auto kRecordSuffix = QLatin1StringView(".copia");
// A place with no record is kept for ten minutes after its last change, leaving time to write the
// copy and call remember before tidy may remove it.
constexpr int kUnrecordedGraceSeconds = 10 * 60;

// What identifies a copy's content as written: a viewer that saves into it,
// in place or by replacing it, changes at least one of these.
QString stateOf(const QString &path)
{
    struct stat st;
    // Gives an empty string when stat fails or the path is not a regular file; size 2048, mtime 10
    // s 5 ns and inode 99 give "2048 10 5 99".
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(quint64(st.st_ino));
}

QString recordOf(const QString &place)
{
    return place + kRecordSuffix;
}

// Every entry under `place`, files and folders, hidden ones included.
QStringList entriesUnder(const QString &place)
{
    QStringList entries;
    // Recurses into subfolders and lists the folders themselves, so a place holding a nested
    // folder or a hidden lock file has more than one entry.
    QDirIterator it(place, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    return entries;
}

bool anyHeld(const QStringList &paths, const QSet<QString> &held)
{
    for (const QString &path : paths) {
        // Compared by canonical path because heldOpen collects resolved targets from /proc.
        if (held.contains(QFileInfo(path).canonicalFilePath()))
            return true;
    }
    return false;
}

// Whether the place holds exactly the copy its record names, as it was written.
bool unchangedSinceRecorded(const QString &place, const QStringList &entries)
{
    QFile record(recordOf(place));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    // The record is the state line, a newline and the copy's file name; with fewer than two lines
    // nothing can be checked and the place is kept.
    const QList<QByteArray> lines = record.readAll().split('\n');
    if (lines.size() < 2)
        return false;
    const QString copy = QDir(place).filePath(QString::fromUtf8(lines[1]));
    // Anything else in the place (a viewer's lock or backup file, a second
    // file saved beside it) means it is in use or holds someone's work.
    return entries == QStringList{copy} && stateOf(copy) == QString::fromUtf8(lines[0]);
}

void removePlace(const QString &place)
{
    // Removes the folder, then its record; a record left without its folder is deleted by a later
    // tidy.
    QDir(place).removeRecursively();
    QFile::remove(recordOf(place));
}

} // namespace

// cleanPath drops any trailing slash, so the names and prefixes built from m_folder get exactly
// one separator.
OpenedCopies::OpenedCopies(const QString &folder) : m_folder(QDir::cleanPath(folder)) {}

QString OpenedCopies::newPlace() const
{
    QByteArray pattern = QFile::encodeName(m_folder + QStringLiteral("/aberto-XXXXXX"));
    // mkdtemp replaces the six X with a unique suffix and creates the folder with mode 0700,
    // failing when the folder is missing or not writable.
    if (!::mkdtemp(pattern.data()))
        throw AppError(QStringLiteral("Não foi possível criar uma pasta para abrir o anexo em \"%1\".").arg(m_folder));
    return QFile::decodeName(pattern);
}

void OpenedCopies::remember(const QString &copy) const
{
    // The state is taken now, so this must run after the copy is fully written; when the record
    // cannot be opened nothing is written and the place falls under the ten-minute rule.
    QFile record(recordOf(QFileInfo(copy).absolutePath()));
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(stateOf(copy).toUtf8() + '\n' + QFileInfo(copy).fileName().toUtf8());
}

void OpenedCopies::abandon(const QString &place) const
{
    removePlace(place);
}

void OpenedCopies::tidy() const
{
    if (!QFileInfo(m_folder).isDir())
        return;
    // The /proc scan runs once and serves every entry.
    const QSet<QString> held = heldOpen(m_folder);
    const QDir folder(m_folder);
    const QDateTime graceStart = QDateTime::currentDateTime().addSecs(-kUnrecordedGraceSeconds);
    for (const QFileInfo &entry :
         folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = entry.absoluteFilePath();
        // Only real folders are places; a symbolic link to a folder falls through and is handled
        // like a stray file.
        if (entry.isDir() && !entry.isSymLink()) {
            const QStringList inside = entriesUnder(path);
            // A place with any entry open or mapped by some process stays, whatever its record
            // says.
            if (anyHeld(inside, held))
                continue;
            if (QFile::exists(recordOf(path))) {
                // A recorded place goes only when it holds the recorded copy alone, with its
                // recorded state; an edited copy or an extra file keeps it.
                if (unchangedSinceRecorded(path, inside))
                    removePlace(path);
            } else if (entry.lastModified() < graceStart) {
                removePlace(path);
            }
            continue;
        }
        if (entry.fileName().endsWith(kRecordSuffix)) {
            const QString place = path.chopped(kRecordSuffix.size());
            // A record is removed only when its place no longer exists as a folder and no process
            // holds it.
            if (!QFileInfo(place).isDir() && !held.contains(entry.canonicalFilePath()))
                QFile::remove(path); // its place is gone
            continue;
        }
        if (!held.contains(entry.canonicalFilePath()))
            QFile::remove(path);
    }
}

QSet<QString> OpenedCopies::heldOpen(const QString &folder)
{
    QSet<QString> held;
    // A folder that does not exist has no canonical path, and the empty set is returned.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return held;
    // The trailing slash keeps a sibling such as folder2 from matching folder.
    const QString prefix = root + u'/';
    const QByteArray prefixBytes = QFile::encodeName(prefix);
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Only numeric /proc entries are processes; those the account may not read list nothing
        // and add nothing.
        if (pid.isEmpty() || !pid.front().isDigit())
            continue;
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        for (const QString &fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QString target = QFile::symLinkTarget(fds.filePath(fd));
            if (target.startsWith(prefix))
                held.insert(target);
        }
        QFile maps(proc.filePath(pid + QStringLiteral("/maps")));
        if (!maps.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            // Mapped files count as held too; everything from the prefix to the end of the line is
            // taken as the path.
            const qsizetype at = line.indexOf(prefixBytes);
            if (at >= 0)
                held.insert(QFile::decodeName(line.mid(at)));
        }
    }
    return held;
}
