#pragma once

#include "storage/apperror.h"
#include "storage/fbblob.h"

#include <QList>
#include <QString>

#include <functional>

class FbConnection;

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
    QString name;      // NOME
    QString extension; // EXTENSAO
    FbBlobId content;  // ARQUIVO, unread
};

// "relatório.pdf" of ".../relatório.pdf".
QString namePart(const QString &path);
// ".pdf" of "relatório.pdf"; empty for a name without a dot.
QString extensionOf(const QString &name);
// The file name under which a stored NOME is written: only its last
// component, never "." or "..", never empty.
QString safeFileName(const QString &stored);

// Stores the file at `path` for the task, with the insert statement of the
// attachment list. Throws UnreadableFile, UnstorableName, Cancelled, or
// AppError for a database failure; in every case nothing of the file is kept.
void store(FbConnection &connection, qint64 taskId, const QString &path, const Progress &progress = {});

// The task's attachments, newest first, without their contents.
QList<Stored> load(FbConnection &connection, qint64 taskId);
// The attachments with these IDs, in the database's order.
QList<Stored> byIds(FbConnection &connection, const QList<qint64> &ids);
void remove(FbConnection &connection, const QList<qint64> &ids);

// Writes the attachment's content to `target`, replacing a file there. On
// failure or cancellation (AppError, DecompressionError, Cancelled) nothing
// is left at `target` and a file that was there stays as it was. With
// ownerOnly the file is readable by its owner only.
void extract(FbConnection &connection, const Stored &attachment, const QString &target, bool ownerOnly,
             const Progress &progress = {});

} // namespace attachments
