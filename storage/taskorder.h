#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class FbConnection;
class FbTransaction;

// The manual order of tasks: the ORDEM values a drop renumbers. The
// statements act on the whole table, whoever's and whatever state the tasks
// in the range are: every task between the target and the dragged ones moves
// by one place, and the dragged ones take the target's place.
namespace taskorder {

// An ORDEM value as the statements take it; throws AppError when it is empty
// or does not fit a 32-bit signed integer.
qint32 orderValue(const QVariant &value);

// The statement that makes room: tasks move up (the target and those after
// it, up to the first dragged task) or down (those after the last dragged
// task, up to the target).
QString shiftStatement(qint32 target, qint32 first, qint32 last, int count);
// The first ORDEM value of the dragged tasks, the others following it.
qint32 placeBase(qint32 target, qint32 first, int count);
QString placeStatement(qint32 value, qint64 id);

// Moves the tasks `ids` (in the grid's selection order) to the place of the
// task `targetId`. The values are read and every statement runs in one
// snapshot transaction: either the whole move takes effect or none of it,
// and a change by another program to a task in the range is a conflict
// (AppError) rather than two tasks sharing a place.
// Returns what the shift did: the ORDEM values from `first` to `last` moved by `by`.
struct Shift
{
    qint64 first = 0, last = -1, by = 0;
};
// What a move of one task did, to take it back later: its place before and
// after, and the fingerprint of who held which place in the range between,
// before and after the move, read in the move's own transaction.
struct OneMove
{
    qint64 id = 0;
    qint32 from = 0, to = 0;
    QList<qint64> before, after;
};
Shift moveTasks(FbConnection &connection, const QList<qint64> &ids, qint64 targetId, OneMove *moved = nullptr);

// Moves the task from the place `from` to the place `to` (of the manual
// order) in `transaction`, as a drop does.
Shift moveOne(FbConnection &connection, FbTransaction &transaction, qint64 id, qint32 from, qint32 to);
// Which task holds which ORDEM value from lo to hi, as a few numbers: equal
// fingerprints mean, for any practical purpose, the same places.
QList<qint64> placesFingerprint(FbConnection &connection, FbTransaction &transaction, qint64 lo, qint64 hi);

} // namespace taskorder
