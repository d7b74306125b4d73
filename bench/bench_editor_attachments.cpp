// Attachments of any size:
//   * storing a file (1 GiB; 32 MiB in smoke mode) as the editor does: read,
//     compressed and written into the blob in pieces, against compressing
//     the file with zlib alone (CompactarStream into memory) plus writing the
//     compressed bytes as one blob through FbQuery, in the same run;
//   * extracting it into a file, against reading the blob whole through
//     FbQuery plus decompressing it with zlib alone into the file;
//   * for both, the peak of the process's resident memory above what it was
//     just before (the engine's page cache filled beforehand, as it is after
//     any work with big files: it is a pool of fixed size);
//   * opening a task with 1,000 attachments in the editor (time per hundred
//     items in frames), and one whose few attachments hold 2 GiB in all
//     (1/16 of that in smoke mode) against the same count of tiny ones: the
//     list's query must not read the contents.
// Prints "ratio store/baseline", "ratio extract/baseline", "peak memory
// store/extract: X MiB above" and the opening figures. Wrong results (a
// round trip that differs, a wrong count) make it exit non-zero; timings and
// memory are only reported.
//
// ORBILANE_BENCH_SMOKE=1: small sizes, one iteration.

#include "editor/uTarefas.h"
#include "platform/ui/appstyle.h"
#include "storage/apperror.h"
#include "storage/attachments.h"
#include "storage/compression.h"
#include "storage/fbquery.h"
#include "storage/fbtransaction.h"
#include "storage/ufDataModule.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include "bench/benchsupport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct Fixture
{
    TestDatabase *db = nullptr;
    QString folder;
    QString source;       // the big file
    qint64 size = 0;
    QByteArray sourceHash;
    qint64 task = 0;
    bool failed = false;
};

Fixture g;
std::map<std::string, std::vector<double>> g_samples;

void fail(const QString &what)
{
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    g.failed = true;
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// The peak resident memory starts again from what is resident now.
qint64 resetPeakKiB()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusKiB("VmRSS:");
}

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (f.open(QIODevice::ReadOnly))
        hash.addData(&f);
    return hash.result();
}

void record(benchmark::State &state, const std::string &name, double ms)
{
    g_samples[name].push_back(ms);
    state.SetIterationTime(ms / 1000.0);
}

void BM_Store(benchmark::State &state)
{
    for (auto _ : state) {
        {
            // Baseline: zlib alone into memory, then one blob through the wrapper.
            Stopwatch t;
            QFile file(g.source);
            file.open(QIODevice::ReadOnly);
            QBuffer compressed;
            compressed.open(QIODevice::ReadWrite);
            CompactarStream(file, compressed);
            FbQuery insert(g.db->connection());
            insert.setSql(QStringLiteral("INSERT INTO ANEXOS (ID, ID_TAREFA, NOME, EXTENSAO, ARQUIVO) VALUES "
                                         "(gen_id(GEN_ID_ANEXOS, 1), :T, 'base.bin', '.bin', :A)"));
            insert.setParam(QStringLiteral("T"), g.task);
            insert.setParam(QStringLiteral("A"), compressed.data());
            insert.execSql();
            g_samples["store baseline"].push_back(t.ms());
        }
        const qint64 before = resetPeakKiB();
        Stopwatch t;
        attachments::store(g.db->connection(), g.task, g.source);
        record(state, "store", t.ms());
        g_samples["store peak MiB"].push_back(double(statusKiB("VmHWM:") - before) / 1024);
    }
}

void BM_Extract(benchmark::State &state)
{
    const QList<attachments::Stored> stored = attachments::load(g.db->connection(), g.task);
    if (stored.isEmpty()) {
        fail(QStringLiteral("nothing stored to extract"));
        return;
    }
    const attachments::Stored &mine = stored.first(); // the newest: stored by the program
    const QString target = g.folder + QStringLiteral("/extraido.bin");
    for (auto _ : state) {
        {
            // Baseline: the blob whole through the wrapper, then zlib alone into the file.
            Stopwatch t;
            FbQuery q(g.db->connection());
            q.setSql(QStringLiteral("SELECT ARQUIVO FROM ANEXOS WHERE ID = %1").arg(mine.id));
            q.open();
            QBuffer blob;
            blob.setData(q.rows().first().first().toByteArray());
            blob.open(QIODevice::ReadOnly);
            q.close();
            QFile out(g.folder + QStringLiteral("/base.bin"));
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            DescompactarStream(blob, out);
            out.close();
            g_samples["extract baseline"].push_back(t.ms());
            QFile::remove(out.fileName());
        }
        const qint64 before = resetPeakKiB();
        Stopwatch t;
        attachments::extract(g.db->connection(), mine, target, false);
        record(state, "extract", t.ms());
        g_samples["extract peak MiB"].push_back(double(statusKiB("VmHWM:") - before) / 1024);
        if (hashOf(target) != g.sourceHash)
            fail(QStringLiteral("the extracted file differs from the one stored"));
        QFile::remove(target);
    }
}

// Opens the task in a new editor window, as EditarTarefa does, and checks the list.
double openEditor(qint64 task, int expectedItems)
{
    Stopwatch t;
    TfrmTarefas editor;
    editor.PreencheCadernos();
    editor.AbreTarefa(task);
    const double ms = t.ms();
    if (editor.lstAnexos->count() != expectedItems)
        fail(QStringLiteral("the editor lists %1 attachments, expected %2").arg(editor.lstAnexos->count()).arg(expectedItems));
    return ms;
}

qint64 g_manyTask = 0, g_bigTask = 0, g_tinyTask = 0;
int g_bigCount = 0;
qint64 g_bigTotal = 0;

void BM_OpenWithManyAttachments(benchmark::State &state)
{
    for (auto _ : state)
        record(state, "open 1000", openEditor(g_manyTask, 1000));
}

void BM_OpenWithBigAttachments(benchmark::State &state)
{
    for (auto _ : state) {
        g_samples["open tiny"].push_back(openEditor(g_tinyTask, g_bigCount));
        record(state, "open big", openEditor(g_bigTask, g_bigCount));
    }
}

void setUp(bool smoke)
{
    TestDatabase &db = *g.db;
    const int user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("x"));
    CurrentUserId = user;
    g.task = db.addTask({.userId = user, .subject = QStringLiteral("grande")});
    g.size = smoke ? (32ll << 20) : (1ll << 30);
    g.source = g.folder + QStringLiteral("/origem.bin");
    Stopwatch t;
    writeBigFile(g.source, g.size);
    g.sourceHash = hashOf(g.source);

    // 1,000 small attachments.
    g_manyTask = db.addTask({.userId = user, .subject = QStringLiteral("muitos")});
    const QString small = g.folder + QStringLiteral("/pequeno.txt");
    QFile f(small);
    f.open(QIODevice::WriteOnly);
    f.write("conteúdo pequeno");
    f.close();
    for (int i = 0; i < 1000; ++i)
        attachments::store(db.connection(), g_manyTask, small);

    // A few attachments holding 2 GiB in all, and as many tiny ones.
    g_bigCount = 4;
    g_bigTask = db.addTask({.userId = user, .subject = QStringLiteral("pesados")});
    g_tinyTask = db.addTask({.userId = user, .subject = QStringLiteral("leves")});
    g_bigTotal = smoke ? (128ll << 20) : (2ll << 30);
    const qint64 each = g_bigTotal / g_bigCount;
    const QString piece = g.folder + QStringLiteral("/parte.bin");
    writeBigFile(piece, each);
    for (int i = 0; i < g_bigCount; ++i) {
        attachments::store(db.connection(), g_bigTask, piece);
        attachments::store(db.connection(), g_tinyTask, small);
    }
    QFile::remove(piece);
    // The engine's page cache filled, as after any big file.
    attachments::store(db.connection(), g.task, g.source);
    std::printf("data: %lld MiB file, 1,000 small attachments, %d attachments of %lld MiB; made in %.1f s\n",
                g.size >> 20, g_bigCount, each >> 20, t.ms() / 1000);
}

void printSummary()
{
    auto has = [](const char *name) { return !g_samples[name].empty(); };
    std::printf("\nMedians of this run (ms; min in brackets):\n");
    for (const char *name : {"store", "store baseline", "extract", "extract baseline", "open 1000", "open big", "open tiny"})
        if (has(name))
            std::printf("  %-18s %10.2f  [%10.2f]  n=%zu\n", name, median(g_samples[name]), minimum(g_samples[name]),
                        g_samples[name].size());
    if (has("store")) {
        std::printf("ratio store/baseline: %.2f (target <= 1.3; %lld MiB)\n",
                    pairedRatio(g_samples["store"], g_samples["store baseline"]), g.size >> 20);
        std::printf("peak memory store: %.1f MiB above (target <= 16)\n", median(g_samples["store peak MiB"]));
    }
    if (has("extract")) {
        std::printf("ratio extract/baseline: %.2f (target <= 1.3; %lld MiB)\n",
                    pairedRatio(g_samples["extract"], g_samples["extract baseline"]), g.size >> 20);
        std::printf("peak memory extract: %.1f MiB above (target <= 16)\n", median(g_samples["extract peak MiB"]));
    }
    if (has("open 1000"))
        std::printf("open with 1,000 attachments: %.2f ms = %.2f frames per hundred items (target < 2)\n",
                    median(g_samples["open 1000"]), median(g_samples["open 1000"]) / 10 / (1000.0 / 60.0));
    if (has("open big"))
        std::printf("open with %d attachments of %lld MiB in all: %.2f ms, with %d tiny ones %.2f ms; ratio %.2f\n",
                    g_bigCount, g_bigTotal >> 20, median(g_samples["open big"]), g_bigCount,
                    median(g_samples["open tiny"]), pairedRatio(g_samples["open big"], g_samples["open tiny"]));
}

int run(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    applyAppStyle(app);
    const bool smoke = smokeMode();
    if (!bench::initialize(argc, argv))
        return 1;
    try {
        TestDatabase db;
        DialogAnswersScope answers;
        QTemporaryDir folder;
        g.db = &db;
        g.folder = folder.path();
        setUp(smoke);
        const int n = smoke ? 1 : 3;
        addManual("attachments/store", BM_Store, n);
        addManual("attachments/extract", BM_Extract, n);
        addManual("attachments/open_1000", BM_OpenWithManyAttachments, smoke ? 2 : 10);
        addManual("attachments/open_big", BM_OpenWithBigAttachments, smoke ? 2 : 10);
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
    return run(argc, argv);
}
