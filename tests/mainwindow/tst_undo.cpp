// Undo and redo in the main window: each command taken back restores exactly
// what it wrote and done again writes it again, in reverse order; a step
// another program's change stands in the way of is refused and told.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/taskgridview.h"
#include "platform/ui/searchbox.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"

#include <QAction>
#include <QProcess>

namespace {

// Every stored column a command may write, of every task, as one text.
QString storedState(TestDatabase &db)
{
    // Selects every column a command may change, in ID order, and joins cells with commas and rows
    // with newlines, writing a null as "-". Two snapshots are equal only when each of these
    // columns of each task matches.
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT ID, STATUS, DATA_INICIO, DATA_UPDATE, ANDAMENTO, DATA_CONCLUSAO, ORDEM, "
                            "USUARIO_ID, CADERNO_ID FROM TAREFAS ORDER BY ID"));
    q.open();
    QStringList rows;
    for (const Row &row : q.rows()) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        rows << cells.join(u',');
    }
    return rows.join(u'\n');
}

// A signed-in window over four tasks, A to D, with every state shown, plus helpers that run one
// command on a fixed task.
struct Signed
{
    MainWindowFixture f;
    int user = 0;
    qint64 casa = 0;
    // The tasks get IDs 1 to 4 and all share status 1, progress 40, a start time and place 0.
    // Login is answered and its timer fired directly. The three filter actions are checked and
    // applied so that tasks started, completed or archived by a command stay listed.
    Signed()
    {
        user = f.db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
        casa = f.db.addNotebook(user, QStringLiteral("Casa"));
        for (const char *subject : {"A", "B", "C", "D"})
            f.db.addTask({.userId = user, .subject = QString::fromUtf8(subject), .notebookId = casa,
                          .status = 1, .progress = 40, .started = QDateTime(QDate(2026, 1, 5), QTime(9, 0)),
                          .order = 0});
        f.answerLogin(QStringLiteral("ana"), QStringLiteral("segredo"));
        f.window.TimerLoginTimer();
        for (QAction *toggle : {f.window.btAndamento, f.window.btConcluido, f.window.btArquivados})
            toggle->setChecked(true);
        f.window.btArquivadosClick();
    }
    // The current row of the task query picks which task a command acts on; the index is the
    // subject's position in the listed order.
    void focus(const QString &subject)
    {
        f.window.FDQryTarefas->setCurrentRow(f.listedSubjects().indexOf(subject));
    }
    // Mover moves C with tvMainDragDrop(1). Every other command acts on B.
    void run(const QString &command)
    {
        if (command == QLatin1String("Mover")) { // C dropped onto A
            focus(QStringLiteral("C"));
            f.window.tvMainDragDrop(1);
            return;
        }
        focus(QStringLiteral("B"));
        if (command == QLatin1String("Excluir")) {
            // Yes is queued before the trigger because deletion asks for confirmation.
            MessageBox::setNextAnswer(MessageBox::Yes);
            f.window.btExcluir->trigger();
        } else {
            // The action is found by object name, e.g. "Pausar" finds btPausar.
            f.window.findChild<QAction *>(QStringLiteral("bt") + command)->trigger();
        }
    }
};

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT
private slots:
    void eachCommandTakenBackAndDoneAgain_data();
    void eachCommandTakenBackAndDoneAgain();
    void stepsGoBackInReverseOrderFromTheKeyboard();
    void stepChangedByAnotherProgramIsRefused_data();
    void stepChangedByAnotherProgramIsRefused();
};

// Each row gives a command and the subjects listed after it: only Excluir takes B off the list and
// only Mover reorders it.
void TestUndo::eachCommandTakenBackAndDoneAgain_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("listedAfter");
    const QStringList all{"A", "B", "C", "D"};
    QTest::newRow("Iniciar") << "Iniciar" << all;
    QTest::newRow("Pausar") << "Pausar" << all;
    QTest::newRow("Concluir") << "Concluir" << all;
    QTest::newRow("Arquivar") << "Arquivar" << all;
    QTest::newRow("Excluir") << "Excluir" << QStringList{"A", "C", "D"};
    QTest::newRow("Mover") << "Mover" << QStringList{"C", "A", "B", "D"};
}

// Undo must restore the exact earlier snapshot, focus the task acted on and show a notice; redo
// must write the later snapshot again. The undo and redo actions swap enabled states at each step.
void TestUndo::eachCommandTakenBackAndDoneAgain()
{
    QFETCH(QString, command);
    QFETCH(QStringList, listedAfter);
    Signed s;
    // A fresh window has nothing to take back.
    QVERIFY(!s.f.window.btDesfazer->isEnabled());
    if (command == QLatin1String("Iniciar")) // a paused task started again keeps its start date
        s.f.db.exec(QStringLiteral("UPDATE TAREFAS SET STATUS = 2 WHERE ID = 2"));
    // Reloads the list so the window sees the status written behind its back.
    s.f.window.RefreshCadernos();
    const QString before = storedState(s.f.db);
    QTest::qWait(5); // the command's own time differs from any stored before
    s.run(command);
    const QString after = storedState(s.f.db);
    // A command that wrote nothing would let the undo check pass trivially.
    QVERIFY(after != before);
    QCOMPARE(s.f.listedSubjects(), listedAfter);
    QVERIFY(s.f.window.btDesfazer->isEnabled());
    QVERIFY(!s.f.window.btRefazer->isEnabled());

    s.f.window.btDesfazer->trigger();
    QCOMPARE(storedState(s.f.db), before);
    QCOMPARE(s.f.listedSubjects(), (QStringList{"A", "B", "C", "D"}));
    // Focus returns to the task the step acted on: C for Mover, B otherwise.
    const QString focused = command == QLatin1String("Mover") ? QStringLiteral("C") : QStringLiteral("B");
    QCOMPARE(s.f.window.FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString(), focused);
    QVERIFY(s.f.window.lblAviso->text().startsWith(QStringLiteral("Desfeito: ") + command));
    QVERIFY(!s.f.window.btDesfazer->isEnabled());
    QVERIFY(s.f.window.btRefazer->isEnabled());

    s.f.window.btRefazer->trigger();
    QCOMPARE(storedState(s.f.db), after);
    QCOMPARE(s.f.listedSubjects(), listedAfter);
    s.f.window.waitForBackgroundChecks();
    QCOMPARE(s.f.listedSubjects(), listedAfter); // what the background check finds stored
    // Excluir's confirmation is the only box allowed; a refusal or error box would make this fail.
    QVERIFY(MessageBox::shownBoxes().size() <= 1); // only the deletion's question
}

void TestUndo::stepsGoBackInReverseOrderFromTheKeyboard()
{
    Signed s;
    // The window is shown so key clicks reach a focused widget.
    QVERIFY(s.f.showWindow());
    const QString start = storedState(s.f.db);
    s.run(QStringLiteral("Concluir"));
    const QString completed = storedState(s.f.db);
    s.run(QStringLiteral("Mover"));
    s.run(QStringLiteral("Excluir"));
    QCOMPARE(s.f.listedSubjects(), (QStringList{"C", "A", "D"}));

    // The grid has focus so Ctrl+Z reaches the window's undo, not another widget's.
    s.f.window.tvMain->setFocus();
    QTest::keyClick(s.f.window.tvMain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.f.listedSubjects(), (QStringList{"C", "A", "B", "D"}));
    // The second Ctrl+Z takes back Mover, leaving the state right after Concluir; the third takes
    // back Concluir.
    QTest::keyClick(s.f.window.tvMain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(storedState(s.f.db), completed);
    QTest::keyClick(s.f.window.tvMain, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(storedState(s.f.db), start);
    QTest::keyClick(s.f.window.tvMain, Qt::Key_Z, Qt::ControlModifier); // nothing left: nothing happens
    QCOMPARE(storedState(s.f.db), start);
    // From the search box too, once it has no typing of its own to take back.
    s.f.window.edtPesquisa->setFocus();
    // Keys go to whichever widget holds focus inside the search box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(storedState(s.f.db), start); // the typing went back, not the tasks
    QCOMPARE(s.f.window.edtPesquisa->text(), QString());
    // Ctrl+Y redoes the oldest step taken back, Concluir, first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier); // no redo key of a line edit here
    QCOMPARE(storedState(s.f.db), completed);
    // A new command forgets what was taken back.
    s.run(QStringLiteral("Pausar"));
    // Redo is cleared by the new command.
    QVERIFY(!s.f.window.btRefazer->isEnabled());
}

// Each row gives the command to run on the window, then SQL that a separate process commits
// against the task that command changed.
void TestUndo::stepChangedByAnotherProgramIsRefused_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("otherProgram"); // SQL of the other program's change
    QTest::newRow("Iniciar, then paused elsewhere") << "Pausar" << "UPDATE TAREFAS SET STATUS = 1 WHERE ID = 2";
    // The other program swaps places: ID 2 gets 4 and ID 4 gets 3.
    QTest::newRow("Mover, then another drop between") << "Mover"
                                                       << "UPDATE TAREFAS SET ORDEM = IIF(ID = 2, 4, 3) "
                                                          "WHERE ID IN (2, 4)";
    QTest::newRow("Excluir, then restored elsewhere") << "Excluir"
                                                      << "UPDATE TAREFAS SET USUARIO_ID = 1, CADERNO_ID = 1 "
                                                         "WHERE ID = 2";
}

// After the other program's commit, undo must leave the database as that program left it, tell why
// in a box titled Desfazer and drop the step.
void TestUndo::stepChangedByAnotherProgramIsRefused()
{
    QFETCH(QString, command);
    QFETCH(QString, otherProgram);
    Signed s;
    s.run(command);
    // The other program: Firebird's own isql, a process of its own on the same database.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // FIREBIRD points isql at the engine files beside the test binary.
    env.insert(QStringLiteral("FIREBIRD"), QCoreApplication::applicationDirPath() + QStringLiteral("/firebird"));
    other.setProcessEnvironment(env);
    other.start(QStringLiteral("isql-fb"),
                {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), s.f.db.path()});
    QVERIFY(other.waitForStarted());
    // The statement and COMMIT go in on stdin; closing the channel ends isql's input so it exits.
    other.write((otherProgram + QStringLiteral(";\nCOMMIT;\n")).toUtf8());
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished(30000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
    const QString changed = storedState(s.f.db);
    // For Excluir, B (ID 2, not the last row) must show owner and notebook 1 again, hence ",1,1"
    // then a newline; other commands pass this check as they are.
    QVERIFY(changed.contains(QStringLiteral(",1,1\n")) || command != QLatin1String("Excluir"));

    // Ok is queued for the refusal box.
    MessageBox::setNextAnswer(MessageBox::Ok);
    s.f.window.btDesfazer->trigger();
    QCOMPARE(storedState(s.f.db), changed); // nothing overwritten
    const auto told = MessageBox::shownBoxes().last();
    QCOMPARE(told.caption, QStringLiteral("Desfazer"));
    QVERIFY2(told.text.contains(QStringLiteral("outro programa")), qPrintable(told.text));
    QVERIFY(!s.f.window.btDesfazer->isEnabled()); // the step is gone
    // The refused undo must leave the four places distinct.
    QCOMPARE(s.f.db.scalar(QStringLiteral("SELECT COUNT(DISTINCT ORDEM) FROM TAREFAS")).toInt(), 4);
}

ORBILANE_GUI_TEST_MAIN(TestUndo)
#include "tst_undo.moc"
