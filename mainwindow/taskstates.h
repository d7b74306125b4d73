#pragma once

#include <QtGlobal>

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

// Writes the command's columns to the task `id`; throws RecordMissing when
// the task is no longer stored, AppError on a database failure.
Outcome apply(FbConnection &connection, qint64 id, Command command);

} // namespace taskstates
