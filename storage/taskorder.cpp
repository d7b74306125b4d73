/*
 * Renumbers ORDEM when tasks are dragged. moveTasks reads the target's and the dragged tasks'
 * current values in one transaction, checks them with orderValue and opens room with
 * shiftStatement. It then gives the dragged tasks consecutive values from placeBase and commits.
 * moveOne does the same for one task in the caller's transaction, and placesFingerprint sums up a
 * range so that a single move can be recorded before and after.
 */
#include "storage/taskorder.h"

#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"

#include <QHash>

#include <limits>

namespace taskorder {

namespace {

void run(FbConnection &connection, FbTransaction &transaction, const QString &sql)
{
    FbQuery q(connection);
    q.setTransaction(&transaction);
    q.setSql(sql);
    q.execSql();
}

} // namespace

qint32 orderValue(const QVariant &value)
{
    bool ok = false;
    const qint64 wide = value.toLongLong(&ok);
    // Null is checked apart from the conversion, so an empty value never passes as 0.
    if (value.isNull() || !ok)
        throw AppError(QStringLiteral("A tarefa não tem um valor de ordem válido; nada foi alterado."));
    if (wide < std::numeric_limits<qint32>::min() || wide > std::numeric_limits<qint32>::max())
        throw AppError(QStringLiteral("O valor de ordem %1 não é um inteiro de 32 bits válido; nada foi alterado.")
                           .arg(wide));
    return qint32(wide);
}

QString shiftStatement(qint32 target, qint32 first, qint32 last, int count)
{
    // Moving up, with target 2, first 5, last 6 and count 2, values 2 to 4 become 4 to 6, which
    // frees 2 and 3. Moving down, with target 9, first 3, last 4 and count 2, values 5 to 9 become
    // 3 to 7, which frees 8 and 9.
    if (target < first)
        return QString::asprintf("UPDATE %s SET %s = %s + %d WHERE (%s >= %d) AND (%s < %d)", "TAREFAS", "ORDEM",
                                 "ORDEM", count, "ORDEM", target, "ORDEM", first);
    return QString::asprintf("UPDATE %s SET %s = %s - %d WHERE (%s > %d) AND (%s <= %d)", "TAREFAS", "ORDEM",
                             "ORDEM", count, "ORDEM", last, "ORDEM", target);
}

qint32 placeBase(qint32 target, qint32 first, int count)
{
    // With the examples above this gives 2 moving up, and 9 - 2 + 1 = 8 moving down, so the last
    // dragged task lands on the target's old value.
    return target < first ? target : target - count + 1;
}

QString placeStatement(qint32 value, qint64 id)
{
    // The id is formatted separately because %d takes only an int; both values are written into
    // the text as integers.
    return QString::asprintf("UPDATE %s SET %s = %d WHERE %s = %s", "TAREFAS", "ORDEM", value, "ID",
                             QByteArray::number(id).constData());
}

Shift moveOne(FbConnection &connection, FbTransaction &transaction, qint64 id, qint32 from, qint32 to)
{
    run(connection, transaction, shiftStatement(to, from, from, 1));
    run(connection, transaction, placeStatement(placeBase(to, from, 1), id));
    // Moving from 5 to 2 reports {2, 4, 1}, and from 2 to 5 reports {3, 5, -1}; from + 1 is
    // widened so that the largest 32-bit value cannot overflow.
    return to < from ? Shift{to, from - 1, 1} : Shift{qint64(from) + 1, to, -1};
}

QList<qint64> placesFingerprint(FbConnection &connection, FbTransaction &transaction, qint64 lo, qint64 hi)
{
    FbQuery q(connection);
    q.setTransaction(&transaction);
    // The products tie each task to its value: a change of who holds which place changes their sum.
    q.setSql(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(MOD(ID, 1000003) * MOD(ORDEM, 1000033)), 0), "
                            "COALESCE(SUM(MOD(ID, 999983) * MOD(ORDEM * 7 + 3, 999979)), 0) "
                            "FROM TAREFAS WHERE ORDEM BETWEEN :LO AND :HI"));
    q.setParam(QStringLiteral("LO"), lo);
    q.setParam(QStringLiteral("HI"), hi);
    q.open();
    // An aggregate query returns one row even for an empty range, where COALESCE makes both sums
    // 0.
    const Row &row = q.rows().first();
    return {row.at(0).toLongLong(), row.at(1).toLongLong(), row.at(2).toLongLong()};
}

Shift moveTasks(FbConnection &connection, const QList<qint64> &ids, qint64 targetId, OneMove *moved)
{
    // With nothing to move, the default Shift is returned; its last is below its first, so the
    // range is empty.
    if (ids.isEmpty())
        return {};
    FbTransaction transaction(connection);

    // The values as they are stored now, not as the list read them.
    QStringList wanted{QString::number(targetId)};
    for (qint64 id : ids)
        wanted << QString::number(id);
    FbQuery read(connection);
    read.setTransaction(&transaction);
    read.setSql(QStringLiteral("SELECT ID, ORDEM FROM TAREFAS WHERE ID IN (") + wanted.join(u',') + u')');
    read.open();
    QHash<qint64, QVariant> order;
    for (const Row &row : read.rows())
        order.insert(row.at(0).toLongLong(), row.at(1));
    auto orderOf = [&](qint64 id) {
        // Any id that is not found, the target included, stops the move before any update runs.
        if (!order.contains(id))
            throw RecordMissing::task();
        return orderValue(order.value(id));
    };
    const qint32 target = orderOf(targetId);
    const qint32 first = orderOf(ids.first());
    const qint32 last = orderOf(ids.last());
    for (qint64 id : ids)
        orderOf(id);

    const int count = int(ids.size());
    // Both fingerprints cover the range between the old and the new place, and are read in the
    // same transaction, before and after the move.
    if (moved && count == 1) {
        *moved = {ids.first(), first, target, placesFingerprint(connection, transaction, qMin(first, target),
                                                                qMax(first, target)), {}};
        const Shift shift = moveOne(connection, transaction, ids.first(), first, target);
        moved->after = placesFingerprint(connection, transaction, qMin(first, target), qMax(first, target));
        transaction.commit();
        return shift;
    }
    run(connection, transaction, shiftStatement(target, first, last, count));
    const qint32 base = placeBase(target, first, count);
    for (int i = 0; i < count; ++i)
        run(connection, transaction, placeStatement(base + i, ids.at(i)));
    transaction.commit();
    // These are the same ranges as moveOne's, scaled by count: with the examples above, {2, 4, 2}
    // moving up and {5, 9, -2} moving down.
    return target < first ? Shift{target, first - 1, count} : Shift{qint64(last) + 1, target, -count};
}

} // namespace taskorder
