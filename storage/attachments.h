#pragma once

#include "storage/apperror.h"
#include "storage/fbblob.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class FbConnection;
class FbTransaction;

// The files attached to tasks (table ANEXOS). A file's content is stored in
// the compressed-blob format, read, compressed and written in pieces, and
// read back the same way, so that memory stays flat whatever its size.
namespace attachments {

// A file that is not stored, with the message the person sees; the other
// files of a save still are.
class RefusedFile : public AppError
{
public:
    using AppError::AppError;
};

// It cannot be read when its task is saved (gone, unreadable, a folder).
class UnreadableFile : public RefusedFile
{
public:
    using RefusedFile::RefusedFile;
};

// The database cannot hold its name: too long, or with characters outside
// Windows-1252.
class UnstorableName : public RefusedFile
{
public:
    using RefusedFile::RefusedFile;
};

// The person stopped the work; nothing of it was kept.
class Cancelled : public AppError
{
public:
    using AppError::AppError;
};

// Called with the bytes done of the total; false stops the work.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct Stored
{
    qint64 id = 0;
    QString name;          // NOME
    QString extension;     // EXTENSAO
    FbBlobId content;      // ARQUIVO, unread
    qint64 storedSize = 0; // the compressed content's length; the file's own size is not kept
};

// "relatório.pdf" of ".../relatório.pdf".
QString namePart(const QString &path);
// ".pdf" of "relatório.pdf"; empty for a name without a dot.
QString extensionOf(const QString &name);
// The file name under which a stored NOME is written: only its last
// component ("/" separates; a backslash is part of a Linux name), never "."
// or "..", never empty or blank ("anexo" then), and no longer than a file
// name may be (255 bytes in UTF-8): a longer one is cut on a character
// boundary, its extension kept.
QString safeFileName(const QString &stored);

// The names of the files one command writes into one folder, each made from
// its stored NOME by safeFileName and never the same as one taken before
// ("nome (2).txt"), so that no file of the command overwrites another. Names
// that differ only in case count as the same, for folders on disks that do
// not tell them apart.
class FolderNames
{
public:
    QString take(const QString &stored);

private:
    QStringList m_taken; // lower case
};

// Stores the file at `path` for the task, with the insert statement of the
// attachment list, and returns the new attachment as load() would list it.
// Throws UnreadableFile, UnstorableName, Cancelled, or AppError for a
// database failure; in every case nothing of the file is kept.
Stored store(FbConnection &connection, qint64 taskId, const QString &path, const Progress &progress = {});
// The same inside the caller's transaction, which keeps it or drops it with
// the rest of its work. A refused file leaves the transaction usable.
Stored store(FbConnection &connection, FbTransaction &transaction, qint64 taskId, const QString &path,
             const Progress &progress = {});

// The same for a content held in memory, named `name`, inside the caller's
// transaction (which keeps it or drops it with the rest of its work).
// Throws UnstorableName or AppError.
Stored storeBytes(FbConnection &connection, FbTransaction &transaction, qint64 taskId, const QString &name,
                  const QByteArray &content);

// The attachment's content in memory; TooLarge when it is over `limit` bytes
// (then no more than a little over the limit was read).
class TooLarge : public AppError
{
public:
    using AppError::AppError;
};
QByteArray contentOf(FbConnection &connection, const Stored &attachment, qint64 limit);

// The task's attachments, newest first, without their contents.
QList<Stored> load(FbConnection &connection, qint64 taskId);
// The attachments of each of these tasks, oldest first, without their contents.
QHash<qint64, QList<Stored>> loadForTasks(FbConnection &connection, const QList<qint64> &taskIds);
// The attachments with these IDs, in the database's order.
QList<Stored> byIds(FbConnection &connection, const QList<qint64> &ids);
void remove(FbConnection &connection, const QList<qint64> &ids);

// Writes the attachment's content to `target`, replacing a file there. On
// failure or cancellation (AppError, DecompressionError, Cancelled) nothing
// is left at `target` and a file that was there stays as it was; the message
// names the target and the cause in Portuguese. With ownerOnly the file is
// readable by its owner only.
void extract(FbConnection &connection, const Stored &attachment, const QString &target, bool ownerOnly,
             const Progress &progress = {});

} // namespace attachments
