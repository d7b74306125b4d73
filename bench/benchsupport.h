#pragma once

// What every benchmark here shares: the start (platform, command line), the
// smoke switch, a small repeatable random source for generated content, and
// the statistics of timed runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

// Windows are drawn without a screen unless QT_QPA_PLATFORM names a platform.
inline void drawOffscreenUnlessTold()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Hands the command line to Google Benchmark with `defaults` before it, so that
// flags given on the command line still win. False, with the reason printed,
// when the command line holds flags the library does not know.
inline bool initialize(int argc, char **argv, std::vector<std::string> defaults = {})
{
    std::vector<char *> args(argv, argv + argc);
    std::vector<char *> front;
    for (std::string &flag : defaults)
        front.push_back(flag.data());
    args.insert(args.begin() + std::min(1, argc), front.begin(), front.end());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// A benchmark that times its iterations itself, in milliseconds.
inline void addManual(const char *name, void (*fn)(benchmark::State &), int iterations)
{
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(iterations);
}

// ORBILANE_BENCH_SMOKE set (and not "0"): small data and few iterations.
inline bool smokeMode()
{
    const char *value = std::getenv("ORBILANE_BENCH_SMOKE");
    return value && *value && std::string(value) != "0";
}

// The same sequence in every run for the same seed.
class Random
{
public:
    explicit Random(std::uint64_t seed = 0x5eed) : m_state(seed) {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(m_state >> 33);
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }

private:
    std::uint64_t m_state;
};

// `count` Portuguese words picked by `random`, with accents, the euro sign,
// typographic quotes and a character outside Windows-1252 among them.
inline QString portugueseWords(Random &random, int count)
{
    static const char16_t *const words[] = {
        u"ação", u"tarefa", u"coração", u"não", u"está", u"você", u"público", u"três", u"informação",
        u"órgão", u"até", u"preço", u"reunião", u"prazo", u"€", u"“urgente”", u"revisão", u"equipe",
        u"cliente", u"entrega", u"é", u"à", u"orçamento", u"versão", u"análise", u"relatório", u"próxima",
        u"semana", u"João", u"Conceição", u"ω",
    };
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += u' ';
        text += QString::fromUtf16(words[random.below(int(std::size(words)))]);
    }
    return text;
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double minimum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Median of a[i] / b[i] over runs measured in pairs.
inline double pairedRatio(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return median(ratios);
}

class Stopwatch
{
public:
    Stopwatch() { m_timer.start(); }
    double ms() const { return double(m_timer.nsecsElapsed()) / 1e6; }

private:
    QElapsedTimer m_timer;
};

// Keeps each benchmark's time per iteration, so that a ratio comes from this run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

    // "ratio LABEL: X" for the time of `measured` over that of `baseline`, or
    // why it could not be given.
    void printRatio(const char *label, const std::string &measured, const std::string &baseline) const
    {
        const auto m = times.find(measured);
        const auto b = times.find(baseline);
        if (m == times.end() || b == times.end() || b->second <= 0)
            std::printf("ratio %s: not measured (both benchmarks must run)\n", label);
        else
            std::printf("ratio %s: %.2f\n", label, m->second / b->second);
    }
};

// Counts the paint events of the widgets it watches: a measured step ends with their repaint.
class PaintCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++counts[watched];
        return false;
    }
    // Lets the window do what follows a change on screen (delayed layouts,
    // update requests), then paints each widget of mustPaint itself should
    // the events not have (they must be watched by this counter). Returns how
    // many had to be painted by hand. (A template, so that benchmarks without
    // widgets need not know them.)
    template <typename Widget>
    int settle(std::initializer_list<Widget *> mustPaint)
    {
        std::vector<long> before;
        for (Widget *w : mustPaint)
            before.push_back(counts[w]);
        QCoreApplication::processEvents();
        int forced = 0;
        std::size_t i = 0;
        for (Widget *w : mustPaint) {
            if (counts[w] == before[i++]) {
                ++forced;
                w->repaint();
            }
        }
        return forced;
    }
    std::map<QObject *, long> counts;
};

// Text-like content with some noise: compresses about 3 to 1, as documents do.
inline void writeBigFile(const QString &path, qint64 size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    Random random;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 written = 0; written < size;) {
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char(random.below(4) == 0 ? random.below(256) : 'a' + random.below(16));
        const qint64 n = std::min<qint64>(chunk.size(), size - written);
        f.write(chunk.constData(), n);
        written += n;
    }
}

} // namespace bench
