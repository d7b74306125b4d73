// The editor's draft: kept while something is unsaved, gone once saved or
// closed, and put back into a window as unsaved changes that a save still
// judges against the task as the first window loaded it.
#include "tests/editor/editorfixture.h"
#include "tests/support/guitestmain.h"

#include "editor/draftkeeper.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/richtextedit.h"
#include "storage/taskdraft.h"
#include "storage/ufDataModule.h"

#include <QListWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextCursor>

namespace {

// Reads the file at the draft keeper's path and decodes it; an unopenable or absent file gives
// nullopt, so a test can tell "no draft on disk" apart from a decoded draft.
std::optional<TaskDraft> draftOf(TfrmTarefas &w)
{
    QFile file(w.draftKeeper()->path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return drafts::decode(file.readAll());
}

} // namespace

class TestEditorDrafts : public QObject
{
    Q_OBJECT
private slots:
    void draftIsKeptWhileUnsavedAndGoesWhenSavedOrClosed();
    void restoredDraftIsUnsavedWorkJudgedAgainstWhatWasFirstLoaded();
};

void TestEditorDrafts::draftIsKeptWhileUnsavedAndGoesWhenSavedOrClosed()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Rascunho")});
    TfrmTarefas &w = *f.editor;
    w.AbreTarefa(id);
    // Kept right after opening with no edits, so the keeper is expected to write nothing and
    // report no draft.
    w.keepDraftNow();
    QVERIFY(!w.draftKeeper()->hasDraft()); // nothing unsaved, nothing kept

    // Two edits, to the subject and to the description, so the decoded draft can be checked field
    // by field below.
    w.edtAssunto->setText(QStringLiteral("Rascunho mudado"));
    QTextCursor(w.Editor->document()).insertText(QStringLiteral("linha digitada"));
    w.keepDraftNow();
    std::optional<TaskDraft> kept = draftOf(w);
    QVERIFY(kept);
    QCOMPARE(kept->userId, f.user);
    QCOMPARE(kept->taskId, id);
    QCOMPARE(kept->subject(), QStringLiteral("Rascunho mudado"));
    QVERIFY(kept->descriptionRtf.contains("linha digitada"));
    // The draft file must sit under the application data directory that DM reports.
    QVERIFY(QFileInfo(w.draftKeeper()->path()).absolutePath().startsWith(DM->GetPathAppData()));

    w.btSalvar->trigger();
    QVERIFY(!w.draftKeeper()->hasDraft()); // saved: the draft goes at once

    // A change made after the save must bring a draft back before closing is tested.
    w.cbAndamento->setValue(20);
    w.keepDraftNow();
    QVERIFY(w.draftKeeper()->hasDraft());
    // The path is read while the window is still open, so that the check after reject looks for
    // the very file the draft was in.
    const QString path = w.draftKeeper()->path();
    // Closing with unsaved work puts up a question; the Discard answer is queued first so reject
    // does not wait on a person, and a discarded close must delete the draft file.
    MessageBox::setNextAnswer(MessageBox::Discard);
    w.reject();
    QVERIFY(!QFile::exists(path));
}

void TestEditorDrafts::restoredDraftIsUnsavedWorkJudgedAgainstWhatWasFirstLoaded()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Original")});
    QTemporaryDir dir;
    // A real file on disk to attach as a pending attachment; its one byte of content matters only
    // in that the file exists.
    const QString pending = dir.filePath(QStringLiteral("nota.txt"));
    QFile out(pending);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("n");
    out.close();

    TfrmTarefas &first = *f.editor;
    first.AbreTarefa(id);
    first.edtAssunto->setText(QStringLiteral("Meu texto"));
    first.cbAndamento->setValue(60);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCursor(first.Editor->document()).insertText(QStringLiteral("negrito"), bold);
    first.addPendingFile(pending);
    first.keepDraftNow();
    // Copied out while the first window's draft exists; the dereference relies on keepDraftNow
    // having written one.
    const TaskDraft draft = *draftOf(first);

    // Meanwhile another program changes the task.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET ASSUNTO = 'Deles' WHERE ID = %1").arg(id));

    // The second window loads the task after the other program's change, so its loaded subject is
    // 'Deles'; the draft then puts back the subject, the progress of 60, the bold text and the
    // pending attachment.
    TfrmTarefas &second = f.newWindow();
    second.AbreTarefa(id);
    second.applyDraft(draft);
    QCOMPARE(second.edtAssunto->text(), QStringLiteral("Meu texto"));
    QCOMPARE(second.cbAndamento->value(), 60);
    QCOMPARE(second.Editor->toPlainText(), QStringLiteral("negrito"));
    QTextCursor at(second.Editor->document());
    // QTextCursor reads the format of the character before the position, so position 2 checks the
    // 'e' of "negrito", which must still be bold after the round trip through the draft.
    at.setPosition(2);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(second.lstAnexos->count(), 1);
    QVERIFY(second.hasUnsavedChanges());

    // The subject changed in between is another program's change, told as such.
    bool told = false;
    // Handles the conflict dialog by name; returning 0 stands for its Cancelar choice, so the save
    // stops and the stored row keeps the other program's subject.
    DialogRunner::queue(QStringLiteral("frmConflito"), [&](QDialog *) {
        told = true;
        return 0; // Cancelar
    });
    second.btSalvar->trigger();
    QVERIFY(told);
    QCOMPARE(f.storedTask(id, QStringLiteral("ASSUNTO")).first().toString(), QStringLiteral("Deles"));
}

ORBILANE_GUI_TEST_MAIN(TestEditorDrafts)
#include "tst_editordrafts.moc"
