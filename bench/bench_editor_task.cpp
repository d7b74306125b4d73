// The task editor on one task whose description is about 1 MiB of formatted
// RTF (two fonts, three sizes, bold, italics, underline, colours, bulleted
// lists, accented text), written once by rtf::write from a generated document
// and stored compressed in a fresh database:
//   * opening: TfrmTarefas made, PreencheCadernos, AbreTarefa, the window
//     shown until the description has been painted, against the codecs alone
//     (DescompactarStream + rtf::loadInto into a QTextDocument) on the same
//     stored bytes, measured just before each opening;
//   * saving: btSalvarClick after a one-character change, against the codecs
//     alone (rtf::write + CompactarStream) on the same document, measured just
//     before each save;
//   * one keystroke in the description, in its middle and at its end: the key
//     sent to the editor, the work it queues (caret status, formatting
//     buttons) and the repaint of the description.
// Prints "ratio open/codecs", "ratio save/codecs" (medians over runs each
// paired with the baseline run just before it), "keystroke: X ms = Y frames"
// for both places, and a table of where the time goes. Wrong results (the
// text opened or read back from the database differs, a keystroke that does
// not reach the document or the caret status) make it exit non-zero; timings
// are only reported.
//
// ORBILANE_BENCH_SMOKE=1: a description of about 64 KiB and a few iterations.

#include "editor/uTarefas.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/ui/appstyle.h"
#include "platform/ui/richtextedit.h"
#include "storage/apperror.h"
#include "storage/compression.h"
#include "storage/dataset.h"
#include "storage/fbquery.h"
#include "storage/ufDataModule.h"
#include "tests/support/answers.h"
#include "tests/support/testdatabase.h"
#include "users/session.h"

#include "bench/benchsupport.h"
#include "bench/benchdescription.h"
#include "bench/benchtext.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr double kFrameMs = 1000.0 / 60.0;

// ---- Measuring --------------------------------------------------------------

std::map<std::string, std::vector<double>> g_samples;

void record(benchmark::State &state, const std::string &name, double ms)
{
    g_samples[name].push_back(ms);
    state.SetIterationTime(ms / 1000.0);
}

void sample(const std::string &name, double ms) { g_samples[name].push_back(ms); }

struct Fixture
{
    TestDatabase *db = nullptr;
    Description description;
    qint64 taskId = 0;
    int user = 0;
    int iterations = 0;
    int keystrokes = 0;
    PaintCounter paints;
    std::unique_ptr<TfrmTarefas> window; // the opened task, for saving and typing
    int forcedRepaints = 0;
    bool failed = false;
};

Fixture g;

void fail(const QString &what)
{
    std::fprintf(stderr, "FAILED: %s\n", qPrintable(what));
    g.failed = true;
}

// Runs what the events queued (layouts, update requests) until `widget` has
// painted since `before`; paints it by hand should the events not do so
// within a few rounds (a window not yet exposed keeps its paints for later).
void settleAndPaint(QWidget *widget, long before, bool waitForExpose = false)
{
    QElapsedTimer limit;
    limit.start();
    QCoreApplication::processEvents();
    while (g.paints.counts[widget] == before && waitForExpose && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (g.paints.counts[widget] == before) {
        ++g.forcedRepaints;
        widget->repaint();
    }
}

// The stored bytes, read straight from the table.
QByteArray storedDescription()
{
    FbQuery q(g.db->connection());
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM TAREFAS WHERE ID = %1").arg(g.taskId));
    q.open();
    return q.isEmpty() ? QByteArray() : q.rows().first().first().toByteArray();
}

QString firstDifference(const QString &a, const QString &b)
{
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a.at(i) == b.at(i))
        ++i;
    return QStringLiteral("lengths %1 and %2, first difference at %3: \"%4\" / \"%5\"")
        .arg(a.size()).arg(b.size()).arg(i).arg(a.mid(i, 30), b.mid(i, 30));
}

// Lays out whatever the editor's layout left for later, so that a measured
// step does not pay for the opening's background layout.
void finishLayout(TfrmTarefas &w)
{
    w.Editor->document()->documentLayout()->documentSize();
    QCoreApplication::processEvents();
}

TfrmTarefas &openedWindow()
{
    if (!g.window) {
        g.window = std::make_unique<TfrmTarefas>();
        TfrmTarefas &w = *g.window;
        w.PreencheCadernos();
        w.AbreTarefa(g.taskId);
        w.Editor->viewport()->installEventFilter(&g.paints);
        w.show();
        w.activateWindow();
        w.Editor->setFocus();
        settleAndPaint(w.Editor->viewport(), 0, true);
        finishLayout(w);
    }
    return *g.window;
}

// ---- Benchmarks -------------------------------------------------------------

// The codecs alone on the stored bytes: what opening cannot do without.
double openBaseline()
{
    Stopwatch t;
    const QByteArray rtf = decompressedBytes(g.description.stored);
    const double decompressed = t.ms();
    auto doc = std::make_unique<QTextDocument>();
    rtf::loadInto(*doc, rtf);
    benchmark::DoNotOptimize(doc->blockCount());
    const double total = t.ms();
    sample("open baseline: decompress", decompressed);
    sample("open baseline: RTF read", total - decompressed);
    if (doc->characterCount() != g.description.text.size() + 1)
        fail(QStringLiteral("the baseline read %1 characters, expected %2")
                 .arg(doc->characterCount() - 1).arg(g.description.text.size()));
    return total;
}

void BM_Open(benchmark::State &state)
{
    openBaseline(); // warm-up of both
    {
        TfrmTarefas warm;
        warm.PreencheCadernos();
        warm.AbreTarefa(g.taskId);
    }
    for (auto _ : state) {
        sample("open baseline", openBaseline());

        QElapsedTimer clock;
        double readAt = 0;
        clock.start();
        auto w = std::make_unique<TfrmTarefas>();
        const double constructed = double(clock.nsecsElapsed()) / 1e6;
        QObject::connect(w->FDQryTarefas, &DataSet::wasReset, w.get(), [&] {
            if (w->FDQryTarefas->state() == DataSet::State::Browse)
                readAt = double(clock.nsecsElapsed()) / 1e6;
        });
        w->Editor->viewport()->installEventFilter(&g.paints);
        w->PreencheCadernos();
        const double notebooks = double(clock.nsecsElapsed()) / 1e6;
        w->AbreTarefa(g.taskId);
        const double opened = double(clock.nsecsElapsed()) / 1e6;
        w->show();
        settleAndPaint(w->Editor->viewport(), 0, true);
        const double total = double(clock.nsecsElapsed()) / 1e6;
        record(state, "open", total);
        sample("open: window made", constructed);
        sample("open: PreencheCadernos", notebooks - constructed);
        sample("open: database read", readAt - notebooks);
        sample("open: decompress + RTF read + fields", opened - readAt);
        sample("open: show, layout, paint", total - opened);

        const QString shown = w->Editor->toPlainText();
        if (shown != g.description.text)
            fail(QStringLiteral("the opened description differs from the one stored: %1")
                     .arg(firstDifference(shown, g.description.text)));
        if (w->FDQryTarefas->state() != DataSet::State::Edit)
            fail(QStringLiteral("the opened task is not in edit state"));
        g.paints.counts.erase(w->Editor->viewport());
        w.reset();
        QCoreApplication::processEvents();
    }
    state.counters["rtf_bytes"] = double(g.description.rtf.size());
}

// The database's share, for the table: one statement in a transaction of its
// own, as each of the program's statements runs (the engine writes its header
// and transaction pages at each start and commit), the task's row read alone,
// and the stored description written again alone, the same bytes.
void timeStatements(const QByteArray &stored)
{
    {
        Stopwatch t;
        FbQuery q(g.db->connection());
        q.setSql(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
        q.open();
        sample("floor: a statement in its own transaction", t.ms());
    }
    {
        Stopwatch t;
        FbQuery q(g.db->connection());
        q.setSql(QStringLiteral("SELECT * FROM TAREFAS WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), g.taskId);
        q.open();
        benchmark::DoNotOptimize(q.rows().size());
        sample("floor: the task's row read alone", t.ms());
    }
    {
        Stopwatch t;
        FbQuery q(g.db->connection());
        q.setSql(QStringLiteral("UPDATE TAREFAS SET DESCRICAO = :D WHERE ID = :ID"));
        q.setParam(QStringLiteral("D"), stored);
        q.setParam(QStringLiteral("ID"), g.taskId);
        q.execSql();
        sample("floor: the description written alone", t.ms());
    }
}

// The codecs alone on the editor's document: what saving cannot do without.
double saveBaseline(const QTextDocument &doc)
{
    Stopwatch t;
    const QByteArray rtf = rtf::write(doc);
    const double written = t.ms();
    const QByteArray stored = compressedBytes(rtf);
    benchmark::DoNotOptimize(stored.size());
    const double total = t.ms();
    sample("save baseline: RTF write", written);
    sample("save baseline: compress", total - written);
    return total;
}

void BM_Save(benchmark::State &state)
{
    TfrmTarefas &w = openedWindow();
    QTextDocument &doc = *w.Editor->document();
    const int middle = doc.characterCount() / 2;
    // The first save after opening writes at once; it warms up the statement.
    w.btSalvarClick();
    saveBaseline(doc);
    bool insert = true;
    for (auto _ : state) {
        // A one-character change, untimed, with what the editor does after it.
        {
            QTextCursor change(&doc);
            change.setPosition(middle);
            if (insert)
                change.insertText(QStringLiteral("x"));
            else
                change.deleteChar();
            insert = !insert;
            QCoreApplication::processEvents();
        }
        if (w.FDQryTarefas->state() != DataSet::State::Edit)
            fail(QStringLiteral("a change in the description left the task in state %1")
                     .arg(int(w.FDQryTarefas->state())));

        sample("save baseline", saveBaseline(doc));

        QElapsedTimer clock;
        double describedAt = -1;
        const char *previous = w.FDQryTarefas->value(QStringLiteral("DESCRICAO")).toByteArray().constData();
        const auto c = QObject::connect(w.FDQryTarefas, &DataSet::rowChanged, &w, [&] {
            if (describedAt < 0
                && w.FDQryTarefas->value(QStringLiteral("DESCRICAO")).toByteArray().constData() != previous)
                describedAt = double(clock.nsecsElapsed()) / 1e6;
        });
        clock.start();
        w.btSalvarClick();
        const double total = double(clock.nsecsElapsed()) / 1e6;
        QObject::disconnect(c);
        record(state, "save", total);
        sample("save: up to the description (write + compress)", describedAt);
        sample("save: post and the rest", total - describedAt);
        if (w.lastSaveStopped() || w.FDQryTarefas->state() == DataSet::State::Edit)
            fail(QStringLiteral("the save did not write the task"));
        QCoreApplication::processEvents();
        timeStatements(w.FDQryTarefas->value(QStringLiteral("DESCRICAO")).toByteArray());
    }
    const QString readBack = [] {
        QTextDocument stored;
        rtf::loadInto(stored, decompressedBytes(storedDescription()));
        return stored.toPlainText();
    }();
    if (readBack != w.Editor->toPlainText())
        fail(QStringLiteral("the description read back from the database differs from the editor's: %1")
                 .arg(firstDifference(readBack, w.Editor->toPlainText())));
}

void sendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// One key into the description with what follows it: the queued work and the
// description painted again.
double timedKey(TfrmTarefas &w, int key, const QString &text)
{
    QWidget *viewport = w.Editor->viewport();
    const long before = g.paints.counts[viewport];
    Stopwatch t;
    sendKey(w.Editor, key, text);
    settleAndPaint(viewport, before);
    return t.ms();
}

// The caret's column as the layout has it, counted without the editor's help.
int caretColumn(TfrmTarefas &w)
{
    QTextCursor c = w.Editor->textCursor();
    const int position = c.position();
    c.movePosition(QTextCursor::StartOfLine);
    return position - c.position() + 1;
}

void typeAt(benchmark::State &state, bool atEnd, const std::string &name)
{
    TfrmTarefas &w = openedWindow();
    QTextDocument &doc = *w.Editor->document();
    QTextCursor caret(&doc);
    if (atEnd)
        caret.movePosition(QTextCursor::End);
    else
        caret.setPosition(doc.characterCount() / 2);
    // In the middle: at the end of a word, as when one goes on typing.
    if (!atEnd)
        caret.movePosition(QTextCursor::EndOfWord);
    w.Editor->setTextCursor(caret);
    w.Editor->ensureCursorVisible();
    settleAndPaint(w.Editor->viewport(), g.paints.counts[w.Editor->viewport()]);
    finishLayout(w);
    const QString original = doc.toPlainText();
    const int position = caret.position();
    long missed = 0;
    for (auto _ : state) {
        const double typed = timedKey(w, Qt::Key_A, QStringLiteral("a"));
        record(state, name, typed);
        if (doc.characterAt(position) != u'a' || w.Editor->textCursor().position() != position + 1)
            ++missed;
        else if (w.bbCursorColumn->text() != TfrmTarefas::columnText(caretColumn(w)))
            fail(QStringLiteral("after a key the caret status says \"%1\", the caret is in column %2")
                     .arg(w.bbCursorColumn->text()).arg(caretColumn(w)));
        sample(name + " backspace", timedKey(w, Qt::Key_Backspace, QString(QChar(8))));
    }
    if (missed)
        fail(QStringLiteral("%1 of the keys typed did not reach the document").arg(missed));
    if (doc.toPlainText() != original)
        fail(QStringLiteral("typing and erasing changed the description: %1")
                 .arg(firstDifference(doc.toPlainText(), original)));
    state.counters["frames"] = median(g_samples[name]) / kFrameMs;
}

void BM_KeystrokeMiddle(benchmark::State &state) { typeAt(state, false, "keystroke middle"); }
void BM_KeystrokeEnd(benchmark::State &state) { typeAt(state, true, "keystroke end"); }

// ---- Report -----------------------------------------------------------------

void printPhases(const char *title, const std::vector<const char *> &names)
{
    std::printf("%s\n", title);
    for (const char *name : names) {
        if (!g_samples[name].empty())
            std::printf("  %-48s %9.2f ms\n", name, median(g_samples[name]));
    }
}

void printSummary()
{
    auto has = [](const char *name) { return !g_samples[name].empty(); };
    std::printf("\ndescription: %lld bytes of RTF (%lld compressed), %lld characters, %d paragraphs\n",
                static_cast<long long>(g.description.rtf.size()), static_cast<long long>(g.description.stored.size()),
                static_cast<long long>(g.description.text.size()), g.description.paragraphs);
    std::printf("\nWhere the time goes (medians):\n");
    printPhases("opening", {"open: window made", "open: PreencheCadernos", "open: database read",
                            "open: decompress + RTF read + fields", "open: show, layout, paint", "open",
                            "open baseline: decompress", "open baseline: RTF read", "open baseline"});
    printPhases("saving", {"save: up to the description (write + compress)", "save: post and the rest", "save",
                           "save baseline: RTF write", "save baseline: compress", "save baseline"});
    printPhases("the database alone", {"floor: a statement in its own transaction", "floor: the task's row read alone",
                                       "floor: the description written alone"});
    std::printf("\n");
    if (has("open") && has("open baseline")) {
        const auto &full = g_samples["open"];
        const auto &base = g_samples["open baseline"];
        std::printf("ratio open/codecs: %.2f (target <= 1.5; median of %zu paired runs; medians %.2f ms and %.2f ms)\n",
                    pairedRatio(full, base), std::min(full.size(), base.size()), median(full), median(base));
    } else
        std::printf("ratio open/codecs: not measured (the opening benchmark must run)\n");
    if (has("save") && has("save baseline")) {
        const auto &full = g_samples["save"];
        const auto &base = g_samples["save baseline"];
        std::printf("ratio save/codecs: %.2f (target <= 1.5; median of %zu paired runs; medians %.2f ms and %.2f ms)\n",
                    pairedRatio(full, base), std::min(full.size(), base.size()), median(full), median(base));
    } else
        std::printf("ratio save/codecs: not measured (the saving benchmark must run)\n");
    for (const auto &[name, where] : {std::pair{"keystroke middle", "in the middle"}, std::pair{"keystroke end", "at the end"}}) {
        if (!has(name))
            continue;
        const double ms = median(g_samples[name]);
        std::printf("keystroke: %.2f ms = %.2f frames (target < 1 frame) %s of the description; "
                    "Backspace %.2f ms; slowest key %.2f ms\n",
                    ms, ms / kFrameMs, where, median(g_samples[std::string(name) + " backspace"]),
                    *std::max_element(g_samples[name].begin(), g_samples[name].end()));
    }
    std::printf("steps the events alone had not painted (repainted by hand): %d\n", g.forcedRepaints);
}

int run(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QApplication app(argc, argv);
    applyAppStyle(app);
    const bool smoke = smokeMode();
    g.iterations = smoke ? 3 : 15;
    g.keystrokes = smoke ? 10 : 60;

    if (!bench::initialize(argc, argv))
        return 1;

    try {
        TestDatabase db;
        DialogAnswersScope answers;
        g.db = &db;
        g.user = db.addUser(QStringLiteral("Ana"), QStringLiteral("ana"), QStringLiteral("segredo"));
        CurrentUserId = g.user;
        qint64 notebook = 0;
        for (int i = 1; i <= 8; ++i)
            notebook = db.addNotebook(g.user, QStringLiteral("Caderno %1").arg(i));

        Stopwatch made;
        g.description = makeDescription(smoke ? 64 * 1024 : 1024 * 1024);
        TestDatabase::Task task;
        task.userId = g.user;
        task.subject = QStringLiteral("Relatório mensal do cliente");
        task.notebookId = notebook;
        task.status = 1;
        task.rtf = g.description.rtf;
        g.taskId = db.addTask(task);
        if (storedDescription() != g.description.stored)
            fail(QStringLiteral("the stored description is not the one written"));
        std::printf("description of %lld bytes made and stored in %.1f s\n",
                    static_cast<long long>(g.description.rtf.size()), made.ms() / 1000);

        addManual("editor/open", BM_Open, g.iterations);
        addManual("editor/save", BM_Save, g.iterations);
        addManual("editor/keystroke_middle", BM_KeystrokeMiddle, g.keystrokes);
        addManual("editor/keystroke_end", BM_KeystrokeEnd, g.keystrokes);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        printSummary();
        g.window.reset();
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
    return run(argc, argv);
}
