#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class FbConnection;

// The state commands of the task list, written to the stored row: what a
// command sets is judged against the row as it is in the database now, not
// against the list's copy, which another program may have made stale.
namespace taskstates {

enum class Command { Start, Pause, Complete, Archive };

enum class Outcome {
    Written,
    AlreadyCompleted, // "Concluir" on a task stored as completed: nothing written
};

// What a command wrote: its columns as they were before and after, read in
// the transaction that wrote them (empty when nothing was written).
struct Applied
{
    Outcome outcome = Outcome::Written;
    QStringList columns;
    QList<QVariant> before, after;
};

// Writes the command's columns to the task `id`; throws RecordMissing when
// the task is no longer stored (or is in the trash), AppError on a database
// failure.
Applied apply(FbConnection &connection, qint64 id, Command command);

// The command's caption, as the ribbon names it.
QString caption(Command command);

} // namespace taskstates
