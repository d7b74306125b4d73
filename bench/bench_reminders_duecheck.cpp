// The reminders' check of a minute, with 100,000 tasks of the signed-in
// account (and as many of another) in the database: the statement that finds
// the open tasks falling due in that minute, timed over consecutive minutes,
// with the index of due dates that the upgrade step adds and without it. The
// baseline, measured in the same run, is one round trip of a statement that
// reads one row by its key; the whole-list way (reading every open task with a due date and
// picking the minute's in the program) is timed for comparison. Also the
// notebook pane's counts with the overdue and due-today columns against the
// same pass counting only, as it was before (it runs after each command).
//
// Prints the engine's plan of the check ("plan: ..."), "ratio check/round trip", "ratio check without index/with",
// "ratio whole list/check" and "ratio counts with due/without", and whether
// the check stays under its goal of 1 ms per minute. Exits non-zero when the
// check's answers differ with and without the index or from the whole-list way.
// ORBILANE_BENCH_SMOKE=1: 2,000 tasks, few minutes.
#include "bench/benchdatabase.h"
#include "bench/benchsupport.h"
#include "storage/apperror.h"
#include "storage/duedates.h"
#include "storage/fbclient.h"
#include "tests/support/testdatabase.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using namespace bench;

// Milliseconds of `fn`, one sample per call.
template <typename Fn>
std::vector<double> timed(int count, Fn fn)
{
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        Stopwatch watch;
        fn(i);
        samples.push_back(watch.ms());
    }
    return samples;
}

QList<qint64> idsOf(const QList<duedates::DueTask> &tasks)
{
    QList<qint64> ids;
    for (const auto &t : tasks)
        ids << t.id;
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every open task of the account with a due date, the minute's picked here.
QList<duedates::DueTask> wholeList(FbConnection &c, int user, const QDateTime &from, const QDateTime &to)
{
    FbQuery q(c);
    q.setSql(QStringLiteral("SELECT A.ID, A.ASSUNTO, C.NAME, A.DATA_PREVISTA FROM TAREFAS A "
                            "LEFT JOIN CADERNO C ON C.ID = A.CADERNO_ID WHERE A.USUARIO_ID = :U "
                            "AND A.STATUS IN (0, 1, 2) AND A.DATA_PREVISTA IS NOT NULL"));
    q.setParam(QStringLiteral("U"), user);
    q.open();
    return duedates::fallingDue(q.rows(), from, to);
}

int countsPass(FbConnection &c, const QString &sql, const QVariantMap &params)
{
    FbQuery q(c);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    return int(q.rows().size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = smokeMode();
    const int tasks = smoke ? 2000 : 100000;
    const int minutes = smoke ? 20 : 300;
    try {
        TestDatabase db;
        FbConnection &c = db.connection();
        Population p;
        p.firstUser = TestDatabase::addUser(c, QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("b"));
        TestDatabase::addUser(c, QStringLiteral("Outra"), QStringLiteral("outra"), QStringLiteral("b"));
        p.users = 2;
        p.tasks = 2 * tasks;
        Stopwatch filling;
        populate(c, p, QByteArray("x"));
        const int user = p.firstUser;
        std::printf("database: %d tasks of the measured account (%lld with a due date), %d of another, filled in "
                    "%.1f s\n",
                    tasks,
                    scalar(c, QStringLiteral("SELECT COUNT(*) FROM TAREFAS WHERE USUARIO_ID = :U AND DATA_PREVISTA "
                                             "IS NOT NULL"), user).toLongLong(),
                    tasks, filling.ms() / 1000);

        // Due dates run a minute apart from 2024-01-08 08:00 on (creation + 7 days):
        // the minutes checked are in the middle of them.
        const QDateTime start(QDate(2024, 1, 8), QTime(8, 0));
        const QDateTime first = start.addSecs(60LL * (tasks / 2));
        const auto minute = [&](int i) { return std::make_pair(first.addSecs(60LL * i), first.addSecs(60LL * (i + 1))); };

        bool wrong = false;
        int found = 0;
        const auto check = [&](int i) {
            const auto [from, to] = minute(i);
            found += int(duedates::fallingDue(c, user, from, to).size());
        };
        check(0); // the first run reads the pages in: measured runs find them cached, as every minute does
        found = 0;
        const std::vector<double> withIndex = timed(minutes, check);
        const int foundWithIndex = found;
        const std::vector<double> roundTrip = timed(minutes, [&](int) {
            scalar(c, QStringLiteral("SELECT ID FROM USUARIO WHERE ID = :U"), user);
        });
        const std::vector<double> whole = timed(smoke ? 3 : 10, [&](int i) {
            const auto [from, to] = minute(i);
            if (idsOf(wholeList(c, user, from, to)) != idsOf(duedates::fallingDue(c, user, from, to)))
                wrong = true;
        });

        const QDateTime now = start.addSecs(60LL * (tasks / 2));
        const QVariantMap params = duedates::countsByNotebookParams(user, now);
        const QString countOnly = QStringLiteral("SELECT CADERNO_ID + 0, COUNT(*) FROM TAREFAS "
                                                 "WHERE USUARIO_ID = :USUARIO_ID AND STATUS NOT IN (3, 4) GROUP BY 1");
        std::vector<double> countsWithDue, countsWithout;
        for (int i = 0; i < (smoke ? 3 : 15); ++i) {
            countsWithDue.push_back(timed(1, [&](int) { countsPass(c, duedates::countsByNotebookSql(), params); })[0]);
            countsWithout.push_back(
                timed(1, [&](int) { countsPass(c, countOnly, {{QStringLiteral("USUARIO_ID"), user}}); })[0]);
        }

        db.exec(QStringLiteral("DROP INDEX IX_TAREFAS_PREVISTA"));
        found = 0;
        check(0);
        found = 0;
        const std::vector<double> withoutIndex = timed(smoke ? 5 : 20, check);
        found = 0;
        for (int i = 0; i < (smoke ? 5 : 20); ++i)
            check(i);
        int foundWithIndexSame = 0;
        // The same minutes' answers with and without the index.
        db.exec(QStringLiteral("CREATE INDEX IX_TAREFAS_PREVISTA ON TAREFAS (USUARIO_ID, DATA_PREVISTA)"));
        for (int i = 0; i < (smoke ? 5 : 20); ++i) {
            const auto [from, to] = minute(i);
            foundWithIndexSame += int(duedates::fallingDue(c, user, from, to).size());
        }
        if (foundWithIndexSame != found)
            wrong = true;

        const double check_ms = median(withIndex);
        std::printf("plan: %s\n", qPrintable(planOf(c, duedates::fallingDueSql())));
        std::printf("\nMedians of this run (ms; min in brackets):\n");
        std::printf("  %-34s %9.3f  [%9.3f]  n=%zu, %d reminders found\n", "check of a minute", check_ms,
                    minimum(withIndex), withIndex.size(), foundWithIndex);
        std::printf("  %-34s %9.3f  [%9.3f]  n=%zu\n", "round trip (baseline)", median(roundTrip), minimum(roundTrip),
                    roundTrip.size());
        std::printf("  %-34s %9.3f  [%9.3f]  n=%zu\n", "check without the index", median(withoutIndex),
                    minimum(withoutIndex), withoutIndex.size());
        std::printf("  %-34s %9.3f  [%9.3f]  n=%zu\n", "whole list, picked in the program", median(whole),
                    minimum(whole), whole.size());
        std::printf("  %-34s %9.3f  [%9.3f]  n=%zu\n", "notebook counts with due", median(countsWithDue),
                    minimum(countsWithDue), countsWithDue.size());
        std::printf("  %-34s %9.3f  [%9.3f]  n=%zu\n", "notebook counts without", median(countsWithout),
                    minimum(countsWithout), countsWithout.size());
        std::printf("\nratio check/round trip: %.2f\n", check_ms / median(roundTrip));
        std::printf("ratio check without index/with: %.1f\n", median(withoutIndex) / check_ms);
        std::printf("ratio whole list/check: %.1f\n", median(whole) / check_ms);
        std::printf("ratio counts with due/without: %.2f\n", pairedRatio(countsWithDue, countsWithout));
        std::printf("goal: the check under 1 ms per minute with %d tasks: %s (%.3f ms)\n", tasks,
                    check_ms < 1.0 ? "met" : "NOT met", check_ms);
        if (wrong) {
            std::fprintf(stderr, "FAILED: the check's answers differ with and without the index or from the whole list\n");
            return 1;
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "FAILED: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
