#include "storage/attachments.h"

#include "storage/compression.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/progressdevice.h"
#include "storage/win1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace attachments {

namespace {

constexpr qsizetype kNameWidth = 255;     // ANEXOS.NOME
constexpr qsizetype kExtensionWidth = 50; // ANEXOS.EXTENSAO

QString unreadableMessage(const QString &name)
{
    return QStringLiteral("O arquivo ") + name
           + QStringLiteral(" está aberto em outro programa ou não foi encontrado. ")
           + QStringLiteral("Favor fechar o outro programa e tentar novamente.");
}

QList<Stored> storedRows(FbQuery &q)
{
    q.setBlobsOnDemand(true);
    q.open();
    QList<Stored> rows;
    for (q.first(); !q.eof(); q.next())
        rows.append({q.fieldByName(QStringLiteral("ID")).toLongLong(), q.fieldByName(QStringLiteral("NOME")).toString(),
                     q.fieldByName(QStringLiteral("EXTENSAO")).toString(),
                     q.fieldByName(QStringLiteral("ARQUIVO")).value<FbBlobId>()});
    return rows;
}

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
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QString safeFileName(const QString &stored)
{
    QString name = stored;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    name.remove(QChar(0));
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("anexo");
    return name;
}

void store(FbConnection &connection, qint64 taskId, const QString &path, const Progress &progress)
{
    const QString name = namePart(path);
    if (!win1252::canEncode(name))
        throw UnstorableName(QStringLiteral("O arquivo %1 não foi anexado: seu nome tem caracteres que o banco de "
                                            "dados não guarda. Renomeie o arquivo e anexe-o novamente.")
                                 .arg(name));
    if (name.size() > kNameWidth)
        throw UnstorableName(QStringLiteral("O arquivo %1 não foi anexado: seu nome tem mais de %2 caracteres. "
                                            "Renomeie o arquivo e anexe-o novamente.")
                                 .arg(name)
                                 .arg(kNameWidth));
    QString extension = extensionOf(name);
    if (extension.size() > kExtensionWidth)
        extension.clear(); // only its icon depends on it

    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw UnreadableFile(unreadableMessage(name));
    const qint64 total = file.size();

    FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(connection, transaction);
    ProgressDevice source(file, reportTo(progress, total));
    try {
        CompactarStream(source, blob);
    } catch (const AppError &) {
        if (source.stopped())
            throw Cancelled(QStringLiteral("O arquivo %1 não foi anexado.").arg(name));
        if (file.error() != QFileDevice::NoError)
            throw UnreadableFile(unreadableMessage(name));
        throw;
    }
    blob.close();

    FbQuery insert(connection);
    insert.setTransaction(&transaction);
    insert.setSql(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, EXTENSAO, ARQUIVO) VALUES "
                                 "(gen_id(GEN_ID_ANEXOS, 1), :ID_TAREFA, :NOME, :EXTENSAO, :ARQUIVO)"));
    insert.setParam(QStringLiteral("ID_TAREFA"), QString::number(taskId));
    insert.setParam(QStringLiteral("NOME"), name);
    insert.setParam(QStringLiteral("EXTENSAO"), extension);
    insert.setParam(QStringLiteral("ARQUIVO"), QVariant::fromValue(blob.id()));
    insert.execSql();
    transaction.commit();
}

QList<Stored> load(FbConnection &connection, qint64 taskId)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT * FROM ANEXOS WHERE ID_TAREFA = :ID_TAREFA ORDER BY ID DESC"));
    q.setParam(QStringLiteral("ID_TAREFA"), QString::number(taskId));
    return storedRows(q);
}

QList<Stored> byIds(FbConnection &connection, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return {};
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT * FROM ANEXOS WHERE ID IN (") + idList(ids) + u')');
    return storedRows(q);
}

void remove(FbConnection &connection, const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return;
    FbQuery q(connection);
    q.setSql(QStringLiteral("DELETE FROM ANEXOS WHERE ID IN (") + idList(ids) + u')');
    q.execSql();
}

void extract(FbConnection &connection, const Stored &attachment, const QString &target, bool ownerOnly,
             const Progress &progress)
{
    FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
    FbBlobDevice blob(connection, transaction, attachment.content);
    ProgressDevice source(blob, reportTo(progress, blob.size()));

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(target, file.errorString()));
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        DescompactarStream(source, file);
    } catch (const AppError &e) {
        // The system says little more than "unknown error" of a full disk:
        // look before the partial file is removed and frees it again. Less
        // room than one piece of writing (1 MiB) left is taken as full.
        const QStorageInfo disk(QFileInfo(target).absolutePath());
        const bool full = disk.isValid() && disk.bytesAvailable() <= 1024 * 1024;
        file.cancelWriting();
        if (source.stopped())
            throw Cancelled(QStringLiteral("O arquivo %1 não foi gravado.").arg(attachment.name));
        if (full)
            throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": não há espaço livre no disco.")
                               .arg(target));
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(target, e.message()));
    }
    if (!file.commit())
        throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(target, file.errorString()));
}

} // namespace attachments
