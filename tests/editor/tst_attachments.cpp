// The editor's attachment list: the order files appear in after a save, what
// a save does with files it cannot read, the context menu's and deletion's
// rules for pending and stored items, opening and writing out attachments.
#include "tests/editor/editorfixture.h"
#include "tests/support/errorof.h"
#include "tests/support/files.h"
#include "tests/support/guitestmain.h"

#include "editor/attachmentitems.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/shellopen.h"
#include "storage/attachments.h"
#include "storage/compression.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

// Item texts in list order; the tests compare these with expected orderings.
QStringList captions(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Reads every row of ANEXOS, of any task, ordered by ID. An empty result means that no save stored
// anything. The tests also read this order against the list's order to see which item a save wrote
// first.
QStringList storedNames(TestDatabase &db)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT NOME FROM ANEXOS ORDER BY ID"));
    q.open();
    QStringList names;
    for (const Row &r : q.rows())
        names << r.first().toString();
    return names;
}

// A saved task with `files` (in that order) stored, the editor open on it.
qint64 taskWith(EditorFixture &f, const QStringList &files)
{
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("com anexos"));
    // Added in the given order, so for a fresh task the list after the save shows the files in
    // this same order.
    for (const QString &file : files)
        w.addPendingFile(file);
    w.btSalvarClick();
    // Read from the editor's dataset after the save; callers reopen the task by this ID.
    return w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
}

// Renames every row whose name equals oldName. newName is a QVariant so that a null name can be
// written too, as everyStoredNameIsWrittenUnderANameOfItsOwn does with QVariant().
void setStoredName(TestDatabase &db, const QString &oldName, const QVariant &newName)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("UPDATE ANEXOS SET NOME = :NOVO WHERE NOME = :ANTIGO"));
    q.setParam(QStringLiteral("NOVO"), newName);
    q.setParam(QStringLiteral("ANTIGO"), oldName);
    q.execSql();
}

// False when the window is not exposed in time. Tests that send real input or rely on the progress
// dialog check this first.
bool showAndWait(TfrmTarefas &w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

QString lastBoxText()
{
    const auto shown = MessageBox::shownBoxes();
    // Empty when no box was shown, so a comparison fails instead of an access to an empty list.
    return shown.isEmpty() ? QString() : shown.last().text;
}

int rowOf(const QListWidget *list, const QString &caption)
{
    // The first row with exactly this text, or -1 when there is none.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == caption)
            return i;
    }
    return -1;
}

void selectOnly(QListWidget *list, const QString &caption)
{
    list->clearSelection();
    // A missing caption ends the whole run through qFatal rather than selecting a wrong item.
    // rowOf is then called again to find the row to select.
    if (rowOf(list, caption) < 0)
        qFatal("no item %s", qPrintable(caption));
    list->item(rowOf(list, caption))->setSelected(true);
}

QStringList filesIn(const QString &folder)
{
    // Names only, sorted by name, with hidden files included and "." and ".." left out, so any
    // stray file written into the folder also shows up in a comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Each byte is bits 24 to 31 of the index times a fixed multiplier. The content therefore
    // varies from byte to byte instead of repeating one value, and the same size always gives the
    // same bytes.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 2654435761u) >> 24);
    return bytes;
}

// Cancels the attachment progress dialog as soon as it shows some progress.
class CancelWhenProgressShows
{
public:
    explicit CancelWhenProgressShows(QWidget &window)
    {
        // The timer fires only while an event loop runs, such as the progress dialog's own
        // processing during a save. The dialog is looked up by object name on each tick, because
        // it need not exist when the watcher starts.
        m_watch.setInterval(2);
        QObject::connect(&m_watch, &QTimer::timeout, [this, &window] {
            auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("dlgProgressoAnexo"));
            // Waiting for value() > 0 makes the cancel land part-way through the work, not before
            // it starts. shownValue keeps the value that was seen, so the test can check where the
            // cancel happened.
            if (dialog && dialog->isVisible() && dialog->value() > 0) {
                shownValue = dialog->value();
                dialog->cancel();
                // One cancel only, so a later save in the same scope would run to the end.
                m_watch.stop();
            }
        });
        m_watch.start();
    }
    // Stays -1 until a visible dialog with progress has been seen.
    int shownValue = -1;

private:
    QTimer m_watch;
};

} // namespace

// Each test slot builds its own EditorFixture, so no two tests share a database or a window. init
// and cleanup wrap every slot in recorded shell opens.
class TestAttachmentList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filesAddedAppearOnTopInTheOrderAdded();
    void chooserAndDropsAddPendingFiles();
    void anUnreadableFileIsNamedDroppedAndTheOthersStored();
    void aFailingInsertStoresNothingOfTheSave();
    void menuRulesForPendingAndStoredItems();
    void deletingAsksThenRemovesStoredAndPending();
    void openingExtractsIntoTheOwnFolderAndEmptiesIt();
    void writingToAFolderStaysInsideIt();
    void closingAndDiscardingStoresNothing();
    void aBigFileShowsProgressAndCanBeCancelled();
    void aCancelledSaveLeavesTheStoredTaskAsItWas();
    void aFailedDeletionSaysWhyAndKeepsTheItems();
    void openingKeepsCopiesStillInUse();
    void everyStoredNameIsWrittenUnderANameOfItsOwn();
    void aFileThatCannotBeWrittenIsNamedAndTheOthersWritten();
    void attachmentsDeletedElsewhereAreSaidAndDropped();
    void itemsShowTheirSizeAndATooltip();
};

void TestAttachmentList::init()
{
    // While recording, opening a file is noted instead of launching a viewer. The reset empties
    // what an earlier test recorded, so checks that ShellOpen::recorded() is empty start clean.
    ShellOpen::setRecording(true);
    ShellOpen::resetForTest();
}

void TestAttachmentList::cleanup()
{
    ShellOpen::setRecording(false);
}

void TestAttachmentList::filesAddedAppearOnTopInTheOrderAdded()
{
    EditorFixture f;
    const QString dir = f.db.folder();
    const qint64 id = taskWith(f, {writeFile(dir + QStringLiteral("/antigo.txt"), "0")});
    TfrmTarefas &w = *f.editor;
    w.addPendingFile(writeFile(dir + QStringLiteral("/primeiro.pdf"), "1"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/segundo.odt"), "2"));
    // Before the save, pending files are appended after the file that is already stored.
    QCOMPARE(captions(w.lstAnexos), (QStringList{"antigo.txt", "primeiro.pdf", "segundo.odt"}));
    QVERIFY(w.bbModified->isVisibleTo(&w));

    w.btSalvarClick();
    // After the save, the newly stored files sit above the older one in the order they were added,
    // and every item has become a stored item with a positive attachment ID.
    QCOMPARE(captions(w.lstAnexos), (QStringList{"primeiro.pdf", "segundo.odt", "antigo.txt"}));
    for (int i = 0; i < w.lstAnexos->count(); ++i) {
        QVERIFY(TfrmTarefas::isStored(w.lstAnexos->item(i)));
        QVERIFY(w.lstAnexos->item(i)->data(TfrmTarefas::AttachmentIdRole).toLongLong() > 0);
    }
    // A completed save hides the modified marker.
    QVERIFY(!w.bbModified->isVisibleTo(&w));

    // Opened again, the list reads the same.
    f.newWindow().AbreTarefa(id);
    QCOMPARE(captions(f.editor->lstAnexos), (QStringList{"primeiro.pdf", "segundo.odt", "antigo.txt"}));
    QVERIFY(!f.editor->bbModified->isVisibleTo(f.editor.get()));
}

void TestAttachmentList::chooserAndDropsAddPendingFiles()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    QVERIFY(showAndWait(w));
    const QString dir = f.db.folder();
    // The chooser is answered from these queued paths. Both paths become pending items, and
    // PendingPathRole keeps each item's full path.
    FileDialogs::setNextPaths({writeFile(dir + QStringLiteral("/a.txt"), "a"), writeFile(dir + QStringLiteral("/b.txt"), "b")});
    w.btAnexos->trigger();
    QCOMPARE(captions(w.lstAnexos), (QStringList{"a.txt", "b.txt"}));
    QCOMPARE(w.lstAnexos->item(1)->data(TfrmTarefas::PendingPathRole).toString(), dir + QStringLiteral("/b.txt"));

    // From a file manager: local files only.
    QMimeData files;
    // The https URL is not a local file and adds no item, as the three captions checked below
    // show.
    files.setUrls({QUrl::fromLocalFile(writeFile(dir + QStringLiteral("/c.png"), "c")),
                   QUrl(QStringLiteral("https://exemplo.invalid/d.png"))});
    QWidget *target = w.lstAnexos->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    // A source that proposes moving (Shift held) is answered "copy": it must
    // not delete its original, which is only read at the save.
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(drop.proposedAction(), Qt::MoveAction);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(captions(w.lstAnexos), (QStringList{"a.txt", "b.txt", "c.png"}));

    QMimeData text;
    text.setText(QStringLiteral("não é um arquivo"));
    // Plain text is not a file list, so the drag is already refused at its enter event.
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestAttachmentList::anUnreadableFileIsNamedDroppedAndTheOthersStored()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    const QString dir = f.db.folder();
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("t"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/bom1.txt"), "1"));
    // This file is never written, so the save cannot read it.
    w.addPendingFile(dir + QStringLiteral("/sumiu.txt"));
    w.addPendingFile(dir); // a folder
    w.addPendingFile(writeFile(dir + QStringLiteral("/bom2.txt"), "2"));
    w.btSalvarClick();

    const auto shown = MessageBox::shownBoxes();
    // There are two boxes: the first names the folder and the second the missing file. The two
    // readable files are stored all the same.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].caption, QStringLiteral("Erro ao salvar arquivo..."));
    QCOMPARE(shown[1].icon, MessageBox::Critical);
    QCOMPARE(shown[1].text, QStringLiteral("O arquivo sumiu.txt está aberto em outro programa ou não foi encontrado. "
                                           "Favor fechar o outro programa e tentar novamente."));
    QVERIFY(shown[0].text.contains(QFileInfo(dir).fileName()));
    // The database holds bom2 before bom1 while the list shows bom1 first, because the save
    // inserts the items from the last one to the first.
    QCOMPARE(storedNames(f.db), (QStringList{"bom2.txt", "bom1.txt"}));
    // The two entries that could not be read are removed from the list.
    QCOMPARE(captions(w.lstAnexos), (QStringList{"bom1.txt", "bom2.txt"}));
    // The owner is refreshed once, so the save counts as done despite the two refused entries.
    QCOMPARE(f.refreshes, 1);
}

// The task and its files are one write: a file the database refuses (here a
// trigger of the test's; a server that goes away alike) leaves nothing of the
// save stored, and the window with all of it unsaved.
void TestAttachmentList::aFailingInsertStoresNothingOfTheSave()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    const QString dir = f.db.folder();
    f.db.exec(QStringLiteral("CREATE EXCEPTION E_CHEIO 'sem espaço para anexos'"));
    // The trigger raises only for the name recusado.txt, which is the second of the three files.
    // The files on either side of it would be accepted by the database.
    f.db.exec(QStringLiteral("CREATE TRIGGER T_CHEIO FOR ANEXOS BEFORE INSERT AS BEGIN "
                             "IF (NEW.NOME = 'recusado.txt') THEN EXCEPTION E_CHEIO; END"));
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("t"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/a.txt"), "a"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/recusado.txt"), "r"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/c.txt"), "c"));
    // errorOf runs the save and returns the text of the error it raised.
    const QString error = errorOf([&] { w.btSalvarClick(); });
    QVERIFY2(error.contains(QStringLiteral("sem espaço para anexos")), qPrintable(error));
    QVERIFY(w.lastSaveStopped());
    // Not even the task row is stored, although the trigger fires only on an attachment.
    QCOMPARE(f.taskCount(), 0);
    QVERIFY(storedNames(f.db).isEmpty());
    QCOMPARE(f.refreshes, 0);
    // The dataset stays in Insert state, so the next save inserts the task again.
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Insert);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!TfrmTarefas::isStored(w.lstAnexos->item(row)));

    // The same for a task already stored: its row stays as it was.
    f.db.exec(QStringLiteral("DROP TRIGGER T_CHEIO"));
    // With the trigger dropped, the very same pending items save, and storedNames again lists them
    // in the reverse of the list order.
    w.btSalvarClick();
    QCOMPARE(storedNames(f.db), (QStringList{"c.txt", "recusado.txt", "a.txt"}));
    const qint64 id = w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    const Row before = f.storedTask(id, QStringLiteral("ASSUNTO, DATA_UPDATE"));
    f.db.exec(QStringLiteral("CREATE TRIGGER T_CHEIO FOR ANEXOS BEFORE INSERT AS BEGIN "
                             "IF (NEW.NOME = 'recusado.txt') THEN EXCEPTION E_CHEIO; END"));
    w.edtAssunto->setText(QStringLiteral("t mudada"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/d.txt"), "d"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/recusado.txt"), "r"));
    // The save fails again on recusado.txt, now as the second of two new files on a task that is
    // already stored.
    QVERIFY_THROWS_EXCEPTION(AppError, w.btSalvarClick());
    // The subject and DATA_UPDATE match the values read before, so the task's own update did not
    // stay either.
    QCOMPARE(f.storedTask(id, QStringLiteral("ASSUNTO, DATA_UPDATE")), before);
    // Only the three rows of the earlier save are stored; d.txt is not among them.
    QCOMPARE(storedNames(f.db).size(), 3);
    // The window stays in Edit state and keeps the typed subject, ready to try again.
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Edit);
    QCOMPARE(w.edtAssunto->text(), QStringLiteral("t mudada"));
}

void TestAttachmentList::menuRulesForPendingAndStoredItems()
{
    EditorFixture f;
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/guardado.txt"), "g")});
    TfrmTarefas &w = *f.editor;
    w.addPendingFile(writeFile(dir + QStringLiteral("/pendente.txt"), "p"));
    // taskWith stored one file, so item 0 is that stored file and item 1 the pending file added
    // after it.
    QListWidgetItem *stored = w.lstAnexos->item(0), *pending = w.lstAnexos->item(1);

    struct Case { QList<QListWidgetItem *> selected; bool salvar; };
    for (const Case &c : {Case{{}, false}, Case{{stored}, true}, Case{{pending}, false}, Case{{stored, pending}, true}}) {
        w.lstAnexos->clearSelection();
        for (QListWidgetItem *item : c.selected)
            item->setSelected(true);
        w.pmListAnexosPopup();
        QCOMPARE(w.btSalvarAnexo->isEnabled(), c.salvar);
        QVERIFY(w.btSalvarTodosAnexos->isEnabled());
    }
    // The first selected item decides, in list order.
    w.lstAnexos->clearSelection();
    // These two lines move the stored item below the pending one. The pending item now comes first
    // in list order, even though the stored item is also selected.
    w.lstAnexos->takeItem(0);
    w.lstAnexos->insertItem(1, stored);
    pending->setSelected(true);
    stored->setSelected(true);
    w.pmListAnexosPopup();
    QVERIFY(!w.btSalvarAnexo->isEnabled());
    // Nothing stored: "Salvar Todos" off.
    delete w.lstAnexos->takeItem(1);
    w.pmListAnexosPopup();
    QVERIFY(!w.btSalvarTodosAnexos->isEnabled());
}

void TestAttachmentList::deletingAsksThenRemovesStoredAndPending()
{
    EditorFixture f;
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/um.txt"), "1"), writeFile(dir + QStringLiteral("/dois.txt"), "2")});
    TfrmTarefas &w = *f.editor;
    w.addPendingFile(writeFile(dir + QStringLiteral("/tres.txt"), "3"));
    QCOMPARE(captions(w.lstAnexos), (QStringList{"um.txt", "dois.txt", "tres.txt"}));

    w.lstAnexos->item(0)->setSelected(true);
    w.lstAnexos->item(2)->setSelected(true);
    // With the answer No, all three items stay.
    MessageBox::setNextAnswer(MessageBox::No);
    QTest::keyClick(w.lstAnexos, Qt::Key_Delete);
    QCOMPARE(captions(w.lstAnexos).size(), 3);
    QCOMPARE(MessageBox::shownBoxes().last().text, QStringLiteral("Confirma a exclusão do(s) arquivo(s) selecionado(s)?"));

    MessageBox::setNextAnswer(MessageBox::Yes);
    QTest::keyClick(w.lstAnexos, Qt::Key_Delete, Qt::ShiftModifier); // Shift+Delete deletes like Delete
    // Both the stored um.txt and the pending tres.txt are removed; only um.txt had a row in the
    // database to delete.
    QCOMPARE(captions(w.lstAnexos), QStringList{"dois.txt"});
    QCOMPARE(storedNames(f.db), QStringList{"dois.txt"});
    QVERIFY(QFile::exists(dir + QStringLiteral("/tres.txt"))); // nothing on disk is touched

    // Ctrl+A selects all; Ctrl+Shift+A does not.
    w.addPendingFile(writeFile(dir + QStringLiteral("/quatro.txt"), "4"));
    w.lstAnexos->clearSelection();
    QTest::keyClick(w.lstAnexos, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.lstAnexos->selectedItems().size(), 0);
    QTest::keyClick(w.lstAnexos, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.lstAnexos->selectedItems().size(), 2);
}

void TestAttachmentList::openingExtractsIntoTheOwnFolderAndEmptiesIt()
{
    EditorFixture f;
    const QString dir = f.db.folder();
    // APPDATA points into the test's folder, so GetPathAppData returns a folder inside it that the
    // test can inspect.
    qputenv("APPDATA", dir.toUtf8());
    const QString own = f.db.dm().GetPathAppData();
    // A leftover file in that folder, which the next double click must remove.
    writeFile(own + QStringLiteral("/velho.tmp"), "sobra");
    const QByteArray content(300000, 'z');
    taskWith(f, {writeFile(dir + QStringLiteral("/relatório.pdf"), content)});
    TfrmTarefas &w = *f.editor;
    w.addPendingFile(writeFile(dir + QStringLiteral("/pendente.txt"), "p"));

    w.lstAnexosDblClick(); // nothing selected: only the folder is emptied
    QVERIFY(!QFile::exists(own + QStringLiteral("/velho.tmp")));
    QVERIFY(ShellOpen::recorded().isEmpty());

    // A pending item opens straight from its original path, with no copy made.
    w.lstAnexos->item(1)->setSelected(true);
    w.lstAnexosDblClick();
    QCOMPARE(ShellOpen::recorded().last(), dir + QStringLiteral("/pendente.txt"));

    w.lstAnexos->clearSelection();
    w.lstAnexos->item(0)->setSelected(true);
    w.lstAnexosDblClick();
    const QString copy = ShellOpen::recorded().last();
    QCOMPARE(QFileInfo(copy).fileName(), QStringLiteral("relatório.pdf"));
    QCOMPARE(QFileInfo(QFileInfo(copy).absolutePath()).absolutePath(), own); // in a place of its own inside
    QCOMPARE(readFile(copy), content);
    // Leaving aside the User bits, which Qt reports for the current user, the copy may only be
    // read and written by its owner. The folder gives no read or execute rights to group or
    // others.
    QCOMPARE(QFile(copy).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(QFile(own).permissions() & (QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                         | QFileDevice::ExeOther),
             QFileDevice::Permissions());
    // Unset again so that later tests do not inherit this folder.
    qunsetenv("APPDATA");
}

void TestAttachmentList::writingToAFolderStaysInsideIt()
{
    EditorFixture f;
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/a.txt"), "A"), writeFile(dir + QStringLiteral("/b.txt"), "B")});
    // Another program stored a name that is a path.
    f.db.exec(QStringLiteral("UPDATE ANEXOS SET NOME = '../fora.txt' WHERE NOME = 'b.txt'"));
    TfrmTarefas &w = *f.editor;
    const QString target = dir + QStringLiteral("/destino");
    QDir().mkpath(target);
    writeFile(target + QStringLiteral("/a.txt"), "antigo");

    FileDialogs::setNextPath(target);
    w.btSalvarTodosAnexosClick();
    QCOMPARE(FileDialogs::shownCaptions().last(), QStringLiteral("Salvar em"));
    QCOMPARE(readFile(target + QStringLiteral("/a.txt")), QByteArray("A")); // replaced without a question
    // The stored name "../fora.txt" is written as fora.txt inside the target folder and not in the
    // folder above it.
    QCOMPARE(readFile(target + QStringLiteral("/fora.txt")), QByteArray("B"));
    QVERIFY(!QFile::exists(dir + QStringLiteral("/fora.txt")));

    // "Salvar" with nothing stored selected writes nothing.
    w.addPendingFile(writeFile(dir + QStringLiteral("/c.txt"), "C"));
    // Row 2 is the pending c.txt, so no stored item is selected.
    w.lstAnexos->item(2)->setSelected(true);
    FileDialogs::setNextPath(target);
    w.btSalvarAnexoClick();
    QVERIFY(!QFile::exists(target + QStringLiteral("/c.txt")));
}

void TestAttachmentList::closingAndDiscardingStoresNothing()
{
    EditorFixture f;
    const QString dir = f.db.folder();
    const qint64 id = taskWith(f, {});
    f.editor->addPendingFile(writeFile(dir + QStringLiteral("/a.txt"), "a"));
    // Discard answers the close prompt, so the pending a.txt is thrown away and never stored.
    MessageBox::setNextAnswer(MessageBox::Discard);
    f.editor->reject();
    f.newWindow().AbreTarefa(id);
    QCOMPARE(f.editor->lstAnexos->count(), 0);
    QVERIFY(storedNames(f.db).isEmpty());
}

// The real progress dialog, driven from inside its own event processing.
void TestAttachmentList::aBigFileShowsProgressAndCanBeCancelled()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    QVERIFY(showAndWait(w));
    const QString dir = f.db.folder();
    // A 12 MB file, so that the progress dialog can show a step before the work ends.
    const QString path = writeFile(dir + QStringLiteral("/grande.bin"), noise(12 * 1024 * 1024));
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("grande"));
    w.addPendingFile(path);

    int shownValue = -1;
    {
        CancelWhenProgressShows cancel(w);
        // The save runs the dialog's event processing, and the watcher cancels it from inside that
        // processing.
        w.btSalvarClick();
        shownValue = cancel.shownValue;
    }

    // The value seen lies strictly between 0 and 1000, so the cancel came part-way through the
    // save.
    QVERIFY2(shownValue > 0 && shownValue < 1000, qPrintable(QString::number(shownValue)));
    QVERIFY(w.lastSaveStopped());
    QVERIFY(storedNames(f.db).isEmpty());
    QVERIFY(!TfrmTarefas::isStored(w.lstAnexos->item(0))); // still pending
    QVERIFY(MessageBox::shownBoxes().isEmpty());           // a cancel is no error

    w.btSalvarClick(); // not cancelled this time
    QCOMPARE(storedNames(f.db), QStringList{"grande.bin"});
}

// A save cancelled part-way stores nothing, not even the files before the
// big one nor the task's own changes: the window still has all of it as
// unsaved ("Modificado"), and the stored task is as it was.
void TestAttachmentList::aCancelledSaveLeavesTheStoredTaskAsItWas()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    QVERIFY(showAndWait(w));
    const QString dir = f.db.folder();
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("parcial"));
    w.btSalvarClick();
    const qint64 id = w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
    // The task's stored columns before the changes, to compare with after the cancelled save.
    const Row before = f.storedTask(id, QStringLiteral("ASSUNTO, DATA_UPDATE, DESCRICAO"));

    w.edtAssunto->setText(QStringLiteral("parcial, com anexos"));
    // The description is typed into as well, so the cancelled save also covers a change to
    // DESCRICAO.
    QTest::keyClicks(w.Editor, QStringLiteral("texto novo"));
    // Stored from the last item to the first: the small ones before the big one.
    w.addPendingFile(writeFile(dir + QStringLiteral("/grande.bin"), noise(8 * 1024 * 1024)));
    w.addPendingFile(writeFile(dir + QStringLiteral("/pequeno1.txt"), "um"));
    w.addPendingFile(writeFile(dir + QStringLiteral("/pequeno2.txt"), "dois"));
    {
        CancelWhenProgressShows cancel(w);
        w.btSalvarClick();
        QVERIFY(cancel.shownValue > 0);
    }
    QVERIFY(w.lastSaveStopped());
    QVERIFY(storedNames(f.db).isEmpty());
    QCOMPARE(f.storedTask(id, QStringLiteral("ASSUNTO, DATA_UPDATE, DESCRICAO")), before);
    QCOMPARE(f.refreshes, 1); // the first save's only
    for (int row = 0; row < 3; ++row)
        QVERIFY(!TfrmTarefas::isStored(w.lstAnexos->item(row)));
    QVERIFY(w.hasUnsavedChanges());
    // The status bar says that nothing was written.
    QCOMPARE(w.statusBar->currentMessage(), QStringLiteral("Salvamento cancelado: nada foi gravado."));
    w.statusBar->clearMessage(); // as it goes after a while
    // Once the message is gone, the modified marker is visible again.
    QVERIFY(w.bbModified->isVisible());

    // The next save stores all of it; the list and the database agree.
    w.btSalvarClick();
    QVERIFY(!w.lastSaveStopped());
    // A second refresh, this time for the save that completed.
    QCOMPARE(f.refreshes, 2);
    QCOMPARE(f.storedTask(id, QStringLiteral("ASSUNTO")).value(0).toString(), QStringLiteral("parcial, com anexos"));
    // The database order is the reverse of the list order, and every item in the list is now
    // stored.
    QCOMPARE(storedNames(f.db), (QStringList{"pequeno2.txt", "pequeno1.txt", "grande.bin"}));
    QCOMPARE(captions(w.lstAnexos), (QStringList{"grande.bin", "pequeno1.txt", "pequeno2.txt"}));
    for (int row = 0; row < 3; ++row)
        QVERIFY(TfrmTarefas::isStored(w.lstAnexos->item(row)));
}

void TestAttachmentList::aFailedDeletionSaysWhyAndKeepsTheItems()
{
    EditorFixture f;
    QVERIFY(showAndWait(*f.editor));
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/um.txt"), "1")});
    f.db.exec(QStringLiteral("CREATE EXCEPTION E_PRESO 'anexo protegido'"));
    // This trigger refuses every deletion from ANEXOS.
    f.db.exec(QStringLiteral("CREATE TRIGGER T_PRESO FOR ANEXOS BEFORE DELETE AS BEGIN EXCEPTION E_PRESO; END"));
    TfrmTarefas &w = *f.editor;
    w.lstAnexos->item(0)->setSelected(true);
    MessageBox::setNextAnswer(MessageBox::Yes);
    QTest::keyClick(w.lstAnexos, Qt::Key_Delete);
    // The item stays in the list because its row was not deleted.
    QCOMPARE(captions(w.lstAnexos), QStringList{"um.txt"});
    QCOMPARE(storedNames(f.db), QStringList{"um.txt"});
    const MessageBox::Shown said = MessageBox::shownBoxes().last();
    QCOMPARE(said.caption, QStringLiteral("Exclusão"));
    // The message names the files that were not deleted and carries the text of the database's
    // exception.
    QVERIFY2(said.text.startsWith(QStringLiteral("Os arquivos selecionados não foram excluídos (um.txt): "))
                 && said.text.contains(QStringLiteral("anexo protegido")),
             qPrintable(said.text));
}

// A viewer may still show a copy, or hold the edits saved into it: the next
// opening, and a double click on the list's empty part, keep such copies.
void TestAttachmentList::openingKeepsCopiesStillInUse()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    QVERIFY(showAndWait(w));
    const QString dir = f.db.folder();
    qputenv("APPDATA", dir.toUtf8());
    taskWith(f, {writeFile(dir + QStringLiteral("/a.txt"), "original")});
    w.lstAnexos->item(0)->setSelected(true);
    w.lstAnexosDblClick();
    const QString held = ShellOpen::recorded().last();
    QFile viewer(held);
    // Held open read-only, as a viewer showing the file would hold it.
    QVERIFY(viewer.open(QIODevice::ReadOnly));
    // The second opening writes a new copy instead of writing over the one that is held open.
    w.lstAnexosDblClick();
    const QString edited = ShellOpen::recorded().last();
    QFile file(edited);
    // Appending to this copy stands for a viewer saving edits into it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(" com notas");
    file.close();
    w.lstAnexosDblClick();
    const QString unused = ShellOpen::recorded().last();
    QCOMPARE(QSet<QString>({held, edited, unused}).size(), 3); // no opening overwrites another
    QVERIFY(QFile::exists(held) && QFile::exists(edited));

    ShellOpen::resetForTest();
    const QRect firstItem = w.lstAnexos->visualItemRect(w.lstAnexos->item(0));
    // A point near the bottom-right corner of the viewport, checked to lie outside the only item.
    const QPoint empty(w.lstAnexos->viewport()->width() - 3, w.lstAnexos->viewport()->height() - 3);
    QVERIFY(!firstItem.contains(empty));
    // A double click on empty space opens nothing. It still empties the folder: the unused third
    // copy goes, while the held copy and the edited copy stay with their contents.
    QTest::mouseDClick(w.lstAnexos->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    QVERIFY(ShellOpen::recorded().isEmpty());
    QVERIFY(!QFile::exists(unused));
    QCOMPARE(readFile(held), QByteArray("original"));
    QCOMPARE(readFile(edited), QByteArray("original com notas"));
    viewer.close();
    qunsetenv("APPDATA");
}

// Stored names that cannot be file names as they are, all written by one
// "Salvar Todos", none over another.
void TestAttachmentList::everyStoredNameIsWrittenUnderANameOfItsOwn()
{
    EditorFixture f;
    QVERIFY(showAndWait(*f.editor));
    const QString dir = f.db.folder();
    const QList<QVariant> stored{QString(200, u'é') + ".txt", QStringLiteral("barra\\invertida.txt"),
                                QStringLiteral(".."), QStringLiteral("."), QStringLiteral(""), QVariant(),
                                QStringLiteral("pasta/"), QStringLiteral("   ")};
    // The name of 200 é characters is cut to 125 of them plus ".txt", and the backslash name is
    // expected unchanged. The six others (.., ., empty, null, pasta/ and blanks) all fall back to
    // "anexo", numbered from (2) on, so that none of them overwrites another.
    QStringList files, expected{QString(125, u'é') + ".txt", "barra\\invertida.txt", "anexo", "anexo (2)",
                                "anexo (3)", "anexo (4)", "anexo (5)", "anexo (6)"};
    for (int i = 0; i < stored.size(); ++i)
        files << writeFile(dir + QStringLiteral("/f%1").arg(i), QByteArray::number(i));
    taskWith(f, files);
    // The names are changed only after the save, so the open list still shows f0 to f7.
    for (int i = 0; i < stored.size(); ++i)
        setStoredName(f.db, QStringLiteral("f%1").arg(i), stored[i]);
    TfrmTarefas &w = *f.editor;
    const QString target = dir + QStringLiteral("/destino");
    QDir().mkpath(target);
    FileDialogs::setNextPath(target);
    w.btSalvarTodosAnexosClick();

    QVERIFY(MessageBox::shownBoxes().isEmpty());
    QStringList written = filesIn(target);
    written.sort();
    expected.sort();
    QCOMPARE(written, expected);
    QByteArray contents;
    for (const QString &name : filesIn(target))
        contents += readFile(target + u'/' + name);
    // Sorting the bytes of all written files and comparing them with "01234567" shows that each
    // source file ended up in exactly one written file.
    std::sort(contents.begin(), contents.end());
    QCOMPARE(contents, QByteArray("01234567")); // each file once

    // The long name is opened too.
    qputenv("APPDATA", dir.toUtf8());
    selectOnly(w.lstAnexos, QStringLiteral("f0")); // the list was read before the names changed
    w.lstAnexosDblClick();
    QCOMPARE(readFile(ShellOpen::recorded().last()), QByteArray("0"));
    qunsetenv("APPDATA");
}

void TestAttachmentList::aFileThatCannotBeWrittenIsNamedAndTheOthersWritten()
{
    EditorFixture f;
    QVERIFY(showAndWait(*f.editor));
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/a.txt"), "A"), writeFile(dir + QStringLiteral("/b.txt"), "B"),
                 writeFile(dir + QStringLiteral("/c.txt"), "C")});
    const QString target = dir + QStringLiteral("/destino");
    QDir().mkpath(target + QStringLiteral("/b.txt")); // a folder where b.txt would go
    FileDialogs::setNextPath(target);
    f.editor->btSalvarTodosAnexosClick();
    QCOMPARE(readFile(target + QStringLiteral("/a.txt")), QByteArray("A"));
    QCOMPARE(readFile(target + QStringLiteral("/c.txt")), QByteArray("C"));
    const auto shown = MessageBox::shownBoxes();
    // There is a single box for the single failure, shown after a.txt and c.txt were written.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Um arquivo não foi gravado:\n\nNão foi possível gravar o arquivo "
                                                "\"%1/b.txt\": já existe uma pasta com esse nome.")
                                     .arg(target));
}

void TestAttachmentList::attachmentsDeletedElsewhereAreSaidAndDropped()
{
    EditorFixture f;
    QVERIFY(showAndWait(*f.editor));
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/a.txt"), "A"), writeFile(dir + QStringLiteral("/b.txt"), "B"),
                 writeFile(dir + QStringLiteral("/c.txt"), "C")});
    // Two rows are deleted behind the open editor, which still lists all three items.
    f.db.exec(QStringLiteral("DELETE FROM ANEXOS WHERE NOME IN ('b.txt', 'c.txt')"));
    TfrmTarefas &w = *f.editor;
    const QString target = dir + QStringLiteral("/destino");
    QDir().mkpath(target);

    selectOnly(w.lstAnexos, QStringLiteral("b.txt"));
    FileDialogs::setNextPath(target);
    // Saving the one item finds no row for it in the database. The save says so and removes b.txt
    // from the list.
    w.btSalvarAnexoClick();
    QCOMPARE(lastBoxText(),
             QStringLiteral("O anexo \"b.txt\" não foi encontrado no banco de dados: ele pode ter sido excluído por "
                            "outro usuário. Ele foi retirado da lista."));
    QCOMPARE(captions(w.lstAnexos), (QStringList{"a.txt", "c.txt"}));

    FileDialogs::setNextPath(target);
    w.btSalvarTodosAnexosClick();
    QVERIFY(lastBoxText().contains(QStringLiteral("c.txt")));
    QCOMPARE(captions(w.lstAnexos), QStringList{"a.txt"});
    QCOMPARE(filesIn(target), QStringList{"a.txt"});

    // The double click says it as well, and drops the item.
    f.db.exec(QStringLiteral("DELETE FROM ANEXOS"));
    qputenv("APPDATA", dir.toUtf8());
    w.lstAnexos->item(0)->setSelected(true);
    w.lstAnexosDblClick();
    QVERIFY(lastBoxText().startsWith(QStringLiteral("O anexo \"a.txt\" não foi encontrado")));
    // The double click also drops the item whose row is gone, and nothing is opened.
    QCOMPARE(w.lstAnexos->count(), 0);
    QVERIFY(ShellOpen::recorded().isEmpty());
    qunsetenv("APPDATA");
}

void TestAttachmentList::itemsShowTheirSizeAndATooltip()
{
    EditorFixture f;
    QVERIFY(showAndWait(*f.editor));
    const QString dir = f.db.folder();
    taskWith(f, {writeFile(dir + QStringLiteral("/guardado.txt"), QByteArray(3000, 'g'))});
    TfrmTarefas &w = *f.editor;
    w.addPendingFile(writeFile(dir + QStringLiteral("/pendente.bin"), QByteArray(1536, 'p')));
    const QListWidgetItem *stored = w.lstAnexos->item(0), *pending = w.lstAnexos->item(1);
    // Returns the text the list's delegate shows for an item, together with the width its size
    // hint asks for.
    const auto shown = [&w](const QListWidgetItem *item) {
        QStyleOptionViewItem option;
        option.initFrom(w.lstAnexos);
        const QModelIndex index = w.lstAnexos->model()->index(w.lstAnexos->row(item), 0);
        const QSize hint = w.lstAnexos->itemDelegate()->sizeHint(option, index);
        return std::pair(attachmentitems::shownText(index), hint.width());
    };
    // 1536 bytes are 1.5 KB, written with a decimal comma and separated from the name by two
    // spaces.
    QCOMPARE(shown(pending).first, QStringLiteral("pendente.bin  (1,5 KB)"));
    // The hint is wider than the shown text, so the size is not cut off.
    QVERIFY(shown(pending).second > w.fontMetrics().horizontalAdvance(QStringLiteral("pendente.bin  (1,5 KB)")));
    const qint64 compressed = compressedBytes(QByteArray(3000, 'g')).size();
    // A stored item shows the compressed size it takes in the database, not the 3000 bytes of the
    // file.
    QCOMPARE(shown(stored).first, QStringLiteral("guardado.txt  (%1 bytes no banco)").arg(compressed));
    QVERIFY(pending->toolTip().contains(dir + QStringLiteral("/pendente.bin")));
    QVERIFY2(stored->toolTip().startsWith(QStringLiteral("guardado.txt\n")) && stored->toolTip().contains(QStringLiteral("Duplo clique")),
             qPrintable(stored->toolTip()));
    QCOMPARE(attachmentitems::sizeText(1), QStringLiteral("1 byte"));
    // 5 × 1024 × 1024 + 300 × 1024 bytes are about 5.29 MB, which is shown rounded to one decimal
    // as "5,3 MB".
    QCOMPARE(attachmentitems::sizeText(5 * 1024 * 1024 + 300 * 1024), QStringLiteral("5,3 MB"));
}

ORBILANE_GUI_TEST_MAIN(TestAttachmentList)
#include "tst_attachments.moc"
