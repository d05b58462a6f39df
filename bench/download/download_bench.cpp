// One 512 MiB file from the loopback server through the worker engine (with
// its hang guard), next to "curl -o" from the same server to the same disk.
// Three runs each, alternating; prints the medians, our resident memory
// growth and "ratio ours/curl: X" of throughput.

#include "data/downloads/download_engine.h"
#include "data/downloads/download_rules.h"

#include "../support/bench_figures.h"
#include "../support/download_bench_support.h"

#include "await_task.h"

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;
using tarvo::test::awaitTask;

namespace {

// Serves one generated file and downloads it in turn with the engine and with curl, checking each
// result before its time is kept. Both write into the same temporary folder and delete their file
// before the other starts, so at most one copy is on disk. The size constant is used three ways:
// to create the served file, as the size given to the engine, and to check what arrived.
constexpr qint64 kSize = 512LL * 1024 * 1024;
constexpr int kRounds = 3;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir media;
    // Made under the working directory rather than the system's temporary folder, so the disk
    // being measured is the one the program is started from. The X characters are replaced by a
    // unique suffix.
    QTemporaryDir out(QDir::currentPath() + QStringLiteral("/download-XXXXXX"));
    if (!media.isValid() || !out.isValid())
        return 1;
    test::ThreadedFakeServer server;
    const std::optional<bench::ServedFiles> files = bench::serveFiles(server, media.path(), 1, kSize);
    if (!files) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    LegacyDownloadEngine engine(Clock::system(), {});
    const HeaderList headers = download_rules::authHeaders(files->token);
    std::vector<double> ours, curls;
    qint64 growth = 0;
    // Taken once, after the server and engine exist, so their set-up is not counted as growth.
    const qint64 before = bench::residentBytes();
    for (int round = 0; round < kRounds; ++round) {
        const QString ourFile = out.filePath(QStringLiteral("ours.mkv"));
        QElapsedTimer clock;
        clock.start();
        const DownloadEngineResponse response = awaitTask(
            engine.downloadWithHangGuard(files->url(0), ourFile, CancelToken::create(), kSize, {}, headers), 600000);
        // The time is read before the memory figure and the file checks, which keeps both out of
        // it.
        const double ourMs = double(clock.nsecsElapsed()) / 1e6;
        // Keeps the largest of the three readings. Each is taken after a download has ended, so a
        // peak in the middle of one does not show.
        growth = std::max(growth, bench::residentBytes() - before);
        // Status 200 alone is not enough: a short file would look like a fast download, so the
        // size on disk must match as well.
        if (response.statusCode != 200 || QFileInfo(ourFile).size() != kSize) {
            std::fprintf(stderr, "the worker engine's download failed\n");
            return 1;
        }
        ours.push_back(ourMs);
        QFile::remove(ourFile);
        const QString curlFile = out.filePath(QStringLiteral("curl.mkv"));
        // start() on a running timer begins again from zero, so the same clock serves both sides.
        clock.start();
        const bool ok = bench::runCurls({{files->url(0), curlFile}}, files->token);
        const double curlMs = double(clock.nsecsElapsed()) / 1e6;
        if (!ok || QFileInfo(curlFile).size() != kSize) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curls.push_back(curlMs);
        QFile::remove(curlFile);
        std::printf("round %d: ours %.0f ms, curl %.0f ms\n", round + 1, ourMs, curlMs);
    }
    const double mib = double(kSize) / (1024.0 * 1024.0);
    const double ourMedian = bench::median(ours);
    const double curlMedian = bench::median(curls);
    std::printf("file: %lld MiB, allocator: %s\n", kSize / (1024 * 1024), qPrintable(bench::allocatorName()));
    std::printf("worker engine: median %.0f ms (%.0f MiB/s), resident memory growth %.1f MiB\n", ourMedian,
                mib / (ourMedian / 1000.0), double(growth) / (1024.0 * 1024.0));
    std::printf("curl: median %.0f ms (%.0f MiB/s)\n", curlMedian, mib / (curlMedian / 1000.0));
    // The size is the same for both, so the throughput ratio is the times turned over: 1000 ms for
    // ours and 1250 ms for curl give 1.25, and above 1 the engine is faster.
    std::printf("ratio ours/curl: %.2f\n", curlMedian / ourMedian);
    return 0;
}
