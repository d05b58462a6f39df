// Four 128 MiB files at once through the background downloader, next to four
// parallel curl runs from the same loopback server to the same disk, and next
// to four curl runs each followed by `sync -d` of its file (a download that is
// on the disk when it is reported done, as the downloader's are). Three rounds
// each, alternating; prints the medians, the longest gap of a 1 ms UI-thread
// timer during each side, "ratio ours/curl: X" of throughput against plain
// curl and, last, "ratio ours/durable-curl: X" against the durable runs.

#include "data/downloads/background_downloader.h"
#include "data/downloads/download_rules.h"

#include "../support/bench_figures.h"
#include "../support/download_bench_support.h"

#include "await_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;
using tarvo::test::awaitTask;

namespace {

constexpr int kFiles = 4;
// In bytes, and the length `complete` expects of each file; four of them make 536,870,912 bytes,
// or 512 MiB, for each side of a round.
constexpr qint64 kSize = 128LL * 1024 * 1024;
// With an odd count the median is the middle round's own time: 2100, 1900 and 2600 ms give 2100.
constexpr int kRounds = 3;

// Compares lengths only, not contents. QFileInfo gives size 0 for a file that does not exist, so a
// missing f2.mkv fails in the same way as a short one.
bool complete(const QString &dir)
{
    for (int i = 0; i < kFiles; ++i) {
        if (QFileInfo(dir + QStringLiteral("/f%1.mkv").arg(i)).size() != kSize)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir media;
    // Made under the working directory rather than the system's temporary one, so the directory
    // the bench is started from picks the disk being measured. All three sides write below it.
    QTemporaryDir out(QDir::currentPath() + QStringLiteral("/bg-download-XXXXXX"));
    if (!media.isValid() || !out.isValid())
        return 1;
    test::ThreadedFakeServer server;
    const std::optional<bench::ServedFiles> files = bench::serveFiles(server, media.path(), kFiles, kSize);
    if (!files) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    BackgroundDownloader::Options options;
    options.databasePath = out.filePath(QStringLiteral("download_tasks.db"));
    // Declared after `out` and `server`, so it is destroyed before the directory holding its
    // database and before the server it downloads from.
    BackgroundDownloader downloader(options);
    downloader.configure(kFiles, out.filePath(QStringLiteral(".incoming")));
    QDir().mkpath(out.filePath(QStringLiteral(".incoming")));
    awaitTask(downloader.start());
    BackgroundTaskCredentials credentials;
    credentials.headers = download_rules::authHeaders(files->token);

    std::vector<double> ours, curls, durables, ourGaps, curlGaps, durableGaps;
    bench::UiGapProbe probe;
    for (int round = 0; round < kRounds; ++round) {
        const QString dir = out.filePath(QStringLiteral("round%1").arg(round));
        QDir().mkpath(dir + QStringLiteral("/ours"));
        QDir().mkpath(dir + QStringLiteral("/curl"));
        QDir().mkpath(dir + QStringLiteral("/durable"));
        // Ours.
        int finished = 0;
        // Failed tasks are counted in `finished` too, so that one failure still lets the loop end;
        // this flag is what tells such a round from a good one.
        bool failed = false;
        QEventLoop loop;
        const QMetaObject::Connection heard = QObject::connect(
            &downloader, &BackgroundDownloader::statusChanged, &loop, [&](const BackgroundStatusUpdate &update) {
                if (update.status == BackgroundTaskStatus::complete)
                    ++finished;
                else if (update.status == BackgroundTaskStatus::failed || update.status == BackgroundTaskStatus::notFound) {
                    ++finished;
                    failed = true;
                }
                // The count covers one round's four tasks, which is why both variables start
                // afresh each round.
                if (finished == kFiles)
                    loop.quit();
            });
        QElapsedTimer clock;
        probe.start();
        // Started before the first enqueue, so the time includes handing over the tasks as well as
        // the transfers.
        clock.start();
        for (int i = 0; i < kFiles; ++i) {
            BackgroundTask task;
            // The round is part of the id because one downloader, with one database, serves all
            // rounds: file 2 of round 1 is "bench-2::1", distinct from "bench-2::0" before it.
            task.taskId = QStringLiteral("bench-%1::%2").arg(i).arg(round);
            task.url = files->url(i);
            task.directory = dir + QStringLiteral("/ours");
            task.filename = QStringLiteral("f%1.mkv").arg(i);
            task.group = QStringLiteral("velkoraMedia");
            task.retries = 3;
            task.allowPause = true;
            if (!awaitTask(downloader.enqueue(task, credentials))) {
                std::fprintf(stderr, "the downloader refused a task\n");
                return 1;
            }
        }
        // Updates can arrive while an enqueue is awaited. If the fourth came then, its quit()
        // reached a loop that was not running and had no effect, and exec() would wait for an
        // update that never comes.
        if (finished < kFiles)
            loop.exec();
        // Read before the probe is stopped and the files are checked, so neither adds to the time.
        const double ourMs = double(clock.nsecsElapsed()) / 1e6;
        ourGaps.push_back(probe.stopMs());
        // Ends this round's counting before the curl sides start; the slot refers to locals of
        // this loop pass.
        QObject::disconnect(heard);
        if (failed || !complete(dir + QStringLiteral("/ours"))) {
            std::fprintf(stderr, "a background download failed\n");
            return 1;
        }
        ours.push_back(ourMs);
        // curl.
        QList<std::pair<QString, QString>> jobs;
        for (int i = 0; i < kFiles; ++i)
            jobs.append({files->url(i), dir + QStringLiteral("/curl/f%1.mkv").arg(i)});
        probe.start();
        clock.start();
        const bool ok = bench::runCurls(jobs, files->token);
        const double curlMs = double(clock.nsecsElapsed()) / 1e6;
        curlGaps.push_back(probe.stopMs());
        if (!ok || !complete(dir + QStringLiteral("/curl"))) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        curls.push_back(curlMs);
        // curl, each file synced to the disk.
        QList<std::pair<QString, QString>> durableJobs;
        for (int i = 0; i < kFiles; ++i)
            durableJobs.append({files->url(i), dir + QStringLiteral("/durable/f%1.mkv").arg(i)});
        probe.start();
        clock.start();
        // The last argument asks for the sync after each file, inside the timed span.
        const bool durableOk = bench::runCurls(durableJobs, files->token, true);
        const double durableMs = double(clock.nsecsElapsed()) / 1e6;
        durableGaps.push_back(probe.stopMs());
        if (!durableOk || !complete(dir + QStringLiteral("/durable"))) {
            std::fprintf(stderr, "curl with sync failed\n");
            return 1;
        }
        durables.push_back(durableMs);
        // Frees the round's 1.5 GiB (three sides of 512 MiB) outside any timing, so the rounds do
        // not pile up on the disk.
        QDir(dir).removeRecursively();
        std::printf("round %d: ours %.0f ms, curl %.0f ms, curl and sync %.0f ms\n", round + 1, ourMs, curlMs,
                    durableMs);
    }
    awaitTask(downloader.close());
    // In MiB, so 512 here; a median of 2000 ms prints as 256 MiB/s.
    const double total = double(kFiles * kSize) / (1024.0 * 1024.0);
    const double ourMedian = bench::median(ours);
    const double curlMedian = bench::median(curls);
    const double durableMedian = bench::median(durables);
    std::printf("files: %d x %lld MiB at once, allocator: %s\n", kFiles, kSize / (1024 * 1024),
                qPrintable(bench::allocatorName()));
    // The gap is the median of the rounds' longest gaps, not the longest of the whole run: 4, 6
    // and 30 ms print as 6.0.
    std::printf("background downloader: median %.0f ms (%.0f MiB/s), longest UI-thread gap %.1f ms\n", ourMedian,
                total / (ourMedian / 1000.0), bench::median(ourGaps));
    std::printf("curl x%d: median %.0f ms (%.0f MiB/s), longest UI-thread gap %.1f ms\n", kFiles, curlMedian,
                total / (curlMedian / 1000.0), bench::median(curlGaps));
    std::printf("curl and sync -d x%d: median %.0f ms (%.0f MiB/s), longest UI-thread gap %.1f ms\n", kFiles,
                durableMedian, total / (durableMedian / 1000.0), bench::median(durableGaps));
    // Every side moves the same bytes, so throughput ours/curl equals time curl/ours: 2000 ms for
    // curl against 1600 ms gives 1.25, and above 1 the downloader is faster.
    std::printf("ratio ours/curl: %.2f\n", curlMedian / ourMedian);
    std::printf("ratio ours/durable-curl: %.2f\n", durableMedian / ourMedian);
    return 0;
}
