/*
 * Reads the account's tasks by ID as they leave for another program. The IDs go in chunks into
 * SELECT statements joined to the notebook, and the compressed RTF descriptions are kept aside and
 * decoded in parallel afterwards. Attachments load for all rows at once, and the tasks come back
 * in the order of the asked IDs.
 */
#include "storage/exchange/taskreading.h"

#include "platform/rtf/rtfreader.h"
#include "storage/attachments.h"
#include "storage/compression.h"
#include "storage/exchange/icalendar.h"
#include "storage/exchange/parallel.h"
#include "storage/fbquery.h"

#include <QHash>
#include <QTextDocument>

namespace taskexchange {

namespace {

// Each statement's IN list holds at most this many IDs: 1,200 IDs make three statements, of 500,
// 500 and 200.
constexpr int kChunk = 500; // IDs per statement

// Fills the description from a compressed RTF blob; it runs under forEachInParallel, so it touches
// only its own task and its own QTextDocument.
void describe(ExchangedTask &task, const QByteArray &blob, const Reading &reading)
{
    if (blob.isEmpty())
        return;
    QTextDocument document;
    try {
        rtf::loadInto(document, decompressedBytes(blob));
    } catch (const AppError &) {
        return; // a damaged description leaves with none, as the pane shows none
    }
    task.descriptionText = document.toPlainText();
    if (reading.descriptionHtml && !task.descriptionText.trimmed().isEmpty())
        task.descriptionHtml = document.toHtml();
}

} // namespace

QList<ExchangedTask> readTasks(FbConnection &connection, int userId, const QList<qint64> &ids, const Reading &reading)
{
    // Without either description the column is selected as NULL, so no blob bytes are fetched.
    const bool description = reading.descriptionText || reading.descriptionHtml;
    QList<ExchangedTask> read; // in the statements' order
    QList<qint64> readIds;
    QList<QByteArray> blobs;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        QStringList numbers;
        // The IDs are formatted numbers, so they go into the SQL text itself; only the user is
        // bound as a parameter.
        for (qint64 id : ids.mid(from, kChunk))
            numbers << QString::number(id);
        FbQuery q(connection);
        q.setSql(QStringLiteral("SELECT A.ID, A.ASSUNTO, C.NAME, A.DATA_CADASTRO, A.DATA_INICIO, A.DATA_PREVISTA, "
                                "A.DATA_CONCLUSAO, A.DATA_UPDATE, A.STATUS, A.PRIORIDADE, A.ANDAMENTO, ") +
                 (description ? QStringLiteral("A.DESCRICAO ") : QStringLiteral("NULL ")) +
                 QStringLiteral("FROM TAREFAS A LEFT JOIN CADERNO C ON C.ID = A.CADERNO_ID "
                                "WHERE A.USUARIO_ID = :USUARIO_ID AND A.ID IN (") +
                 numbers.join(QLatin1Char(',')) + QLatin1Char(')'));
        // IDs of tasks the account does not own give no row and so drop out here.
        q.setParam(QStringLiteral("USUARIO_ID"), userId);
        q.open();
        for (const Row &row : q.rows()) {
            ExchangedTask task;
            const qint64 id = row.at(0).toLongLong();
            task.created = row.at(3).toDateTime();
            task.uid = icalendar::uidFor(id, task.created);
            task.subject = row.at(1).toString();
            task.notebook = row.at(2).toString();
            task.start = row.at(4).toDateTime();
            task.due = row.at(5).toDateTime();
            task.completed = row.at(6).toDateTime();
            task.lastModified = row.at(7).toDateTime();
            task.status = row.at(8).toInt();
            task.priority = row.at(9).toInt();
            task.progress = row.at(10).toInt();
            read.append(task);
            readIds.append(id);
            blobs.append(row.at(11).toByteArray());
        }
    }
    if (description)
        forEachInParallel(read.size(), [&](qsizetype i) { describe(read[i], blobs.at(i), reading); });
    blobs.clear();
    QHash<qint64, qsizetype> position;
    for (qsizetype i = 0; i < readIds.size(); ++i)
        position.insert(readIds.at(i), i);
    const QHash<qint64, QList<attachments::Stored>> files =
        reading.attachments ? attachments::loadForTasks(connection, readIds) : QHash<qint64, QList<attachments::Stored>>();
    QList<ExchangedTask> tasks;
    tasks.reserve(read.size());
    // Output follows ids, not the statements' order: ids {7, 3, 9} with 3 not the account's give
    // the tasks 7 and 9.
    for (qint64 id : ids) {
        const auto at = position.constFind(id);
        if (at == position.cend())
            continue;
        ExchangedTask &task = read[*at];
        for (const attachments::Stored &file : files.value(id)) { // oldest first, as they were attached
            ExchangedAttachment out{file.name, -1, {}};
            // A file whose stored size already passes the limit is not read at all and leaves by
            // name only, with size -1.
            if (file.storedSize <= reading.inlineLimit) { // compressed, it is never larger than the file
                try {
                    // contentOf also gets the limit; a TooLarge thrown there also leaves the
                    // attachment by name only.
                    out.content = attachments::contentOf(connection, file, reading.inlineLimit);
                    out.size = out.content.size();
                } catch (const attachments::TooLarge &) {
                }
            }
            task.attachments.append(out);
        }
        tasks.append(task); // implicitly shared: a copy costs no text
    }
    return tasks;
}

} // namespace taskexchange
