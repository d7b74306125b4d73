/*
 * Undo and redo steps for three kinds of change to a task (its state columns, its place in the
 * manual order and its move to the trash), and UndoHistory, two stacks of such steps. Before
 * writing, a step checks in its own transaction that the stored rows are still as it left them,
 * and throws ChangedElsewhere rather than write over another program's change. A write that meets
 * a concurrent commit is run again through retrying, and the new attempt sees that change.
 */
#include "storage/undosteps.h"

#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/taskrevision.h"
#include "storage/trash.h"

namespace {

QString changedText(const QString &subject)
{
    return QStringLiteral("A tarefa \"%1\" foi alterada em outro programa depois disso; para não desfazer o que foi "
                          "feito lá, nada foi alterado.")
        .arg(subject);
}

QString goneText(const QString &subject)
{
    return QStringLiteral("A tarefa \"%1\" foi excluída em outro programa depois disso; nada foi alterado.")
        .arg(subject);
}

// Retries a step whose write met another program's change committed meanwhile:
// the next try sees it and refuses.
template <typename Work>
void retrying(Work work)
{
    // At most five attempts; the fifth ConcurrentUpdate is rethrown. Any other exception,
    // ChangedElsewhere included, leaves at once, so a refusal is never retried.
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const ConcurrentUpdate &) {
            if (attempt == 5)
                throw;
        }
    }
}

class ColumnsStep : public UndoStep
{
public:
    ColumnsStep(qint64 taskId, const QString &subject, taskstates::Command command, const taskstates::Applied &applied)
        : UndoStep(taskId, subject), m_command(command), m_applied(applied)
    {
    }
    Kind kind() const override { return Kind::Columns; }
    QString caption() const override { return taskstates::caption(m_command); }
    // Undo expects the stored columns to hold what the command wrote and puts back what was there
    // before; redo is the reverse. For Pause with before {1, t0} and after {2, t1}, undo writes
    // {1, t0} only while STATUS and DATA_UPDATE still are 2 and t1.
    void undo(FbConnection &connection) override { write(connection, m_applied.after, m_applied.before); }
    void redo(FbConnection &connection) override { write(connection, m_applied.before, m_applied.after); }

private:
    // Writes `to` where the stored columns still are `from`.
    void write(FbConnection &connection, const QList<QVariant> &from, const QList<QVariant> &to)
    {
        retrying([&] {
            FbTransaction transaction(connection);
            FbQuery read(connection);
            read.setTransaction(&transaction);
            // A task in the trash reads as missing here, like a deleted one, and is reported with
            // goneText.
            read.setSql(QStringLiteral("SELECT %1 FROM TAREFAS WHERE ID = :ID AND USUARIO_ID IS NOT NULL")
                            .arg(m_applied.columns.join(QStringLiteral(", "))));
            read.setParam(QStringLiteral("ID"), taskId());
            read.open();
            if (read.isEmpty())
                throw ChangedElsewhere(goneText(subject()));
            const Row stored = read.rows().first();
            for (int i = 0; i < m_applied.columns.size(); ++i) {
                // Every column must match by sameStoredValue; one difference refuses the whole
                // step.
                if (!sameStoredValue(stored.at(i), from.at(i)))
                    throw ChangedElsewhere(changedText(subject()));
            }
            QStringList sets;
            // Parameters are named after their columns, as in "STATUS = :STATUS, DATA_UPDATE =
            // :DATA_UPDATE", and are bound below from `to` in the order of m_applied.columns.
            for (const QString &column : m_applied.columns)
                sets << column + QStringLiteral(" = :") + column;
            FbQuery q(connection);
            q.setTransaction(&transaction);
            q.setSql(QStringLiteral("UPDATE TAREFAS SET %1 WHERE ID = :ID").arg(sets.join(QStringLiteral(", "))));
            q.setParam(QStringLiteral("ID"), taskId());
            for (int i = 0; i < m_applied.columns.size(); ++i)
                q.setParam(m_applied.columns.at(i), to.at(i));
            q.execSql();
            transaction.commit();
        });
    }

    taskstates::Command m_command;
    taskstates::Applied m_applied;
};

class MoveStep : public UndoStep
{
public:
    MoveStep(const QString &subject, const taskorder::OneMove &move) : UndoStep(move.id, subject), m_move(move) {}
    Kind kind() const override { return Kind::Move; }
    QString caption() const override { return QStringLiteral("Mover"); }
    // Undo carries the task from where it was moved to back to where it came from, expecting the
    // places between to hold m_move.after; redo expects m_move.before.
    void undo(FbConnection &connection) override { move(connection, m_move.after, m_move.to, m_move.from); }
    void redo(FbConnection &connection) override { move(connection, m_move.before, m_move.from, m_move.to); }
    taskorder::Shift lastShift() const override { return m_shift; }

private:
    // Moves the task from one place to the other when every place between
    // is held as the step left it (or found it).
    void move(FbConnection &connection, const QList<qint64> &expected, qint32 from, qint32 to)
    {
        retrying([&] {
            FbTransaction transaction(connection);
            // The fingerprint spans from the lower to the higher end, whichever way the move goes.
            const qint64 lo = qMin(from, to), hi = qMax(from, to);
            if (taskorder::placesFingerprint(connection, transaction, lo, hi) != expected)
                throw ChangedElsewhere(
                    QStringLiteral("A ordem das tarefas entre os dois lugares de \"%1\" foi alterada em outro "
                                   "programa depois disso; para não desfazer o que foi feito lá, nada foi alterado.")
                        .arg(subject()));
            // What lastShift reports: the shift from the latest undo or redo of this step.
            m_shift = taskorder::moveOne(connection, transaction, taskId(), from, to);
            transaction.commit();
        });
    }

    taskorder::OneMove m_move;
    taskorder::Shift m_shift;
};

class TrashStep : public UndoStep
{
public:
    TrashStep(qint64 taskId, const QString &subject, int userId) : UndoStep(taskId, subject), m_userId(userId) {}
    Kind kind() const override { return Kind::Trash; }
    QString caption() const override { return QStringLiteral("Excluir"); }
    void undo(FbConnection &connection) override
    {
        try {
            trash::restore(connection, taskId(), m_userId);
        } catch (const RecordMissing &) {
            // RecordMissing means the task left the trash elsewhere; it is reported as
            // ChangedElsewhere, like the other steps' refusals.
            throw ChangedElsewhere(QStringLiteral("A tarefa \"%1\" não está mais na lixeira: ela foi restaurada ou "
                                                  "excluída definitivamente em outro programa.")
                                       .arg(subject()));
        }
    }
    void redo(FbConnection &connection) override
    {
        try {
            // The task is trashed again with the current time, so its LIXEIRA row gets a new
            // deletion time rather than the first one.
            trash::moveToTrash(connection, taskId(), m_userId, QDateTime::currentDateTime());
        } catch (const RecordMissing &) {
            throw ChangedElsewhere(goneText(subject()));
        }
    }

private:
    int m_userId;
};

} // namespace

std::unique_ptr<UndoStep> columnsStep(qint64 taskId, const QString &subject, taskstates::Command command,
                                      const taskstates::Applied &applied)
{
    return std::make_unique<ColumnsStep>(taskId, subject, command, applied);
}

std::unique_ptr<UndoStep> moveStep(const QString &subject, const taskorder::OneMove &move)
{
    return std::make_unique<MoveStep>(subject, move);
}

std::unique_ptr<UndoStep> trashStep(qint64 taskId, const QString &subject, int userId)
{
    return std::make_unique<TrashStep>(taskId, subject, userId);
}

void UndoHistory::push(std::unique_ptr<UndoStep> step)
{
    // A new step empties the redo stack: steps undone before it can no longer be redone.
    m_done.push_back(std::move(step));
    m_undone.clear();
}

void UndoHistory::undone()
{
    // m_done must not be empty. Only the stacks change here; the database is not touched.
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
}

void UndoHistory::redone()
{
    // m_undone must not be empty.
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
}

void UndoHistory::dropNextUndo()
{
    // Removes the step without keeping it for redo; m_done must not be empty.
    m_done.pop_back();
}

void UndoHistory::dropNextRedo()
{
    m_undone.pop_back();
}

void UndoHistory::clear()
{
    m_done.clear();
    m_undone.clear();
}
