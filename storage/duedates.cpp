/*
 * Decides which open tasks are overdue or due today and when each task's reminder falls, and
 * builds the SQL and parameters that ask the database the same questions. Statuses 0 to 2 count as
 * open, both in isOpen and in the kOpen condition pasted into each statement. A due time of
 * exactly midnight marks a whole-day task, which is reminded at nine in the morning. Each
 * statement builder pairs with a reader of its rows that takes the columns by position, in the
 * order the statement selects them: fallingDueSql with fallingDue, stillDueSql with stillDue, and
 * countsByNotebookSql with countsByNotebook.
 */
#include "storage/duedates.h"

#include "storage/fbquery.h"

namespace duedates {

namespace {

// fallingDueParams shifts the whole-day range back by these same hours, so the SQL and
// reminderTime agree.
constexpr int kWholeDayReminderHour = 9;

QDateTime startOfDay(const QDateTime &moment)
{
    return moment.date().startOfDay();
}

QString timestampLiteral(const QDateTime &moment)
{
    // The moment goes into the statement text as a quoted timestamp to the second; milliseconds
    // are dropped.
    return QLatin1Char('\'') + moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\'');
}

const QString kOpen = QStringLiteral("STATUS IN (0, 1, 2)");

} // namespace

bool isOpen(const QVariant &status)
{
    // A missing or null status is not open; otherwise only 0 to 2 are, matching kOpen.
    if (!status.isValid() || status.isNull())
        return false;
    const int s = status.toInt();
    return s >= 0 && s <= 2;
}

bool hasTimeOfDay(const QDateTime &due)
{
    // Exactly 00:00 counts as no time of day, so a task due at midnight is a whole-day task.
    return due.time() != QTime(0, 0);
}

Due classify(const QVariant &status, const QVariant &due, const QDateTime &now)
{
    if (!isOpen(status) || !due.isValid() || due.isNull())
        return Due::None;
    const QDateTime when = due.toDateTime();
    if (!when.isValid())
        return Due::None;
    // For example, at 14:00 a task due today at 13:30 is Overdue, one due today at 15:00 is Today,
    // and one due today at 00:00 stays Today until the day ends.
    if (when.date() < now.date() || (hasTimeOfDay(when) && when <= now))
        return Due::Overdue;
    return when.date() == now.date() ? Due::Today : Due::None;
}

QDateTime reminderTime(const QDateTime &due)
{
    return hasTimeOfDay(due) ? due : QDateTime(due.date(), QTime(kWholeDayReminderHour, 0));
}

QDateTime nextChange(const QDateTime &now)
{
    // Seconds are cut first, so 10:15:42 gives 10:16:00, the start of the next minute.
    const QDateTime minute(now.date(), QTime(now.time().hour(), now.time().minute()));
    return minute.addSecs(60);
}

QString fallingDueSql()
{
    // Two ranges of due dates: those reminded at their own time, and whole
    // days, reminded nine hours after their midnight. Each is one range of
    // the index on (USUARIO_ID, DATA_PREVISTA), a minute wide for a minute's check.
    return QStringLiteral("SELECT A.ID, A.ASSUNTO, C.NAME, A.DATA_PREVISTA FROM TAREFAS A "
                          "LEFT JOIN CADERNO C ON C.ID = A.CADERNO_ID "
                          "WHERE ((A.USUARIO_ID = :USUARIO_ID AND A.DATA_PREVISTA > :DE AND A.DATA_PREVISTA <= :ATE) "
                          "OR (A.USUARIO_ID = :USUARIO_ID AND A.DATA_PREVISTA > :DE_DIA AND A.DATA_PREVISTA <= :ATE_DIA)) "
                          "AND A.") + kOpen + QStringLiteral(" ORDER BY A.DATA_PREVISTA");
}

QVariantMap fallingDueParams(int userId, const QDateTime &from, const QDateTime &to)
{
    // For a check from 08:59 to 09:00, DE_DIA and ATE_DIA run from 23:59 the day before to 00:00,
    // which catches a whole-day task dated at midnight, reminded at 09:00.
    return {{QStringLiteral("USUARIO_ID"), userId},
            {QStringLiteral("DE"), from},
            {QStringLiteral("ATE"), to},
            {QStringLiteral("DE_DIA"), from.addSecs(-kWholeDayReminderHour * 3600)},
            {QStringLiteral("ATE_DIA"), to.addSecs(-kWholeDayReminderHour * 3600)}};
}

QList<DueTask> fallingDue(const QList<Row> &rows, const QDateTime &from, const QDateTime &to)
{
    QList<DueTask> found;
    for (const Row &row : rows) {
        DueTask task{row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString(), row.at(3).toDateTime()};
        const QDateTime reminder = reminderTime(task.due);
        // The SQL's two ranges can admit rows whose own reminder lies outside (from, to]; this
        // filters by the actual reminder time.
        if (reminder > from && reminder <= to)
            found.append(task);
    }
    return found;
}

QList<DueTask> fallingDue(FbConnection &connection, int userId, const QDateTime &from, const QDateTime &to)
{
    FbQuery q(connection);
    q.setSql(fallingDueSql());
    const QVariantMap params = fallingDueParams(userId, from, to);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return fallingDue(q.rows(), from, to);
}

QString stillDueSql(const QList<qint64> &ids)
{
    QStringList numbers;
    for (qint64 id : ids)
        numbers << QString::number(id);
    // An empty id list becomes IN (NULL), which matches no row but keeps the statement valid.
    return QStringLiteral("SELECT A.ID, A.ASSUNTO, C.NAME, A.DATA_PREVISTA FROM TAREFAS A "
                          "LEFT JOIN CADERNO C ON C.ID = A.CADERNO_ID "
                          "WHERE A.USUARIO_ID = :USUARIO_ID AND A.ID IN (") +
           (numbers.isEmpty() ? QStringLiteral("NULL") : numbers.join(QLatin1Char(','))) + QStringLiteral(") AND A.") +
           kOpen;
}

QList<DueTask> stillDue(const QList<Row> &rows, const QList<QPair<qint64, QDateTime>> &reminders)
{
    QList<DueTask> found;
    for (const Row &row : rows) {
        const DueTask task{row.at(0).toLongLong(), row.at(1).toString(), row.at(2).toString(), row.at(3).toDateTime()};
        // A task is kept only when both its id and its due moment match a reminder given, so a
        // task whose due date moved drops out.
        if (reminders.contains({task.id, task.due}))
            found.append(task);
    }
    return found;
}

QString overdueExpression()
{
    // The same rule as classify, in SQL: 1 when open and dated before today's start, or when timed
    // (not midnight) and at or before now.
    return QStringLiteral("IIF(") + kOpen +
           QStringLiteral(" AND (DATA_PREVISTA < :HOJE OR (DATA_PREVISTA <= :AGORA AND "
                          "CAST(DATA_PREVISTA AS TIME) <> TIME '00:00:00')), 1, 0)");
}

QVariantMap overdueParams(const QDateTime &now)
{
    return {{QStringLiteral("HOJE"), startOfDay(now)}, {QStringLiteral("AGORA"), now}};
}

QString countsByNotebookSql()
{
    // CADERNO_ID + 0 keeps the engine from walking the index in order, which
    // reads the rows far more slowly.
    return QStringLiteral("SELECT CADERNO_ID + 0, COUNT(*), SUM(") + overdueExpression() +
           QStringLiteral("), SUM(IIF(") + kOpen +
           QStringLiteral(" AND DATA_PREVISTA < :AMANHA, 1, 0)) FROM TAREFAS "
                          "WHERE USUARIO_ID = :USUARIO_ID AND STATUS NOT IN (3, 4) GROUP BY 1");
}

QVariantMap countsByNotebookParams(int userId, const QDateTime &now)
{
    QVariantMap params = overdueParams(now);
    params.insert(QStringLiteral("USUARIO_ID"), userId);
    params.insert(QStringLiteral("AMANHA"), startOfDay(now).addDays(1));
    return params;
}

QHash<qint64, NotebookCounts> countsByNotebook(const QList<Row> &rows, NotebookCounts *total)
{
    QHash<qint64, NotebookCounts> byNotebook;
    NotebookCounts sum;
    for (const Row &row : rows) {
        const qint64 overdue = row.at(2).toLongLong();
        // For example, 5 rows, 2 overdue and 3 before tomorrow give counted 5, overdue 2, today 1.
        const NotebookCounts counts{row.at(1).toLongLong(), {overdue, row.at(3).toLongLong() - overdue}};
        NotebookCounts &into = byNotebook[row.at(0).toLongLong()];
        into.counted += counts.counted;
        into.due.overdue += counts.due.overdue;
        into.due.today += counts.due.today;
        sum.counted += counts.counted;
        sum.due.overdue += counts.due.overdue;
        sum.due.today += counts.due.today;
    }
    // total may be null when the caller wants only the per-notebook counts.
    if (total)
        *total = sum;
    return byNotebook;
}

QString describe(const Summary &summary)
{
    QStringList parts;
    if (summary.overdue > 0)
        parts.append(summary.overdue == 1 ? QStringLiteral("1 tarefa atrasada")
                                          : QStringLiteral("%1 tarefas atrasadas").arg(summary.overdue));
    if (summary.today > 0)
        parts.append(summary.today == 1 ? QStringLiteral("1 vence hoje")
                                        : QStringLiteral("%1 vencem hoje").arg(summary.today));
    // Singular or plural Portuguese text for each nonzero count; an empty string when both are
    // zero.
    return parts.join(QStringLiteral(", "));
}

QString overdueOrTodayCondition(const QDateTime &now)
{
    // The date goes in as a literal rather than a parameter; the fragment expects the tasks table
    // aliased as A.
    return QStringLiteral(" AND A.") + kOpen + QStringLiteral(" AND A.DATA_PREVISTA < ") +
           timestampLiteral(startOfDay(now).addDays(1));
}

} // namespace duedates
