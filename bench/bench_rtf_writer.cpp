// Saving a task description: rtf::write against QTextDocument::toHtml on the same
// document (about 1 MiB of text with mixed formatting, accented text, lists and a
// table). Prints "ratio write/toHtml" from the times of this run.
// ORBILANE_BENCH_SMOKE=1 shrinks the document and the run time to a quick check.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "tests/platform/rtfcompare.h"

#include "bench/benchsupport.h"
#include "bench/benchtext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace bench;

// A document as the editor holds it, of about targetCharacters characters.
std::unique_ptr<QTextDocument> makeDocument(int targetCharacters)
{
    // A fixed seed makes every run build the same document, so times from different runs compare.
    bench::Random random{0x5eed};
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor cursor(doc.get());
    const char *const families[] = {"Segoe UI", "Calibri"};
    const int sizes[] = {11, 11, 11, 10, 12, 14};
    int paragraph = 0;
    // Paragraphs are added until the count reaches the target, so the last one may overshoot it.
    while (doc->characterCount() < targetCharacters) {
        ++paragraph;
        QTextBlockFormat block;
        if (paragraph % 7 == 0)
            block.setAlignment(Qt::AlignHCenter);
        block.setBottomMargin(200 / 15.0);
        block.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
        // A new document already holds one empty block; the first paragraph formats it instead of
        // inserting, so the text does not open with an empty paragraph.
        if (paragraph > 1)
            cursor.insertBlock(block);
        else
            cursor.setBlockFormat(block);
        // Every 15th paragraph becomes a list instead of formatted runs; since the list is checked
        // first, paragraph 120 is a list and tables fall on 40, 80, 160 and so on.
        if (paragraph % 15 == 0) {
            QTextListFormat list;
            list.setStyle(random.below(2) ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
            cursor.createList(list);
            const int items = 3 + random.below(4);
            for (int i = 0; i < items; ++i) {
                if (i)
                    cursor.insertBlock();
                // An empty character format keeps each item from taking on the formatting of the
                // run before it.
                cursor.insertText(bench::portugueseWords(random, 3 + random.below(6)), QTextCharFormat());
            }
            continue;
        }
        if (paragraph % 40 == 0) {
            QTextTable *table = cursor.insertTable(3, 3);
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c)
                    table->cellAt(r, c).firstCursorPosition().insertText(bench::portugueseWords(random, 2));
            }
            // Moving to the block after the table makes the next insertBlock land below the table,
            // not inside its last cell.
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
            continue;
        }
        bench::insertFormattedRuns(cursor, random, families, sizes);
    }
    return doc;
}

const QTextDocument &document()
{
    // Built on first call and kept for the process, so the building is never timed and both
    // benchmarks and the read-back check use the same document; smoke mode shrinks it to 64 KiB of
    // characters.
    static const std::unique_ptr<QTextDocument> doc = makeDocument(smokeMode() ? 64 * 1024 : 1024 * 1024);
    return *doc;
}

void BM_RtfWrite(benchmark::State &state)
{
    const QTextDocument &doc = document();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = rtf::write(doc);
        // The document never changes, so every iteration writes the same size and the last one
        // serves for the throughput.
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf.constData());
    }
    // Throughput is reported against the RTF produced, not the characters of the document.
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_RtfWrite)->Unit(benchmark::kMillisecond);

void BM_QtToHtml(benchmark::State &state)
{
    const QTextDocument &doc = document();
    for (auto _ : state) {
        const QString html = doc.toHtml();
        benchmark::DoNotOptimize(html.constData());
    }
}
BENCHMARK(BM_QtToHtml)->Unit(benchmark::kMillisecond);

// What is timed must be a faithful copy, or the comparison would mean nothing.
bool writesFaithfully()
{
    const QByteArray rtf = rtf::write(document());
    QTextDocument again;
    rtf::loadInto(again, rtf);
    const QString difference = rtftest::firstDifference(document(), again);
    if (difference.isEmpty())
        return true;
    std::fprintf(stderr, "The written document reads back differently: %s\n", qPrintable(difference));
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    // In smoke mode each benchmark runs for only a hundredth of a second.
    if (!bench::initialize(argc, argv, smokeMode() ? std::vector<std::string>{"--benchmark_min_time=0.01"}
                                                   : std::vector<std::string>{}))
        return 1;

    // This also builds the document before any timing starts.
    std::printf("document %d characters, RTF %lld bytes\n", document().characterCount(),
                static_cast<long long>(rtf::write(document()).size()));
    // A write that does not read back the same exits non-zero before anything is timed.
    if (!writesFaithfully())
        return 1;

    // The reporter keeps each benchmark's time so the ratio can be printed after all have run.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    reporter.printRatio("write/toHtml", "BM_RtfWrite", "BM_QtToHtml");
    return 0;
}
