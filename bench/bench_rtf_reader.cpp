// Reading a task description: rtf::loadInto against QTextDocument::setHtml on the
// same content (about 1 MiB of RTF with mixed formatting, accented text and lists).
// Prints "ratio reader/setHtml" from the times of this run.
// ORBILANE_BENCH_SMOKE=1 shrinks the document and the run time to a quick check.
#include "platform/rtf/rtfreader.h"

#include "bench/benchsupport.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace bench;

// The same content in two forms, built in lockstep so both loaders get equivalent input.
struct Sample {
    QByteArray rtf;
    QString html;
};

// Character formatting of one run; it is compared with the previous run's so that only changed
// control words are written. The defaults (no bold, automatic colour, 22 half-points = 11 pt)
// match the \fs22 opening of the first paragraph.
struct RunFormat {
    bool bold = false, italic = false, underline = false;
    int color = 0; // colour table index, 0 = automatic
    int halfPoints = 22;
    bool operator==(const RunFormat &) const = default;
};

// Accented words, the euro sign and curly quotes, so every branch of appendRtfText gets used.
const char *const words[] = {
    "ação", "tarefa", "coração", "não", "está", "você", "público", "três", "informação", "órgão",
    "até", "preço", "reunião", "prazo", "€", "“urgente”", "revisão", "equipe", "cliente", "entrega",
    "é", "à", "orçamento", "versão", "análise", "relatório", "próxima", "semana", "João", "Conceição",
};
// Index 0 is automatic; 1 to 3 follow the \colortbl order, e.g. \red192\green0\blue0 is #c00000.
const char *const colors[] = {"", "#c00000", "#0070c0", "#00b050"};

// RTF text of a Unicode string as WordPad writes it: Windows-1252 bytes as \'hh,
// everything else as \uN with a '?' fallback.
void appendRtfText(QByteArray &out, const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else if (u < 0x100 && u >= 0xA0) {
            out += "\\'" + QByteArray::number(int(u), 16);
        } else if (u == 0x20AC) {
            out += "\\'80";
        } else if (u == 0x201C) {
            out += "\\'93";
        } else if (u == 0x201D) {
            out += "\\'94";
        } else {
            out += "\\u" + QByteArray::number(int(qint16(u))) + '?';
        }
    }
}

QString htmlEscaped(const QString &text) { return text.toHtmlEscaped(); }

// A fixed seed gives the same document on every run; paragraphs are added until the RTF reaches
// the target size.
Sample makeSample(qsizetype targetRtfBytes)
{
    bench::Random random{0x5eed};
    Sample s;
    s.rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Segoe UI;}"
            "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red192\\green0\\blue0;\\red0\\green112\\blue192;"
            "\\red0\\green176\\blue80;}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n";
    s.html = QStringLiteral("<html><body style=\"font-family:'Segoe UI'\">");

    RunFormat current;
    s.rtf += "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang22 ";
    int paragraph = 0;
    while (s.rtf.size() < targetRtfBytes) {
        ++paragraph;
        // Paragraphs 15, 30, … are lists; this test comes first, so 105 is a list even though it
        // is a multiple of 7.
        if (paragraph % 15 == 0) {
            // A list of a few items, bulleted or numbered as WordPad writes them.
            const bool numbered = random.below(2) == 1;
            const int items = 3 + random.below(4);
            s.html += numbered ? u"<ol>" : u"<ul>";
            for (int i = 0; i < items; ++i) {
                QString item;
                const int n = 3 + random.below(6);
                for (int w = 0; w < n; ++w) {
                    if (w)
                        item += u' ';
                    item += QString::fromUtf8(words[random.below(int(std::size(words)))]);
                }
                if (numbered) {
                    s.rtf += "{\\pntext\\f0 " + QByteArray::number(i + 1) +
                             ".\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}\r\n";
                } else {
                    s.rtf += "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\r\n";
                }
                s.rtf += "\\fi-360\\li720\\sa200\\sl276\\slmult1 ";
                appendRtfText(s.rtf, item);
                s.rtf += "\\par\r\n";
                s.html += QStringLiteral("<li>") + htmlEscaped(item) + QStringLiteral("</li>");
            }
            s.html += numbered ? u"</ol>" : u"</ul>";
            // \pard drops the list indentation (\fi-360\li720) so the next paragraph starts flush.
            s.rtf += "\\pard\\sa200\\sl276\\slmult1 ";
            continue;
        }

        const bool centered = paragraph % 7 == 0;
        s.rtf += centered ? "\\qc " : "";
        s.html += centered ? u"<p align=\"center\">" : u"<p>";
        const int runs = 4 + random.below(8);
        for (int r = 0; r < runs; ++r) {
            RunFormat next;
            next.bold = random.below(10) < 3;
            next.italic = random.below(10) < 2;
            next.underline = random.below(10) < 1;
            // Automatic colour in 4 of 6 draws, otherwise one of the three table colours.
            next.color = random.below(6) < 4 ? 0 : 1 + random.below(3);
            // 22 appears three times, so 11 pt is drawn half the time.
            const int sizes[] = {22, 22, 22, 20, 24, 28};
            next.halfPoints = sizes[random.below(6)];

            // For example, a bold run followed by a plain one in colour 2 writes "\b0\cf2 ".
            if (next.bold != current.bold)
                s.rtf += next.bold ? "\\b" : "\\b0";
            if (next.italic != current.italic)
                s.rtf += next.italic ? "\\i" : "\\i0";
            if (next.underline != current.underline)
                s.rtf += next.underline ? "\\ul" : "\\ulnone";
            if (next.color != current.color)
                s.rtf += "\\cf" + QByteArray::number(next.color);
            if (next.halfPoints != current.halfPoints)
                s.rtf += "\\fs" + QByteArray::number(next.halfPoints);
            // The space ends the last control word so the text is not read as part of it; with no
            // change, the previous run's trailing space already separates the words.
            if (!(next == current))
                s.rtf += ' ';
            current = next;

            QString text;
            const int n = 2 + random.below(8);
            for (int w = 0; w < n; ++w)
                text += QString::fromUtf8(words[random.below(int(std::size(words)))]) + u' ';
            // The last run drops its trailing space; the HTML gets the same text, so the plain
            // texts stay equal.
            if (r == runs - 1)
                text.chop(1);
            appendRtfText(s.rtf, text);

            // 22 half-points give 11 pt; sizes 20, 24 and 28 give 10, 12 and 14 pt.
            QString style = QStringLiteral("font-size:%1pt;").arg(next.halfPoints / 2.0);
            if (next.bold)
                style += u"font-weight:700;";
            if (next.italic)
                style += u"font-style:italic;";
            if (next.underline)
                style += u"text-decoration:underline;";
            if (next.color)
                style += QStringLiteral("color:%1;").arg(QLatin1StringView(colors[next.color]));
            s.html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, htmlEscaped(text));
        }
        s.rtf += "\\par\r\n";
        // \pard also clears \qc, so the next paragraph is not centred.
        if (centered)
            s.rtf += "\\pard\\sa200\\sl276\\slmult1 ";
        s.html += u"</p>";
    }
    // Closes the group opened by {\rtf1.
    s.rtf += "}\r\n";
    s.html += u"</body></html>";
    return s;
}

const Sample &sample()
{
    // Built once on the first call and shared by both benchmarks, the size printout and
    // sameContent; 64 KiB in smoke mode.
    static const Sample s = makeSample(smokeMode() ? 64 * 1024 : 1024 * 1024);
    return s;
}

void BM_RtfLoadInto(benchmark::State &state)
{
    const Sample &s = sample();
    QTextDocument doc;
    // The same QTextDocument is loaded again on each iteration; passing blockCount to
    // DoNotOptimize keeps the load's result in use.
    for (auto _ : state) {
        rtf::loadInto(doc, s.rtf);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    // Reports throughput in RTF bytes; the setHtml benchmark sets no byte count, so only its time
    // compares.
    state.SetBytesProcessed(state.iterations() * s.rtf.size());
}
BENCHMARK(BM_RtfLoadInto)->Unit(benchmark::kMillisecond);

void BM_QtSetHtml(benchmark::State &state)
{
    const Sample &s = sample();
    QTextDocument doc;
    for (auto _ : state) {
        doc.setHtml(s.html);
        benchmark::DoNotOptimize(doc.blockCount());
    }
}
BENCHMARK(BM_QtSetHtml)->Unit(benchmark::kMillisecond);

// The two loaders must show the same text, or the comparison would be unfair.
bool sameContent()
{
    const Sample &s = sample();
    QTextDocument fromRtf;
    QTextDocument fromHtml;
    rtf::loadInto(fromRtf, s.rtf);
    fromHtml.setHtml(s.html);
    // Only plain text and block counts are compared, not formatting.
    if (fromRtf.toPlainText() == fromHtml.toPlainText() && fromRtf.blockCount() == fromHtml.blockCount())
        return true;
    std::fprintf(stderr, "The RTF and HTML documents differ: %d and %d blocks\n", fromRtf.blockCount(),
                 fromHtml.blockCount());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    bench::drawOffscreenUnlessTold();
    QGuiApplication app(argc, argv);
    // Smoke mode gives each benchmark a minimum time of 0.01 s; a failed initialisation ends with
    // 1.
    if (!bench::initialize(argc, argv, smokeMode() ? std::vector<std::string>{"--benchmark_min_time=0.01"}
                                                   : std::vector<std::string>{}))
        return 1;

    // The first call to sample() builds it here, before any benchmark times anything.
    std::printf("RTF %lld bytes, HTML %lld characters\n", static_cast<long long>(sample().rtf.size()),
                static_cast<long long>(sample().html.size()));
    if (!sameContent())
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The ratio is taken from the two benchmarks' results, which the reporter gathered during this
    // run.
    reporter.printRatio("reader/setHtml", "BM_RtfLoadInto", "BM_QtSetHtml");
    return 0;
}
