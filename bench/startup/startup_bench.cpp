// Measures the time from process start to the first frame, for the
// application and for a bare Qt Quick window of the same size, on one virtual
// display. The application's mark is its first frame that shows the start-up
// screen's content (not an empty window). Prints both medians and a last line
// "ratio app/bare: X".
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "../support/virtual_display.h"
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

std::optional<qint64> timeToFirstFrame(const QString &program, const QStringList &args,
                                       const QProcessEnvironment &env, const QByteArray &marker)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, args);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    QByteArray output;
    std::optional<qint64> seen;
    while (clock.elapsed() < 30000) {
        if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
            break;
        output += process.readAll();
        if (!seen && output.contains(marker))
            seen = clock.elapsed();
        if (seen)
            break;
    }
    process.kill();
    process.waitForFinished(5000);
    if (!seen)
        std::fprintf(stderr, "no first frame from %s:\n%s\n", qPrintable(program), output.constData());
    return seen;
}

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    // One private virtual display for every run.
    QProcess xvfb;
    const std::optional<QString> display = tarvo::bench::startVirtualDisplay(xvfb);
    if (!display) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }

    QTemporaryDir home;
    const QProcessEnvironment env = tarvo::bench::displayEnvironment(*display, home);

    std::vector<qint64> appTimes, bareTimes;
    // One warm-up run each, not counted.
    timeToFirstFrame(QStringLiteral(TARVO_APP_PATH), {QStringLiteral("--exit-after-first-frame")}, env,
                     "startup-first-frame");
    timeToFirstFrame(QStringLiteral(TARVO_BARE_PATH), {}, env, "first-frame");
    for (int i = 0; i < runs; ++i) {
        if (auto t = timeToFirstFrame(QStringLiteral(TARVO_APP_PATH), {QStringLiteral("--exit-after-first-frame")},
                                      env, "startup-first-frame"))
            appTimes.push_back(*t);
        if (auto t = timeToFirstFrame(QStringLiteral(TARVO_BARE_PATH), {}, env, "first-frame"))
            bareTimes.push_back(*t);
    }
    xvfb.terminate();
    xvfb.waitForFinished(3000);
    if (appTimes.empty() || bareTimes.empty()) {
        std::fprintf(stderr, "no measurements\n");
        return 1;
    }
    const double appMedian = median(appTimes);
    const double bareMedian = median(bareTimes);
    std::printf("marker: the application's first frame showing the start-up screen's content\n");
    std::printf("runs: %d\n", runs);
    std::printf("app first frame median: %.1f ms\n", appMedian);
    std::printf("bare window first frame median: %.1f ms\n", bareMedian);
    std::printf("ratio app/bare: %.2f\n", appMedian / bareMedian);
    return 0;
}
