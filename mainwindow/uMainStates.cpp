// The state commands on the focused task ("Iniciar", "Pausar", "Concluir",
// "Arquivar") and its deletion.
#include "storage/taskstates.h"
#include "mainwindow/uMain.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/trash.h"
#include "storage/undosteps.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

#include <QAction>
#include <QScopedValueRollback>

bool TfrmMain::hasFocusedTask() const
{
    return FDQryTarefas->isOpen() && FDQryTarefas->currentRow() >= 0;
}


void TfrmMain::tellMissingAndRefresh(const RecordMissing &missing)
{
    // The list still shows what another program deleted: told first, then shown as it is now.
    MessageBox::error(this, QStringLiteral("Orbilane"), missing.message());
    RefreshCadernos();
}

void TfrmMain::runStateCommand(taskstates::Command command, bool keepFocus)
{
    if (!hasFocusedTask())
        return;
    const QVariant task = FDQryTarefas->value(QStringLiteral("ID"));
    const QVariant status = FDQryTarefas->value(QStringLiteral("STATUS"));
    const QVariant notebook = FDQryTarefas->value(QStringLiteral("CADERNO_ID"));
    const QString subject = FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString();
    const bool listedAsCompleted = status.toInt() == 3;
    const BusyCursor busy;
    taskstates::Applied applied;
    try {
        applied = taskstates::apply(DM->FDConn, task.toLongLong(), command);
        if (applied.outcome == taskstates::Outcome::AlreadyCompleted && listedAsCompleted)
            return; // "Concluir" on a completed task: nothing happens
    } catch (const RecordMissing &missing) {
        tellMissingAndRefresh(missing);
        return;
    }
    if (applied.outcome == taskstates::Outcome::Written)
        remember(columnsStep(task.toLongLong(), subject, command, applied));
    // As the pane's refresh would show it with the filters in force: a task
    // that stays listed keeps the focus when asked.
    showOwnChange(task.toLongLong(), status, notebook, keepFocus ? task : QVariant());
}

void TfrmMain::btIniciarClick()
{
    runStateCommand(taskstates::Command::Start, true);
}

void TfrmMain::btPausarClick()
{
    runStateCommand(taskstates::Command::Pause, true);
}

void TfrmMain::btConcluirClick()
{
    runStateCommand(taskstates::Command::Complete, btConcluido->isChecked());
}

void TfrmMain::btArquivarClick()
{
    runStateCommand(taskstates::Command::Archive, btArquivados->isChecked());
}

void TfrmMain::btExcluirClick()
{
    if (!hasFocusedTask())
        return;
    if (MessageBox::question(this, QStringLiteral("Exclusão"), QStringLiteral("Confirma a exclusão desta tarefa?"))
        != MessageBox::Yes)
        return;
    const BusyCursor busy;
    const qint64 task = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    const QString subject = FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString();
    const QVariant status = FDQryTarefas->value(QStringLiteral("STATUS"));
    const QVariant notebook = FDQryTarefas->value(QStringLiteral("CADERNO_ID"));
    if (!trashAvailableNow()) {
        FDQryTarefas->deleteCurrent(); // a task another program deleted first is gone all the same
        showOwnChange(task, status, notebook, QVariant());
        tell(QStringLiteral("A tarefa foi excluída definitivamente: este banco de dados não tem a lixeira "
                            "(veja \"Lixeira\")."));
        return;
    }
    try {
        trash::moveToTrash(DM->FDConn, task, CurrentUserId, now());
    } catch (const RecordMissing &missing) {
        tellMissingAndRefresh(missing);
        return;
    }
    showOwnChange(task, status, notebook, QVariant());
    updateTrashCaption();
    remember(trashStep(task, subject, CurrentUserId));
    tell(QStringLiteral("A tarefa foi para a lixeira."));
}
