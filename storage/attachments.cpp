/*
 * Stores task attachments as compressed blobs in ANEXOS, lists their rows, and writes their
 * contents back out. Reading and writing run through ProgressDevice, so a Progress callback sees
 * the bytes done and can stop the work. When compression or decompression throws, the stream's
 * state is checked afterwards to turn that failure into Cancelled, UnreadableFile, TooLarge or a
 * write failure. safeFileName and FolderNames turn stored names into file names that fit Linux
 * limits and do not collide within one folder.
 */
#include "storage/attachments.h"

#include "storage/compression.h"
#include "storage/fbconnection.h"
#include "storage/fileerrors.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/progressdevice.h"
#include "storage/replacingfile.h"
#include "storage/win1252.h"

#include <QBuffer>
#include <QHash>
#include <QFile>
#include <QFileInfo>

namespace attachments {

namespace {

// Compared against QString sizes, so these widths count UTF-16 units, not bytes.
constexpr qsizetype kNameWidth = 255;     // ANEXOS.NOME
constexpr qsizetype kExtensionWidth = 50; // ANEXOS.EXTENSAO
// Counted in UTF-8 bytes, through utf8Size.
constexpr qsizetype kFileNameBytes = 255;  // NAME_MAX of Linux file systems

QString unreadableMessage(const QString &name)
{
    return QStringLiteral("O arquivo ") + name
           + QStringLiteral(" está aberto em outro programa ou não foi encontrado. ")
           + QStringLiteral("Favor fechar o outro programa e tentar novamente.");
}

QList<Stored> storedRows(FbQuery &q)
{
    // The content column is then read as a blob id only; its bytes stay in the database until it
    // is opened.
    q.setBlobsOnDemand(true);
    q.open();
    QList<Stored> rows;
    // Each row fills Stored in field order: id, name, extension, blob, and the compressed length
    // as storedSize.
    for (q.first(); !q.eof(); q.next())
        rows.append({q.fieldByName(QStringLiteral("ID")).toLongLong(), q.fieldByName(QStringLiteral("NOME")).toString(),
                     q.fieldByName(QStringLiteral("EXTENSAO")).toString(),
                     q.fieldByName(QStringLiteral("ARQUIVO")).value<FbBlobId>(),
                     q.fieldByName(QStringLiteral("TAMANHO")).toLongLong()});
    return rows;
}

// TAMANHO is the length of the stored, compressed blob.
constexpr QLatin1StringView kColumns("A.ID, A.NOME, A.EXTENSAO, A.ARQUIVO, OCTET_LENGTH(A.ARQUIVO) AS TAMANHO "
                                     "FROM ANEXOS A");

// Joins the ids for an IN list in the SQL text, e.g. {3, 7} gives "3,7".
QString idList(const QList<qint64> &ids)
{
    QStringList text;
    for (qint64 id : ids)
        text << QString::number(id);
    return text.join(u',');
}

// Reports progress through `progress`, stopping when it says so.
ProgressDevice::Report reportTo(const Progress &progress, qint64 total)
{
    // Without a callback the report is empty, so the ProgressDevice never stops.
    if (!progress)
        return {};
    return [progress, total](qint64 done) { return progress(done, total); };
}

} // namespace

QString namePart(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString extensionOf(const QString &name)
{
    // The last dot counts: "a.tar.gz" gives ".gz", and ".bashrc" gives the whole ".bashrc".
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

namespace {

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// Where a name's extension starts, for naming files: a leading dot (".bashrc")
// or an extension that would leave little room for the rest is no extension.
qsizetype extensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Returning the size makes the whole name the stem. An extension over 127 bytes (255 / 2) is
    // treated as part of the stem, so it can be shortened.
    if (dot <= 0 || utf8Size(QStringView(name).mid(dot)) > kFileNameBytes / 2)
        return name.size();
    return dot;
}

// stem + suffix + extension, the stem cut on a character boundary until the
// whole fits in a file name.
QString fitted(QString stem, const QString &suffix, const QString &extension)
{
    // Because extensionStart keeps the extension at 127 bytes or fewer, room stays positive for
    // the short suffixes used here.
    const qsizetype room = kFileNameBytes - utf8Size(suffix) - utf8Size(extension);
    // One UTF-16 unit is cut at a time, then a trailing high surrogate as well, so no half of a
    // surrogate pair is left. For example, 300 ASCII letters with " (2)" and ".txt" give room 247,
    // so the stem is cut to 247 letters.
    while (!stem.isEmpty() && utf8Size(stem) > room) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return stem + suffix + extension;
}

} // namespace

QString safeFileName(const QString &stored)
{
    // With no "/", lastIndexOf gives -1 and the whole name is kept; "dir/" leaves an empty name,
    // which becomes "anexo".
    QString name = stored.mid(stored.lastIndexOf(u'/') + 1);
    // A NUL cannot appear in a Linux file name.
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("anexo");
    const qsizetype dot = extensionStart(name);
    return fitted(name.left(dot), QString(), name.mid(dot));
}

QString FolderNames::take(const QString &stored)
{
    const QString name = safeFileName(stored);
    const qsizetype dot = extensionStart(name);
    QString candidate = name;
    // Counting starts at 2, and names are compared in lower case: after "Nota.txt", "nota.TXT"
    // becomes "nota (2).TXT".
    for (int n = 2; m_taken.contains(candidate.toLower()); ++n)
        candidate = fitted(name.left(dot), QStringLiteral(" (%1)").arg(n), name.mid(dot));
    m_taken << candidate.toLower();
    return candidate;
}

namespace {

void checkName(const QString &name)
{
    // The Windows-1252 check comes first, so a name that fails both checks is reported for its
    // characters.
    if (!win1252::canEncode(name))
        throw UnstorableName(QStringLiteral("O arquivo %1 não foi anexado: seu nome tem caracteres que o banco de "
                                            "dados não guarda. Renomeie o arquivo e anexe-o novamente.")
                                 .arg(name));
    if (name.size() > kNameWidth)
        throw UnstorableName(QStringLiteral("O arquivo %1 não foi anexado: seu nome tem mais de %2 caracteres. "
                                            "Renomeie o arquivo e anexe-o novamente.")
                                 .arg(name)
                                 .arg(kNameWidth));
}

// The content compressed into a new blob and its row inserted, in `transaction`.
Stored insertInto(FbConnection &connection, FbTransaction &transaction, qint64 taskId, const QString &name,
                  QIODevice &content, const std::function<void(const AppError &)> &onReadFailure)
{
    QString extension = extensionOf(name);
    // An extension wider than the column is stored empty rather than refusing the file.
    if (extension.size() > kExtensionWidth)
        extension.clear(); // only its icon depends on it
    FbBlobDevice blob(connection, transaction);
    try {
        // onReadFailure may throw a more specific exception; if it does not, the compression error
        // itself is rethrown.
        CompactarStream(content, blob);
    } catch (const AppError &e) {
        if (onReadFailure)
            onReadFailure(e);
        throw;
    }
    // The size is read before close(); the blob id is used after it.
    const qint64 storedSize = blob.size();
    blob.close();

    FbQuery newId(connection);
    newId.setTransaction(&transaction);
    newId.setSql(QStringLiteral("SELECT gen_id(GEN_ID_ANEXOS, 1) AS ID FROM RDB$DATABASE"));
    newId.open();
    const qint64 id = newId.fieldByName(QStringLiteral("ID")).toLongLong();

    FbQuery insert(connection);
    insert.setTransaction(&transaction);
    insert.setSql(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, EXTENSAO, ARQUIVO) VALUES "
                                 "(:ID, :ID_TAREFA, :NOME, :EXTENSAO, :ARQUIVO)"));
    insert.setParam(QStringLiteral("ID"), QString::number(id));
    insert.setParam(QStringLiteral("ID_TAREFA"), QString::number(taskId));
    insert.setParam(QStringLiteral("NOME"), name);
    insert.setParam(QStringLiteral("EXTENSAO"), extension);
    insert.setParam(QStringLiteral("ARQUIVO"), QVariant::fromValue(blob.id()));
    insert.execSql();
    return {id, name, extension, blob.id(), storedSize};
}

} // namespace

Stored store(FbConnection &connection, qint64 taskId, const QString &path, const Progress &progress)
{
    // commit() runs only when the inner store returned; any exception skips it.
    FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
    const Stored stored = store(connection, transaction, taskId, path, progress);
    transaction.commit();
    return stored;
}

Stored store(FbConnection &connection, FbTransaction &transaction, qint64 taskId, const QString &path,
             const Progress &progress)
{
    const QString name = namePart(path);
    checkName(name);
    QFile file(path);
    // A folder is reported the same way as a file that will not open.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw UnreadableFile(unreadableMessage(name));
    const qint64 total = file.size();

    ProgressDevice source(file, reportTo(progress, total));
    // A stop requested through Progress becomes Cancelled, and a read error on the file becomes
    // UnreadableFile; any other failure is rethrown unchanged.
    return insertInto(connection, transaction, taskId, name, source, [&](const AppError &) {
        if (source.stopped())
            throw Cancelled(QStringLiteral("O arquivo %1 não foi anexado.").arg(name));
        if (file.error() != QFileDevice::NoError)
            throw UnreadableFile(unreadableMessage(name));
    });
}

Stored storeBytes(FbConnection &connection, FbTransaction &transaction, qint64 taskId, const QString &name,
                  const QByteArray &content)
{
    checkName(name);
    QBuffer source;
    source.setData(content);
    // No failure mapping is passed, so a compression failure comes out as its own AppError.
    source.open(QIODevice::ReadOnly);
    return insertInto(connection, transaction, taskId, name, source, {});
}

QByteArray contentOf(FbConnection &connection, const Stored &attachment, qint64 limit)
{
    FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(connection, transaction, attachment.content);
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    // Stops reading once more than `limit` bytes came out.
    ProgressDevice limited(blob, [&content, limit](qint64) { return content.size() <= limit; });
    try {
        DescompactarStream(limited, content);
    } catch (const AppError &) {
        if (limited.stopped())
            throw TooLarge(QString());
        throw;
    }
    // Checked again because the last piece can pass the limit with no further read to stop it:
    // with limit 100, output can reach 150 on the final read.
    if (content.size() > limit)
        throw TooLarge(QString());
    return content.data();
}

QList<Stored> load(FbConnection &connection, qint64 taskId)
{
    FbQuery q(connection);
    // Rows come back by ID, highest first.
    q.setSql(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE A.ID_TAREFA = :ID_TAREFA ORDER BY A.ID DESC"));
    q.setParam(QStringLiteral("ID_TAREFA"), QString::number(taskId));
    return storedRows(q);
}

QHash<qint64, QList<Stored>> loadForTasks(FbConnection &connection, const QList<qint64> &taskIds)
{
    QHash<qint64, QList<Stored>> byTask;
    // At most 500 ids go into each IN list; 1200 task ids make queries of 500, 500 and 200.
    constexpr qsizetype kChunk = 500;
    for (qsizetype from = 0; from < taskIds.size(); from += kChunk) {
        FbQuery q(connection);
        q.setSql(QStringLiteral("SELECT A.ID_TAREFA, ") + kColumns + QStringLiteral(" WHERE A.ID_TAREFA IN (") +
                 idList(taskIds.mid(from, kChunk)) + QStringLiteral(") ORDER BY A.ID"));
        const QList<Stored> rows = storedRows(q);
        // Row i of q.rows() is the same row as rows[i], and column 0 is ID_TAREFA because it is
        // selected first. Tasks without attachments get no entry in the hash.
        for (qsizetype i = 0; i < rows.size(); ++i)
            byTask[q.rows().at(i).at(0).toLongLong()].append(rows.at(i));
    }
    return byTask;
}

QList<Stored> byIds(FbConnection &connection, const QList<qint64> &ids)
{
    // An empty list runs no query, since an empty IN list would not be valid SQL.
    if (ids.isEmpty())
        return {};
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT ") + kColumns + QStringLiteral(" WHERE A.ID IN (") + idList(ids) + u')');
    return storedRows(q);
}

void remove(FbConnection &connection, const QList<qint64> &ids)
{
    // An empty list runs no statement, for the same reason.
    if (ids.isEmpty())
        return;
    FbQuery q(connection);
    q.setSql(QStringLiteral("DELETE FROM ANEXOS WHERE ID IN (") + idList(ids) + u')');
    q.execSql();
}

void extract(FbConnection &connection, const Stored &attachment, const QString &target, bool ownerOnly,
             const Progress &progress)
{
    // Builds the message that names the target and the system cause.
    const auto failed = [&target](const QString &cause) {
        return AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(target, cause));
    };
    FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(connection, transaction, attachment.content);
    ProgressDevice source(blob, reportTo(progress, blob.size()));

    // The content goes into a ReplacingFile and replaces the target only on commit(); discard()
    // drops it on any failure.
    ReplacingFile file(target);
    if (!file.create(ownerOnly))
        throw failed(fileErrorText(file.systemError()));
    try {
        DescompactarStream(source, file);
    } catch (const AppError &e) {
        // Then a stop by Progress is reported first, then a file system error, and otherwise the
        // decompression message itself.
        file.discard();
        if (source.stopped())
            throw Cancelled(QStringLiteral("O arquivo %1 não foi gravado.").arg(attachment.name));
        if (file.systemError() != 0)
            throw failed(fileErrorText(file.systemError()));
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(target, e.message()));
    }
    if (!file.commit())
        throw failed(fileErrorText(file.systemError()));
}

} // namespace attachments
