// The main window's task list on a large database, against the data layer
// alone fetching the same rows in the same run:
//   * 100,000 tasks over 10 users, each with the same compressed RTF
//     description; the measured user owns 10,000 of them;
//   * baseline: FbQuery running the statement FillListViewGroups builds;
//   * full rebuild: FillListViewGroups plus the events and painting that follow;
//   * focusing another task: the reading pane filled and painted again;
//   * the notebook pane of a user with 500 notebooks: its query alone and
//     RefreshCadernos (which rebuilds that user's task list too);
//   * the floor under the baseline: a bare fetch, the same statement run
//     straight on the engine's interfaces with rows left in its message
//     buffer, against FbQuery for the task list and the notebook query;
//   * growth: the rebuild for users with 1,000, 10,000 and 100,000 tasks
//     listed, against the bare fetch of the same rows.
// Prints "ratio full/baseline" and "ratio wrapper/bare fetch" (medians over
// runs each paired with the baseline run just before it), the growth table
// and the other figures as medians of this run. Wrong results (row counts,
// an empty reading pane) make it exit non-zero; timings are only reported.
//
// ORBILANE_BENCH_SMOKE=1: 2,000 tasks, 50 notebooks, growth users of 20 and
// 2,000 tasks, a few iterations.
//
// Two more modes serve scripts/bench-startup.sh:
//   --fill-database PATH TASKS  adds one user (login and password "bench")
//                               with TASKS tasks to the database at PATH;
//   --minimal-window PATH       opens the database at PATH, shows an empty
//                               window and prints "startup_ms X" at its first
//                               expose, counted from process start.

#include "mainwindow/taskgridview.h"
#include "mainwindow/uMain.h"
#include "platform/instance/processclock.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/cripto.h"
#include "storage/dataset.h"
#include "storage/fbclient.h"
#include "storage/fbconnection.h"
#include "storage/fbquery.h"
#include "storage/sqlparams.h"
#include "storage/win1252.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include "bench/benchdatabase.h"
#include "bench/benchsupport.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

using namespace Firebird;

namespace {

using namespace bench;

// ---- The floor: the engine's own fetch ------------------------------------

// What one bare run holds, released in reverse order whatever way it ends.
struct BareHandles
{
    ThrowStatusWrapper status{fbclient::master()->getStatus()};
    ITransaction *transaction = nullptr;
    IStatement *statement = nullptr;
    IMessageMetadata *inMeta = nullptr;
    IMessageMetadata *outMeta = nullptr;
    IResultSet *cursor = nullptr;

    ~BareHandles()
    {
        if (cursor)
            cursor->release();
        if (outMeta)
            outMeta->release();
        if (inMeta)
            inMeta->release();
        if (statement)
            statement->release();
        if (transaction) {
            CheckStatusWrapper quiet(fbclient::master()->getStatus());
            transaction->rollback(&quiet);
            quiet.dispose();
        }
        status.dispose();
    }
};

// A SELECT as FbQuery runs it (prepared each time, in a read-only read
// committed transaction, the same positional statement text) with integer
// parameters, but every row stays in the engine's message buffer: nothing is
// converted. Returns the number of rows.
qint64 bareFetch(FbConnection &connection, const QString &sql, const QHash<QString, int> &params)
{
    const TranslatedSql translated = translateNamedParameters(sql);
    const QByteArray text = win1252::encode(translated.sql);
    IAttachment *att = connection.attachment();
    BareHandles h;
    qint64 rows = 0;
    try {
        h.transaction = connection.startTransaction(true);
        h.statement = att->prepare(&h.status, h.transaction, unsigned(text.size()), text.constData(), SQL_DIALECT_V6,
                                   IStatement::PREPARE_PREFETCH_METADATA);
        h.inMeta = h.statement->getInputMetadata(&h.status);
        std::vector<unsigned char> in(h.inMeta->getMessageLength(&h.status));
        for (unsigned i = 0; i < h.inMeta->getCount(&h.status); ++i) {
            const qint64 value = params.value(translated.names.value(int(i)));
            unsigned char *data = in.data() + h.inMeta->getOffset(&h.status, i);
            switch (h.inMeta->getType(&h.status, i)) {
            case SQL_INT64:
                std::memcpy(data, &value, sizeof value);
                break;
            case SQL_LONG: {
                const auto v = qint32(value);
                std::memcpy(data, &v, sizeof v);
                break;
            }
            default:
                throw AppError(QStringLiteral("bare fetch: parameter %1 is not an integer").arg(i));
            }
        }
        h.outMeta = h.statement->getOutputMetadata(&h.status);
        std::vector<unsigned char> out(h.outMeta->getMessageLength(&h.status));
        h.cursor = h.statement->openCursor(&h.status, h.transaction, h.inMeta, in.data(), h.outMeta, 0);
        while (h.cursor->fetchNext(&h.status, out.data()) == IStatus::RESULT_OK) {
            benchmark::DoNotOptimize(out.data());
            ++rows;
        }
        h.cursor->close(&h.status);
        h.cursor = nullptr;
        h.transaction->commit(&h.status);
        h.transaction = nullptr;
    } catch (const FbException &e) {
        fbclient::raise(e);
    }
    return rows;
}

// ---- Process start ---------------------------------------------------------

double sinceProcessStart()
{
    return millisecondsSinceProcessStart();
}

class FirstExposeProbe : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose || event->type() == QEvent::Paint) {
            std::printf("startup_ms %.1f\n", sinceProcessStart());
            std::fflush(stdout);
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
};

int minimalWindow(int argc, char **argv, const QString &path)
{
    QApplication app(argc, argv);
    fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
    FbConnection connection;
    connection.settings().database = path;
    connection.settings().password = QStringLiteral("plovertin");
    try {
        connection.open();
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orbilane"));
    window.installEventFilter(new FirstExposeProbe(&window));
    window.showMaximized();
    return app.exec();
}

int fillDatabase(int argc, char **argv, const QString &path, int tasks)
{
    QCoreApplication app(argc, argv);
    fbclient::useRootBesideExecutable(QCoreApplication::applicationDirPath());
    try {
        FbConnection connection;
        connection.settings().database = path;
        connection.settings().password = QStringLiteral("plovertin");
        connection.open();
        Population p;
        p.firstUser = TestDatabase::addUser(connection, QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("bench"));
        p.users = 1;
        p.tasks = tasks;
        populate(connection, p, TestDatabase::compressed(sampleRtf()));
        const qint64 stored = scalar(connection, QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = :U"),
                                     p.firstUser).toLongLong();
        std::printf("%lld tasks for user %d in %s\n", stored, p.firstUser, qPrintable(path));
        if (stored != tasks)
            return 1;
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// ---- The window under measurement -----------------------------------------

struct Sizes
{
    int tasks;
    int users;
    int bigNotebooks;
    int iterations;        // for the list and notebook benchmarks
    int focusIterations;
};

struct Fixture
{
    Sizes sizes{};
    TestDatabase *db = nullptr;
    TfrmMain *window = nullptr;
    PaintCounter *paints = nullptr;
    int measuredUser = 0;   // 10,000 tasks (full size), a few notebooks
    int notebookUser = 0;   // as many tasks, over 500 notebooks
    int measuredRows = 0;   // rows the measured user's list must show
    int notebookUserRows = 0;
    struct GrowthStep
    {
        int user;
        int rows;
    };
    std::vector<GrowthStep> growth; // one user per size, every task listed
    int forcedRepaints = 0; // steps after which the events alone had not painted the widget
    bool failed = false;
};

Fixture g;

void fail(const QString &what)
{
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    g.failed = true;
}

void settleAndPaint(std::initializer_list<QWidget *> mustPaint)
{
    g.forcedRepaints += g.paints->settle(mustPaint);
}

void signIn(int user)
{
    CurrentUserId = user;
    g.window->OpenCadernos();
    g.window->waitForBackgroundChecks(); // the whole list, as the baseline reads it
    settleAndPaint({g.window->tvMain->viewport(), g.window->gdCadernos->viewport()});
}

// Milliseconds of each timed iteration, to report medians whatever the noise.
std::map<std::string, std::vector<double>> g_samples;

void record(benchmark::State &state, const std::string &name, double ms)
{
    g_samples[name].push_back(ms);
    state.SetIterationTime(ms / 1000.0);
}

void checkList(int user, int expectedRows)
{
    TfrmMain &w = *g.window;
    if (w.FDQryTarefas->rowCount() != expectedRows)
        fail(QStringLiteral("the list of user %1 shows %2 rows, expected %3")
                 .arg(user).arg(w.FDQryTarefas->rowCount()).arg(expectedRows));
    if (w.lblItens->text() != QStringLiteral("Itens: ") + QString::number(expectedRows))
        fail(QStringLiteral("the status bar says \"%1\"").arg(w.lblItens->text()));
    if (w.reTarefa->document()->toPlainText().trimmed().isEmpty())
        fail(QStringLiteral("the reading pane is empty"));
}

// ---- Benchmarks -------------------------------------------------------------

void BM_Baseline_FbQueryFetch(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    signIn(g.measuredUser);
    w.FillListViewGroups(g.measuredUser, 0);
    w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
    const QString sql = w.FDQryTarefas->selectSqlText();
    const QVariant id = w.FDQryTarefas->param(QStringLiteral("ID"));
    FbQuery q(g.db->connection());
    q.setSql(sql);
    q.setParam(QStringLiteral("ID"), id);
    q.open(); // warm-up
    for (auto _ : state) {
        Stopwatch t;
        q.open();
        benchmark::DoNotOptimize(q.rows().size());
        q.close();
        record(state, "baseline", t.ms());
    }
    q.open();
    if (q.recordCount() != g.measuredRows)
        fail(QStringLiteral("the baseline fetched %1 rows, expected %2").arg(q.recordCount()).arg(g.measuredRows));
    state.counters["rows"] = double(q.recordCount());
}

void BM_FullRebuild(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    signIn(g.measuredUser);
    // Where the time goes: the list's reset (statement, fetch, model reset),
    // then the reading pane (detail statement, decompression, RTF), then the
    // status bar, then events and painting.
    QElapsedTimer clock;
    double resetAt = 0, detailAt = 0;
    const auto c1 = QObject::connect(w.FDQryTarefas, &DataSet::wasReset, w.FDQryTarefas,
                                     [&] { resetAt = double(clock.nsecsElapsed()) / 1e6; });
    const auto c2 = QObject::connect(w.FDQryTarefas, &DataSet::currentRowChanged, w.FDQryTarefas,
                                     [&] { detailAt = double(clock.nsecsElapsed()) / 1e6; });
    w.FillListViewGroups(g.measuredUser, 0); // warm-up
    w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
    settleAndPaint({w.tvMain->viewport(), w.reTarefa->viewport()});
    // The baseline again just before each rebuild, untimed by the framework:
    // pairs measured moments apart make a ratio that the load of a shared
    // machine, which drifts over a run, cannot skew. (The framework's CPU
    // column for this benchmark counts these fetches too; its time does not.)
    FbQuery baseline(g.db->connection());
    baseline.setSql(w.FDQryTarefas->selectSqlText());
    baseline.setParam(QStringLiteral("ID"), w.FDQryTarefas->param(QStringLiteral("ID")));
    for (auto _ : state) {
        {
            Stopwatch t;
            baseline.open();
            benchmark::DoNotOptimize(baseline.rows().size());
            baseline.close();
            g_samples["baseline (paired)"].push_back(t.ms());
        }
        clock.start();
        w.FillListViewGroups(g.measuredUser, 0);
        w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
    w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
        const double filled = double(clock.nsecsElapsed()) / 1e6;
        settleAndPaint({w.tvMain->viewport(), w.reTarefa->viewport()});
        const double total = double(clock.nsecsElapsed()) / 1e6;
        g_samples["phase fetch+reset"].push_back(resetAt);
        g_samples["phase reading pane"].push_back(detailAt - resetAt);
        g_samples["phase rest of fill"].push_back(filled - detailAt);
        g_samples["phase events+paint"].push_back(total - filled);
        record(state, "full", total);
    }
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    checkList(g.measuredUser, g.measuredRows);
    state.counters["rows"] = w.FDQryTarefas->rowCount();
}

// Moves the focus by `step` rows each time (1: the arrow key; a large odd
// step: a jump that scrolls the grid).
void focusTasks(benchmark::State &state, int step, const std::string &name)
{
    TfrmMain &w = *g.window;
    signIn(g.measuredUser);
    const int rows = w.FDQryTarefas->rowCount();
    int row = 0;
    long emptyPanes = 0;
    for (auto _ : state) {
        row = (row + step) % rows;
        Stopwatch t;
        w.FDQryTarefas->setCurrentRow(row);
        settleAndPaint({w.reTarefa->viewport()});
        record(state, name, t.ms());
        if (w.reTarefa->document()->isEmpty())
            ++emptyPanes;
    }
    if (w.tvMain->currentIndex().row() != row)
        fail(QStringLiteral("the grid's current row is %1, expected %2").arg(w.tvMain->currentIndex().row()).arg(row));
    if (emptyPanes)
        fail(QStringLiteral("the reading pane was empty after %1 focus changes").arg(emptyPanes));
    state.counters["frames"] = median(g_samples[name]) / (1000.0 / 60.0);
}

void BM_FocusNextTask(benchmark::State &state) { focusTasks(state, 1, "focus next"); }
void BM_FocusFarTask(benchmark::State &state) { focusTasks(state, 7919, "focus far"); }

// The statement alone, opened again and again after one uncounted opening.
void timeRepeatedFetch(benchmark::State &state, FbQuery &q, const char *name)
{
    q.open();
    for (auto _ : state) {
        Stopwatch t;
        q.open();
        benchmark::DoNotOptimize(q.rows().size());
        q.close();
        record(state, name, t.ms());
    }
}

// The bare fetch of a statement, timed into samples[name]; a row count other
// than expected is a failure.
void timeBareFetch(const QString &sql, const QHash<QString, int> &params, qint64 expected, const std::string &name)
{
    Stopwatch t;
    const qint64 rows = bareFetch(g.db->connection(), sql, params);
    g_samples[name].push_back(t.ms());
    if (rows != expected)
        fail(QStringLiteral("%1 gave %2 rows, expected %3").arg(QString::fromStdString(name)).arg(rows).arg(expected));
}

// FbQuery::open of a statement, each run paired with the bare fetch of the
// same statement just before it ("<name> bare"), as the full rebuild is
// paired with its baseline.
void timeAgainstBare(benchmark::State &state, const QString &sql, const QHash<QString, int> &params, qint64 expected,
                     const std::string &name)
{
    FbQuery q(g.db->connection());
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open(); // warm-up
    bareFetch(g.db->connection(), sql, params);
    for (auto _ : state) {
        timeBareFetch(sql, params, expected, name + " bare");
        Stopwatch t;
        q.open();
        const qsizetype rows = q.recordCount();
        q.close();
        record(state, name, t.ms());
        if (rows != expected)
            fail(QStringLiteral("%1 gave %2 rows, expected %3").arg(QString::fromStdString(name)).arg(rows).arg(expected));
    }
    state.counters["rows"] = double(expected);
}

// The measured user's task list statement: the wrapper against the bare fetch.
void BM_WrapperVsBareFetch(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    signIn(g.measuredUser);
    timeAgainstBare(state, w.FDQryTarefas->selectSqlText(), {{QStringLiteral("ID"), g.measuredUser}}, g.measuredRows,
                    "wrapper fetch");
}

void BM_NotebookQueryAlone(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    signIn(g.notebookUser);
    timeAgainstBare(state, w.FDQryCadernos->selectSqlText(), {{QStringLiteral("USUARIO_ID"), g.notebookUser}},
                    g.sizes.bigNotebooks + 1, "notebook query");
}

std::string growthName(int rows)
{
    return "rebuild " + std::to_string(rows);
}

// The list rebuild of a user with g.growth[step].rows tasks, each paired with
// the bare fetch of the same statement just before it.
void BM_GrowthRebuild(benchmark::State &state, std::size_t step)
{
    TfrmMain &w = *g.window;
    const Fixture::GrowthStep s = g.growth[step];
    signIn(s.user);
    const QString sql = w.FDQryTarefas->selectSqlText();
    const std::string name = growthName(s.rows);
    for (auto _ : state) {
        timeBareFetch(sql, {{QStringLiteral("ID"), s.user}}, s.rows, name + " bare");
        Stopwatch t;
        w.FillListViewGroups(s.user, 0);
        w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
        settleAndPaint({w.tvMain->viewport(), w.reTarefa->viewport()});
        record(state, name, t.ms());
    }
    checkList(s.user, s.rows);
    state.counters["rows"] = s.rows;
}

// The other user's "Todos" list alone, to set RefreshCadernos against.
void BM_NotebookUserTaskFetch(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    signIn(g.notebookUser);
    FbQuery q(g.db->connection());
    q.setSql(w.FDQryTarefas->selectSqlText());
    q.setParam(QStringLiteral("ID"), g.notebookUser);
    timeRepeatedFetch(state, q, "notebook user fetch");
}

void BM_RefreshCadernos(benchmark::State &state)
{
    TfrmMain &w = *g.window;
    signIn(g.notebookUser);
    w.RefreshCadernos(); // warm-up
    w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
    settleAndPaint({w.gdCadernos->viewport(), w.tvMain->viewport()});
    for (auto _ : state) {
        Stopwatch t;
        w.RefreshCadernos();
        w.waitForBackgroundChecks(); // the whole list, as the baseline reads it
        settleAndPaint({w.gdCadernos->viewport(), w.tvMain->viewport()});
        record(state, "refresh", t.ms());
    }
    if (w.FDQryCadernos->rowCount() != g.sizes.bigNotebooks + 1)
        fail(QStringLiteral("the notebook pane lists %1 rows, expected %2")
                 .arg(w.FDQryCadernos->rowCount()).arg(g.sizes.bigNotebooks + 1));
    checkList(g.notebookUser, g.notebookUserRows);
    state.counters["notebooks"] = w.FDQryCadernos->rowCount() - 1;
}

// Users for the growth table: a tenth of the measured user's list, the
// measured user itself, and ten times as many, all of it listed.
void addGrowthUsers(TestDatabase &db, const QByteArray &description)
{
    for (const int rows : {g.measuredRows / 10, g.measuredRows, g.measuredRows * 10}) {
        if (rows == g.measuredRows) {
            g.growth.push_back({g.measuredUser, rows});
            continue;
        }
        Population p;
        p.firstUser = TestDatabase::addUser(db.connection(), QStringLiteral("Pessoa com %1 tarefas").arg(rows),
                                            QStringLiteral("growth%1").arg(rows), QStringLiteral("senha"));
        p.tasks = rows;
        populate(db.connection(), p, description);
        const int stored = scalar(db.connection(), QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = :U"),
                                  p.firstUser).toInt();
        if (stored != rows)
            fail(QStringLiteral("the growth user %1 owns %2 tasks, expected %3").arg(p.firstUser).arg(stored).arg(rows));
        g.growth.push_back({p.firstUser, rows});
    }
}

void setUp(TestDatabase &db)
{
    const Sizes &s = g.sizes;
    std::vector<int> users;
    for (int i = 0; i < s.users; ++i)
        users.push_back(TestDatabase::addUser(db.connection(), QStringLiteral("Pessoa %1").arg(i + 1),
                                QStringLiteral("pessoa%1").arg(i + 1), QStringLiteral("senha")));
    Population p;
    p.firstUser = users.front();
    p.users = s.users;
    p.tasks = s.tasks;
    p.measuredIndex = 0;
    p.bigNotebookIndex = 1;
    p.bigNotebooks = s.bigNotebooks;
    p.smallNotebooks = 10;
    const QByteArray rtf = sampleRtf();
    const QByteArray blob = TestDatabase::compressed(rtf);
    Stopwatch t;
    populate(db.connection(), p, blob);
    g.measuredUser = users[0];
    g.notebookUser = users[1];
    g.measuredRows = scalar(db.connection(), QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = :U"),
                            g.measuredUser).toInt();
    // The toggles below list states 0 to 3: the other user's archived tasks stay out.
    g.notebookUserRows = scalar(db.connection(), QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = :U "
                                                                "AND STATUS IN (0, 1, 2, 3)"),
                                g.notebookUser).toInt();
    std::printf("database: %d tasks over %d users, RTF description %lld bytes (%lld compressed), filled in %.1f s\n",
                s.tasks, s.users, static_cast<long long>(rtf.size()), static_cast<long long>(blob.size()),
                t.ms() / 1000);
    std::printf("measured user: %d tasks listed; notebook user: %d notebooks, %d tasks listed\n", g.measuredRows,
                s.bigNotebooks, g.notebookUserRows);
    if (g.measuredRows != s.tasks / s.users)
        fail(QStringLiteral("the measured user owns %1 tasks").arg(g.measuredRows));
    addGrowthUsers(db, blob);
}

// The rebuild at each list size against the bare fetch of the same rows, and
// what a row costs: growing no faster than the rows keeps that cost flat.
void printGrowth()
{
    bool header = false;
    double previousPerRow = 0;
    for (const Fixture::GrowthStep &s : g.growth) {
        const std::string name = growthName(s.rows);
        if (g_samples[name].empty())
            continue;
        if (!header) {
            std::printf("growth %9s %12s %12s %14s %12s %16s\n", "rows", "rebuild ms", "bare ms", "rebuild/bare",
                        "us per row", "per row vs prev");
            header = true;
        }
        const double rebuild = median(g_samples[name]);
        const double perRow = rebuild * 1000.0 / s.rows;
        std::printf("growth %9d %12.2f %12.2f %14.2f %12.2f", s.rows, rebuild, median(g_samples[name + " bare"]),
                    pairedRatio(g_samples[name], g_samples[name + " bare"]), perRow);
        if (previousPerRow > 0)
            std::printf(" %16.2f", perRow / previousPerRow);
        std::printf("\n");
        previousPerRow = perRow;
    }
}

void printSummary()
{
    auto has = [](const char *name) { return !g_samples[name].empty(); };
    auto med = [](const char *name) { return median(g_samples[name]); };
    std::printf("\nMedians of this run (ms; min in brackets):\n");
    for (const char *name : {"baseline", "baseline (paired)", "full", "phase fetch+reset", "phase reading pane",
                             "phase rest of fill", "phase events+paint", "wrapper fetch", "wrapper fetch bare",
                             "focus next", "focus far", "notebook query", "notebook query bare",
                             "notebook user fetch", "refresh"}) {
        if (has(name))
            std::printf("  %-22s %9.2f  [%9.2f]  n=%zu\n", name, med(name), minimum(g_samples[name]),
                        g_samples[name].size());
    }
    if (has("baseline (paired)") && has("full")) {
        const std::vector<double> &full = g_samples["full"];
        const std::vector<double> &base = g_samples["baseline (paired)"];
        std::printf("ratio full/baseline: %.2f (target <= 1.3; median of %zu paired runs, %d rows; "
                    "best full / best baseline %.2f)\n",
                    pairedRatio(full, base), std::min(full.size(), base.size()), g.measuredRows,
                    minimum(full) / minimum(base));
    } else
        std::printf("ratio full/baseline: not measured (both benchmarks must run)\n");
    if (has("wrapper fetch")) {
        const std::vector<double> &wrapper = g_samples["wrapper fetch"];
        const std::vector<double> &bare = g_samples["wrapper fetch bare"];
        std::printf("ratio wrapper/bare fetch: %.2f (target <= 1.3; median of %zu paired runs, %d rows of 13 columns; "
                    "medians %.2f ms and %.2f ms)\n",
                    pairedRatio(wrapper, bare), wrapper.size(), g.measuredRows, median(wrapper), median(bare));
    }
    for (const char *name : {"focus next", "focus far"}) {
        if (has(name))
            std::printf("%s task: %.2f ms = %.2f frames of 16.7 ms (target <= 1 frame)\n", name, med(name),
                        med(name) / (1000.0 / 60.0));
    }
    if (has("notebook query"))
        std::printf("notebook query alone: %.2f ms, bare fetch %.2f ms (%d notebooks); ratio wrapper/bare: %.2f\n",
                    med("notebook query"), med("notebook query bare"), g.sizes.bigNotebooks,
                    pairedRatio(g_samples["notebook query"], g_samples["notebook query bare"]));
    if (has("refresh")) {
        std::printf("RefreshCadernos: %.2f ms (%d notebooks, %d tasks listed)", med("refresh"), g.sizes.bigNotebooks,
                    g.notebookUserRows);
        if (has("notebook query") && has("notebook user fetch"))
            std::printf("; ratio against notebook query + task fetch alone: %.2f",
                        med("refresh") / (med("notebook query") + med("notebook user fetch")));
        std::printf("\n");
    }
    printGrowth();
    std::printf("steps the events alone had not painted (repainted by hand): %d\n", g.forcedRepaints);
}

int runBenchmarks(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    applyAppStyle(app);
    const bool smoke = smokeMode();
    g.sizes = smoke ? Sizes{2000, 10, 50, 3, 20} : Sizes{100000, 10, 500, 30, 300};

    if (!bench::initialize(argc, argv))
        return 1;

    try {
        TestDatabase db;
        DialogAnswersScope answers;
        g.db = &db;
        setUp(db);

        TfrmMain window;
        g.window = &window;
        PaintCounter paints;
        g.paints = &paints;
        for (QWidget *w : {window.tvMain->viewport(), window.reTarefa->viewport(), window.gdCadernos->viewport()})
            w->installEventFilter(&paints);
        window.resize(1280, 800);
        window.show();
        window.TimerLogin.stop(); // no sign-in dialog: the user is set below
        if (!QTest::qWaitForWindowExposed(&window))
            fail(QStringLiteral("the main window was never exposed"));
        // The reading pane takes the lower half, as after sign-in.
        const int height = window.cxSplitterTarefas->height();
        window.cxSplitterTarefas->setSizes({height - height / 2, height / 2});
        // "A Fazer" and "Concluídas": the measured user's whole list.
        window.btAndamento->setChecked(true);
        window.btConcluido->setChecked(true);
        window.btArquivados->setChecked(false);
        signIn(g.measuredUser);
        checkList(g.measuredUser, g.measuredRows);

        const int n = g.sizes.iterations;
        const int focusN = g.sizes.focusIterations;
        addManual("tasklist/baseline_fbquery_fetch", BM_Baseline_FbQueryFetch, n);
        addManual("tasklist/full_rebuild", BM_FullRebuild, n);
        addManual("tasklist/focus_next_task", BM_FocusNextTask, focusN);
        addManual("tasklist/focus_far_task", BM_FocusFarTask, focusN);
        addManual("fetch/wrapper_vs_bare", BM_WrapperVsBareFetch, n);
        addManual("notebooks/query_alone", BM_NotebookQueryAlone, n);
        addManual("notebooks/user_task_fetch", BM_NotebookUserTaskFetch, n);
        addManual("notebooks/refresh_cadernos", BM_RefreshCadernos, n);
        for (std::size_t i = 0; i < g.growth.size(); ++i) {
            const int rows = g.growth[i].rows;
            // The largest list takes about a second a run: fewer runs there.
            const int iterations = rows > g.measuredRows ? std::max(3, n / 3) : n;
            benchmark::RegisterBenchmark(("growth/rebuild/" + std::to_string(rows)).c_str(), BM_GrowthRebuild, i)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(iterations);
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        printSummary();
        g.window = nullptr;
        g.paints = nullptr;
        g.db = nullptr;
        CurrentUserId = 0;
    } catch (const AppError &e) {
        fail(e.message());
    }
    return g.failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--minimal-window") {
        if (argc != 3) {
            std::fprintf(stderr, "usage: %s --minimal-window DATABASE\n", argv[0]);
            return 2;
        }
        int qtArgc = 1;
        return minimalWindow(qtArgc, argv, QString::fromLocal8Bit(argv[2]));
    }
    if (mode == "--fill-database") {
        const int tasks = argc == 4 ? std::atoi(argv[3]) : 0;
        if (argc != 4 || tasks <= 0) {
            std::fprintf(stderr, "usage: %s --fill-database DATABASE TASKS\n", argv[0]);
            return 2;
        }
        int qtArgc = 1;
        return fillDatabase(qtArgc, argv, QString::fromLocal8Bit(argv[2]), tasks);
    }
    return runBenchmarks(argc, argv);
}
