// Opening the task editor for the focused task or for a new one, and bringing
// the window up to date after each save there.
#include "editor/uTarefas.h"
#include "mainwindow/uMain.h"
#include "platform/ui/dialogrunner.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "users/session.h"

void TfrmMain::btEditarClick()
{
    EditarTarefa();
}

void TfrmMain::EditarTarefa()
{
    if (!FDQryTarefas->isOpen() || FDQryTarefas->isEmpty() || FDQryTarefas->currentRow() < 0)
        return;
    const qint64 id = FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    TfrmTarefas editor(this);
    editor.refreshOwner = [this] { RefreshAfterSave(); };
    editor.PreencheCadernos();
    try {
        editor.AbreTarefa(id); // a description that cannot be read: the error box, and no window
    } catch (const RecordMissing &missing) {
        tellMissingAndRefresh(missing);
        return;
    }
    DialogRunner::exec(&editor);
}

void TfrmMain::btNovoClick()
{
    if (CurrentUserId == 0)
        return;
    TfrmTarefas editor(this);
    editor.refreshOwner = [this] { RefreshAfterSave(); };
    editor.PreencheCadernos();
    editor.NovaTarefa();
    DialogRunner::exec(&editor);
}

void TfrmMain::RefreshAfterSave()
{
    // The task focused before the save is focused again when it is still listed.
    FDQryTarefasDetalhes->close();
    refreshCadernosFocusing(FDQryTarefas->value(QStringLiteral("ID")));
}
