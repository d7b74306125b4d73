#pragma once

#include "storage/taskrevision.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QLockFile;

// What an editor window holds and has not saved, kept in a file of the
// person's own while the window is open, so that a crash, a power cut or a
// killed program loses only the last seconds of it. Each window has a draft
// file and a lock file beside it; the lock is the window's as long as its
// program runs, so a draft whose lock can be taken is one whose window is gone.
struct TaskDraft
{
    int userId = 0;
    qint64 taskId = 0; // 0: a task not stored yet
    QDateTime writtenAt;
    QVariantMap fields;         // the record's columns as the person left them
    TaskRevision loaded;        // the stored task as the window had loaded it
    QByteArray descriptionRtf;  // the description as RTF
    QStringList pendingFiles;   // attachments chosen and not stored yet

    QString subject() const { return fields.value(QStringLiteral("ASSUNTO")).toString(); }
};

// One window's draft. Nothing is on disk until the first write.
class DraftFile
{
public:
    // `folder` is made (owner-only) when missing.
    explicit DraftFile(const QString &folder);
    ~DraftFile(); // the draft and its lock go: the window closed normally
    DraftFile(const DraftFile &) = delete;
    DraftFile &operator=(const DraftFile &) = delete;

    // Replaces the draft in one step (a crash while writing leaves the last
    // one whole), readable by its owner only. Throws AppError.
    void write(const TaskDraft &draft);
    void remove();
    bool exists() const;
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

namespace drafts {

// The drafts' folder inside the person's data folder.
QString folderIn(const QString &dataFolder);

// A draft whose window is gone, claimed by this program (its lock taken)
// until it is discarded or let go: another program does not offer it meanwhile.
class Orphan
{
public:
    Orphan(QString path, TaskDraft draft, std::unique_ptr<QLockFile> lock);
    Orphan(Orphan &&) noexcept;
    Orphan &operator=(Orphan &&) noexcept;
    ~Orphan(); // lets it go, kept for the next start

    const TaskDraft &draft() const { return m_draft; }
    QString path() const { return m_path; }
    void discard(); // the draft and its lock removed

private:
    QString m_path;
    TaskDraft m_draft;
    std::unique_ptr<QLockFile> m_lock;
};

// The drafts of the account `userId` in `folder` whose windows are gone,
// the newest first. A file that cannot be read as a draft is left alone.
std::vector<Orphan> claimOrphans(const QString &folder, int userId);

// The draft's bytes, and back (nullopt for anything else).
QByteArray encode(const TaskDraft &draft);
std::optional<TaskDraft> decode(const QByteArray &bytes);

} // namespace drafts
