// Export to and import from iCalendar of 10,000 tasks with a typical
// description each: reading them out of the database and writing the file,
// and reading the file, planning and storing it into an empty database in
// one transaction. The baseline, measured in the same run, is the task
// list's own fetch of the same tasks (every row of the list's statement).
// Also the same tasks written as a CSV file for spreadsheets.
// Prints "ratio export/list fetch", "ratio import/list fetch" and
// "ratio csv/list fetch"; exits
// non-zero when the import does not give back every task.
// ORBILANE_BENCH_SMOKE=1: 200 tasks, one run each.
#include "bench/benchdatabase.h"
#include "bench/benchsupport.h"
#include "storage/apperror.h"
#include "storage/exchange/csvfile.h"
#include "storage/exchange/icalendar.h"
#include "storage/exchange/taskimport.h"
#include "storage/exchange/taskreading.h"
#include "storage/exchange/tasktable.h"
#include "tests/support/testdatabase.h"

#include <QApplication>

#include <cstdio>

using namespace bench;

int main(int argc, char **argv)
{
    drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    const bool smoke = smokeMode();
    const int tasks = smoke ? 200 : 10000;
    const int runs = smoke ? 1 : 5;
    try {
        TestDatabase db;
        FbConnection &c = db.connection();
        Population p;
        p.firstUser = TestDatabase::addUser(c, QStringLiteral("Bench"), QStringLiteral("bench"), QStringLiteral("b"));
        p.tasks = tasks;
        populate(c, p, TestDatabase::compressed(sampleRtf()));
        const int user = p.firstUser;
        const QString list = QStringLiteral(
            "SELECT A.ID, A.USUARIO_ID, A.ASSUNTO, A.CADERNO_ID, A.DATA_CADASTRO, A.DATA_INICIO, A.DATA_PREVISTA, "
            "A.DATA_CONCLUSAO, A.DATA_UPDATE, A.STATUS, A.PRIORIDADE, A.ANDAMENTO, A.ORDEM FROM TAREFAS A "
            "WHERE A.USUARIO_ID = :U ORDER BY A.ORDEM");
        QList<qint64> ids;
        std::vector<double> fetch, exporting, importing, spreadsheet;
        QByteArray ics;
        for (int run = 0; run < runs; ++run) {
            Stopwatch listed;
            FbQuery q(c);
            q.setSql(list);
            q.setParam(QStringLiteral("U"), user);
            q.open();
            fetch.push_back(listed.ms());
            ids.clear();
            for (const Row &row : q.rows())
                ids << row.at(0).toLongLong();

            Stopwatch out;
            const QList<ExchangedTask> leaving = taskexchange::readTasks(c, user, ids, 10 * 1024 * 1024);
            const double reading = out.ms();
            ics = icalendar::write(leaving, QDateTime::currentDateTime());
            exporting.push_back(out.ms());
            std::printf("export: reading %.1f ms, writing %.1f ms\n", reading, exporting.back() - reading);

            Stopwatch table;
            QList<QVariantList> rows;
            for (const ExchangedTask &task :
                 taskexchange::readTasks(c, user, ids, taskexchange::Reading{true, false, false}))
                rows.append(tasktable::cells(task, true));
            const csvfile::Written csv = csvfile::write(tasktable::headings(true), rows);
            spreadsheet.push_back(table.ms());
            if (csv.bytes.count("\r\n") < tasks + 1) {
                std::fprintf(stderr, "FAILED: the CSV file lacks rows\n");
                return 1;
            }

            TestDatabase into;
            const int other = into.addUser(QStringLiteral("Outra"), QStringLiteral("outra"), QStringLiteral("b"));
            Stopwatch in;
            const icalendar::ReadResult read = icalendar::read(ics);
            const double parsing = in.ms();
            const taskexchange::ImportPlan plan = taskexchange::plan(into.connection(), other, read.items, {}, {});
            const double planning = in.ms() - parsing;
            taskexchange::apply(into.connection(), other, read.items, plan, QDateTime::currentDateTime());
            importing.push_back(in.ms());
            std::printf("import: reading the file %.1f ms, planning %.1f ms, storing %.1f ms\n", parsing, planning,
                        importing.back() - parsing - planning);
            const qint64 stored = into.scalar(QStringLiteral("SELECT COUNT(*) FROM TAREFAS")).toLongLong();
            if (stored != tasks) {
                std::fprintf(stderr, "FAILED: %lld of %d tasks imported\n", stored, tasks);
                return 1;
            }
        }
        std::printf("tasks: %d, file: %.1f MB\n", tasks, ics.size() / 1048576.0);
        std::printf("\nMedians of this run (ms; min in brackets):\n");
        std::printf("  %-26s %10.1f  [%10.1f]  n=%zu\n", "list fetch (baseline)", median(fetch), minimum(fetch), fetch.size());
        std::printf("  %-26s %10.1f  [%10.1f]  n=%zu\n", "export", median(exporting), minimum(exporting), exporting.size());
        std::printf("  %-26s %10.1f  [%10.1f]  n=%zu\n", "import into an empty db", median(importing), minimum(importing),
                    importing.size());
        std::printf("  %-26s %10.1f  [%10.1f]  n=%zu\n", "csv", median(spreadsheet), minimum(spreadsheet),
                    spreadsheet.size());
        std::printf("\nratio export/list fetch: %.1f\n", pairedRatio(exporting, fetch));
        std::printf("ratio import/list fetch: %.1f\n", pairedRatio(importing, fetch));
        std::printf("ratio csv/list fetch: %.1f\n", pairedRatio(spreadsheet, fetch));
    } catch (const AppError &e) {
        std::fprintf(stderr, "FAILED: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
