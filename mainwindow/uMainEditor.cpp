// Opening the task editor for the focused task or for a new one, and bringing
// the window up to date after each save there.
#include "editor/uTarefas.h"
#include "mainwindow/uMain.h"
#include "platform/ui/dialogrunner.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "users/session.h"

namespace {

qint64 savedTask(TfrmTarefas &editor)
{
    return editor.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
}

} // namespace

void TfrmMain::btEditarClick()
{
    EditarTarefa();
}

void TfrmMain::EditarTarefa()
{
    if (!FDQryTarefas->isOpen() || FDQryTarefas->isEmpty() || FDQryTarefas->currentRow() < 0)
        return;
    editTask(FDQryTarefas->value(QStringLiteral("ID")).toLongLong());
}

void TfrmMain::editTask(qint64 id)
{
    TfrmTarefas editor(this);
    editor.refreshOwner = [this, &editor] { RefreshAfterSave(savedTask(editor)); };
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
    editor.refreshOwner = [this, &editor] { RefreshAfterSave(savedTask(editor)); };
    editor.PreencheCadernos();
    editor.NovaTarefa();
    DialogRunner::exec(&editor);
}

void TfrmMain::RefreshAfterSave(qint64 saved)
{
    // The task focused before the save is focused again when it is still
    // listed; its description is read again for the reading pane.
    const QVariant focused = FDQryTarefas->value(QStringLiteral("ID"));
    const int listed = saved > 0 ? FDQryTarefas->indexOf(QStringLiteral("ID"), saved) : -1;
    const QVariant status = listed >= 0 ? FDQryTarefas->value(listed, QStringLiteral("STATUS")) : QVariant();
    const QVariant notebook = listed >= 0 ? FDQryTarefas->value(listed, QStringLiteral("CADERNO_ID")) : QVariant();
    FDQryTarefasDetalhes->close();
    if (saved > 0)
        showOwnChange(saved, status, notebook, focused);
    else
        RefreshCadernos();
    if (!FDQryTarefasDetalhes->isOpen()) // not read again already by a change of the focused task
        ReopenDetalhes();
}
