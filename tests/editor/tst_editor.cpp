// The task editor window: new tasks, opening, the save's steps, "Salvar e
// Novo", the caption and "Modificado", closing, and failures.
#include "tests/editor/editorfixture.h"
#include "editor/conflictdialog.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/zoomtextview.h"
#include "tests/support/guitestmain.h"

#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/nullabledateedit.h"
#include "platform/ui/richtextedit.h"
#include "storage/compression.h"
#include "tests/platform/rtfcompare.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextList>
#include <QPushButton>
#include <QTableWidget>
#include <QTextTable>

namespace {

// Undoes both layers of the stored DESCRICAO value: the bytes are decompressed, parsed as RTF into
// a scratch document and returned as plain text. Tests can then compare the wording without
// depending on the exact RTF the writer produces.
QString descriptionText(const QByteArray &compressed)
{
    QTextDocument doc;
    rtf::loadInto(doc, decompressedBytes(compressed));
    return doc.toPlainText();
}

} // namespace

// Each slot builds its own EditorFixture, so no database rows, message boxes or window state carry
// over from one test to the next. The fixture supplies the editor window, the current user and
// counters such as refreshes.
class TestEditor : public QObject
{
    Q_OBJECT
private slots:
    void newTaskStartsWithItsDefaults();
    void firstSaveInsertsWithIdAsOrderThenNothingWhenUnchanged();
    void emptySubjectIsRefusedButBlanksAreASubject();
    void openedTaskSavesEvenUnchangedOnce();
    void captionFollowsTheSubject();
    void typedDatesAreStoredAsTypedOrRefused();
    void attachmentListGrowsWithTheWindow();
    void descriptionChangeMakesASavedTaskSavableAgain();
    void saveAndNewStartsAnEmptyTaskWithNoPriority();
    void saveAndNewStaysWhenTheSubjectIsEmpty();
    void failedPostKeepsTheRecordAndStoresNothing();
    void closingAsksOnlyWhenSomethingIsUnsaved_data();
    void closingAsksOnlyWhenSomethingIsUnsaved();
    void saveMeetingAnotherProgramsChangeLetsThePersonChoose_data();
    void saveMeetingAnotherProgramsChangeLetsThePersonChoose();
    void saveOfATaskDeletedMeanwhileOffersANewTask();
    void reorderingElsewhereIsNoConflictAndKeepsItsPlace();
    void conflictDialogShowsTheStoredVersionAndTakesAClick();
    void notebookChoicesAreTodosThenVisibleNotebooks();
    void damagedDescriptionIsReportedWhenOpening();
    void twoProgramsSavingOneTaskAtOnceNeverMixTheirSaves();
    void formattedDescriptionComesBackAsItWasSaved();
};

// NovaTarefa puts the query into Insert with defaults, but nothing is posted yet. So ID stays null
// and taskCount is still 0, while USUARIO_ID already holds the fixture's user and DATA_CADASTRO
// holds the creation time.
void TestEditor::newTaskStartsWithItsDefaults()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tarefa"));
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Insert);
    QVERIFY(w.bbModified->isVisibleTo(&w)); // a new task shows "Modificado" from the start
    QCOMPARE(w.cbCaderno->currentText(), QStringLiteral("Todos"));
    QCOMPARE(w.cbProgresso->currentText(), QStringLiteral("Não iniciada"));
    QCOMPARE(w.cbPrioridade->currentText(), QStringLiteral("Normal"));
    QVERIFY(w.cbInicio->isNull() && w.cbPrevisao->isNull());
    QCOMPARE(w.cbAndamento->value(), 0);
    QCOMPARE(w.FDQryTarefas->value(QStringLiteral("USUARIO_ID")).toLongLong(), qint64(f.user));
    QVERIFY(w.FDQryTarefas->value(QStringLiteral("ID")).isNull());
    // A five-second window around now, so a slow machine still passes while a missing or fixed
    // timestamp fails.
    QVERIFY(qAbs(w.FDQryTarefas->value(QStringLiteral("DATA_CADASTRO")).toDateTime().msecsTo(QDateTime::currentDateTime())) < 5000);
    // The status bar pads the one-based cursor position to three characters after its label, so
    // the first line and column show as "  1".
    QCOMPARE(w.bbCursorLine->text(), QStringLiteral(" Linha:   1 "));
    QCOMPARE(w.bbCursorColumn->text(), QStringLiteral(" Coluna:   1 "));
    QCOMPARE(f.taskCount(), 0);
}

// The seeded task draws ID 1, so the new one gets 2, and its ORDEM takes the same value, which
// puts it last in the manual order. Row indexes follow the column list: 0 ID, 1 ORDEM, 2 ASSUNTO,
// 3 CADERNO_ID, 4 STATUS, 5 PRIORIDADE, 6 ANDAMENTO, 7 DATA_UPDATE, 8 DESCRICAO.
void TestEditor::firstSaveInsertsWithIdAsOrderThenNothingWhenUnchanged()
{
    EditorFixture f;
    f.db.addTask({.userId = f.user, .subject = QStringLiteral("antiga")}); // draws ID 1
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("Comprar pão"));
    w.Editor->setPlainText(QStringLiteral("Na padaria da esquina"));
    // Taken before the save so the stored DATA_UPDATE can be bounded from below; the check allows
    // one millisecond of slack.
    const QDateTime before = QDateTime::currentDateTime();
    w.btSalvar->trigger();

    const Row row = f.storedTask(2, QStringLiteral("ID, ORDEM, ASSUNTO, CADERNO_ID, STATUS, PRIORIDADE, ANDAMENTO, "
                                                   "DATA_UPDATE, DESCRICAO"));
    QVERIFY2(!row.isEmpty(), "the new task takes the generator's next value");
    QCOMPARE(row.at(1).toLongLong(), qint64(2)); // last in the manual order
    QCOMPARE(row.at(2).toString(), QStringLiteral("Comprar pão"));
    QCOMPARE(row.at(3).toLongLong(), qint64(0));
    QCOMPARE(row.at(4).toInt(), 0);
    QCOMPARE(row.at(5).toInt(), 0);
    QVERIFY(row.at(7).toDateTime() >= before.addMSecs(-1));
    QCOMPARE(descriptionText(row.at(8).toByteArray()), QStringLiteral("Na padaria da esquina"));
    QVERIFY(decompressedBytes(row.at(8).toByteArray()).contains("\\fcharset0 Arial;")); // the font other programs know
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Browse);
    QVERIFY(!w.bbModified->isVisibleTo(&w));
    // A save that writes raises one refresh; the second save below must leave the count at 1.
    QCOMPARE(f.refreshes, 1);

    // Unchanged since the save: nothing is written, nothing refreshed.
    w.btSalvar->trigger();
    // An identical DATA_UPDATE shows the row was not rewritten, not merely rewritten with the same
    // values.
    QCOMPARE(f.storedTask(2, QStringLiteral("DATA_UPDATE")).first(), row.at(7));
    QCOMPARE(f.refreshes, 1);
    QCOMPARE(f.taskCount(), 2);
}

// A new task with no subject is refused with an information box captioned "Tarefa", and
// lastSaveStopped reports the halt. Three spaces then go through, so the check is for emptiness
// only, not for trimmed text.
void TestEditor::emptySubjectIsRefusedButBlanksAreASubject()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.btSalvar->trigger();
    const auto shown = MessageBox::shownBoxes();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, QStringLiteral("Digite um assunto."));
    QCOMPARE(shown.first().caption, QStringLiteral("Tarefa"));
    QCOMPARE(shown.first().icon, MessageBox::Information);
    QCOMPARE(f.taskCount(), 0);
    QVERIFY(w.lastSaveStopped());

    w.edtAssunto->setText(QStringLiteral("   "));
    w.btSalvar->trigger();
    QCOMPARE(f.taskCount(), 1);
}

// An opened task is in Edit, and its first save writes even with nothing changed. A second save
// right after writes nothing more, as the refresh count staying at 1 shows. Status 1 shows as
// "Iniciada" and priority 3 as "Alta". The bold run in the seeded RTF reads back as plain "Texto
// forte".
void TestEditor::openedTaskSavesEvenUnchangedOnce()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Relatório"), .status = 1,
                                    .priority = 3, .progress = 40,
                                    .started = QDateTime(QDate(2026, 5, 4), QTime(10, 0)),
                                    .rtf = "{\\rtf1\\ansi Texto {\\b forte}\\par}"});
    TfrmTarefas &w = *f.editor;
    w.AbreTarefa(id);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tarefa - Relatório"));
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Edit);
    QVERIFY(!w.bbModified->isVisibleTo(&w));
    QCOMPARE(w.cbProgresso->currentText(), QStringLiteral("Iniciada"));
    QCOMPARE(w.cbPrioridade->currentText(), QStringLiteral("Alta"));
    QCOMPARE(w.cbAndamento->value(), 40);
    QCOMPARE(w.cbInicio->value().toDateTime(), QDateTime(QDate(2026, 5, 4), QTime(10, 0)));
    QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Texto forte"));

    w.btSalvar->trigger(); // opened: a save writes at once
    const Row row = f.storedTask(id, QStringLiteral("DATA_UPDATE, DESCRICAO, ANDAMENTO, DATA_INICIO"));
    QVERIFY(qAbs(row.at(0).toDateTime().msecsTo(QDateTime::currentDateTime())) < 5000);
    QCOMPARE(descriptionText(row.at(1).toByteArray()), QStringLiteral("Texto forte"));
    // The save must not reset the 40 % progress of a task that is started and has a start date.
    QCOMPARE(row.at(2).toInt(), 40); // "Iniciada" with a start date keeps the progress
    QCOMPARE(f.refreshes, 1);
    w.btSalvar->trigger();
    QCOMPARE(f.refreshes, 1);
}

// The caption has three forms: "Tarefa - subject" after loading, "subject - Tarefa" after the
// subject is edited, and just "Tarefa" when the subject is empty.
void TestEditor::captionFollowsTheSubject()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Viagem")});
    TfrmTarefas &w = *f.editor;
    w.AbreTarefa(id);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tarefa - Viagem"));
    // A save changes no caption: only loading and editing the subject do.
    w.btSalvar->trigger();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tarefa - Viagem"));
    w.edtAssunto->setText(QStringLiteral("Viagem a Lisboa"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Viagem a Lisboa - Tarefa"));
    w.btSalvar->trigger();
    QCOMPARE(w.windowTitle(), QStringLiteral("Viagem a Lisboa - Tarefa"));
    w.edtAssunto->clear();
    QCOMPARE(w.windowTitle(), QStringLiteral("Tarefa"));
}

// The window is shown and made active so that simulated keys reach the date boxes through real
// focus handling. A date typed without leaving the box is taken by Ctrl+S pressed inside it, and a
// plain date is stored at midnight.
void TestEditor::typedDatesAreStoredAsTypedOrRefused()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.edtAssunto->setText(QStringLiteral("Datas"));
    // Typed into the empty box, then saved with Ctrl+S, still inside the box.
    w.cbPrevisao->setFocus();
    QTest::keyClicks(w.cbPrevisao, QStringLiteral("05/03/2025"));
    QTest::keyClick(w.cbPrevisao, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(MessageBox::shownBoxes().isEmpty());
    QCOMPARE(f.storedTask(1, QStringLiteral("DATA_PREVISTA")).value(0).toDateTime(),
             QDateTime(QDate(2025, 3, 5), QTime(0, 0)));

    // An impossible date is refused with its reason: nothing is saved, nothing replaced.
    const QVariant updated = f.storedTask(1, QStringLiteral("DATA_UPDATE")).value(0);
    w.cbInicio->setFocus();
    QTest::keyClicks(w.cbInicio, QStringLiteral("31/02/2025"));
    w.cbPrevisao->setFocus();
    w.cbPrevisao->selectAll();
    // Digits without separators are read as day, month, year; the stored 2027-06-15 below confirms
    // it.
    QTest::keyClicks(w.cbPrevisao, QStringLiteral("15062027"));
    // The start box holds an impossible date, so the whole save is refused. Even the valid due
    // date typed in the same pass is not stored. The message names "Início", and focus moves to
    // that box so the person can correct it.
    w.btSalvar->trigger();
    const auto told = MessageBox::shownBoxes();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().text.contains(QStringLiteral("Início")), qPrintable(told.first().text));
    QCOMPARE(QApplication::focusWidget(), w.cbInicio);
    QCOMPARE(f.storedTask(1, QStringLiteral("DATA_UPDATE")).value(0), updated);
    QVERIFY(f.storedTask(1, QStringLiteral("DATA_INICIO")).value(0).isNull());

    // Corrected, both are stored as typed.
    w.cbInicio->selectAll();
    QTest::keyClicks(w.cbInicio, QStringLiteral("28/02/2025"));
    w.btSalvar->trigger();
    const Row row = f.storedTask(1, QStringLiteral("DATA_INICIO, DATA_PREVISTA"));
    QCOMPARE(row.value(0).toDateTime(), QDateTime(QDate(2025, 2, 28), QTime(0, 0)));
    QCOMPARE(row.value(1).toDateTime(), QDateTime(QDate(2027, 6, 15), QTime(0, 0)));

    // The due date takes a time of day, when its reminder comes; "Início" the day only.
    w.cbPrevisao->selectAll();
    QTest::keyClicks(w.cbPrevisao, QStringLiteral("15/06/2027 16:45"));
    w.btSalvar->trigger();
    QCOMPARE(f.storedTask(1, QStringLiteral("DATA_PREVISTA")).value(0).toDateTime(),
             QDateTime(QDate(2027, 6, 15), QTime(16, 45)));
    QCOMPARE(w.cbPrevisao->text(), QStringLiteral("15/06/2027 16:45"));
    w.cbInicio->selectAll();
    QTest::keyClicks(w.cbInicio, QStringLiteral("01/03/2025 10:00"));
    QVERIFY(w.cbInicio->hasRefusedText());
}

// The attachment list opens at least three text lines tall. After the window grows by 300 px it
// must gain at least 40 px while the editor stays the taller of the two. QTRY_VERIFY waits because
// the relayout runs through queued events.
void TestEditor::attachmentListGrowsWithTheWindow()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int opened = w.lstAnexos->height();
    QVERIFY2(opened >= 3 * w.lstAnexos->fontMetrics().height(), qPrintable(QString::number(opened)));
    w.resize(w.width(), w.height() + 300);
    QTRY_VERIFY(w.lstAnexos->height() >= opened + 40);
    QVERIFY(w.Editor->height() > w.lstAnexos->height());
}

// After a save the query is back in Browse with undo disabled. The first keystroke in the
// description must put it into Edit, show "Modificado" and enable undo. Otherwise a save after
// such an edit would find nothing to write.
void TestEditor::descriptionChangeMakesASavedTaskSavableAgain()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("Ligar"));
    w.btSalvar->trigger();
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Browse);
    QVERIFY(!w.btUndo->isEnabled());

    w.Editor->setFocus();
    QTest::keyClicks(w.Editor, QStringLiteral("para o "));
    w.Editor->insertPlainText(QStringLiteral("João")); // as typing it does
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Edit);
    QVERIFY(w.bbModified->isVisibleTo(&w));
    QVERIFY(w.btUndo->isEnabled());
    w.btSalvar->trigger();
    QCOMPARE(descriptionText(f.storedTask(1, QStringLiteral("DESCRICAO")).first().toByteArray()),
             QStringLiteral("para o João"));

    // The alignment commands count as a change too.
    w.acAlignCenter->trigger();
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Edit);
    QVERIFY(w.bbModified->isVisibleTo(&w));
}

// "Salvar e Novo" posts the current task with its chosen priority and then opens a blank one in
// Insert. The blank task has no priority selected (index -1), which is stored as NULL when it is
// saved.
void TestEditor::saveAndNewStartsAnEmptyTaskWithNoPriority()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("Primeira"));
    w.cbPrioridade->setCurrentIndex(2);
    w.Editor->setPlainText(QStringLiteral("texto"));
    w.btSalvarNovo->trigger();
    QCOMPARE(f.taskCount(), 1);
    QCOMPARE(f.storedTask(1, QStringLiteral("PRIORIDADE")).first().toInt(), 2);

    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Insert);
    QVERIFY(w.Editor->document()->isEmpty());
    QVERIFY(w.edtAssunto->text().isEmpty());
    QCOMPARE(w.cbPrioridade->currentIndex(), -1);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tarefa"));
    QVERIFY(w.bbModified->isVisibleTo(&w));
    w.edtAssunto->setText(QStringLiteral("Segunda"));
    w.btSalvar->trigger();
    const Row second = f.storedTask(2, QStringLiteral("ASSUNTO, PRIORIDADE, ORDEM"));
    QCOMPARE(second.at(0).toString(), QStringLiteral("Segunda"));
    QVERIFY(second.at(1).isNull());
    // ORDEM 2 equals the second task's ID, the same last-place rule as a first save.
    QCOMPARE(second.at(2).toLongLong(), qint64(2));
}

// With no subject, "Salvar e Novo" shows the refusal and keeps the draft text; no blank task
// replaces it.
void TestEditor::saveAndNewStaysWhenTheSubjectIsEmpty()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.Editor->setPlainText(QStringLiteral("rascunho"));
    w.btSalvarNovo->trigger();
    QCOMPARE(MessageBox::shownBoxes().size(), 1);
    QCOMPARE(w.Editor->toPlainText(), QStringLiteral("rascunho"));
    QCOMPARE(f.taskCount(), 0);
}

// A check constraint added only for this test makes the database reject ANDAMENTO 70.
// btSalvarClick is called directly so the AppError reaches QVERIFY_THROWS_EXCEPTION. After the
// failure, the record stays in Insert with every typed value, and no refresh is raised.
void TestEditor::failedPostKeepsTheRecordAndStoresNothing()
{
    EditorFixture f;
    f.db.exec(QStringLiteral("ALTER TABLE TAREFAS ADD CONSTRAINT CK_ANDAMENTO_TESTE CHECK (ANDAMENTO < 50)"));
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("Demais"));
    w.cbAndamento->setValue(70);
    QVERIFY_THROWS_EXCEPTION(AppError, w.btSalvarClick());
    QCOMPARE(f.taskCount(), 0);
    QCOMPARE(w.FDQryTarefas->state(), DataSet::State::Insert);
    QCOMPARE(w.edtAssunto->text(), QStringLiteral("Demais"));
    QCOMPARE(w.FDQryTarefas->value(QStringLiteral("ANDAMENTO")).toInt(), 70);
    QCOMPARE(f.refreshes, 0);

    // Corrected, the next save draws a new identifier and goes through.
    w.cbAndamento->setValue(30);
    w.btSalvarClick();
    QCOMPARE(f.taskCount(), 1);
    // The failed attempt drew ID 1, and the next one draws 2 rather than reusing it.
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ID FROM TAREFAS")).toLongLong(), qint64(2));
}

// Each row sets which task is open, what is done before closing, how the window is closed and the
// primed answer. It also gives whether the window closes and which subject is left in the
// database.
void TestEditor::closingAsksOnlyWhenSomethingIsUnsaved_data()
{
    QTest::addColumn<QString>("task");   // "stored" or "new"
    QTest::addColumn<QString>("change"); // what the person does before closing
    QTest::addColumn<bool>("closeBox");  // the close box instead of Esc
    QTest::addColumn<MessageBox::Button>("answer"); // NoButton: no question expected
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("storedSubject"); // of the task afterwards; empty: none stored

    using MB = MessageBox;
    QTest::newRow("unchanged: Esc closes at once") << "stored" << "" << false << MB::NoButton << true << "Manter";
    QTest::newRow("new, untouched: close box at once") << "new" << "" << true << MB::NoButton << true << "";
    // The subject is edited and then set back to its stored value, so no question is asked. The
    // test expects the unsaved check to compare values, not to remember that an edit happened.
    QTest::newRow("subject changed back: nothing to ask") << "stored" << "subject back" << false << MB::NoButton
                                                            << true << "Manter";
    QTest::newRow("subject, Esc, Cancelar stays") << "stored" << "subject" << false << MB::Cancel << false << "Manter";
    QTest::newRow("description typed, Esc, Descartar") << "stored" << "description" << false << MB::Discard << true
                                                         << "Manter";
    QTest::newRow("subject, close box, Salvar") << "stored" << "subject" << true << MB::Save << true << "Mudado";
    // The typed due date is never committed by leaving the box, yet answering Salvar stores it, as
    // the DATA_PREVISTA check in the test body shows.
    QTest::newRow("date typed and not taken, Salvar") << "stored" << "date typed" << false << MB::Save << true
                                                       << "Manter";
    QTest::newRow("attachment added, Esc, Cancelar") << "stored" << "attachment" << false << MB::Cancel << false
                                                      << "Manter";
    QTest::newRow("new with a subject, Esc, Salvar") << "new" << "subject" << false << MB::Save << true << "Mudado";
    // Salvar on a new task without a subject is refused, so the window stays open and nothing is
    // stored.
    QTest::newRow("new, text but no subject: Salvar stays") << "new" << "description" << false << MB::Save << false
                                                             << "";
}

// The temporary directory outlives the window's use of the pending file, because it is only
// removed when the test returns. The answer is primed before closing because the question is
// modal. Escape is sent to whichever widget has focus, as a real key press would be.
void TestEditor::closingAsksOnlyWhenSomethingIsUnsaved()
{
    QFETCH(QString, task);
    QFETCH(QString, change);
    QFETCH(bool, closeBox);
    QFETCH(MessageBox::Button, answer);
    QFETCH(bool, closes);
    QFETCH(QString, storedSubject);

    EditorFixture f;
    const qint64 id = task == QLatin1String("stored")
                          ? f.db.addTask({.userId = f.user, .subject = QStringLiteral("Manter")})
                          : 0;
    TfrmTarefas &w = *f.editor;
    if (id)
        w.AbreTarefa(id);
    else
        w.NovaTarefa();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTemporaryDir dir;
    if (change == QLatin1String("subject")) {
        w.edtAssunto->setText(QStringLiteral("Mudado"));
    } else if (change == QLatin1String("subject back")) {
        w.edtAssunto->setText(QStringLiteral("Outro"));
        w.edtAssunto->setText(QStringLiteral("Manter"));
    } else if (change == QLatin1String("description")) {
        w.Editor->setFocus();
        QTest::keyClicks(w.Editor, QStringLiteral("novo"));
    } else if (change == QLatin1String("date typed")) {
        w.cbPrevisao->setFocus();
        QTest::keyClicks(w.cbPrevisao, QStringLiteral("01022027"));
    } else if (change == QLatin1String("attachment")) {
        const QString file = dir.filePath(QStringLiteral("nota.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("x");
        out.close();
        w.addPendingFile(file);
    }
    if (answer != MessageBox::NoButton)
        MessageBox::setNextAnswer(answer);
    if (closeBox)
        w.close();
    else
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);

    // A refused close, after Cancelar or a failed Salvar, leaves the window visible.
    QCOMPARE(w.isVisible(), !closes);
    const auto shown = MessageBox::shownBoxes();
    if (answer == MessageBox::NoButton) {
        QVERIFY(shown.isEmpty());
    } else {
        QVERIFY(!shown.isEmpty());
        // The question always offers Save, Discard and Cancel together.
        QCOMPARE(shown.first().buttons, int(MessageBox::Save | MessageBox::Discard | MessageBox::Cancel));
        QVERIFY2(shown.first().text.contains(QStringLiteral("Deseja salv")), qPrintable(shown.first().text));
    }
    // With one row in the table, MAX(ASSUNTO) is simply that row's subject. An empty expected
    // subject instead checks the row count: 1 for an opened task, 0 for a new one.
    if (storedSubject.isEmpty())
        QCOMPARE(f.taskCount(), id ? 1 : 0);
    else
        QCOMPARE(f.db.scalar(QStringLiteral("SELECT MAX(ASSUNTO) FROM TAREFAS")).toString(), storedSubject);
    if (change == QLatin1String("date typed"))
        QCOMPARE(f.storedTask(id, QStringLiteral("DATA_PREVISTA")).first().toDate(), QDate(2027, 2, 1));
    // A window the close left open is hidden before the fixture goes away.
    if (!closes)
        w.hide();
}

// The other program changes the task while this window has it open: the save
// writes nothing until the person chooses, and each choice does what it says.
void TestEditor::saveMeetingAnotherProgramsChangeLetsThePersonChoose_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("Cancelar") << int(ConflictDialog::Cancel);
    QTest::newRow("keep the stored version") << int(ConflictDialog::KeepStored);
    QTest::newRow("overwrite") << int(ConflictDialog::Overwrite);
    QTest::newRow("save as a new task") << int(ConflictDialog::SaveAsNew);
}

// The helper program is given the database path, the task ID, a subject and a number. The cases
// below show it stores "Outro 1" as both subject and description. The test waits up to 60 s for
// it.
void TestEditor::saveMeetingAnotherProgramsChangeLetsThePersonChoose()
{
    QFETCH(int, choice);
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Disputada"),
                                    .rtf = "{\\rtf1\\ansi linha um\\par}"});
    TfrmTarefas &w = *f.editor;
    w.AbreTarefa(id);
    w.cbAndamento->setValue(50); // this window changes only the progress

    // The other program opens the task, changes its subject and description, saves.
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-editorclient"),
                {f.db.path(), QString::number(id), QStringLiteral("Outro"), QStringLiteral("1")});
    QVERIFY(other.waitForFinished(60000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
    // What the other program stored, kept for checking that Cancelar, KeepStored and SaveAsNew
    // leave its row untouched.
    const Row theirs = f.storedTask(id, QStringLiteral("ASSUNTO, DESCRICAO, ANDAMENTO, DATA_UPDATE"));

    QStringList differences;
    // The queued handler stands in for the person. It runs when the dialog named "frmConflito"
    // would be shown, copies the three-column differences table (field, stored value, this
    // window's value) and returns the row's choice as the dialog result.
    DialogRunner::queue(QStringLiteral("frmConflito"), [&](QDialog *dialog) {
        auto *conflict = static_cast<ConflictDialog *>(dialog);
        for (int row = 0; row < conflict->differences()->rowCount(); ++row)
            differences << QStringLiteral("%1: %2 / %3")
                               .arg(conflict->differences()->item(row, 0)->text(),
                                    conflict->differences()->item(row, 1)->text(),
                                    conflict->differences()->item(row, 2)->text());
        return choice;
    });
    w.btSalvar->trigger();
    // Only fields that differ are listed. The other program changed subject and description, and
    // this window changed progress, so there are three rows, with the description shown by
    // reference rather than inline.
    QCOMPARE(differences, (QStringList{"Assunto: Outro 1 / Disputada", "Andamento: 0% / 50%",
                                       "Descrição: (abaixo) / (no editor)"}));
    // Only Cancel and KeepStored stop the save; Overwrite and SaveAsNew let it go on.
    QVERIFY(w.lastSaveStopped() == (choice == ConflictDialog::Cancel || choice == ConflictDialog::KeepStored));

    const Row stored = f.storedTask(id, QStringLiteral("ASSUNTO, DESCRICAO, ANDAMENTO, DATA_UPDATE"));
    switch (choice) {
    case ConflictDialog::Cancel: // nothing written; the window keeps what the person typed
        QCOMPARE(stored, theirs);
        QCOMPARE(w.cbAndamento->value(), 50);
        QVERIFY(w.hasUnsavedChanges());
        break;
    // KeepStored reloads the other program's version into the window and leaves nothing unsaved.
    case ConflictDialog::KeepStored: // the window shows the other version, unchanged
        QCOMPARE(stored, theirs);
        QCOMPARE(w.edtAssunto->text(), QStringLiteral("Outro 1"));
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Outro 1"));
        QCOMPARE(w.cbAndamento->value(), 0);
        QVERIFY(!w.hasUnsavedChanges());
        break;
    // Overwrite writes this window's whole version, including the original subject and description
    // it never edited, not only the changed progress.
    case ConflictDialog::Overwrite:
        QCOMPARE(stored.at(0).toString(), QStringLiteral("Disputada"));
        QCOMPARE(descriptionText(stored.at(1).toByteArray()), QStringLiteral("linha um"));
        QCOMPARE(stored.at(2).toInt(), 50);
        break;
    // SaveAsNew leaves the other row as it was and inserts this window's version as a new task for
    // the current user, last in the order. The window then edits the new row, so a further save
    // meets no conflict.
    case ConflictDialog::SaveAsNew: {
        QCOMPARE(stored, theirs);
        QCOMPARE(f.taskCount(), 2);
        const qint64 added = w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
        QVERIFY(added != id);
        const Row mine = f.storedTask(added, QStringLiteral("ASSUNTO, DESCRICAO, ANDAMENTO, ORDEM, USUARIO_ID"));
        QCOMPARE(mine.at(0).toString(), QStringLiteral("Disputada"));
        QCOMPARE(descriptionText(mine.at(1).toByteArray()), QStringLiteral("linha um"));
        QCOMPARE(mine.at(2).toInt(), 50);
        QCOMPARE(mine.at(3).toLongLong(), added); // last in the manual order
        QCOMPARE(mine.at(4).toLongLong(), qint64(f.user));
        // From then on the window edits the new task; the next save meets no conflict.
        w.edtAssunto->setText(QStringLiteral("Minha"));
        w.btSalvar->trigger();
        QCOMPARE(f.storedTask(added, QStringLiteral("ASSUNTO")).first().toString(), QStringLiteral("Minha"));
        break;
    }
    }
    // Nothing left queued means the conflict dialog was requested exactly when expected.
    QVERIFY(!DialogRunner::hasPending(QStringLiteral("frmConflito")));
}

// The row is deleted behind the open window. The save then reports a message beginning with the
// missing-task text and asks whether to store it anew. No stops the save and writes nothing, while
// Yes inserts the edited subject.
void TestEditor::saveOfATaskDeletedMeanwhileOffersANewTask()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Sumiu")});
    TfrmTarefas &w = *f.editor;
    w.AbreTarefa(id);
    w.edtAssunto->setText(QStringLiteral("Ainda quero"));
    f.db.exec(QStringLiteral("DELETE FROM TAREFAS WHERE ID = %1").arg(id));

    MessageBox::setNextAnswer(MessageBox::No);
    w.btSalvar->trigger();
    QCOMPARE(f.taskCount(), 0);
    QVERIFY(w.lastSaveStopped());
    QVERIFY(MessageBox::shownBoxes().last().text.startsWith(RecordMissing::task().message()));

    MessageBox::setNextAnswer(MessageBox::Yes);
    w.btSalvar->trigger();
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT ASSUNTO FROM TAREFAS")).toString(), QStringLiteral("Ainda quero"));
    QVERIFY(!w.lastSaveStopped());
}

// Another program reorders the tasks while one is open here: no conflict, and
// the save leaves the task where the reordering put it.
void TestEditor::reorderingElsewhereIsNoConflictAndKeepsItsPlace()
{
    EditorFixture f;
    const qint64 a = f.db.addTask({.userId = f.user, .subject = QStringLiteral("A")});
    const qint64 b = f.db.addTask({.userId = f.user, .subject = QStringLiteral("B")});
    TfrmTarefas &w = *f.editor;
    w.AbreTarefa(a);
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET ORDEM = IIF(ID = %1, %2, %1) WHERE ID IN (%1, %2)").arg(a).arg(b));
    w.edtAssunto->setText(QStringLiteral("A mudada"));
    w.btSalvar->trigger();
    QVERIFY(!w.lastSaveStopped());
    QCOMPARE(f.storedTask(a, QStringLiteral("ASSUNTO, ORDEM")), (Row{QStringLiteral("A mudada"), b}));
    QCOMPARE(f.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ORDEM) FROM TAREFAS")).toInt(), 2);
}

// The dialog itself, shown for real: the stored description is there to read,
// and a click inside its event loop gives the choice.
void TestEditor::conflictDialogShowsTheStoredVersionAndTakesAClick()
{
    EditorFixture f;
    QTextDocument storedText;
    storedText.setPlainText(QStringLiteral("texto da outra versão"));
    const TaskRevision stored = TaskRevision::of([&](const QString &column) -> QVariant {
        if (column == QLatin1String("DESCRICAO"))
            return compressedBytes(rtf::write(storedText));
        return column == QLatin1String("ASSUNTO") ? QVariant(QStringLiteral("Deles")) : QVariant(1);
    });
    const TaskRevision mine = TaskRevision::of([](const QString &column) -> QVariant {
        return column == QLatin1String("ASSUNTO") ? QVariant(QStringLiteral("Minha")) : QVariant(1);
    });
    ConflictDialog dialog(QStringLiteral("Minha"), stored, mine,
                          [](const QString &, const QVariant &value) { return value.toString(); });
    QString shownText;
    // A zero-delay timer fires only once exec has entered the dialog's own event loop, so the read
    // and the click happen while the dialog is really showing.
    QTimer::singleShot(0, &dialog, [&] {
        shownText = dialog.storedDescription()->document()->toPlainText();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btSobrescrever")), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(ConflictDialog::Overwrite));
    QCOMPARE(shownText, QStringLiteral("texto da outra versão"));
    QCOMPARE(dialog.differences()->rowCount(), 2); // the subject and the description
    // The same dialog is shown again; Escape ends it with Cancel.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), int(ConflictDialog::Cancel));
}

void TestEditor::notebookChoicesAreTodosThenVisibleNotebooks()
{
    EditorFixture f;
    f.db.addNotebook(f.user, QStringLiteral("Casa"));
    const qint64 hidden = f.db.addNotebook(f.user, QStringLiteral("Oculto"));
    f.db.exec(QStringLiteral("UPDATE CADERNO SET VISIVEL = 0 WHERE ID = %1").arg(hidden));
    f.db.addNotebook(f.user, QStringLiteral("Trabalho"));
    const int other = f.db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    f.db.addNotebook(other, QStringLiteral("Alheio"));
    TfrmTarefas &w = f.newWindow();
    QStringList names;
    QList<qint64> ids;
    for (int i = 0; i < w.cbCaderno->count(); ++i) {
        names << w.cbCaderno->itemText(i);
        ids << w.cbCaderno->itemData(i).toLongLong();
    }
    QCOMPARE(names, (QStringList{"Todos", "Casa", "Trabalho"}));
    QCOMPARE(ids, (QList<qint64>{0, 1, 3}));
    QCOMPARE(w.cbCaderno->currentIndex(), 0);
}

void TestEditor::damagedDescriptionIsReportedWhenOpening()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Estragada")});
    // These bytes cannot be turned back into a description, so opening the task must raise
    // AppError rather than show an empty or partial text.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = x'789C00112233' WHERE ID = %1").arg(id));
    QVERIFY_THROWS_EXCEPTION(AppError, f.editor->AbreTarefa(id));
}

// Both programs save again and again; each conflict is answered "overwrite".
void TestEditor::twoProgramsSavingOneTaskAtOnceNeverMixTheirSaves()
{
    EditorFixture f;
    const qint64 id = f.db.addTask({.userId = f.user, .subject = QStringLiteral("Disputada")});
    f.db.connection().close(); // the test itself keeps nothing open
    const QString client = QCoreApplication::applicationDirPath() + QStringLiteral("/orbilane-test-editorclient");
    QProcess a, b;
    a.start(client, {f.db.path(), QString::number(id), QStringLiteral("A"), QStringLiteral("40")});
    b.start(client, {f.db.path(), QString::number(id), QStringLiteral("B"), QStringLiteral("40")});
    for (QProcess *p : {&a, &b}) {
        QVERIFY2(p->waitForFinished(60000), "a save hung");
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        QCOMPARE(p->readAllStandardOutput().trimmed(), QByteArray("salvo 40"));
    }
    // Whoever saved last wins, whole: subject and description from the same save.
    const Row row = f.storedTask(id, QStringLiteral("ASSUNTO, DESCRICAO"));
    const QString subject = row.at(0).toString();
    QVERIFY2(subject == QStringLiteral("A 40") || subject == QStringLiteral("B 40"), qPrintable(subject));
    QCOMPARE(descriptionText(row.at(1).toByteArray()), subject);
    QCOMPARE(f.taskCount(), 1);
}

// Everything a person puts in a description comes back when the task is opened again.
void TestEditor::formattedDescriptionComesBackAsItWasSaved()
{
    EditorFixture f;
    TfrmTarefas &w = *f.editor;
    w.NovaTarefa();
    w.edtAssunto->setText(QStringLiteral("Completa"));
    QTextCursor c(w.Editor->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral("Título "), bold);
    QTextCharFormat other;
    other.setFontFamilies({QStringLiteral("Courier New")});
    other.setFontPointSize(18);
    other.setFontItalic(true);
    c.insertText(QStringLiteral("€ ω 😀 ação"), other);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("centro"));
    c.insertBlock(QTextBlockFormat());
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    c.insertList(bullets);
    c.insertText(QStringLiteral("item"));
    c.insertBlock(QTextBlockFormat());
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    w.Editor->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("imagem-colada-1")), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("imagem-colada-1"));
    image.setWidth(24);
    image.setHeight(16);
    c.insertImage(image);
    c.insertBlock(QTextBlockFormat());
    QTextTable *table = c.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"));
    table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("B2"), bold);
    w.btSalvar->trigger();

    // A directly constructed window fills its notebook list itself before AbreTarefa opens task 1.
    TfrmTarefas again; // a second window, as the next opening makes
    again.PreencheCadernos();
    again.AbreTarefa(1);
    // Through the database it is what the codecs alone make of it (a pasted
    // picture is a PNG from then on), and nothing else.
    QTextDocument expected;
    // The expected document is what one RTF write and read makes of the original. That way any
    // difference left comes from storage or the editor, not from codec limits, such as the picture
    // becoming a PNG.
    rtf::loadInto(expected, rtf::write(*w.Editor->document()));
    const QString difference = rtftest::firstDifference(expected, *again.Editor->document());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(again.Editor->toPlainText(), w.Editor->toPlainText());
    QTextCursor at(again.Editor->document());
    // QTextCursor::charFormat reports the character before the cursor, so the position goes one
    // past the object replacement character to read the picture's format and resource name.
    at.setPosition(w.Editor->toPlainText().indexOf(QChar::ObjectReplacementCharacter) + 1);
    const QImage shown = qvariant_cast<QImage>(
        again.Editor->document()->resource(QTextDocument::ImageResource, QUrl(at.charFormat().toImageFormat().name())));
    QCOMPARE(shown.size(), QSize(24, 16));
    QCOMPARE(shown.pixelColor(5, 5), QColor(10, 120, 200));
    // Saved again unchanged, the stored description stays the same.
    const QByteArray first = f.storedTask(1, QStringLiteral("DESCRICAO")).first().toByteArray();
    again.btSalvar->trigger();
    QCOMPARE(decompressedBytes(f.storedTask(1, QStringLiteral("DESCRICAO")).first().toByteArray()),
             decompressedBytes(first));
}

ORBILANE_GUI_TEST_MAIN(TestEditor)
#include "tst_editor.moc"
