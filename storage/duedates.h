#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class FbConnection;

// Due dates ("Previsão") and when they come. A due date whose time of day is
// 00:00 stands for the whole day: such a task is due today all that day and
// overdue from the next, and its reminder comes at 09:00 of the day. One with
// a time is overdue from that time on, and reminded at it. Only open tasks
// (not started, started, paused: states 0 to 2) are due at all.
namespace duedates {

enum class Due { None, Today, Overdue };

bool isOpen(const QVariant &status);
bool hasTimeOfDay(const QDateTime &due);
Due classify(const QVariant &status, const QVariant &due, const QDateTime &now);
// When the reminder of a task due at `due` comes.
QDateTime reminderTime(const QDateTime &due);
// The first moment after `now` at which classify() may answer otherwise for
// some task: the next whole minute, or the next midnight when sooner.
QDateTime nextChange(const QDateTime &now);

struct DueTask
{
    qint64 id = 0;
    QString subject;
    QString notebook; // empty for a task in no notebook
    QDateTime due;
};

// The statement that finds the open tasks of an account whose reminder time
// lies in (from, to], and its parameters. It reads the due dates of that range
// and of whole days whose reminder it holds, so it costs what those ranges
// hold, with the index IX_TAREFAS_PREVISTA; without it, it still answers, more slowly.
QString fallingDueSql();
QVariantMap fallingDueParams(int userId, const QDateTime &from, const QDateTime &to);
// The rows of that statement narrowed to the tasks whose reminder really is in the range.
QList<DueTask> fallingDue(const QList<QList<QVariant>> &rows, const QDateTime &from, const QDateTime &to);
// Both at once, on the calling thread.
QList<DueTask> fallingDue(FbConnection &connection, int userId, const QDateTime &from, const QDateTime &to);

// The statement that reads the open tasks of :USUARIO_ID among `ids`, and
// those of its rows still due as they were when their reminder was put off
// (a reminder put off is given only while its task is open and due then).
QString stillDueSql(const QList<qint64> &ids);
QList<DueTask> stillDue(const QList<QList<QVariant>> &rows, const QList<QPair<qint64, QDateTime>> &reminders);

struct Summary
{
    qint64 overdue = 0;
    qint64 today = 0;
    bool isEmpty() const { return overdue == 0 && today == 0; }
};
// "N tarefas atrasadas, M vencem hoje", each part only when not zero.
QString describe(const Summary &summary);

// The notebook pane's counts in one pass over the account's tasks: for each
// CADERNO_ID (the first column), how many tasks are neither completed nor
// archived, how many are overdue and how many are due by the end of today.
QString countsByNotebookSql();
QVariantMap countsByNotebookParams(int userId, const QDateTime &now);
struct NotebookCounts
{
    qint64 counted = 0;
    Summary due;
};
// The rows of that statement by notebook (0 for tasks in none), and the sum of them all.
QHash<qint64, NotebookCounts> countsByNotebook(const QList<QList<QVariant>> &rows, NotebookCounts *total);

// The list's condition (after WHERE ... ) for the tasks overdue or due today
// at `now`, with a literal bound: the list's statement carries no parameter of its own for it.
QString overdueOrTodayCondition(const QDateTime &now);
// The expression, over the columns STATUS and DATA_PREVISTA, that is 1 for an
// overdue task and 0 otherwise, with the parameters :HOJE and :AGORA.
QString overdueExpression();
QVariantMap overdueParams(const QDateTime &now);

} // namespace duedates
