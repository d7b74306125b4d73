// Undo and redo of this session's state commands, drops and deletions.
#include "mainwindow/uMain.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/messagebox.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/undosteps.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QAction>

namespace {

// The task's state and notebook as stored, for the badges; invalid when it
// is not listed as anyone's (in the trash, or gone).
QPair<QVariant, QVariant> storedStateOf(qint64 task)
{
    // Filtered by the signed-in user as well as the key, so a row belonging to another user reads
    // as empty, the same as a missing one.
    FbQuery q(DM->FDConn);
    q.setSql(QStringLiteral("SELECT STATUS, CADERNO_ID FROM TAREFAS WHERE ID = :ID AND USUARIO_ID = :USUARIO"));
    q.setParam(QStringLiteral("ID"), task);
    q.setParam(QStringLiteral("USUARIO"), CurrentUserId);
    q.open();
    // An empty result gives two invalid QVariants.
    if (q.isEmpty())
        return {};
    return {q.rows().first().at(0), q.rows().first().at(1)};
}

} // namespace

// Pushes the step and then refreshes the undo and redo buttons. State commands call it only when a
// write happened, and deletion calls it after the move to the trash.
void TfrmMain::remember(std::unique_ptr<UndoStep> step)
{
    m_history->push(std::move(step));
    updateHistoryCommands();
}

void TfrmMain::btDesfazerClick()
{
    stepThroughHistory(true);
}

void TfrmMain::btRefazerClick()
{
    stepThroughHistory(false);
}

void TfrmMain::stepThroughHistory(bool back)
{
    // The step stays in the history until undone() or redone() marks it done after success.
    UndoStep *step = back ? m_history->nextUndo() : m_history->nextRedo();
    if (!step || CurrentUserId == 0)
        return;
    const QString what = (back ? QStringLiteral("Desfazer") : QStringLiteral("Refazer"));
    // Read before the step runs, so showOwnChange gets the state the task had before the change.
    const auto [status, notebook] = storedStateOf(step->taskId());
    {
        // The busy cursor lasts only for the database work and any refusal message, not the list
        // refresh.
        const BusyCursor busy;
        try {
            back ? step->undo(DM->FDConn) : step->redo(DM->FDConn);
        } catch (const ChangedElsewhere &refused) {
            // A step refused because the row changed elsewhere is dropped, so it is not offered
            // again.
            back ? m_history->dropNextUndo() : m_history->dropNextRedo();
            updateHistoryCommands();
            MessageBox::information(this, what, refused.message());
            RefreshCadernos(); // the list shows what the other program did
            return;
        }
    }
    const qint64 task = step->taskId();
    const QString done = QStringLiteral("%1: %2 \"%3\".").arg(back ? QStringLiteral("Desfeito") : QStringLiteral("Refeito"),
                                                            step->caption(), step->subject());
    // A move is shown with its last shift; any other step reselects the task where it now stands.
    if (step->kind() == UndoStep::Kind::Move)
        showMoved(step->lastShift(), {task}, task);
    else
        showOwnChange(task, status, notebook, task);
    if (step->kind() == UndoStep::Kind::Trash)
        updateTrashCaption();
    // The history advances only after the step succeeded; any other exception leaves it unchanged.
    back ? m_history->undone() : m_history->redone();
    updateHistoryCommands();
    tell(done);
}

void TfrmMain::updateHistoryCommands()
{
    // Each button is enabled only when there is a step for it, and its tooltip names that step.
    const UndoStep *undo = m_history->nextUndo();
    const UndoStep *redo = m_history->nextRedo();
    btDesfazer->setEnabled(undo != nullptr);
    btRefazer->setEnabled(redo != nullptr);
    btDesfazer->setToolTip(undo ? QStringLiteral("Desfazer: %1 \"%2\"").arg(undo->caption(), undo->subject())
                                : QStringLiteral("Desfazer"));
    btRefazer->setToolTip(redo ? QStringLiteral("Refazer: %1 \"%2\"").arg(redo->caption(), redo->subject())
                               : QStringLiteral("Refazer"));
}
