/*
 * Turns a task state command into one UPDATE of TAREFAS for the given ID. apply binds the ID and
 * the current time, runs the statement, and counts an affected row as success. When no row
 * changes, only Complete can still succeed, by finding the row already stored as completed; every
 * other case throws RecordMissing.
 */
#include "mainwindow/taskstates.h"

#include "storage/apperror.h"
#include "storage/fbquery.h"

#include <QDateTime>

namespace taskstates {

namespace {

// Each column that takes the time reads it anew.
QDateTime now()
{
    return QDateTime::currentDateTime();
}

QString statementFor(Command command)
{
    switch (command) {
    case Command::Start: // a start date already stored stays
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 1, DATA_INICIO = COALESCE(DATA_INICIO, :INICIO), "
                              "DATA_UPDATE = :AGORA WHERE ID = :ID");
    case Command::Pause:
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 2, DATA_UPDATE = :AGORA WHERE ID = :ID");
    case Command::Complete: // a task stored as completed keeps its completion date
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 3, ANDAMENTO = 100, DATA_CONCLUSAO = :AGORA "
                              "WHERE ID = :ID AND STATUS IS DISTINCT FROM 3");
    case Command::Archive:
        return QStringLiteral("UPDATE TAREFAS SET STATUS = 4, DATA_UPDATE = :AGORA WHERE ID = :ID");
    }
    Q_UNREACHABLE();
}

bool isStored(FbConnection &connection, qint64 id)
{
    FbQuery q(connection);
    q.setSql(QStringLiteral("SELECT 1 FROM TAREFAS WHERE ID = :ID"));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    return !q.rows().isEmpty();
}

} // namespace

Outcome apply(FbConnection &connection, qint64 id, Command command)
{
    FbQuery q(connection);
    q.setSql(statementFor(command));
    q.setParam(QStringLiteral("ID"), id);
    // Only Start's statement has :INICIO. It reads the clock apart from :AGORA, so the two times
    // can differ slightly.
    if (command == Command::Start)
        q.setParam(QStringLiteral("INICIO"), now());
    q.setParam(QStringLiteral("AGORA"), now());
    q.execSql();
    if (q.rowsAffected() > 0)
        return Outcome::Written;
    // No row changed on Complete means either the row is gone or its STATUS was already 3, which
    // the WHERE clause excludes. A second query tells the two cases apart.
    if (command == Command::Complete && isStored(connection, id))
        return Outcome::AlreadyCompleted;
    throw RecordMissing::task();
}

} // namespace taskstates
