// The main window's commands that change tasks, on a large database
// (100,000 tasks over 10 users; the measured user lists 10,000 of them,
// every tenth place of the table), each against a baseline measured just
// before it in the same run:
//   * a drop across a range of 1,000 rows of the table: the statements as
//     the program runs them (the places read again, the shift and the
//     placing, in one transaction) against the same two statements run alone
//     through FbQuery, each committing on its own, as from the list's values;
//   * the whole drop, from the release over the grid to the reopened list
//     painted, against the plain rebuild of the same list (FillListViewGroups
//     and the painting that follows);
//   * a state command ("Pausar", then "Iniciar", on a task in the middle of
//     the list, the focus kept) against the same plain rebuild.
// Each timed drop is undone, untimed, by the inverse statements, so that
// every drop moves the same rows. Prints the engine's plan for the shift,
// "drop statements: X ms = Y frames", "ratio drop statements/alone",
// "ratio drop/rebuild" and "ratio state command/rebuild" (medians over paired
// runs). A wrong result makes it exit non-zero; timings are only reported.
//
// ORBILANE_BENCH_SMOKE=1: 2,000 tasks, a few iterations.

#include "mainwindow/taskgridview.h"
#include "mainwindow/taskmodel.h"
#include "storage/taskorder.h"
#include "mainwindow/uMain.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/dataset.h"
#include "storage/fbclient.h"
#include "storage/fbquery.h"
#include "storage/win1252.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include "bench/benchdatabase.h"
#include "bench/benchsupport.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTextDocument>
#include <QtTest/QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Firebird;

namespace {

using namespace bench;

struct Fixture
{
    TestDatabase *db = nullptr;
    TfrmMain *window = nullptr;
    PaintCounter *paints = nullptr;
    int user = 0;
    int rows = 0;          // the measured user's list
    int iterations = 0;
    qint64 target = 0;     // the drop: `dragged` onto `target`, 100 rows of the list above it
    qint64 dragged = 0;
    qint64 targetOrder = 0, draggedOrder = 0;
    qint64 rangeRows = 0;  // rows of the table the shift moves
    int forcedRepaints = 0;
    bool failed = false;
};

Fixture g;
std::map<std::string, std::vector<double>> g_samples;

void fail(const QString &what)
{
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    g.failed = true;
}

void record(benchmark::State &state, const std::string &name, double ms)
{
    g_samples[name].push_back(ms);
    state.SetIterationTime(ms / 1000.0);
}

qint64 count(const QString &sql)
{
    FbQuery q(g.db->connection());
    q.setSql(sql);
    q.open();
    return q.rows().first().first().toLongLong();
}

void exec(const QString &sql)
{
    FbQuery q(g.db->connection());
    q.setSql(sql);
    q.execSql();
}

void settleAndPaint(std::initializer_list<QWidget *> mustPaint)
{
    g.forcedRepaints += g.paints->settle(mustPaint);
}

void paintList()
{
    settleAndPaint({g.window->tvMain->viewport(), g.window->reTarefa->viewport()});
}

// The plain rebuild of the measured user's list, painted.
double rebuild()
{
    Stopwatch t;
    g.window->FillListViewGroups(g.user, 0);
    g.window->waitForBackgroundChecks(); // the whole list
    paintList();
    return t.ms();
}

// The drop's effect undone: the dragged task back at its place, the rows
// between moved back by one (the statements of the opposite drop).
void undoDrop()
{
    exec(taskorder::shiftStatement(qint32(g.draggedOrder), qint32(g.targetOrder), qint32(g.targetOrder), 1));
    exec(taskorder::placeStatement(qint32(g.draggedOrder), g.dragged));
}

void checkDropped()
{
    const qint64 draggedNow = count(QStringLiteral("SELECT ORDEM FROM TAREFAS WHERE ID = %1").arg(g.dragged));
    const qint64 targetNow = count(QStringLiteral("SELECT ORDEM FROM TAREFAS WHERE ID = %1").arg(g.target));
    if (draggedNow != g.targetOrder || targetNow != g.targetOrder + 1)
        fail(QStringLiteral("after the drop the dragged task holds %1 and the target %2, expected %3 and %4")
                 .arg(draggedNow).arg(targetNow).arg(g.targetOrder).arg(g.targetOrder + 1));
}

QString planOf(const QString &sql)
{
    return bench::planOf(g.db->connection(), sql);
}

// ---- Benchmarks -------------------------------------------------------------

void BM_DropStatements(benchmark::State &state)
{
    const QList<qint64> dragged{g.dragged};
    for (auto _ : state) {
        {
            // As the list read the places: the two statements, each on its own.
            Stopwatch t;
            FbQuery shift(g.db->connection());
            shift.setSql(taskorder::shiftStatement(qint32(g.targetOrder), qint32(g.draggedOrder),
                                                   qint32(g.draggedOrder), 1));
            shift.execSql();
            FbQuery place(g.db->connection());
            place.setSql(taskorder::placeStatement(qint32(g.targetOrder), g.dragged));
            place.execSql();
            g_samples["drop statements alone"].push_back(t.ms());
            if (shift.rowsAffected() != g.rangeRows)
                fail(QStringLiteral("the shift moved %1 rows, expected %2").arg(shift.rowsAffected()).arg(g.rangeRows));
            checkDropped();
            undoDrop();
        }
        Stopwatch t;
        taskorder::moveTasks(g.db->connection(), dragged, g.target);
        record(state, "drop statements", t.ms());
        checkDropped();
        undoDrop();
    }
}

// Drops the dragged task's row on the target's row, as a release over the grid.
void BM_WholeDrop(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    for (auto _ : state) {
        g_samples["rebuild (drop)"].push_back(rebuild());

        // Untimed: the dragged row focused, the target row in sight.
        w.FDQryTarefas->locate(QStringLiteral("ID"), g.dragged);
        const int draggedRow = w.FDQryTarefas->currentRow();
        int targetRow = -1;
        for (int r = 0; r < w.FDQryTarefas->rowCount() && targetRow < 0; ++r)
            if (w.FDQryTarefas->value(r, QStringLiteral("ID")).toLongLong() == g.target)
                targetRow = r;
        w.tvMain->scrollTo(w.taskModel->index(targetRow, TaskModel::dbcSubject), QAbstractItemView::PositionAtCenter);
        paintList();
        const QPoint at = w.tvMain->visualRect(w.taskModel->index(targetRow, TaskModel::dbcSubject)).center();
        const std::unique_ptr<QMimeData> data(w.tvMain->dragData());
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.tvMain->viewport(), &enter);
        if (!enter.isAccepted() || draggedRow < 0)
            fail(QStringLiteral("the grid did not take the drag"));

        Stopwatch t;
        QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.tvMain->viewport(), &drop);
        QCoreApplication::processEvents(); // the move, once the drag is over
        w.waitForBackgroundChecks();        // and checked against what is stored, as the rebuild reads it
        paintList();
        record(state, "drop", t.ms());

        checkDropped();
        if (w.FDQryTarefas->currentRow() != 0 || w.FDQryTarefas->rowCount() != g.rows)
            fail(QStringLiteral("after the drop the list shows %1 rows on row %2")
                     .arg(w.FDQryTarefas->rowCount()).arg(w.FDQryTarefas->currentRow()));
        undoDrop();
    }
}

void BM_StateCommand(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    const int row = g.rows / 2;
    bool pause = true;
    for (auto _ : state) {
        g_samples["rebuild (state)"].push_back(rebuild());
        w.FDQryTarefas->setCurrentRow(row);
        const qint64 task = w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong();
        paintList();

        Stopwatch t;
        if (pause)
            w.btPausarClick();
        else
            w.btIniciarClick();
        w.waitForBackgroundChecks(); // checked against what is stored, as the rebuild reads it
        paintList();
        record(state, "state command", t.ms());

        if (w.FDQryTarefas->value(QStringLiteral("ID")).toLongLong() != task
            || w.FDQryTarefas->value(QStringLiteral("STATUS")).toInt() != (pause ? 2 : 1))
            fail(QStringLiteral("the state command lost the focus or its state"));
        pause = !pause;
    }
}

void printSummary()
{
    auto has = [](const char *name) { return !g_samples[name].empty(); };
    std::printf("\nMedians of this run (ms; min in brackets):\n");
    for (const char *name : {"drop statements", "drop statements alone", "drop", "rebuild (drop)", "state command",
                             "rebuild (state)"}) {
        if (has(name))
            std::printf("  %-22s %9.2f  [%9.2f]  n=%zu\n", name, median(g_samples[name]), minimum(g_samples[name]),
                        g_samples[name].size());
    }
    if (has("drop statements")) {
        const double ms = median(g_samples["drop statements"]);
        std::printf("drop statements: %.2f ms = %.2f frames of 16.7 ms (target < 1 frame; %lld rows shifted)\n", ms,
                    ms / (1000.0 / 60.0), g.rangeRows);
        std::printf("ratio drop statements/alone: %.2f (target <= 1.5; median of %zu paired runs)\n",
                    pairedRatio(g_samples["drop statements"], g_samples["drop statements alone"]),
                    g_samples["drop statements"].size());
    }
    if (has("drop"))
        std::printf("ratio drop/rebuild: %.2f (target <= 1.2; median of %zu paired runs, %d rows listed)\n",
                    pairedRatio(g_samples["drop"], g_samples["rebuild (drop)"]), g_samples["drop"].size(), g.rows);
    if (has("state command"))
        std::printf("ratio state command/rebuild: %.2f (target <= 1.5; median of %zu paired runs, %d rows listed)\n",
                    pairedRatio(g_samples["state command"], g_samples["rebuild (state)"]),
                    g_samples["state command"].size(), g.rows);
    std::printf("steps the events alone had not painted (repainted by hand): %d\n", g.forcedRepaints);
}

void setUp(TestDatabase &db, int tasks, int users)
{
    std::vector<int> ids;
    for (int i = 0; i < users; ++i)
        ids.push_back(TestDatabase::addUser(db.connection(), QStringLiteral("Pessoa %1").arg(i + 1),
                                            QStringLiteral("pessoa%1").arg(i + 1), QStringLiteral("senha")));
    Population p;
    p.firstUser = ids.front();
    p.users = users;
    p.tasks = tasks;
    p.measuredIndex = 0;
    Stopwatch t;
    populate(db.connection(), p, TestDatabase::compressed(sampleRtf()));
    g.user = ids.front();
    std::printf("database: %d tasks over %d users, filled in %.1f s\n", tasks, users, t.ms() / 1000);
}

int runBenchmarks(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    applyAppStyle(app);
    const bool smoke = smokeMode();
    g.iterations = smoke ? 3 : 30;
    if (!bench::initialize(argc, argv))
        return 1;
    try {
        TestDatabase db;
        DialogAnswersScope answers;
        g.db = &db;
        setUp(db, smoke ? 2000 : 100000, 10);

        TfrmMain window;
        g.window = &window;
        PaintCounter paints;
        g.paints = &paints;
        for (QWidget *w : {window.tvMain->viewport(), window.reTarefa->viewport()})
            w->installEventFilter(&paints);
        window.resize(1280, 800);
        window.show();
        window.TimerLogin.stop(); // no sign-in dialog: the user is set below
        if (!QTest::qWaitForWindowExposed(&window))
            fail(QStringLiteral("the main window was never exposed"));
        for (QAction *toggle : {window.btAndamento, window.btConcluido, window.btArquivados})
            toggle->setChecked(true);
        CurrentUserId = g.user;
        window.OpenCadernos();
        window.waitForBackgroundChecks(); // the whole list
        paintList();
        g.rows = window.FDQryTarefas->rowCount();

        // 100 rows of the list apart: the measured user holds every tenth place.
        const int targetRow = std::min(50, g.rows / 4), draggedRow = targetRow + 100;
        g.target = window.FDQryTarefas->value(targetRow, QStringLiteral("ID")).toLongLong();
        g.dragged = window.FDQryTarefas->value(draggedRow, QStringLiteral("ID")).toLongLong();
        g.targetOrder = window.FDQryTarefas->value(targetRow, QStringLiteral("ORDEM")).toLongLong();
        g.draggedOrder = window.FDQryTarefas->value(draggedRow, QStringLiteral("ORDEM")).toLongLong();
        g.rangeRows = count(QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE ORDEM >= %1 AND ORDEM < %2")
                                .arg(g.targetOrder).arg(g.draggedOrder));
        const QString shift = taskorder::shiftStatement(qint32(g.targetOrder), qint32(g.draggedOrder),
                                                        qint32(g.draggedOrder), 1);
        std::printf("list: %d rows; drop of row %d onto row %d: %lld rows of the table shifted\n", g.rows,
                    draggedRow, targetRow, g.rangeRows);
        std::printf("shift: %s\nplan: %s\n", qPrintable(shift), qPrintable(planOf(shift)));

        addManual("commands/drop_statements", BM_DropStatements, g.iterations);
        addManual("commands/whole_drop", BM_WholeDrop, g.iterations);
        addManual("commands/state_command", BM_StateCommand, g.iterations);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        printSummary();
    } catch (const AppError &e) {
        fail(e.message());
    }
    return g.failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
