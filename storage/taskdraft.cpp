/*
 * Keeps each editor window's unsaved task in a file with a random name, beside a lock file taken
 * at the first write and held until the draft is removed. DraftFile writes and removes one
 * window's draft. claimOrphans scans the folder, takes each free lock, and keeps that account's
 * drafts as Orphan objects, which hold the lock until they are discarded or destroyed. encode and
 * decode turn a draft into a marked, versioned byte stream and back, and both must list the fields
 * in the same order.
 */
#include "storage/taskdraft.h"

#include "storage/apperror.h"
#include "storage/fileerrors.h"
#include "storage/replacingfile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QUuid>

#include <algorithm>

namespace {

// sizeof counts the terminating zero byte, so the marker written here and the one checked in
// decode both include it.
constexpr char kMagic[] = "ORBILANE-RASCUNHO";
constexpr qint32 kFormat = 1;
const QString kSuffix = QStringLiteral(".rascunho");

QString lockPathOf(const QString &draftPath)
{
    // Swaps the draft suffix for the lock suffix, so "x.rascunho" gives "x.lock"; every path
    // passed here ends with kSuffix, from the constructor or from the folder filter.
    return draftPath.chopped(kSuffix.size()) + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> lockFor(const QString &draftPath)
{
    auto lock = std::make_unique<QLockFile>(lockPathOf(draftPath));
    lock->setStaleLockTime(0); // stale only when its program is gone, however old
    return lock;
}

void makeOwnerOnlyFolder(const QString &folder)
{
    QDir().mkpath(folder);
    // The permissions are set whether or not the folder was just made, so an existing folder is
    // narrowed to its owner too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

DraftFile::DraftFile(const QString &folder)
    : m_path(QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix))
{
    makeOwnerOnlyFolder(folder);
}

DraftFile::~DraftFile()
{
    remove();
}

void DraftFile::write(const TaskDraft &draft)
{
    if (!m_lock) {
        m_lock = lockFor(m_path);
        // The lock is taken at the first write, without waiting; on failure it is dropped, so the
        // next write tries again.
        if (!m_lock->tryLock(0)) {
            m_lock.reset();
            throw AppError(QStringLiteral("O rascunho da tarefa não pôde ser gravado em \"%1\".")
                               .arg(QDir::toNativeSeparators(m_path)));
        }
    }
    ReplacingFile file(m_path);
    // A failure at any of the three steps gives the same message, with the system's error text.
    if (!file.create(true) || file.write(drafts::encode(draft)) < 0 || !file.commit())
        throw AppError(QStringLiteral("O rascunho da tarefa não pôde ser gravado em \"%1\": %2")
                           .arg(QDir::toNativeSeparators(m_path), fileErrorText(file.systemError())));
}

void DraftFile::remove()
{
    // The draft goes before its lock is let go, so another program cannot claim it in between;
    // calling this before any write does no harm.
    QFile::remove(m_path);
    m_lock.reset(); // unlocks and removes the lock file
}

bool DraftFile::exists() const
{
    return QFile::exists(m_path);
}

namespace drafts {

QString folderIn(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Rascunhos"));
}

Orphan::Orphan(QString path, TaskDraft draft, std::unique_ptr<QLockFile> lock)
    : m_path(std::move(path)), m_draft(std::move(draft)), m_lock(std::move(lock))
{
}

Orphan::Orphan(Orphan &&) noexcept = default;
Orphan &Orphan::operator=(Orphan &&) noexcept = default;
Orphan::~Orphan() = default;

void Orphan::discard()
{
    QFile::remove(m_path);
    m_lock.reset();
}

std::vector<Orphan> claimOrphans(const QString &folder, int userId)
{
    std::vector<Orphan> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*") + kSuffix}, QDir::Files)) {
        const QString path = dir.filePath(name);
        std::unique_ptr<QLockFile> lock = lockFor(path);
        // Locking before reading keeps a draft held by a live window, or already claimed by
        // another program, from being offered twice.
        if (!lock->tryLock(0))
            continue; // its window is open, here or in another program
        QFile file(path);
        std::optional<TaskDraft> draft;
        if (file.open(QIODevice::ReadOnly))
            draft = decode(file.readAll());
        // Leaving here destroys lock, which releases it at once.
        if (!draft || draft->userId != userId)
            continue; // another account's, or not a draft: let go
        found.emplace_back(path, std::move(*draft), std::move(lock));
    }
    std::sort(found.begin(), found.end(), [](const Orphan &a, const Orphan &b) {
        return a.draft().writtenAt > b.draft().writtenAt;
    });
    return found;
}

QByteArray encode(const TaskDraft &draft)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out.writeRawData(kMagic, sizeof kMagic);
    out << kFormat << qint32(draft.userId) << draft.taskId << draft.writtenAt << draft.fields
        << draft.loaded.values() << draft.descriptionRtf << draft.pendingFiles;
    return bytes;
}

std::optional<TaskDraft> decode(const QByteArray &bytes)
{
    if (!bytes.startsWith(QByteArray(kMagic, sizeof kMagic)))
        return std::nullopt;
    // Reading resumes after the marker. The format number then rejects any other layout, and the
    // status check catches data that ends too early.
    QDataStream in(bytes.mid(sizeof kMagic));
    in.setVersion(QDataStream::Qt_6_4);
    qint32 format = 0, userId = 0;
    TaskDraft draft;
    QList<QVariant> loaded;
    in >> format;
    if (format != kFormat)
        return std::nullopt;
    in >> userId >> draft.taskId >> draft.writtenAt >> draft.fields >> loaded >> draft.descriptionRtf
        >> draft.pendingFiles;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    draft.userId = userId;
    draft.loaded = TaskRevision::fromValues(loaded);
    return draft;
}

} // namespace drafts
