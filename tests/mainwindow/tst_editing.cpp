// Opening the task editor from the main window, and the window after a save.
#include "tests/mainwindow/mainwindowfixture.h"
#include "mainwindow/taskgridview.h"
#include "tests/support/guitestmain.h"

#include "editor/uTarefas.h"
#include "platform/ui/richtextedit.h"
#include "platform/ui/searchbox.h"
#include "platform/ui/zoomtextview.h"

#include <QAction>
#include <QLabel>
#include <QTableView>

class TestEditing : public QObject
{
    Q_OBJECT
private slots:
    void nothingOpensWithAnEmptyList();
    void newTaskIsListedLastAndTheFocusStays();
    void enterOpensTheFocusedTaskAndASaveShowsInThePane();
    void unreadableDescriptionShowsTheErrorAndNoWindow();
};

// With no tasks listed, none of Ctrl+E, Return or a double click may open the editor.
void TestEditing::nothingOpensWithAnEmptyList()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    f.signInNewUser();
    DialogRunner::queue(QStringLiteral("frmTarefas"), [](QDialog *) { return int(QDialog::Rejected); });
    QTest::keyClick(f.window.tvMain, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(f.window.tvMain, Qt::Key_Return);
    f.window.tvMainDblClick();
    // The queued answer still pending shows that no frmTarefas dialog ran.
    QVERIFY(DialogRunner::hasPending(QStringLiteral("frmTarefas")));
}

void TestEditing::newTaskIsListedLastAndTheFocusStays()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("primeira")});
    f.db.addTask({.userId = user, .subject = QStringLiteral("segunda")});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    // Row 1 is "segunda"; the new task must not move this focus.
    f.window.FDQryTarefas->setCurrentRow(1);

    QString caption;
    DialogRunner::queue(QStringLiteral("frmTarefas"), [&](QDialog *d) {
        auto *editor = static_cast<TfrmTarefas *>(d);
        caption = editor->windowTitle();
        editor->edtAssunto->setText(QStringLiteral("terceira"));
        // The save is triggered through the action, and the dialog is then rejected as if closed;
        // the saved task must stay.
        editor->btSalvar->trigger();
        return int(QDialog::Rejected); // closed by its close box
    });
    QTest::keyClick(f.window.edtPesquisa, Qt::Key_N, Qt::ControlModifier);
    // A new task has no subject yet, so its caption is the bare "Tarefa", unlike "Tarefa -
    // Relatório" below.
    QCOMPARE(caption, QStringLiteral("Tarefa"));
    QCOMPARE(f.listedSubjects(), (QStringList{"primeira", "segunda", "terceira"}));
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: 3"));
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 1); // the task focused before stays focused
    // The view's current index must agree with the dataset's current row.
    QCOMPARE(f.window.tvMain->currentIndex().row(), 1);
}

void TestEditing::enterOpensTheFocusedTaskAndASaveShowsInThePane()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    f.db.addTask({.userId = user, .subject = QStringLiteral("outra")});
    // The task starts with the text "velho", so the pane showing "novo texto" proves the save
    // reached it.
    f.db.addTask({.userId = user, .subject = QStringLiteral("Relatório"), .rtf = "{\\rtf1 velho\\par}"});
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    f.window.FDQryTarefas->setCurrentRow(1);
    // The grid must have focus for the Return key press to reach it.
    f.window.tvMain->setFocus();

    QString caption;
    DialogRunner::queue(QStringLiteral("frmTarefas"), [&](QDialog *d) {
        auto *editor = static_cast<TfrmTarefas *>(d);
        caption = editor->windowTitle();
        editor->Editor->setPlainText(QStringLiteral("novo texto"));
        editor->btSalvar->trigger();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(f.window.tvMain, Qt::Key_Return);
    QCOMPARE(caption, QStringLiteral("Tarefa - Relatório"));
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 1);
    // The reading pane shows the saved text with no refresh called by the test.
    QCOMPARE(f.window.reTarefa->document()->toPlainText(), QStringLiteral("novo texto"));
}

void TestEditing::unreadableDescriptionShowsTheErrorAndNoWindow()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
    const qint64 bad = f.db.addTask({.userId = user, .subject = QStringLiteral("estragada")});
    // The stored description is replaced with bytes the program cannot read.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = x'789C00112233' WHERE ID = %1").arg(bad));
    f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
    f.window.TimerLoginTimer();
    // Pending events run here, so the pane reports the error before the list of shown boxes is
    // cleared.
    QTest::qWait(0);
    MessageBox::resetForTest(); // the reading pane has reported it already
    // setNeverBlock is set again after the reset so the error box does not wait for an answer.
    MessageBox::setNeverBlock(true);
    DialogRunner::queue(QStringLiteral("frmTarefas"), [](QDialog *) { return int(QDialog::Rejected); });
    QTest::keyClick(f.window.tvMain, Qt::Key_E, Qt::ControlModifier); // through the program's error handler
    // One box: the error raised while opening the editor, and no other.
    QCOMPARE(MessageBox::shownBoxes().size(), 1);
    QVERIFY(DialogRunner::hasPending(QStringLiteral("frmTarefas")));
}

ORBILANE_GUI_TEST_MAIN(TestEditing)
#include "tst_editing.moc"
