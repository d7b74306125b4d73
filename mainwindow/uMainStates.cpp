// The state commands on the focused task ("Iniciar", "Pausar", "Concluir",
// "Arquivar") and its deletion.
#include "mainwindow/uMain.h"
#include "platform/ui/messagebox.h"
#include "storage/dataset.h"

#include <QAction>
#include <QDateTime>
#include <QScopedValueRollback>

namespace {

// Read anew for every column that takes it.
QDateTime now()
{
    return QDateTime::currentDateTime();
}

} // namespace

bool TfrmMain::hasFocusedTask() const
{
    return FDQryTarefas->isOpen() && FDQryTarefas->currentRow() >= 0;
}

void TfrmMain::refreshCadernosFocusing(const QVariant &taskId)
{
    const QScopedValueRollback focus(m_taskToFocus, taskId);
    RefreshCadernos();
}

void TfrmMain::postStateChange(bool keepFocus)
{
    const QVariant task = FDQryTarefas->value(QStringLiteral("ID"));
    FDQryTarefas->post(); // a failure undoes the change and ends the command with its message
    // The pane's refresh rebuilds the list with the filters in force, which
    // also re-runs it: a task that stays listed keeps the focus when asked.
    refreshCadernosFocusing(keepFocus ? task : QVariant());
}

void TfrmMain::btIniciarClick()
{
    if (!hasFocusedTask())
        return;
    FDQryTarefas->edit();
    FDQryTarefas->setValue(QStringLiteral("STATUS"), 1);
    if (FDQryTarefas->value(QStringLiteral("DATA_INICIO")).isNull())
        FDQryTarefas->setValue(QStringLiteral("DATA_INICIO"), now());
    FDQryTarefas->setValue(QStringLiteral("DATA_UPDATE"), now());
    postStateChange(true);
}

void TfrmMain::btPausarClick()
{
    if (!hasFocusedTask())
        return;
    FDQryTarefas->edit();
    FDQryTarefas->setValue(QStringLiteral("STATUS"), 2);
    FDQryTarefas->setValue(QStringLiteral("DATA_UPDATE"), now());
    postStateChange(true);
}

void TfrmMain::btConcluirClick()
{
    if (!hasFocusedTask() || FDQryTarefas->value(QStringLiteral("STATUS")).toInt() == 3)
        return;
    FDQryTarefas->edit();
    FDQryTarefas->setValue(QStringLiteral("STATUS"), 3);
    FDQryTarefas->setValue(QStringLiteral("ANDAMENTO"), 100);
    FDQryTarefas->setValue(QStringLiteral("DATA_CONCLUSAO"), now());
    postStateChange(btConcluido->isChecked());
}

void TfrmMain::btArquivarClick()
{
    if (!hasFocusedTask())
        return;
    FDQryTarefas->edit();
    FDQryTarefas->setValue(QStringLiteral("STATUS"), 4);
    FDQryTarefas->setValue(QStringLiteral("DATA_UPDATE"), now());
    postStateChange(btArquivados->isChecked());
}

void TfrmMain::btExcluirClick()
{
    if (!hasFocusedTask())
        return;
    if (MessageBox::question(this, QStringLiteral("Exclusão"), QStringLiteral("Confirma a exclusão desta tarefa?"))
        != MessageBox::Yes)
        return;
    FDQryTarefas->deleteCurrent();
    RefreshCadernos();
}
