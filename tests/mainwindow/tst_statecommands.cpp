// "Iniciar", "Pausar", "Concluir", "Arquivar" and "Excluir" on the focused
// task: the columns each writes, where the focus goes, the counts, the keys.
#include "tests/mainwindow/mainwindowfixture.h"
#include "mainwindow/taskgridview.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/notebookmodel.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QTextDocument>

namespace {

// A fixed past instant with a millisecond part. Any value a command stamps "now" differs from it,
// and the SQL in the tests writes the same instant as text, so stored and expected values compare
// equal to the millisecond.
const QDateTime kOld(QDate(2026, 3, 4), QTime(10, 11, 12, 345));

// The five columns a state command may write, as read back from the table. The -1 defaults tell an
// unread value apart from a stored zero.
struct Stored
{
    int status = -1;
    int progress = -1;
    QDateTime start, update, completion;
};

// Reads the task with a separate query on the test connection, so the result is what the table
// holds, not the window's dataset copy. Columns are taken by position in the SELECT order.
Stored stored(TestDatabase &db, qint64 id)
{
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT STATUS, ANDAMENTO, DATA_INICIO, DATA_UPDATE, DATA_CONCLUSAO FROM TAREFAS WHERE ID = %1").arg(id));
    q.open();
    const Row r = q.rows().value(0);
    return {r.value(0).toInt(), r.value(1).toInt(), r.value(2).toDateTime(), r.value(3).toDateTime(),
            r.value(4).toDateTime()};
}

// Looks an action up by its visible text among the four state buttons only. Excluir is not among
// them, so the deletion tests trigger btExcluir directly. Returns nullptr when no text matches.
QAction *commandNamed(TfrmMain &w, const QString &name)
{
    for (QAction *a : {w.btIniciar, w.btPausar, w.btConcluir, w.btArquivar})
        if (a->text() == name)
            return a;
    return nullptr;
}

// Sets the three list toggles, then runs the Arquivados click handler. The tests rely on that
// handler to relist under the new toggles before they act.
void setToggles(TfrmMain &w, bool aFazer, bool concluidas, bool arquivados)
{
    w.btAndamento->setChecked(aFazer);
    w.btConcluido->setChecked(concluidas);
    w.btArquivados->setChecked(arquivados);
    w.btArquivadosClick();
}

// Reads QTD from row 0 of the notebook list, which these tests treat as the all-notebooks entry.
// The expectations show it counts only tasks still to do: 3 before a Concluir or Arquivar on three
// open tasks, 2 after.
int todosCount(TfrmMain &w)
{
    return w.FDQryCadernos->value(0, QStringLiteral("QTD")).toInt();
}

// The subject of the dataset's current row, which is the task the next command acts on.
QString focusedSubject(TfrmMain &w)
{
    return w.FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString();
}

} // namespace

// Each slot checks one behaviour of the state commands; each *_data slot supplies the rows its
// partner runs once apiece.
class TestStateCommands : public QObject
{
    Q_OBJECT
private slots:
    void transitions_data();
    void transitions();
    void focusAfterTheCommand_data();
    void focusAfterTheCommand();
    void emptyListMakesEveryCommandANoOp();
    void aTaskDeletedElsewhereIsToldThenNoLongerListed_data();
    void aTaskDeletedElsewhereIsToldThenNoLongerListed();
    void aCommandIsJudgedAgainstTheStoredRow_data();
    void aCommandIsJudgedAgainstTheStoredRow();
    void deletionAsksAndCountsFollow();
    void gridKeysAreHandledAndPassedOn();
};

// Builds five rows for each starting state 0..4, which is 25 rows in all. Every command is tried
// from every state, including the state it writes itself.
void TestStateCommands::transitions_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("startSet");
    QTest::addColumn<int>("status");       // -1: nothing written at all
    QTest::addColumn<bool>("newStart");
    QTest::addColumn<bool>("newUpdate");
    QTest::addColumn<bool>("completes");   // ANDAMENTO 100 and a new DATA_CONCLUSAO
    // The rows encode the written state per command: Iniciar writes 1, Pausar 2, Concluir 3 and
    // Arquivar 4. Each of these also stamps DATA_UPDATE, except Concluir.
    for (int from = 0; from <= 4; ++from) {
        const QByteArray s = QByteArray::number(from);
        // Iniciar stamps DATA_INICIO only when the task has no start date. The next row checks
        // that an existing start date is kept.
        QTest::newRow(("Iniciar from " + s + ", no start").constData()) << "Iniciar" << from << false << 1 << true << true << false;
        QTest::newRow(("Iniciar from " + s + ", started").constData()) << "Iniciar" << from << true << 1 << false << true << false;
        QTest::newRow(("Pausar from " + s).constData()) << "Pausar" << from << false << 2 << false << true << false;
        QTest::newRow(("Arquivar from " + s).constData()) << "Arquivar" << from << true << 4 << false << true << false;
        // Concluir on a task already in state 3 must write nothing. For from = 3 the row gives
        // status -1 and completes false, so the test expects state 3, ANDAMENTO 40 and the old
        // completion date unchanged.
        QTest::newRow(("Concluir from " + s).constData()) << "Concluir" << from << true << (from == 3 ? -1 : 3) << false << false
                                            << (from != 3);
    }
}

void TestStateCommands::transitions()
{
    QFETCH(QString, command);
    QFETCH(int, from);
    QFETCH(bool, startSet);
    QFETCH(int, status);
    QFETCH(bool, newStart);
    QFETCH(bool, newUpdate);
    QFETCH(bool, completes);

    MainWindowFixture f;
    const int user = f.signInNewUser();
    // Only a task that starts out completed carries a prior completion date, so the no-op Concluir
    // from 3 has a value to preserve.
    const QDateTime completedBefore = from == 3 ? kOld : QDateTime();
    // ANDAMENTO starts at 40 so that the 100 written on completion is visible.
    const qint64 id = f.db.addTask({.userId = user, .subject = QStringLiteral("t"), .status = from, .progress = 40,
                                    .started = startSet ? kOld : QDateTime(), .completed = completedBefore});
    // Gives DATA_UPDATE a known past value. A row that expects it unchanged can then tell it apart
    // from a fresh stamp.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET DATA_UPDATE = '2026-03-04 10:11:12.3450' WHERE ID = %1").arg(id));
    // All three toggles are on, so the task stays listed whatever state it ends in; the final
    // focus check needs that.
    setToggles(f.window, true, true, true);
    const Stored before = stored(f.db, id);

    // t0 and t1 bracket the trigger; any column stamped by the command must fall between them.
    const QDateTime t0 = QDateTime::currentDateTime();
    commandNamed(f.window, command)->trigger();
    const QDateTime t1 = QDateTime::currentDateTime();
    const Stored after = stored(f.db, id);
    // One millisecond of slack below t0 admits a stored stamp whose fraction comes out just below
    // the clock reading taken before the trigger.
    auto isNow = [&](const QDateTime &d) { return d >= t0.addMSecs(-1) && d <= t1; };

    // A status of -1 in the data means "nothing written", so the stored state must still be the
    // starting one.
    QCOMPARE(after.status, status < 0 ? from : status);
    if (newStart)
        QVERIFY2(isNow(after.start), qPrintable(after.start.toString(Qt::ISODateWithMs)));
    else
        QCOMPARE(after.start, before.start);
    if (newUpdate)
        QVERIFY2(isNow(after.update), qPrintable(after.update.toString(Qt::ISODateWithMs)));
    else
        QCOMPARE(after.update, before.update);
    QCOMPARE(after.progress, completes ? 100 : 40);
    if (completes)
        QVERIFY2(isNow(after.completion), qPrintable(after.completion.toString(Qt::ISODateWithMs)));
    else
        QCOMPARE(after.completion, before.completion);
    // Because every state is listed, the task is still there and still focused after the command.
    QCOMPARE(focusedSubject(f.window), QStringLiteral("t"));
}

// Each row gives the toggles at the time of the command, the subjects listed after it, and the
// subject that should then be focused.
void TestStateCommands::focusAfterTheCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("concluidas");
    QTest::addColumn<bool>("arquivados");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("focused");
    // Three tasks to do; the second is focused when the command runs.
    const QStringList all{"a", "b", "c"};
    QTest::newRow("Iniciar keeps it") << "Iniciar" << false << false << all << "b";
    QTest::newRow("Pausar keeps it") << "Pausar" << false << false << all << "b";
    // With only A Fazer on, the completed task "b" leaves the list, and focus falls to the first
    // row, "a", rather than to b's neighbour.
    QTest::newRow("Concluir, not listed: first row") << "Concluir" << false << false << QStringList{"a", "c"} << "a";
    QTest::newRow("Concluir, listed: kept") << "Concluir" << true << false << all << "b";
    QTest::newRow("Arquivar, not listed: first row") << "Arquivar" << false << false << QStringList{"a", "c"} << "a";
    QTest::newRow("Arquivar, listed: kept") << "Arquivar" << false << true << all << "b";
    // Arquivados shows state 4 only, so a task completed to state 3 is not listed and focus again
    // goes to row 0.
    QTest::newRow("Concluir with Arquivados only: first row") << "Concluir" << false << true << QStringList{"a", "c"} << "a";
}

void TestStateCommands::focusAfterTheCommand()
{
    QFETCH(QString, command);
    QFETCH(bool, concluidas);
    QFETCH(bool, arquivados);
    QFETCH(QStringList, listed);
    QFETCH(QString, focused);

    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    // The tasks are written directly to the table after sign-in. The click handler run by
    // setToggles lists them.
    for (const char *subject : {"a", "b", "c"})
        f.db.addTask({.userId = user, .subject = QLatin1String(subject), .rtf = QByteArray("texto de ") + subject});
    setToggles(f.window, true, concluidas, arquivados);
    // Row 1 is "b", the task every command in this test acts on.
    f.window.FDQryTarefas->setCurrentRow(1);

    commandNamed(f.window, command)->trigger();
    // The tasks were added behind the window's back, as by another program:
    // the badges show them once checked against what is stored.
    f.window.waitForBackgroundChecks();
    QCOMPARE(f.listedSubjects(), listed);
    QCOMPARE(focusedSubject(f.window), focused);
    // The grid highlights what the next command acts on.
    QCOMPARE(f.window.tvMain->currentIndex().row(), f.window.FDQryTarefas->currentRow());
    // The text view must show the rich text of the newly focused task, not the one the command
    // acted on.
    QCOMPARE(f.window.reTarefa->document()->toPlainText(), QStringLiteral("texto de ") + focused);
    QCOMPARE(f.window.lblItens->text(), QStringLiteral("Itens: %1").arg(listed.size()));
    // Iniciar and Pausar keep b among the tasks to do, so the count stays 3. Concluir and Arquivar
    // take it out of the count.
    QCOMPARE(todosCount(f.window), command == "Iniciar" || command == "Pausar" ? 3 : 2);
}

// With nothing listed, every command, including Excluir, returns without asking or telling
// anything; the list stays empty.
void TestStateCommands::emptyListMakesEveryCommandANoOp()
{
    MainWindowFixture f;
    f.signInNewUser();
    for (QAction *a : {f.window.btIniciar, f.window.btPausar, f.window.btConcluir, f.window.btArquivar, f.window.btExcluir})
        a->trigger();
    QVERIFY(MessageBox::shownBoxes().isEmpty());
    QCOMPARE(f.listedSubjects(), QStringList());
}

// The actions are found by object name, so each row name must be the objectName of a window
// action; btEditar is included alongside the four state commands.
void TestStateCommands::aTaskDeletedElsewhereIsToldThenNoLongerListed_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"btIniciar", "btPausar", "btConcluir", "btArquivar", "btEditar"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void TestStateCommands::aTaskDeletedElsewhereIsToldThenNoLongerListed()
{
    QFETCH(QString, command);
    MainWindowFixture f;
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("a")});
    const qint64 gone = f.db.addTask({.userId = user, .subject = QStringLiteral("b")});
    // Lists both tasks under the toggles the window starts with, before the row is removed behind
    // its back.
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(1);
    // The focused task "b" is deleted directly in the table while the dataset still holds it.
    f.db.exec(QStringLiteral("DELETE FROM TAREFAS WHERE ID = %1").arg(gone)); // another program deleted it

    f.window.findChild<QAction *>(command)->trigger();
    const auto told = MessageBox::shownBoxes();
    // Exactly one box, with the Critical icon, must tell the user the task was deleted.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().icon, MessageBox::Critical);
    QVERIFY2(told.first().text.contains(QStringLiteral("excluída")), qPrintable(told.first().text));
    // Then the list shows what is stored: the deleted task is gone, the counts follow.
    QCOMPARE(f.listedSubjects(), QStringList{"a"});
    QCOMPARE(todosCount(f.window), 1);
    // The dataset must be back in Browse, so a command that failed on the missing row leaves no
    // edit pending.
    QCOMPARE(f.window.FDQryTarefas->state(), DataSet::State::Browse);
}

// Every row differs from the list's copy in a way that changes the outcome. For example, in
// "Concluir after the other reopened it" the list saw state 3, so judging by that copy would do
// nothing. The stored state is 1, so the task must be completed, with state 3 and ANDAMENTO 100.
void TestStateCommands::aCommandIsJudgedAgainstTheStoredRow_data()
{
    // The list here read the task as `listed`; another program then stored
    // `elsewhere`; the command here must leave what it means.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("listed");    // STATUS, DATA_INICIO, DATA_CONCLUSAO as this list read them
    QTest::addColumn<QString>("elsewhere"); // the assignments of the other program
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("startKept");      // DATA_INICIO is the other program's kOld
    QTest::addColumn<bool>("completionKept"); // DATA_CONCLUSAO is the other program's kOld
    QTest::newRow("Iniciar after the other paused it")
        << "Iniciar" << "STATUS = 1, DATA_INICIO = '2026-01-01'" << "STATUS = 2, DATA_INICIO = '2026-03-04 10:11:12.3450'"
        << 1 << true << false;
    QTest::newRow("Iniciar keeps the start date the other set")
        << "Iniciar" << "STATUS = 0" << "STATUS = 1, DATA_INICIO = '2026-03-04 10:11:12.3450'" << 1 << true << false;
    QTest::newRow("Arquivar after the other started it")
        << "Arquivar" << "STATUS = 4" << "STATUS = 1, DATA_INICIO = '2026-03-04 10:11:12.3450'" << 4 << true << false;
    QTest::newRow("Pausar after the other started it")
        << "Pausar" << "STATUS = 2" << "STATUS = 1, DATA_INICIO = '2026-03-04 10:11:12.3450'" << 2 << true << false;
    QTest::newRow("Concluir after the other reopened it")
        << "Concluir" << "STATUS = 3, DATA_CONCLUSAO = '2026-01-01'" << "STATUS = 1, DATA_INICIO = '2026-03-04 10:11:12.3450'"
        << 3 << true << false;
    // The list saw state 1, but the stored row is already completed at kOld. Concluir therefore
    // writes nothing, and that completion date stands.
    QTest::newRow("Concluir after the other completed it")
        << "Concluir" << "STATUS = 1" << "STATUS = 3, DATA_CONCLUSAO = '2026-03-04 10:11:12.3450'" << 3 << false << true;
}

void TestStateCommands::aCommandIsJudgedAgainstTheStoredRow()
{
    QFETCH(QString, command);
    QFETCH(QString, listed);
    QFETCH(QString, elsewhere);
    QFETCH(int, status);
    QFETCH(bool, startKept);
    QFETCH(bool, completionKept);

    MainWindowFixture f;
    const int user = f.signInNewUser();
    const qint64 id = f.db.addTask({.userId = user, .subject = QStringLiteral("t")});
    // The first UPDATE runs before the list is built, so the list reads `listed`. The second runs
    // after, so only the table holds `elsewhere`.
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET %1 WHERE ID = %2").arg(listed).arg(id));
    setToggles(f.window, true, true, true);
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET %1 WHERE ID = %2").arg(elsewhere).arg(id));

    commandNamed(f.window, command)->trigger();
    // The row still exists, so no message box may appear.
    QVERIFY(MessageBox::shownBoxes().isEmpty());
    const Stored after = stored(f.db, id);
    QCOMPARE(after.status, status);
    if (startKept)
        QCOMPARE(after.start, kOld);
    if (completionKept) // nothing written: the other program's completion stands
        QCOMPARE(after.completion, kOld);
    else if (status == 3)
        QCOMPARE(after.progress, 100);
    // The list shows the stored row, not its old copy.
    QCOMPARE(f.window.FDQryTarefas->value(QStringLiteral("STATUS")).toInt(), status);
    QCOMPARE(focusedSubject(f.window), QStringLiteral("t"));
}

// Checks that deletion asks first, that answering No changes nothing, and how the to-do count
// follows deletions.
void TestStateCommands::deletionAsksAndCountsFollow()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    f.db.addTask({.userId = user, .subject = QStringLiteral("a")});
    f.db.addTask({.userId = user, .subject = QStringLiteral("b")});
    // A completed task is listed because Concluídas is on, but it is never in the to-do count.
    f.db.addTask({.userId = user, .subject = QStringLiteral("feita"), .status = 3});
    setToggles(f.window, true, true, false);
    f.window.RefreshCadernos();
    // Only a and b count, so the count is 2.
    QCOMPARE(todosCount(f.window), 2);

    f.window.FDQryTarefas->setCurrentRow(1);
    // With No as the answer, nothing is deleted and focus stays on row 1, "b".
    MessageBox::setNextAnswer(MessageBox::No);
    f.window.btExcluir->trigger();
    QCOMPARE(f.listedSubjects(), (QStringList{"a", "b", "feita"}));
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 1);
    const auto asked = MessageBox::shownBoxes();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().caption, QStringLiteral("Exclusão"));
    QCOMPARE(asked.first().text, QStringLiteral("Confirma a exclusão desta tarefa?"));
    QCOMPARE(asked.first().icon, MessageBox::Question);
    QCOMPARE(asked.first().buttons, int(MessageBox::Yes | MessageBox::No));

    // With Yes, "b" is deleted, focus moves to row 0 ("a"), and the count drops from 2 to 1.
    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.btExcluir->trigger();
    QCOMPARE(f.listedSubjects(), (QStringList{"a", "feita"}));
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 0);
    QCOMPARE(todosCount(f.window), 1);

    // A completed task was never counted: the count stays.
    f.window.FDQryTarefas->setCurrentRow(1);
    MessageBox::setNextAnswer(MessageBox::Yes);
    f.window.btExcluir->trigger();
    QCOMPARE(f.listedSubjects(), QStringList{"a"});
    QCOMPARE(todosCount(f.window), 1);
}

// Delete and Ctrl+D on the grid both delete the focused task after confirmation, and Return opens
// the task dialog.
void TestStateCommands::gridKeysAreHandledAndPassedOn()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    for (const char *subject : {"a", "b", "c"})
        f.db.addTask({.userId = user, .subject = QLatin1String(subject)});
    f.window.RefreshCadernos();
    f.window.tvMain->setFocus();
    f.window.FDQryTarefas->setCurrentRow(1);

    // Deleting "b" at row 1 leaves a, c with focus on row 0, so the Ctrl+D that follows deletes
    // "a" and leaves only "c".
    MessageBox::setNextAnswer(MessageBox::Yes);
    QTest::keyClick(f.window.tvMain, Qt::Key_Delete);
    QCOMPARE(f.listedSubjects(), (QStringList{"a", "c"}));

    MessageBox::setNextAnswer(MessageBox::Yes);
    QTest::keyClick(f.window.tvMain, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.listedSubjects(), QStringList{"c"});

    bool opened = false;
    // Answers the frmTarefas dialog with Rejected; the flag only proves that Return opened it.
    DialogRunner::queue(QStringLiteral("frmTarefas"), [&](QDialog *) {
        opened = true;
        return int(QDialog::Rejected);
    });
    QTest::keyClick(f.window.tvMain, Qt::Key_Return);
    QVERIFY(opened);
}

ORBILANE_GUI_TEST_MAIN(TestStateCommands)
#include "tst_statecommands.moc"
