// Manual ordering: the statements of a drop, the rows that take a drop, the
// renumbering of the whole table, and a drop that takes effect whole or not at all.
#include "tests/mainwindow/mainwindowfixture.h"
#include "tests/support/guitestmain.h"

#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "storage/taskorder.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/searchbox.h"
#include "storage/apperror.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/ufDataModule.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QWheelEvent>
#include <QTimer>
#include <QScrollBar>
#include <QListView>
#include <QMimeData>

#include <limits>

namespace {

// Tasks of one user with the given ORDEM values, subjects "o<value>".
QList<qint64> addOrdered(TestDatabase &db, int user, const QList<qint64> &orders)
{
    // The returned IDs follow the given values, so ids[i] is the task that was given orders[i].
    QList<qint64> ids;
    for (qint64 order : orders)
        ids << db.addTask({.userId = user, .subject = QStringLiteral("o%1").arg(order), .order = order});
    return ids;
}

qint64 orderOf(TestDatabase &db, qint64 id)
{
    return db.scalar(QStringLiteral("SELECT ORDEM FROM TAREFAS WHERE ID = %1").arg(id)).toLongLong();
}

QList<qint64> allOrders(TestDatabase &db)
{
    // Ordered by ID, so two lists compare task by task: a move changes a task's own entry, not the
    // list's order.
    FbQuery q(db.connection());
    q.setSql(QStringLiteral("SELECT ORDEM FROM TAREFAS ORDER BY ID"));
    q.open();
    QList<qint64> orders;
    for (const Row &r : q.rows())
        orders << r.first().toLongLong();
    return orders;
}

// A drag entering the grid and moving to pos, as the grid receives it:
// whether a drop there would be accepted.
bool dragOver(TfrmMain &w, const QPoint &pos, const QMimeData *data)
{
    QDragEnterEvent enter(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tvMain->viewport(), &enter);
    QDragMoveEvent move(pos, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Ignored before sending, so the move counts as accepted only if the grid accepts it.
    move.ignore();
    QCoreApplication::sendEvent(w.tvMain->viewport(), &move);
    // The leave ends the drag this call began, so each call starts a fresh one.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(w.tvMain->viewport(), &leave);
    // A drop there is possible only if both the entry and the move were accepted.
    return enter.isAccepted() && move.isAccepted();
}

QPoint cellCentre(TfrmMain &w, int row, int column = 1)
{
    // Column 1 by default. The centre of the visual rect lies inside that cell.
    return w.tvMain->visualRect(w.taskModel->index(row, column)).center();
}

// Signs in a new user with `count` tasks "t0", "t1"... listed.
void listLongerThanTheScreen(MainWindowFixture &f, int count)
{
    const int user = f.signInNewUser();
    for (int i = 0; i < count; ++i)
        f.db.addTask({.userId = user, .subject = QStringLiteral("t%1").arg(i)});
    // The refresh lists the tasks added after sign-in.
    f.window.RefreshCadernos();
}

void dropOn(TfrmMain &w, int row)
{
    // The grid's drag data, owned here and freed when the function returns.
    const std::unique_ptr<QMimeData> data(w.tvMain->dragData());
    // The entry comes first, as in a real drag, then the drop on the same cell.
    QDragEnterEvent enter(cellCentre(w, row), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tvMain->viewport(), &enter);
    QDropEvent drop(cellCentre(w, row), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tvMain->viewport(), &drop);
    QCoreApplication::processEvents(); // the move runs once the drag has ended
}

} // namespace

class TestOrdering : public QObject
{
    Q_OBJECT
private slots:
    void statementsAsTheyAreRun_data();
    void statementsAsTheyAreRun();
    void orderValuesMustFit32Bits_data();
    void orderValuesMustFit32Bits();
    void workedExamples_data();
    void workedExamples();
    void onlyOtherRowsOfThisGridTakeTheDrop();
    void hiddenAndOtherUsersTasksInTheRangeMoveAlong();
    void aStatementFailingHalfwayChangesNothing();
    void anOrderBeyond32BitsChangesNothing();
    void anotherProgramsChangeIsAConflictNotADuplicate();
    void valuesChangedSinceTheListWasReadAreReadAgain();
    void keyboardMovesTheFocusedTask_data();
    void keyboardMovesTheFocusedTask();
    void keyboardMoveReadsTheStoredOrder();
    void aDragHeldAtAnEdgeScrollsTheList();
    void theWheelScrollsDuringARealDrag();
};

void TestOrdering::statementsAsTheyAreRun_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("shift");
    QTest::addColumn<int>("base");
    // Up: the task at 9 goes to 5, so the values from 5 to just below 9 move up by one and the
    // task takes 5.
    QTest::newRow("up") << 5 << 9 << 9 << 1 << "UPDATE TAREFAS SET ORDEM = ORDEM + 1 WHERE (ORDEM >= 5) AND (ORDEM < 9)" << 5;
    // Down: the task at 5 goes to 9, so the values above 5 up to 9 move down by one and the task
    // takes 9.
    QTest::newRow("down") << 9 << 5 << 5 << 1 << "UPDATE TAREFAS SET ORDEM = ORDEM - 1 WHERE (ORDEM > 5) AND (ORDEM <= 9)" << 9;
    // Three rows, 5 to 7, dropped on 20: the values above 7 up to 20 move down by 3, and the block
    // starts at 20 - 3 + 1 = 18, filling 18, 19 and 20.
    QTest::newRow("three rows down") << 20 << 5 << 7 << 3
                                     << "UPDATE TAREFAS SET ORDEM = ORDEM - 3 WHERE (ORDEM > 7) AND (ORDEM <= 20)" << 18;
    // Negative values take the same path as up: the range runs from -7 to just below -2.
    QTest::newRow("negative values") << -7 << -2 << -2 << 1
                                     << "UPDATE TAREFAS SET ORDEM = ORDEM + 1 WHERE (ORDEM >= -7) AND (ORDEM < -2)" << -7;
}

void TestOrdering::statementsAsTheyAreRun()
{
    QFETCH(int, target);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, count);
    QFETCH(QString, shift);
    QFETCH(int, base);
    QCOMPARE(taskorder::shiftStatement(target, first, last, count), shift);
    QCOMPARE(taskorder::placeBase(target, first, count), base);
    // The place statement sets one task's value by its ID. The ID here needs more than 32 bits and
    // is written out whole.
    QCOMPARE(taskorder::placeStatement(base, 1234567890123), QStringLiteral("UPDATE TAREFAS SET ORDEM = %1 WHERE ID = 1234567890123").arg(base));
}

void TestOrdering::orderValuesMustFit32Bits_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fits");
    // An order value must fit a signed 32-bit integer: both ends are accepted, one step past
    // either is refused, and so is an empty value.
    QTest::newRow("largest") << QVariant(qint64(std::numeric_limits<qint32>::max())) << true;
    QTest::newRow("smallest") << QVariant(qint64(std::numeric_limits<qint32>::min())) << true;
    QTest::newRow("one too large") << QVariant(qint64(std::numeric_limits<qint32>::max()) + 1) << false;
    QTest::newRow("one too small") << QVariant(qint64(std::numeric_limits<qint32>::min()) - 1) << false;
    QTest::newRow("empty") << QVariant() << false;
}

void TestOrdering::orderValuesMustFit32Bits()
{
    QFETCH(QVariant, value);
    QFETCH(bool, fits);
    try {
        // A value that fits comes back unchanged. One that does not throws AppError, whose message
        // is printed if a value that fits was refused.
        QCOMPARE(qint64(taskorder::orderValue(value)), value.toLongLong());
        QVERIFY(fits);
    } catch (const AppError &e) {
        QVERIFY2(!fits, qPrintable(e.message()));
    }
}

void TestOrdering::workedExamples_data()
{
    QTest::addColumn<int>("dragged"); // rows of the list 3, 5, 8, 9, 12
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QList<qint64>>("stored"); // the five tasks' new values, in their old order
    // 9 dropped on 5 moves up: 5 and 8 shift to 6 and 9, and the task takes 5, so the stored
    // values are 3, 6, 9, 5, 12.
    QTest::newRow("9 onto 5") << 3 << 1 << QStringList{"o3", "o9", "o5", "o8", "o12"} << QList<qint64>{3, 6, 9, 5, 12};
    // 5 dropped on 9 moves down: 8 and 9 shift to 7 and 8, and the task takes 9.
    QTest::newRow("5 onto 9") << 1 << 3 << QStringList{"o3", "o8", "o9", "o5", "o12"} << QList<qint64>{3, 9, 7, 8, 12};
    // 8 dropped on 5: only 5 shifts, to 6, and the task takes 5. 8 dropped on 9: only 9 shifts, to
    // 8, and the task takes 9.
    QTest::newRow("onto the row above: swapped") << 2 << 1 << QStringList{"o3", "o8", "o5", "o9", "o12"} << QList<qint64>{3, 6, 5, 9, 12};
    QTest::newRow("onto the row below: swapped") << 2 << 3 << QStringList{"o3", "o5", "o9", "o8", "o12"} << QList<qint64>{3, 5, 9, 8, 12};
    // 3 dropped on 12: every other value drops by one, and the first task takes 12.
    QTest::newRow("first onto last") << 0 << 4 << QStringList{"o5", "o8", "o9", "o12", "o3"} << QList<qint64>{12, 4, 7, 8, 11};
    // 12 dropped on 3: every other value rises by one, and the last task takes 3.
    QTest::newRow("last onto first") << 4 << 0 << QStringList{"o12", "o3", "o5", "o8", "o9"} << QList<qint64>{4, 6, 9, 10, 3};
}

void TestOrdering::workedExamples()
{
    QFETCH(int, dragged);
    QFETCH(int, target);
    QFETCH(QStringList, listed);
    QFETCH(QList<qint64>, stored);
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const QList<qint64> ids = addOrdered(f.db, user, {3, 5, 8, 9, 12});
    f.window.RefreshCadernos();
    // The focused row is the one dragged.
    f.window.FDQryTarefas->setCurrentRow(dragged);

    dropOn(f.window, target);
    QCOMPARE(f.listedSubjects(), listed);
    QList<qint64> values;
    for (qint64 id : ids)
        values << orderOf(f.db, id);
    QCOMPARE(values, stored);
    // The list stands on its first row, not on the moved task.
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 0);
    QCOMPARE(f.window.tvMain->currentIndex().row(), 0);
}

void TestOrdering::onlyOtherRowsOfThisGridTakeTheDrop()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    addOrdered(f.db, user, {1, 2, 3});
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(1);
    const std::unique_ptr<QMimeData> own(f.window.tvMain->dragData());

    // Row 0 and another column of row 2 both take the drop.
    QVERIFY(dragOver(f.window, cellCentre(f.window, 0), own.get()));
    QVERIFY(dragOver(f.window, cellCentre(f.window, 2, TaskModel::dbcFlagStatus), own.get()));
    QVERIFY(!dragOver(f.window, cellCentre(f.window, 1), own.get())); // the dragged row itself
    // A point three row heights below the top of the last row: inside the viewport, as checked
    // next, but past every row.
    const QPoint belowRows(20, f.window.tvMain->rowViewportPosition(2) + 3 * f.window.tvMain->rowHeight(2));
    // Checked so that a refusal there comes from the empty space and not from a point outside the
    // view.
    QVERIFY(belowRows.y() < f.window.tvMain->viewport()->height());
    QVERIFY(!dragOver(f.window, belowRows, own.get()));

    // Text or files from elsewhere, and the rows of another window, are not ours.
    QMimeData text;
    text.setText(QStringLiteral("o1"));
    QVERIFY(!dragOver(f.window, cellCentre(f.window, 0), &text));
    TaskGridView otherGrid;
    // Drag data from a second grid of the same kind is refused as well.
    const std::unique_ptr<QMimeData> foreign(otherGrid.dragData());
    QVERIFY(!dragOver(f.window, cellCentre(f.window, 0), foreign.get()));

    // No other control of the window takes a task.
    for (QWidget *w : {f.window.gdCadernos->viewport(), static_cast<QWidget *>(f.window.edtPesquisa)}) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        // Ignored first and sent only to widgets that accept drops, so a widget that takes no
        // drops leaves the event refused.
        enter.ignore();
        if (w->acceptDrops())
            QCoreApplication::sendEvent(w, &enter);
        QVERIFY2(!enter.isAccepted(), w->metaObject()->className());
    }
}

void TestOrdering::hiddenAndOtherUsersTasksInTheRangeMoveAlong()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    const int other = f.db.addUser(QStringLiteral("Bia"), QStringLiteral("bia"), QStringLiteral("x"));
    // Values 10 to 15 in sequence. Only "alvo", "alvo movido" and "alvo depois" pass the state
    // buttons and the search set below.
    const qint64 a = f.db.addTask({.userId = user, .subject = QStringLiteral("alvo"), .order = 10});
    const qint64 hiddenByState = f.db.addTask({.userId = user, .subject = QStringLiteral("alvo feito"), .status = 3, .order = 11});
    const qint64 hiddenBySearch = f.db.addTask({.userId = user, .subject = QStringLiteral("outra"), .order = 12});
    const qint64 someoneElses = f.db.addTask({.userId = other, .subject = QStringLiteral("alvo dela"), .order = 13});
    const qint64 b = f.db.addTask({.userId = user, .subject = QStringLiteral("alvo movido"), .order = 14});
    const qint64 after = f.db.addTask({.userId = user, .subject = QStringLiteral("alvo depois"), .order = 15});
    f.window.btAndamento->setChecked(true);
    f.window.btConcluido->setChecked(false);
    f.window.edtPesquisa->setText(QStringLiteral("alvo"));
    f.window.edtPesquisaPropertiesButtonClick();
    QCOMPARE(f.listedSubjects(), (QStringList{"alvo", "alvo movido", "alvo depois"}));
    f.window.FDQryTarefas->setCurrentRow(1);

    // "alvo movido" at 14 dropped on "alvo" at 10 moves up. Every task from 10 to 13 rises by one
    // whatever its user, state or match, and the moved task takes 10.
    f.window.tvMainDragDrop(a);
    QCOMPARE(orderOf(f.db, b), 10);
    QCOMPARE(orderOf(f.db, a), 11);
    QCOMPARE(orderOf(f.db, hiddenByState), 12);
    QCOMPARE(orderOf(f.db, hiddenBySearch), 13);
    QCOMPARE(orderOf(f.db, someoneElses), 14);
    QCOMPARE(orderOf(f.db, after), 15);
    QCOMPARE(f.listedSubjects(), (QStringList{"alvo movido", "alvo", "alvo depois"}));
}

void TestOrdering::aStatementFailingHalfwayChangesNothing()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    const QList<qint64> ids = addOrdered(f.db, user, {3, 5, 8, 9, 12});
    // The dragged task refuses its new place, after the shift has run.
    f.db.exec(QStringLiteral("CREATE EXCEPTION E_RECUSA 'recusada'"));
    // The trigger fires only on the dragged task's own place statement, after the shift has
    // already changed other rows.
    f.db.exec(QStringLiteral("CREATE TRIGGER T_RECUSA FOR TAREFAS BEFORE UPDATE AS BEGIN "
                             "IF (NEW.ID = %1 AND NEW.ORDEM <> OLD.ORDEM) THEN EXCEPTION E_RECUSA; END").arg(ids[3]));
    f.window.RefreshCadernos();
    // Row 3 is "o9", dropped on "o5".
    f.window.FDQryTarefas->setCurrentRow(3);
    const QList<qint64> before = allOrders(f.db);

    try {
        // The shift for 9 onto 5 runs first. When the place statement fails, the values below show
        // the whole drop undone.
        f.window.tvMainDragDrop(ids[1]);
        QFAIL("the refused drop went through");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("recusada")), qPrintable(e.message()));
    }
    QCOMPARE(allOrders(f.db), before);
    QCOMPARE(f.listedSubjects(), (QStringList{"o3", "o5", "o8", "o9", "o12"}));
}

void TestOrdering::anOrderBeyond32BitsChangesNothing()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    const qint64 low = f.db.addTask({.userId = user, .subject = QStringLiteral("a"), .order = 5});
    f.db.addTask({.userId = user, .subject = QStringLiteral("b"), .order = 6});
    // 1 << 32 is 4294967296, beyond any signed 32-bit value.
    f.db.addTask({.userId = user, .subject = QStringLiteral("c"), .order = qint64(1) << 32});
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(2);
    const QList<qint64> before = allOrders(f.db);
    try {
        f.window.tvMainDragDrop(low);
        QFAIL("a value beyond 32 bits was moved");
    } catch (const AppError &e) {
        // The message names the value that does not fit.
        QVERIFY2(e.message().contains(QStringLiteral("4294967296")), qPrintable(e.message()));
    }
    QCOMPARE(allOrders(f.db), before);
}

void TestOrdering::anotherProgramsChangeIsAConflictNotADuplicate()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    const QList<qint64> ids = addOrdered(f.db, user, {3, 5, 8, 9, 12});
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(3);
    // A one-second lock wait keeps the conflict from holding up the test for long.
    DM->FDConn.settings().lockTimeoutSeconds = 1;

    // Another program is moving the task with 8 and has not committed yet.
    FbConnection other;
    other.settings().database = f.db.path();
    // The other connection updates inside its own transaction, left open so that its row stays
    // locked.
    FbTransaction holding(other);
    FbQuery hold(other);
    hold.setTransaction(&holding);
    // ids[2] is "o8" at 8, inside the range that a drop of 9 onto 5 shifts.
    hold.setSql(QStringLiteral("UPDATE TAREFAS SET ORDEM = 100 WHERE ID = %1").arg(ids[2]));
    hold.execSql();

    try {
        f.window.tvMainDragDrop(ids[1]);
        QFAIL("the drop went through a row another program holds");
    } catch (const AppError &e) {
        // The Portuguese sentence alone: the engine's English lock details go to the log.
        QCOMPARE(e.message(), QStringLiteral("Os dados estão sendo alterados por outro usuário neste momento. "
                                             "Aguarde um instante e tente novamente."));
    }
    // The list was read again, on what was committed then.
    QCOMPARE(f.listedSubjects(), (QStringList{"o3", "o5", "o8", "o9", "o12"}));
    // After the conflict the list is read again, and the focus returns to its first row.
    QCOMPARE(f.window.FDQryTarefas->currentRow(), 0);
    holding.commit();
    // Committing the other program's change afterwards shows the drop changed nothing: only "o8"
    // moved, to 100.
    QCOMPARE(allOrders(f.db), (QList<qint64>{3, 5, 100, 9, 12}));
}

void TestOrdering::valuesChangedSinceTheListWasReadAreReadAgain()
{
    MainWindowFixture f;
    const int user = f.signInNewUser();
    const QList<qint64> ids = addOrdered(f.db, user, {3, 5, 8, 9, 12});
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(3); // "o9"
    // Meanwhile another program moved "o9" to the top (value 1).
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET ORDEM = 1 WHERE ID = %1").arg(ids[3]));

    // With "o9" stored at 1, a drop on "o8" at 8 moves down: 3, 5 and 8 drop to 2, 4 and 7 and
    // "o9" takes 8. The list keeps its order and no two values clash.
    f.window.tvMainDragDrop(ids[2]); // onto "o8": from its stored place it now moves down
    const QList<qint64> after = allOrders(f.db);
    // A set of the same size as the list means no value appears twice.
    QCOMPARE(QSet<qint64>(after.begin(), after.end()).size(), after.size());
    QCOMPARE(f.listedSubjects(), (QStringList{"o3", "o5", "o8", "o9", "o12"}));
}

void TestOrdering::keyboardMovesTheFocusedTask_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("listed");
    // Ctrl+Shift with an arrow swaps the focused task with its neighbour, and Home or End take it
    // to the top or bottom. At either end the list stays as it is.
    QTest::newRow("down") << 1 << int(Qt::Key_Down) << QStringList{"o3", "o8", "o5", "o9", "o12"};
    QTest::newRow("up") << 3 << int(Qt::Key_Up) << QStringList{"o3", "o5", "o9", "o8", "o12"};
    QTest::newRow("to the top") << 3 << int(Qt::Key_Home) << QStringList{"o9", "o3", "o5", "o8", "o12"};
    QTest::newRow("to the bottom") << 0 << int(Qt::Key_End) << QStringList{"o5", "o8", "o9", "o12", "o3"};
    QTest::newRow("up at the top") << 0 << int(Qt::Key_Up) << QStringList{"o3", "o5", "o8", "o9", "o12"};
    QTest::newRow("down at the bottom") << 4 << int(Qt::Key_Down) << QStringList{"o3", "o5", "o8", "o9", "o12"};
}

void TestOrdering::keyboardMovesTheFocusedTask()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(QStringList, listed);
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    addOrdered(f.db, user, {3, 5, 8, 9, 12});
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(from);
    const QString moved = f.listedSubjects().at(from);
    f.window.tvMain->setFocus();
    QTest::keyClick(f.window.tvMain, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.listedSubjects(), listed);
    // The focus stays on the moved task, and the list is what is stored.
    QCOMPARE(f.window.FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString(), moved);
    // The view's current row is the moved task's new row.
    QCOMPARE(f.window.tvMain->currentIndex().row(), listed.indexOf(moved));
    f.window.RefreshCadernos(); // read again from the database
    QCOMPARE(f.listedSubjects(), listed);
    const QList<qint64> after = allOrders(f.db);
    QCOMPARE(QSet<qint64>(after.begin(), after.end()).size(), after.size());
    // The undo button is enabled only when the task really moved; at either end nothing is
    // recorded.
    QCOMPARE(f.window.btDesfazer->isEnabled(), listed.indexOf(moved) != from); // an undo step, as a drop
}

void TestOrdering::keyboardMoveReadsTheStoredOrder()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    const int user = f.signInNewUser();
    const QList<qint64> ids = addOrdered(f.db, user, {3, 5, 8, 9, 12});
    f.window.RefreshCadernos();
    f.window.FDQryTarefas->setCurrentRow(3); // "o9"
    // Meanwhile another program moved "o9" to the top (value 1).
    f.db.exec(QStringLiteral("UPDATE TAREFAS SET ORDEM = 1 WHERE ID = %1").arg(ids[3]));
    f.window.tvMain->setFocus();
    // Up from "o9", listed fourth, would place it at the value of "o8" above it.
    QTest::keyClick(f.window.tvMain, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    // "o8", listed above it, is below it in the stored order: up would be a move
    // down. Nothing moves; the person is told and sees the stored order.
    QCOMPARE(orderOf(f.db, ids[3]), 1);
    QCOMPARE(MessageBox::shownBoxes().last().text,
             QStringLiteral("A ordem das tarefas foi alterada em outro programa; a lista mostra agora a ordem gravada e "
                            "a tarefa \"o9\" não foi movida."));
    // After the message the list is read again in stored order, with "o9" (stored at 1) at the top
    // and still focused, and no undo step is recorded.
    QCOMPARE(f.listedSubjects(), (QStringList{"o9", "o3", "o5", "o8", "o12"}));
    QCOMPARE(f.window.FDQryTarefas->value(QStringLiteral("ASSUNTO")).toString(), QStringLiteral("o9"));
    QVERIFY(!f.window.btDesfazer->isEnabled());

    // From the order as it is now, the same key moves it.
    QTest::keyClick(f.window.tvMain, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    // Down from the top now places it below "o3": 3 drops to 2 and "o9" takes 3.
    QCOMPARE(f.listedSubjects(), (QStringList{"o3", "o9", "o5", "o8", "o12"}));
    const QList<qint64> after = allOrders(f.db);
    QCOMPARE(QSet<qint64>(after.begin(), after.end()).size(), after.size());
}

void TestOrdering::aDragHeldAtAnEdgeScrollsTheList()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    // 300 tasks, so the list is far taller than its viewport.
    listLongerThanTheScreen(f, 300);
    QScrollBar *bar = f.window.tvMain->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    const std::unique_ptr<QMimeData> own(f.window.tvMain->dragData());
    QWidget *viewport = f.window.tvMain->viewport();
    auto moveTo = [&](const QPoint &pos) {
        QDragMoveEvent move(pos, Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    };
    // 4 pixels above the bottom edge of the viewport.
    const QPoint bottom(viewport->width() / 2, viewport->height() - 4);
    QDragEnterEvent enter(bottom, Qt::MoveAction, own.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    moveTo(bottom);

    // Held still at the bottom edge: the rows move, faster the longer it is held,
    // and the drop line follows the row under the cursor.
    QTRY_VERIFY(bar->value() > 0);
    // Reaching 100 within 8 seconds shows the scroll keeps going while the drag is held.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 100, 8000);
    // The drop line marks the row now under the cursor, not the one that was there when the scroll
    // began.
    QCOMPARE(f.window.tvMain->dropTargetRow(), f.window.tvMain->rowAt(bottom.y()));
    // Away from the edge it stops.
    moveTo(QPoint(viewport->width() / 2, viewport->height() / 2));
    const int stopped = bar->value();
    QTest::qWait(200);
    // Over the middle the bar keeps its value through 200 ms.
    QCOMPARE(bar->value(), stopped);
    // At the top edge it goes back up.
    moveTo(QPoint(viewport->width() / 2, 3));
    QTRY_VERIFY(bar->value() < stopped);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(viewport, &leave);
    // Once the drag has left, the bar stays still.
    const int left = bar->value();
    QTest::qWait(200);
    QCOMPARE(bar->value(), left);
}

void TestOrdering::theWheelScrollsDuringARealDrag()
{
    MainWindowFixture f;
    QVERIFY(f.showWindow());
    listLongerThanTheScreen(f, 100);
    QScrollBar *bar = f.window.tvMain->verticalScrollBar();
    QWidget *viewport = f.window.tvMain->viewport();
    const QPoint start = cellCentre(f.window, 1);
    const QPoint over(viewport->width() / 2, viewport->height() / 2);

    int during = -1;
    int dropRowDuring = -2;
    bool dragging = false;
    // The drag runs its own loop, so this timer is what acts while it lasts. Finding a QDrag child
    // confirms a drag was under way when the timer fired.
    QTimer::singleShot(300, viewport, [&] {
        dragging = f.window.tvMain->findChild<QDrag *>() != nullptr;
        // A turn of the wheel towards the person: the list moves down.
        QWheelEvent wheel(over, viewport->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::LeftButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        during = bar->value();
        dropRowDuring = f.window.tvMain->dropTargetRow();
        QTest::keyClick(f.window.tvMain, Qt::Key_Escape); // ends the drag without a drop
    });
    f.window.FDQryTarefas->setCurrentRow(1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, start + QPoint(0, 2));
    // The 40-pixel move passes the start distance and begins the drag from row 1.
    QTest::mouseMove(viewport, start + QPoint(0, 40)); // starts the drag, which runs until Escape
    QTRY_VERIFY(during >= 0);
    QVERIFY(dragging);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, start + QPoint(0, 40));
    // One notch, starting from 0, moves the bar by the system's wheel scroll lines.
    QCOMPARE(during, QApplication::wheelScrollLines());
    // The drop line follows the row under the cursor after the scroll.
    QCOMPARE(dropRowDuring, f.window.tvMain->rowAt(over.y()));
    QCOMPARE(f.listedSubjects().first(), QStringLiteral("t0")); // no drop happened

    // Out of a drag, the focused row is always in sight.
    f.window.tvMain->setFocus();
    // Ctrl+End takes the focus to the last row, and the list scrolls fully down to show it;
    // Ctrl+Home goes back to the top.
    QTest::keyClick(f.window.tvMain, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(f.window.tvMain, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
}

ORBILANE_GUI_TEST_MAIN(TestOrdering)
#include "tst_ordering.moc"
