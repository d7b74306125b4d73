/*
 * Imports tasks read from an iCalendar file into an account, in two steps. plan() changes nothing:
 * it sets aside items that have a problem, finds the stored task each UID stands for when
 * updating, and picks each task's notebook, listing the names still to be made. apply() then works
 * in one read-committed transaction. It makes those notebooks, converts every description to
 * compressed RTF in parallel, inserts or updates each task along with its new attachments, and
 * commits. It returns each UID with its task ID and creation moment, which is the pair
 * existingTask() checks on a later import.
 */
#include "storage/exchange/taskimport.h"

#include "platform/rtf/rtfwriter.h"
#include "storage/apperror.h"
#include "storage/attachments.h"
#include "storage/compression.h"
#include "storage/exchange/parallel.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"

#include <QTextDocument>

namespace taskexchange {

namespace {

// The account's task the UID stands for, 0 when none: the task our own UID
// was made from, when it is in this database, or the one an earlier import
// of it became. Either is the task made at that moment, not another
// database's task of that number.
qint64 existingTask(FbConnection &connection, int userId, const QString &uid, const KnownUids &known)
{
    // stored() asks whether the account holds task `id` made at `created`. An id of 0 or less is
    // rejected without a query.
    const auto stored = [&](qint64 id, const QDateTime &created) {
        if (id <= 0)
            return false;
        FbQuery q(connection);
        // The IS NULL branch lets a UID that carries "0" match a task with no DATA_CADASTRO.
        q.setSql(QStringLiteral("SELECT ID FROM TAREFAS WHERE ID = :ID AND USUARIO_ID = :USUARIO_ID AND "
                                "(DATA_CADASTRO = :CRIADA OR (DATA_CADASTRO IS NULL AND :CRIADA IS NULL))"));
        q.setParam(QStringLiteral("CRIADA"), created.isValid() ? QVariant(created) : QVariant());
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("USUARIO_ID"), userId);
        q.open();
        return !q.isEmpty();
    };
    QDateTime created;
    const qint64 own = icalendar::taskIdOf(uid, &created);
    if (stored(own, created))
        return own;
    // Falls back to the UIDs recorded by earlier imports, which are checked in the same way.
    const KnownTask before = known.value(uid);
    return stored(before.id, before.created) ? before.id : 0;
}

QHash<QString, qint64> notebooksOf(FbConnection &connection, int userId)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT NAME, ID FROM CADERNO WHERE USUARIO_ID = :USUARIO_ID ORDER BY ID"));
    q.setParam(QStringLiteral("USUARIO_ID"), userId);
    q.open();
    QHash<QString, qint64> byName;
    // Rows come ordered by ID and the first of a name is kept, so duplicate names map to the
    // lowest ID.
    for (const Row &row : q.rows())
        if (!byName.contains(row.at(0).toString()))
            byName.insert(row.at(0).toString(), row.at(1).toLongLong());
    return byName;
}

QString notebookName(FbConnection &connection, qint64 id)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT NAME FROM CADERNO WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    // Returns an empty name when no notebook has that ID.
    return q.isEmpty() ? QString() : q.rows().first().at(0).toString();
}

QByteArray storedDescription(const ExchangedTask &task)
{
    // With no description at all, the empty array becomes NULL in apply().
    if (task.descriptionHtml.isEmpty() && task.descriptionText.isEmpty())
        return {};
    QTextDocument document;
    // HTML is preferred over plain text. Either one is turned into RTF through the QTextDocument
    // and then compressed.
    if (!task.descriptionHtml.isEmpty())
        document.setHtml(task.descriptionHtml);
    else
        document.setPlainText(task.descriptionText);
    return compressedBytes(rtf::write(document));
}

QVariant orNull(const QDateTime &moment)
{
    return moment.isValid() ? QVariant(moment) : QVariant();
}

qint64 nextId(FbConnection &connection, FbTransaction &transaction, const char *generator)
{
    FbQuery q(connection);
    q.setTransaction(&transaction);
    // GEN_ID with step 1 advances the generator and returns the new value, within this
    // transaction.
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(QLatin1String(generator)));
    q.open();
    return q.rows().first().first().toLongLong();
}

} // namespace

int ImportPlan::updates() const
{
    // Counts the tasks matched to a stored task; the others are inserted.
    return int(std::count_if(tasks.begin(), tasks.end(), [](const PlannedTask &t) { return t.existing != 0; }));
}

ImportPlan plan(FbConnection &connection, int userId, const QList<icalendar::ReadItem> &items, const KnownUids &known,
                const ImportChoice &choice)
{
    ImportPlan result;
    const QHash<QString, qint64> notebooks = notebooksOf(connection, userId);
    const QString chosen = choice.notebookId > 0 ? notebookName(connection, choice.notebookId) : QString();
    // `i` is the item's place in `items`, and it is kept in `refused` or in PlannedTask::item.
    for (int i = 0; i < items.size(); ++i) {
        const icalendar::ReadItem &item = items.at(i);
        if (!item.problem.isEmpty()) {
            result.refused.append(i);
            continue;
        }
        PlannedTask planned;
        planned.item = i;
        // A stored task is looked up only when updating is chosen and the item has a UID.
        if (choice.updateExisting && !item.task.uid.isEmpty())
            planned.existing = existingTask(connection, userId, item.task.uid, known);
        // A positive notebookId puts every task in the chosen notebook, and a negative one follows
        // each file's category. Zero sets neither field.
        if (choice.notebookId > 0) {
            planned.notebook = chosen;
            planned.notebookId = choice.notebookId;
        } else if (choice.notebookId < 0 && !item.task.notebook.isEmpty()) {
            planned.notebook = item.task.notebook;
            planned.notebookId = notebooks.value(item.task.notebook);
            // A missing name is listed once however many tasks carry it; three tasks in an absent
            // "Casa" give one new notebook.
            if (planned.notebookId == 0 && !result.newNotebooks.contains(planned.notebook))
                result.newNotebooks.append(planned.notebook);
        }
        result.tasks.append(planned);
    }
    return result;
}

KnownUids apply(FbConnection &connection, int userId, const QList<icalendar::ReadItem> &items,
                const ImportPlan &plan, const QDateTime &now)
{
    // Everything happens in one transaction. A RecordMissing, or an exception from the description
    // work, leaves before commit(), so that commit is never reached.
    FbTransaction transaction(connection, FbConnection::Isolation::ReadCommitted);
    QHash<QString, qint64> made;
    // Notebooks are made first, so `made` maps each new name to its ID before any task refers to
    // it.
    for (const QString &name : plan.newNotebooks) {
        const qint64 id = nextId(connection, transaction, "GEN_ID_CADERNO");
        FbQuery insert(connection);
        insert.setTransaction(&transaction);
        insert.setSql(QStringLiteral("INSERT INTO CADERNO (ID, USUARIO_ID, NAME, VISIVEL, IMAGEINDEX) "
                                     "VALUES (:ID, :USUARIO_ID, :NAME, 1, 15)"));
        insert.setParam(QStringLiteral("ID"), id);
        insert.setParam(QStringLiteral("USUARIO_ID"), userId);
        insert.setParam(QStringLiteral("NAME"), name);
        insert.execSql();
        made.insert(name, id);
    }
    QList<QByteArray> descriptions(plan.tasks.size());
    // Descriptions are converted before any task is written. Each call fills only its own slot,
    // and the first exception is thrown again once all calls have finished.
    forEachInParallel(plan.tasks.size(), [&](qsizetype i) {
        descriptions[i] = storedDescription(items.at(plan.tasks.at(i).item).task);
    });
    KnownUids stored;
    for (qsizetype i = 0; i < plan.tasks.size(); ++i) {
        const PlannedTask &planned = plan.tasks.at(i);
        const ExchangedTask &task = items.at(planned.item).task;
        // A planned ID wins, then the ID of a notebook just made. A task in no notebook looks up
        // an empty name, which gives 0.
        const qint64 notebook = planned.notebookId != 0 ? planned.notebookId : made.value(planned.notebook);
        FbQuery write(connection);
        write.setTransaction(&transaction);
        qint64 id = planned.existing;
        // An insert with no creation time in the file takes `now`.
        QDateTime created = task.created.isValid() ? task.created : now;
        if (id == 0) {
            id = nextId(connection, transaction, "GEN_ID_TAREFAS");
            // ORDEM takes the same :ID value, so a new task's order follows its ID.
            write.setSql(QStringLiteral(
                "INSERT INTO TAREFAS (ID, USUARIO_ID, ASSUNTO, CADERNO_ID, DATA_CADASTRO, DATA_INICIO, DATA_PREVISTA, "
                "DATA_CONCLUSAO, DATA_UPDATE, STATUS, PRIORIDADE, ANDAMENTO, ORDEM, DESCRICAO) VALUES (:ID, :USUARIO_ID, "
                ":ASSUNTO, :CADERNO_ID, :DATA_CADASTRO, :DATA_INICIO, :DATA_PREVISTA, :DATA_CONCLUSAO, :DATA_UPDATE, "
                ":STATUS, :PRIORIDADE, :ANDAMENTO, :ID, :DESCRICAO)"));
            write.setParam(QStringLiteral("DATA_CADASTRO"), created);
        } else {
            // An update leaves DATA_CADASTRO and ORDEM as they are stored.
            write.setSql(QStringLiteral(
                "UPDATE TAREFAS SET ASSUNTO = :ASSUNTO, CADERNO_ID = :CADERNO_ID, DATA_INICIO = :DATA_INICIO, "
                "DATA_PREVISTA = :DATA_PREVISTA, DATA_CONCLUSAO = :DATA_CONCLUSAO, DATA_UPDATE = :DATA_UPDATE, "
                "STATUS = :STATUS, PRIORIDADE = :PRIORIDADE, ANDAMENTO = :ANDAMENTO, DESCRICAO = :DESCRICAO "
                "WHERE ID = :ID AND USUARIO_ID = :USUARIO_ID"));
        }
        write.setParam(QStringLiteral("ID"), id);
        write.setParam(QStringLiteral("USUARIO_ID"), userId);
        write.setParam(QStringLiteral("ASSUNTO"), task.subject);
        write.setParam(QStringLiteral("CADERNO_ID"), notebook);
        write.setParam(QStringLiteral("DATA_INICIO"), orNull(task.start));
        write.setParam(QStringLiteral("DATA_PREVISTA"), orNull(task.due));
        write.setParam(QStringLiteral("DATA_CONCLUSAO"), orNull(task.completed));
        write.setParam(QStringLiteral("DATA_UPDATE"), now);
        write.setParam(QStringLiteral("STATUS"), task.status);
        write.setParam(QStringLiteral("PRIORIDADE"), task.priority);
        write.setParam(QStringLiteral("ANDAMENTO"), task.progress);
        const QByteArray &description = descriptions.at(i);
        write.setParam(QStringLiteral("DESCRICAO"), description.isEmpty() ? QVariant() : QVariant(description));
        write.execSql();
        // Exactly one row must change; the update's WHERE also checks the account.
        if (write.rowsAffected() != 1)
            throw RecordMissing::task(); // updated meanwhile out of the account, or deleted
        if (planned.existing != 0) {
            FbQuery made(connection);
            made.setTransaction(&transaction);
            // On an update the stored creation moment is read back, so the returned pair matches
            // what existingTask() compares next time.
            made.setSql(QStringLiteral("SELECT DATA_CADASTRO FROM TAREFAS WHERE ID = :ID"));
            made.setParam(QStringLiteral("ID"), id);
            made.open();
            created = made.rows().first().first().toDateTime();
        }
        // On an update, the files it does not have yet.
        QStringList present;
        // On an update, files already stored under the same name are not stored again. A new task
        // has none yet.
        if (planned.existing != 0) {
            for (const attachments::Stored &file : attachments::load(connection, id))
                present << file.name;
        }
        for (const ExchangedAttachment &file : task.attachments) {
            if (file.included() && !present.contains(file.name))
                attachments::storeBytes(connection, transaction, id, file.name, file.content);
        }
        // To-dos without a UID are left out of the returned map.
        if (!task.uid.isEmpty())
            stored.insert(task.uid, {id, created});
    }
    // The commit comes only after every notebook, task and attachment has been written.
    transaction.commit();
    return stored;
}

} // namespace taskexchange
