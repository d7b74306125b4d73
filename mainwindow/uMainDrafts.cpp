// Drafts left by editor windows whose program ended without closing them
// (a crash, a power cut, a killed program): offered after sign-in.
#include "editor/uTarefas.h"
#include "mainwindow/uMain.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/taskdraft.h"
#include "storage/ufDataModule.h"
#include "users/session.h"

// Nothing is offered while no one is signed in. Otherwise each draft claimed for this account is
// put to the person one at a time, and Recuperar is the default button.
void TfrmMain::offerDrafts()
{
    if (CurrentUserId == 0)
        return;
    std::vector<drafts::Orphan> orphans = drafts::claimOrphans(drafts::folderIn(DM->GetPathAppData()), CurrentUserId);
    for (drafts::Orphan &orphan : orphans) {
        const TaskDraft &draft = orphan.draft();
        // A draft with an empty subject is named "(sem assunto)" in the question.
        const QString subject = draft.subject().isEmpty() ? QStringLiteral("(sem assunto)") : draft.subject();
        const QString text =
            QStringLiteral("O programa foi encerrado sem que a tarefa \"%1\" fosse salva. O que estava sendo "
                           "editado foi guardado em %2 às %3.\n\n"
                           "Recuperar abre o rascunho no editor; Descartar o apaga; Cancelar o guarda para a "
                           "próxima vez que você entrar.")
                .arg(subject, draft.writtenAt.toString(QStringLiteral("dd/MM/yyyy")),
                     draft.writtenAt.toString(QStringLiteral("HH:mm:ss")));
        switch (MessageBox::show(this, MessageBox::Question, QStringLiteral("Rascunho"), text,
                                 MessageBox::Restore | MessageBox::Discard | MessageBox::Cancel, MessageBox::Restore)) {
        case MessageBox::Restore:
            restoreDraft(draft);
            // This discard runs only after restoreDraft's editor has closed, because the editor
            // runs inside that call.
            orphan.discard(); // the restoring window kept a draft of its own
            break;
        case MessageBox::Discard:
            orphan.discard();
            break;
        default:
            break; // kept, and let go when `orphans` ends
        }
    }
}

// If the draft's task still exists, it is loaded first; otherwise a new task is started. The draft
// is then laid over it, and the editor runs.
void TfrmMain::restoreDraft(const TaskDraft &draft)
{
    TfrmTarefas editor(this);
    // The lambda holds the local editor by reference. It is a member of that editor and ends with
    // it when this function returns.
    editor.refreshOwner = [this, &editor] {
        RefreshAfterSave(editor.FDQryTarefas->value(QStringLiteral("ID")).toLongLong());
    };
    editor.PreencheCadernos();
    bool opened = false;
    // A taskId of 0 goes straight to NovaTarefa below.
    if (draft.taskId != 0) {
        try {
            editor.AbreTarefa(draft.taskId);
            opened = true;
        } catch (const RecordMissing &) {
            MessageBox::information(this, QStringLiteral("Rascunho"),
                                    QStringLiteral("A tarefa deste rascunho foi excluída. O rascunho será aberto "
                                                   "como uma tarefa nova."));
        }
    }
    if (!opened)
        editor.NovaTarefa();
    // This comes after AbreTarefa or NovaTarefa, so the draft's values overwrite what was loaded.
    editor.applyDraft(draft);
    // The editor keeps its own draft before it is shown. That is why offerDrafts can discard the
    // orphan it came from.
    editor.keepDraftNow();
    DialogRunner::exec(&editor);
}
