// The program on a Firebird server of this machine, reached over TCP on the
// loopback, against the embedded engine on the same data in the same run:
//   * the task list of a user with 10,000 tasks rebuilt (FillListViewGroups,
//     then the events and painting that follow);
//   * a task whose description is about 1 MiB of formatted RTF opened in the
//     editor (window made, notebooks, the task read, shown and painted);
//   * a 64 MiB attachment stored and read back into a file, in MB/s;
// each on the embedded file, on the server, and on the server with the
// engine's wire compression. Every round runs the three one after the other
// (in a rotating order), so that a drift of the machine's load falls on all
// of them alike; ratios are medians of the per-round ratios.
// Prints "ratio rebuild server/embedded", "ratio open server/embedded" (and
// the same with compression), the MB/s of the attachment for the three, and
// what the server says of the wire (encrypted, compressed). Wrong results (a
// list or a description or a file that comes back different, compression
// that was asked for and is off) make it exit non-zero; timings are only
// reported.
//
// ORBILANE_BENCH_SMOKE=1: 1,000 tasks, a 64 KiB description, a 4 MiB attachment, two rounds.

#include "editor/uTarefas.h"
#include "mainwindow/taskgridview.h"
#include "mainwindow/uMain.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/richtextedit.h"
#include "platform/ui/zoomtextview.h"
#include "storage/apperror.h"
#include "storage/attachments.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "users/session.h"

#include "bench/benchdatabase.h"
#include "bench/benchdescription.h"
#include "bench/benchsupport.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct Target
{
    std::string name;
    TDM *dm = nullptr;
    int user = 0;
    qint64 bigTask = 0;   // the task with the large description
    qint64 fileTask = 0;  // the task the attachment goes to
    std::unique_ptr<TfrmMain> window;
    std::map<std::string, std::vector<double>> samples;
};

struct Sizes
{
    int tasks;
    qsizetype description;
    qint64 attachment;
    int rebuildRounds, openRounds, fileRounds;
};

bool g_failed = false;
PaintCounter g_paints;

void fail(const Target &t, const QString &what)
{
    std::fprintf(stderr, "FAILED (%s): %s\n", t.name.c_str(), qPrintable(what));
    g_failed = true;
}

// One user with `tasks` tasks, and the two tasks the editor and the attachment use.
void fill(TestDatabase &db, Target &t, int tasks, const Description &description)
{
    t.user = TestDatabase::addUser(db.connection(), QStringLiteral("Pessoa"), QStringLiteral("pessoa"),
                                   QStringLiteral("senha"));
    Population p;
    p.firstUser = t.user;
    p.tasks = tasks;
    populate(db.connection(), p, TestDatabase::compressed(sampleRtf()));
    t.bigTask = db.addTask({.userId = t.user, .subject = QStringLiteral("Descrição grande"), .status = 4,
                            .rtf = description.rtf});
    t.fileTask = db.addTask({.userId = t.user, .subject = QStringLiteral("Anexo"), .status = 4});
}

void paintWindow(TfrmMain &w)
{
    g_paints.settle<QWidget>({w.tvMain->viewport(), w.reTarefa->viewport()});
}

void makeWindow(Target &t)
{
    DM = t.dm;
    CurrentUserId = t.user;
    t.window = std::make_unique<TfrmMain>();
    TfrmMain &w = *t.window;
    for (QWidget *v : {w.tvMain->viewport(), w.reTarefa->viewport()})
        v->installEventFilter(&g_paints);
    w.resize(1280, 800);
    w.show();
    w.TimerLogin.stop(); // no sign-in dialog: the user is set above
    if (!QTest::qWaitForWindowExposed(&w))
        fail(t, QStringLiteral("the main window was never exposed"));
    const int height = w.cxSplitterTarefas->height();
    w.cxSplitterTarefas->setSizes({height - height / 2, height / 2});
    // "A Fazer" and "Concluídas": every task of the user but the two archived ones.
    w.btAndamento->setChecked(true);
    w.btConcluido->setChecked(true);
    w.btArquivados->setChecked(false);
    w.OpenCadernos();
    w.waitForBackgroundChecks(); // the whole list
    paintWindow(w);
}

void rebuild(Target &t, int expectedRows)
{
    DM = t.dm;
    CurrentUserId = t.user;
    TfrmMain &w = *t.window;
    Stopwatch clock;
    w.FillListViewGroups(t.user, 0);
    w.waitForBackgroundChecks(); // the whole list
    paintWindow(w);
    t.samples["rebuild"].push_back(clock.ms());
    if (w.FDQryTarefas->rowCount() != expectedRows)
        fail(t, QStringLiteral("the list shows %1 rows, expected %2").arg(w.FDQryTarefas->rowCount()).arg(expectedRows));
}

void open(Target &t, const Description &description)
{
    DM = t.dm;
    CurrentUserId = t.user;
    Stopwatch clock;
    auto w = std::make_unique<TfrmTarefas>();
    w->Editor->viewport()->installEventFilter(&g_paints);
    w->PreencheCadernos();
    w->AbreTarefa(t.bigTask);
    w->show();
    QCoreApplication::processEvents();
    if (g_paints.counts[w->Editor->viewport()] == 0)
        w->Editor->viewport()->repaint();
    t.samples["open"].push_back(clock.ms());
    if (w->Editor->toPlainText() != description.text)
        fail(t, QStringLiteral("the opened description differs from the one stored"));
    g_paints.counts.erase(w->Editor->viewport());
    w.reset();
    QCoreApplication::processEvents();
}

QByteArray sha1(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&f);
    return hash.result();
}

void storeAndReadBack(Target &t, const QString &source, const QByteArray &sourceHash, const QString &folder)
{
    FbConnection &connection = t.dm->FDConn;
    const double megabytes = double(QFileInfo(source).size()) / 1e6;
    Stopwatch store;
    attachments::store(connection, t.fileTask, source);
    t.samples["store MB/s"].push_back(megabytes / (store.ms() / 1000));

    const QList<attachments::Stored> stored = attachments::load(connection, t.fileTask);
    const QString target = folder + QStringLiteral("/lido-") + QString::fromStdString(t.name);
    Stopwatch read;
    attachments::extract(connection, stored.first(), target, true);
    t.samples["read MB/s"].push_back(megabytes / (read.ms() / 1000));
    if (sha1(target) != sourceHash)
        fail(t, QStringLiteral("the file read back differs from the one stored"));
    QFile::remove(target);
    attachments::remove(connection, {stored.first().id});
}

// What the server says of this connection's wire: encrypted, compressed.
QString wire(Target &t)
{
    FbQuery q(t.dm->FDConn);
    q.setSql(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED'), "
                            "RDB$GET_CONTEXT('SYSTEM', 'WIRE_COMPRESSED') FROM RDB$DATABASE"));
    q.open();
    const auto yes = [](const QVariant &v) { return v.toString() == QLatin1String("TRUE") ? "yes" : "no"; };
    return QStringLiteral("encrypted %1, compressed %2")
        .arg(QLatin1String(yes(q.rows().first().at(0))), QLatin1String(yes(q.rows().first().at(1))));
}

// Runs `step` on every target, `rounds` times, starting each round one target further.
template <typename Step>
void rounds(std::vector<Target *> &targets, int count, Step step)
{
    for (int r = 0; r < count; ++r) {
        for (std::size_t i = 0; i < targets.size(); ++i)
            step(*targets[(i + std::size_t(r)) % targets.size()]);
    }
}

void printRatio(const char *label, const char *sample, const Target &measured, const Target &embedded)
{
    std::printf("ratio %s %s/embedded: %.2f (%.2f ms against %.2f ms)\n", label, measured.name.c_str(),
                pairedRatio(measured.samples.at(sample), embedded.samples.at(sample)),
                median(measured.samples.at(sample)), median(embedded.samples.at(sample)));
}

int run(int argc, char **argv)
{
    drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    applyAppStyle(app);
    const bool smoke = smokeMode();
    const Sizes sizes = smoke ? Sizes{1000, 64 * 1024, 4 << 20, 2, 2, 1} : Sizes{10000, 1 << 20, 64 << 20, 15, 9, 3};

    try {
        TestServer server;
        if (!server.start())
            throw AppError(QStringLiteral("the server did not start: ") + server.error());
        DialogAnswersScope answers;
        const Description description = makeDescription(sizes.description);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("anexo.bin"));
        writeBigFile(source, sizes.attachment);
        const QByteArray sourceHash = sha1(source);

        Target embedded{.name = "embedded"}, remote{.name = "server"}, compressed{.name = "server+compression"};
        TestDatabase embeddedDb;
        TestDatabase remoteDb(server);
        embedded.dm = &embeddedDb.dm();
        remote.dm = &remoteDb.dm();
        fill(embeddedDb, embedded, sizes.tasks, description);
        fill(remoteDb, remote, sizes.tasks, description);
        TDM compressedDm;
        compressedDm.FDConn.settings() = remoteDb.settings();
        compressedDm.FDConn.settings().wireCompression = true;
        compressedDm.FDConn.open();
        compressed.dm = &compressedDm;
        compressed.user = remote.user;
        compressed.bigTask = remote.bigTask;
        compressed.fileTask = remote.fileTask;

        std::printf("%d tasks listed, description %lld bytes of RTF, attachment %lld MiB, server on port %d\n",
                    sizes.tasks, static_cast<long long>(description.rtf.size()),
                    static_cast<long long>(sizes.attachment >> 20), server.port());
        std::printf("wire, server: %s\n", qPrintable(wire(remote)));
        const QString compressedWire = wire(compressed);
        std::printf("wire, server+compression: %s\n", qPrintable(compressedWire));
        if (!compressedWire.endsWith(QStringLiteral("compressed yes")))
            fail(compressed, QStringLiteral("the wire is not compressed"));

        std::vector<Target *> targets{&embedded, &remote, &compressed};
        for (Target *t : targets)
            makeWindow(*t);
        const int listed = sizes.tasks;
        rounds(targets, 1, [&](Target &t) { rebuild(t, listed); }); // warm-up
        for (Target *t : targets)
            t->samples.clear();
        rounds(targets, sizes.rebuildRounds, [&](Target &t) { rebuild(t, listed); });
        for (Target *t : targets)
            t->window.reset();

        rounds(targets, 1, [&](Target &t) { open(t, description); }); // warm-up
        for (Target *t : targets)
            t->samples.erase("open");
        rounds(targets, sizes.openRounds, [&](Target &t) { open(t, description); });
        rounds(targets, sizes.fileRounds,
               [&](Target &t) { storeAndReadBack(t, source, sourceHash, folder.path()); });

        printRatio("rebuild", "rebuild", remote, embedded);
        printRatio("rebuild", "rebuild", compressed, embedded);
        printRatio("open", "open", remote, embedded);
        printRatio("open", "open", compressed, embedded);
        for (const char *what : {"store MB/s", "read MB/s"}) {
            std::printf("attachment %lld MiB %s:", static_cast<long long>(sizes.attachment >> 20), what);
            for (Target *t : targets)
                std::printf(" %s %.1f", t->name.c_str(), median(t->samples.at(what)));
            std::printf("\n");
        }
        DM = nullptr;
        CurrentUserId = 0;
    } catch (const AppError &e) {
        std::fprintf(stderr, "FAILED: %s\n", qPrintable(e.message()));
        return 1;
    }
    return g_failed ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    return run(argc, argv);
}
