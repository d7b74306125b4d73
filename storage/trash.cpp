/*
 * Keeps a deleted task's row in TAREFAS but takes away its owner and notebook, recording both with
 * the deletion time in LIXEIRA so that restore can give them back. A task counts as in an
 * account's trash only while it is ownerless and its LIXEIRA row names that account (kInTrash),
 * and the reading and restoring queries check both. Each write runs its statements in one
 * FbTransaction and commits it at the end, and the statements are built by filling a filter into
 * shared templates.
 */
#include "storage/trash.h"

#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/schema.h"

namespace trash {

namespace {

// Binds each name-value pair in order and returns the affected row count, which callers use to
// detect a task that was not there or to count tasks moved.
qint64 exec(FbConnection &connection, FbTransaction &transaction, const QString &sql,
            const QList<QPair<QString, QVariant>> &params)
{
    FbQuery q(connection);
    q.setTransaction(&transaction);
    q.setSql(sql);
    for (const auto &param : params)
        q.setParam(param.first, param.second);
    q.execSql();
    return q.rowsAffected();
}

// The trash's row of a task is written whether or not an older copy of the
// program left one behind (it may have given the task its owner back).
const QString kRemember = QStringLiteral(
    "MERGE INTO LIXEIRA L USING (SELECT ID, USUARIO_ID, CADERNO_ID FROM TAREFAS WHERE %1 AND USUARIO_ID = :USUARIO) T "
    "ON L.TAREFA_ID = T.ID "
    "WHEN MATCHED THEN UPDATE SET USUARIO_ID = T.USUARIO_ID, CADERNO_ID = T.CADERNO_ID, DATA_EXCLUSAO = :QUANDO "
    "WHEN NOT MATCHED THEN INSERT (TAREFA_ID, USUARIO_ID, CADERNO_ID, DATA_EXCLUSAO) "
    "VALUES (T.ID, T.USUARIO_ID, T.CADERNO_ID, :QUANDO)");
// Clears both owner and notebook, so the task drops out of every query that requires USUARIO_ID to
// be set; the USUARIO_ID = :USUARIO guard leaves other accounts' tasks untouched.
const QString kHide = QStringLiteral("UPDATE TAREFAS SET USUARIO_ID = NULL, CADERNO_ID = NULL "
                                     "WHERE %1 AND USUARIO_ID = :USUARIO");
// A task in the trash of the account: ownerless in TAREFAS, and its row here.
const QString kInTrash = QStringLiteral("T.USUARIO_ID IS NULL AND L.USUARIO_ID = :USUARIO");

} // namespace

bool isAvailable(FbConnection &connection)
{
    return schema::hasAddition(connection, QStringLiteral("LIXEIRA"));
}

QString howToEnable()
{
    return QStringLiteral("Este banco de dados não tem a lixeira: as tarefas excluídas não podem ser recuperadas. "
                          "Para ativá-la, o administrador da máquina executa uma vez "
                          "\"orbilane-createdb --atualizar\" seguido do caminho do banco de dados "
                          "(a instalação do pacote faz isso sozinha).");
}

void moveToTrash(FbConnection &connection, qint64 taskId, int userId, const QDateTime &when)
{
    FbTransaction transaction(connection);
    const QList<QPair<QString, QVariant>> params{
        {QStringLiteral("ID"), taskId}, {QStringLiteral("USUARIO"), userId}, {QStringLiteral("QUANDO"), when}};
    // Remembering must come before hiding: kRemember reads USUARIO_ID and CADERNO_ID from TAREFAS,
    // which kHide sets to NULL, so afterwards its source would match nothing and the owner would
    // be lost.
    exec(connection, transaction, kRemember.arg(QStringLiteral("ID = :ID")), params);
    // Only ID and USUARIO are passed, as kHide has no :QUANDO. Both statements use the same filter
    // in the same transaction, so zero rows hidden means the merge found nothing either.
    if (exec(connection, transaction, kHide.arg(QStringLiteral("ID = :ID")), params.mid(0, 2)) == 0)
        throw RecordMissing::task();
    transaction.commit();
}

int moveNotebookToTrash(FbConnection &connection, qint64 notebookId, int userId, const QDateTime &when)
{
    FbTransaction transaction(connection);
    const QList<QPair<QString, QVariant>> params{{QStringLiteral("CADERNO"), notebookId},
                                                 {QStringLiteral("USUARIO"), userId},
                                                 {QStringLiteral("QUANDO"), when}};
    exec(connection, transaction, kRemember.arg(QStringLiteral("CADERNO_ID = :CADERNO")), params);
    // Unlike moveToTrash, an empty or foreign notebook is not an error: it moves 0 tasks.
    const qint64 moved = exec(connection, transaction, kHide.arg(QStringLiteral("CADERNO_ID = :CADERNO")),
                              params.mid(0, 2));
    transaction.commit();
    return int(moved);
}

QList<Item> list(FbConnection &connection, int userId)
{
    FbQuery q(connection);
    // The notebook name is joined only while that notebook exists, is visible and belongs to the
    // same account; otherwise C.NAME is NULL and the item's notebook is an empty string. Ties on
    // deletion time put the higher task ID first.
    q.setSql(QStringLiteral(
                 "SELECT T.ID, T.ASSUNTO, C.NAME, L.DATA_EXCLUSAO, T.STATUS, "
                 "(SELECT COUNT(*) FROM ANEXOS A WHERE A.ID_TAREFA = T.ID) "
                 "FROM LIXEIRA L JOIN TAREFAS T ON T.ID = L.TAREFA_ID "
                 "LEFT JOIN CADERNO C ON C.ID = L.CADERNO_ID AND C.USUARIO_ID = L.USUARIO_ID AND C.VISIVEL = 1 "
                 "WHERE %1 ORDER BY L.DATA_EXCLUSAO DESC, T.ID DESC")
                 .arg(kInTrash));
    q.setParam(QStringLiteral("USUARIO"), userId);
    q.open();
    QList<Item> items;
    // The SELECT's column order must match Item's field order.
    for (const Row &row : q.rows())
        items.append({row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString(), row.at(3).toDateTime(),
                      row.at(4).toInt(), row.at(5).toInt()});
    return items;
}

int count(FbConnection &connection, int userId)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM LIXEIRA L JOIN TAREFAS T ON T.ID = L.TAREFA_ID WHERE %1")
                 .arg(kInTrash));
    q.setParam(QStringLiteral("USUARIO"), userId);
    q.open();
    // COUNT(*) yields exactly one row even for an empty trash, so first() has a row to read.
    return q.rows().first().at(0).toInt();
}

qint64 restore(FbConnection &connection, qint64 taskId, int userId)
{
    FbTransaction transaction(connection);
    FbQuery find(connection);
    find.setTransaction(&transaction);
    // COALESCE gives 0 when the remembered notebook is gone, hidden or owned by someone else; an
    // empty result, not 0, means the task is not in this account's trash.
    find.setSql(QStringLiteral("SELECT COALESCE((SELECT C.ID FROM CADERNO C WHERE C.ID = L.CADERNO_ID "
                               "AND C.USUARIO_ID = L.USUARIO_ID AND C.VISIVEL = 1), 0) "
                               "FROM LIXEIRA L JOIN TAREFAS T ON T.ID = L.TAREFA_ID WHERE T.ID = :ID AND %1")
                    .arg(kInTrash));
    find.setParam(QStringLiteral("ID"), taskId);
    find.setParam(QStringLiteral("USUARIO"), userId);
    find.open();
    if (find.isEmpty())
        throw RecordMissing(QStringLiteral("A tarefa não está mais na lixeira: ela pode ter sido restaurada ou "
                                           "excluída definitivamente em outro programa."));
    // A 0 here is both written to CADERNO_ID and returned.
    const qint64 notebook = find.rows().first().at(0).toLongLong();
    // ORDEM was kept: the task is back at its place among the others.
    exec(connection, transaction,
         QStringLiteral("UPDATE TAREFAS SET USUARIO_ID = :USUARIO, CADERNO_ID = :CADERNO "
                        "WHERE ID = :ID AND USUARIO_ID IS NULL"),
         {{QStringLiteral("ID"), taskId}, {QStringLiteral("USUARIO"), userId}, {QStringLiteral("CADERNO"), notebook}});
    // Once the LIXEIRA row is gone the task no longer matches kInTrash, so restoring it again
    // reports RecordMissing.
    exec(connection, transaction, QStringLiteral("DELETE FROM LIXEIRA WHERE TAREFA_ID = :ID"),
         {{QStringLiteral("ID"), taskId}});
    transaction.commit();
    return notebook;
}

int deleteForGood(FbConnection &connection, const QList<qint64> &taskIds, int userId)
{
    FbTransaction transaction(connection);
    qint64 deleted = 0;
    // Each ID is deleted only if it is still ownerless and has this account's LIXEIRA row; an ID
    // given twice, or restored meanwhile, adds 0 to the count.
    for (qint64 id : taskIds)
        deleted += exec(
            connection, transaction,
            QStringLiteral("DELETE FROM TAREFAS T WHERE T.ID = :ID AND T.USUARIO_ID IS NULL AND EXISTS "
                           "(SELECT 1 FROM LIXEIRA L WHERE L.TAREFA_ID = T.ID AND L.USUARIO_ID = :USUARIO)"),
            {{QStringLiteral("ID"), id}, {QStringLiteral("USUARIO"), userId}});
    transaction.commit();
    return int(deleted);
}

int purge(FbConnection &connection, int userId, const QDateTime &limit)
{
    FbTransaction transaction(connection);
    // A task goes when it is this account's and was deleted before limit, or when the account its
    // LIXEIRA row names no longer exists in USUARIO, whichever account calls; only these deletions
    // are counted in the result.
    const qint64 deleted = exec(
        connection, transaction,
        QStringLiteral("DELETE FROM TAREFAS T WHERE T.USUARIO_ID IS NULL AND T.ID IN "
                       "(SELECT L.TAREFA_ID FROM LIXEIRA L WHERE (L.USUARIO_ID = :USUARIO AND L.DATA_EXCLUSAO < :LIMITE) "
                       "OR NOT EXISTS (SELECT 1 FROM USUARIO U WHERE U.ID = L.USUARIO_ID))"),
        {{QStringLiteral("USUARIO"), userId}, {QStringLiteral("LIMITE"), limit}});
    // Rows left by an older copy of the program that gave a task its owner back.
    exec(connection, transaction,
         QStringLiteral("DELETE FROM LIXEIRA L WHERE EXISTS "
                        "(SELECT 1 FROM TAREFAS T WHERE T.ID = L.TAREFA_ID AND T.USUARIO_ID IS NOT NULL)"),
         {});
    transaction.commit();
    return int(deleted);
}

} // namespace trash
