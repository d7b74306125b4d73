#include "storage/taskstates.h"

#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"

#include <QDateTime>

#include <optional>

namespace taskstates {

namespace {

// Each column that takes the time reads it anew.
QDateTime now()
{
    return QDateTime::currentDateTime();
}

// Only a task that belongs to someone: one in the trash is no longer listed as such.
QString statementFor(Command command)
{
    switch (command) {
    case Command::Start: // a start date already stored stays
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 1, DATA_INICIO = COALESCE(DATA_INICIO, :INICIO), "
                              "DATA_UPDATE = :AGORA WHERE ID = :ID AND USUARIO_ID IS NOT NULL");
    case Command::Pause:
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 2, DATA_UPDATE = :AGORA WHERE ID = :ID "
                              "AND USUARIO_ID IS NOT NULL");
    case Command::Complete: // a task stored as completed keeps its completion date
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 3, ANDAMENTO = 100, DATA_CONCLUSAO = :AGORA "
                              "WHERE ID = :ID AND USUARIO_ID IS NOT NULL AND STATUS IS DISTINCT FROM 3");
    case Command::Archive:
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 4, DATA_UPDATE = :AGORA WHERE ID = :ID "
                              "AND USUARIO_ID IS NOT NULL");
    }
    Q_UNREACHABLE();
}

QStringList columnsOf(Command command)
{
    switch (command) {
    case Command::Start:
        return {QStringLiteral("STATUS"), QStringLiteral("DATA_INICIO"), QStringLiteral("DATA_UPDATE")};
    case Command::Pause:
    case Command::Archive:
        return {QStringLiteral("STATUS"), QStringLiteral("DATA_UPDATE")};
    case Command::Complete:
        return {QStringLiteral("STATUS"), QStringLiteral("ANDAMENTO"), QStringLiteral("DATA_CONCLUSAO")};
    }
    Q_UNREACHABLE();
}

// The columns of the task, nullopt when it is not stored or is in the trash.
std::optional<QList<QVariant>> read(FbConnection &connection, FbTransaction &transaction, qint64 id,
                                    const QStringList &columns)
{
    FbQuery q(connection);
    q.setTransaction(&transaction);
    q.setSql(QStringLiteral("SELECT %1 FROM TAREFAS WHERE ID = :ID AND USUARIO_ID IS NOT NULL")
                 .arg(columns.join(QStringLiteral(", "))));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.rows().first();
}

Applied applyOnce(FbConnection &connection, qint64 id, Command command)
{
    FbTransaction transaction(connection);
    Applied applied;
    applied.columns = columnsOf(command);
    const std::optional<QList<QVariant>> before = read(connection, transaction, id, applied.columns);
    if (!before)
        throw RecordMissing::task();
    FbQuery q(connection);
    q.setTransaction(&transaction);
    q.setSql(statementFor(command));
    q.setParam(QStringLiteral("ID"), id);
    if (command == Command::Start)
        q.setParam(QStringLiteral("INICIO"), now());
    q.setParam(QStringLiteral("AGORA"), now());
    q.execSql();
    if (q.rowsAffected() == 0) // "Concluir" on a task stored as completed
        return {Outcome::AlreadyCompleted, {}, {}, {}};
    applied.before = *before;
    applied.after = *read(connection, transaction, id, applied.columns);
    transaction.commit();
    return applied;
}

} // namespace

Applied apply(FbConnection &connection, qint64 id, Command command)
{
    // Another program that changed the row and committed while this command
    // waited for it: the command runs again on what is stored now.
    for (int attempt = 1;; ++attempt) {
        try {
            return applyOnce(connection, id, command);
        } catch (const ConcurrentUpdate &) {
            if (attempt == 5)
                throw;
        }
    }
}

QString caption(Command command)
{
    switch (command) {
    case Command::Start:
        return QStringLiteral("Iniciar");
    case Command::Pause:
        return QStringLiteral("Pausar");
    case Command::Complete:
        return QStringLiteral("Concluir");
    case Command::Archive:
        return QStringLiteral("Arquivar");
    }
    Q_UNREACHABLE();
}

} // namespace taskstates
