#pragma once

// Small helpers shared by the benchmarks: samples with their minimum, median and maximum, a wait that
// keeps the event loop turning, and the result line that scripts/bench gathers into its table.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace Bench {

struct Samples {
    QList<double> values;

    void add(double value) { values.append(value); }
    double min() const { return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end()); }
    double median() const
    {
        if (values.isEmpty())
            return 0;
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const auto n = sorted.size();
        return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
    }
};

inline double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Turns the event loop until `done` holds; false after `limitMs`. The loop sleeps until an event
// comes; a coarse timer wakes it to look again at what changes without one (another thread's
// counter, say).
inline bool waitFor(const std::function<bool()> &done, int limitMs, int pollMs = 1)
{
    QElapsedTimer timer;
    timer.start();
    QTimer wake;
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(pollMs);
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Runs curl on `config` (a curl config file's text, given on its standard input so that tokens and
// passwords stay off its command line) and times it; none when curl fails.
inline std::optional<double> timedCurl(const QByteArray &config)
{
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("--config"), QStringLiteral("-")});
    curl.write(config);
    curl.closeWriteChannel();
    if (!curl.waitForFinished(600000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return std::nullopt;
    }
    return elapsedMs(timer);
}

// The runs to make: the first argument when it is a number, else `fallback`.
inline int runs(int argc, char *argv[], int fallback)
{
    if (argc > 1) {
        bool ok = false;
        const int n = QString::fromLatin1(argv[1]).toInt(&ok);
        if (ok && n > 0)
            return n;
    }
    return fallback;
}

// The resident memory of a process in MB, from /proc (Linux); 0 when unknown.
inline double residentMb(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// "min / median / max unit", each with `decimals` digits after the point.
inline QString spread(const Samples &samples, const QString &unit, int decimals)
{
    return QStringLiteral("%1 / %2 / %3 %4")
        .arg(samples.min(), 0, 'f', decimals)
        .arg(samples.median(), 0, 'f', decimals)
        .arg(samples.max(), 0, 'f', decimals)
        .arg(unit);
}

inline QString ms(const Samples &samples)
{
    return spread(samples, QStringLiteral("ms"), 2);
}

// One row of the table, as "BENCH|figure|ours|baseline|ratio|goal|met"; the ratio is taken
// from the medians.
// A row without a goal of its own gives "-" as `met`.
inline void result(const QString &figure, const QString &ours, const QString &baseline, const QString &ratio,
    const QString &goal, const char *met)
{
    std::printf("BENCH|%s|%s|%s|%s|%s|%s\n", qPrintable(figure), qPrintable(ours), qPrintable(baseline),
        qPrintable(ratio), qPrintable(goal), met);
    std::fflush(stdout);
}

// A row comparing two sets of samples by their medians; without `goalRatio` it states no goal.
inline void ratioResult(const QString &figure, const Samples &ours, const Samples &baseline,
    std::optional<double> goalRatio, const QString &extraGoal = {}, bool extraMet = true)
{
    const double ratio = ours.median() / baseline.median();
    QString goal = goalRatio ? QStringLiteral("<= %1x").arg(*goalRatio, 0, 'f', 1) : QStringLiteral("-");
    if (!extraGoal.isEmpty())
        goal += QStringLiteral(", ") + extraGoal;
    const char *met = !goalRatio ? "-" : ratio <= *goalRatio && extraMet ? "met" : "missed";
    result(figure, ms(ours), ms(baseline), QStringLiteral("%1").arg(ratio, 0, 'f', 2), goal, met);
}

} // namespace Bench
