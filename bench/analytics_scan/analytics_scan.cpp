// The administration dashboard's content analytics scan of a film library of
// 100,000 generated items served by the loopback fake server (on a thread of
// its own), next to a bare loop fetching the same pages with
// QNetworkAccessManager and parsing each with nlohmann::json in the same run.
//
// Ours: MediaAnalyticsScanner::rescan() until it holds its result (the
// summary, the library's counts, then the insight pages of 1000, each counted
// off the UI thread). Reference: the very request targets the scan sent for
// the pages, fetched one after another with the same authorization, each
// body parsed on the UI thread. While either side runs, a 1 ms repeating
// timer on the UI thread records its longest gap: the longest stall. Rounds
// alternate the two sides after one unmeasured round of each; the figures
// are medians, the stall the longest of all rounds.
//
// Usage: analytics_scan [rounds]
#include <data/admin/media_analytics.h>
#include <server_core/device_info.h>
#include <server_core/models/admin.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../support/bench_figures.h"
#include "../support/demo_server.h"

using namespace tarvo;
using json = nlohmann::json;

namespace {

constexpr int kItems = 100'000;
constexpr int kPage = int(MediaAnalyticsScanner::kPageSize);
const QString kLibraryId = QStringLiteral("bench-films");

// One film as a server lists it with the insight fields.
json film(int i)
{
    static const char *genres[] = {"Drama", "Comedy", "Action", "Thriller", "Science Fiction", "Documentary",
                                   "Animation", "Horror", "Romance", "Crime", "Family", "Western"};
    static const char *ratings[] = {"PG-13", "R", "PG", "G", "NC-17", "TV-MA", "Not Rated"};
    static const char *containers[] = {"mkv", "mp4", "avi", "mkv,webm", "ts"};
    static const char *video[] = {"h264", "hevc", "av1", "vp9", "mpeg2video"};
    static const char *audio[] = {"aac", "ac3", "eac3", "dts", "truehd", "flac"};
    char id[40];
    std::snprintf(id, sizeof id, "%032x", 0x100000 + i);
    json genreList = json::array({genres[i % 12]});
    if (i % 3)
        genreList.push_back(genres[(i / 3) % 12]);
    const std::string container = containers[i % 5];
    return {{"Name", "Film " + std::to_string(i)},
            {"ServerId", "3a4cfa2c0a1d4f7c9a2b1c0d9e8f7a6b"},
            {"Id", id},
            {"Type", "Movie"},
            {"IsFolder", false},
            {"Genres", genreList},
            {"ProductionYear", 1950 + i % 76},
            {"OfficialRating", i % 17 ? json(ratings[i % 7]) : json(nullptr)},
            {"RunTimeTicks", (40LL + i % 120) * 60 * 10'000'000},
            {"Container", container},
            {"People", json::array({{{"Name", "Writer " + std::to_string(i % 997)}, {"Type", "Writer"}},
                                    {{"Name", "Actor " + std::to_string(i % 1999)}, {"Type", "Actor"}}})},
            {"MediaSources",
             json::array({{{"Id", id},
                           {"Path", "/media/films/Film " + std::to_string(i) + "." + container.substr(0, 3)},
                           {"Container", container},
                           {"MediaStreams", json::array({{{"Type", "Video"}, {"Codec", video[i % 5]}, {"Index", 0}},
                                                         {{"Type", "Audio"}, {"Codec", audio[i % 6]}, {"Index", 1}},
                                                         {{"Type", "Subtitle"}, {"Codec", "subrip"}, {"Index", 2}}})}}})}};
}

// The page bodies, made once: the server then only sends bytes.
std::vector<QByteArray> pageBodies()
{
    std::vector<QByteArray> pages;
    for (int start = 0; start < kItems; start += kPage) {
        json items = json::array();
        for (int i = start; i < std::min(kItems, start + kPage); ++i)
            items.push_back(film(i));
        pages.push_back(QByteArray::fromStdString(
            json{{"Items", items}, {"TotalRecordCount", kItems}, {"StartIndex", start}}.dump()));
    }
    return pages;
}

void installRoutes(test::FakeMediaServer &server, const std::vector<QByteArray> *pages)
{
    server.http().route("GET", QStringLiteral("/Users/{userId}/Items"), [pages](const test::FakeRequest &r) {
        const int start = r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt();
        const std::size_t page = std::size_t(start / kPage);
        if (r.queryValue(QStringLiteral("Limit")).value_or(QString()).toInt() != kPage || start % kPage
            || page >= pages->size())
            return test::FakeResponse::json(json{{"Items", json::array()}, {"TotalRecordCount", kItems}});
        return test::FakeResponse::text((*pages)[page], 200, "application/json");
    });
    // The per-kind counts: every film is a Movie.
    server.http().route("GET", QStringLiteral("/Items"), [](const test::FakeRequest &r) {
        const QString types = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString());
        return test::FakeResponse::json(
            json{{"Items", json::array()}, {"TotalRecordCount", types == QLatin1String("Movie") ? kItems : 0}});
    });
    // As a server's counts document: without audiobooks, collections under
    // another name, photos and videos, which the summary then counts one by one.
    server.http().route("GET", QStringLiteral("/Items/Counts"), [](const test::FakeRequest &) {
        return test::FakeResponse::json(json{{"MovieCount", kItems}, {"SeriesCount", 0}, {"EpisodeCount", 0},
                                             {"AlbumCount", 0}, {"SongCount", 0}, {"BookCount", 0},
                                             {"BoxSetCount", 0}, {"MusicVideoCount", 0}, {"ItemCount", kItems}});
    });
}

QCoro::Task<QList<VirtualFolderInfo>> filmLibrary()
{
    VirtualFolderInfo folder;
    folder.name = QStringLiteral("Films");
    folder.collectionType = QStringLiteral("movies");
    folder.itemId = kLibraryId;
    co_return QList<VirtualFolderInfo>{folder};
}

// The longest gap between the ticks of a 1 ms timer on this thread.
class StallWatch {
public:
    StallWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The longest gap in ms, the time since the last tick included.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

struct Side {
    double ms = 0;
    double stallMs = 0;
};

Side scanOnce(MediaAnalyticsScanner &scanner, StallWatch &watch, qint64 *counted)
{
    QEventLoop loop;
    const QMetaObject::Connection done = QObject::connect(&scanner, &MediaAnalyticsScanner::changed, &loop, [&] {
        if (!scanner.isScanning())
            loop.quit();
    });
    QElapsedTimer clock;
    watch.start();
    clock.start();
    scanner.rescan();
    if (scanner.isScanning())
        loop.exec();
    const Side side{double(clock.nsecsElapsed()) / 1e6, watch.stop()};
    QObject::disconnect(done);
    *counted = -1;
    if (scanner.error() || !scanner.detail() || scanner.detail()->libraries.isEmpty())
        return side;
    // Every film has a running time: the buckets add up to the films counted.
    *counted = scanner.detail()->libraries.first().insights.runtimeBuckets.sum();
    return side;
}

Side bareOnce(QNetworkAccessManager &network, const QList<QUrl> &pages, const QByteArray &authorization,
              StallWatch &watch, qint64 *items)
{
    QElapsedTimer clock;
    watch.start();
    clock.start();
    qint64 collected = 0;
    for (const QUrl &url : pages) {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", authorization);
        request.setRawHeader("Accept", "application/json");
        QNetworkReply *reply = network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            std::fprintf(stderr, "bare GET failed: %s\n", qPrintable(reply->errorString()));
            *items = -1;
            return {};
        }
        const json page = json::parse(body.constData(), body.constData() + body.size());
        collected += qint64(page.at("Items").size());
    }
    const Side side{double(clock.nsecsElapsed()) / 1e6, watch.stop()};
    *items = collected;
    return side;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::vector<QByteArray> pages = pageBodies();
    qint64 bytes = 0;
    for (const QByteArray &page : pages)
        bytes += page.size();

    test::ThreadedFakeServer host;
    const std::optional<bench::DemoServer> demo = bench::startDemoServer(host);
    if (!demo) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    host.run([&] { installRoutes(host.server(), &pages); });

    const DeviceInfo device{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")};
    auto client = std::make_shared<JellyfinMediaServerClient>(demo->baseUrl, device);
    client->setUserId(demo->userId);
    client->setAccessToken(demo->token);
    // No store: every round scans from the beginning, as a first visit does.
    MediaAnalyticsScanner scanner({[client] { return std::shared_ptr<MediaServerClient>(client); }, filmLibrary, nullptr});
    QNetworkAccessManager network;
    StallWatch watch;

    // The unmeasured first scan; its request log gives the page targets and
    // the authorization the bare loop sends.
    host.clearLog();
    qint64 counted = 0;
    scanOnce(scanner, watch, &counted);
    if (counted != kItems) {
        std::fprintf(stderr, "the scan counted %lld items of %d\n", counted, kItems);
        return 1;
    }
    QList<QUrl> targets;
    QByteArray authorization;
    int requestsPerScan = 0;
    host.run([&] {
        const QList<test::FakeRequest> log = host.server().http().requests();
        requestsPerScan = int(log.size());
        for (const test::FakeRequest &r : log)
            if (r.route == QLatin1String("/Users/{userId}/Items")) {
                targets.append(QUrl(demo->origin + QString::fromUtf8(r.target)));
                authorization = r.header("Authorization");
            }
    });
    if (targets.size() != int(pages.size())) {
        std::fprintf(stderr, "the scan asked for %lld pages, not %zu\n", qint64(targets.size()), pages.size());
        return 1;
    }
    qint64 brought = 0;
    bareOnce(network, targets, authorization, watch, &brought);
    if (brought != kItems) {
        std::fprintf(stderr, "the bare loop read %lld items\n", brought);
        return 1;
    }

    std::vector<double> scanMs, bareMs, scanStalls, bareStalls;
    for (int round = 0; round < rounds; ++round) {
        host.clearLog();
        const Side scan = scanOnce(scanner, watch, &counted);
        const Side bare = bareOnce(network, targets, authorization, watch, &brought);
        if (counted != kItems || brought != kItems) {
            std::fprintf(stderr, "round %d: the scan counted %lld, the bare loop read %lld\n", round, counted, brought);
            return 1;
        }
        scanMs.push_back(scan.ms);
        bareMs.push_back(bare.ms);
        scanStalls.push_back(scan.stallMs);
        bareStalls.push_back(bare.stallMs);
    }

    const double scan = bench::median(scanMs);
    const double bare = bench::median(bareMs);
    std::printf("analytics_scan: %d films in %zu pages of %d, %.1f MB, %d requests a scan, %d rounds, allocator %s\n",
                kItems, pages.size(), kPage, double(bytes) / 1e6, requestsPerScan, rounds,
                qPrintable(bench::allocatorName()));
    std::printf("scan (summary, counts, insight pages counted off the UI thread): median %.1f ms (%.1f .. %.1f)\n", scan,
                *std::min_element(scanMs.begin(), scanMs.end()), *std::max_element(scanMs.begin(), scanMs.end()));
    std::printf("bare (QNetworkAccessManager GET + nlohmann::json::parse of each page): median %.1f ms (%.1f .. %.1f)\n",
                bare, *std::min_element(bareMs.begin(), bareMs.end()), *std::max_element(bareMs.begin(), bareMs.end()));
    std::printf("longest UI-thread stall during the scan: %.1f ms (median of rounds %.1f; goal <= 50)\n",
                *std::max_element(scanStalls.begin(), scanStalls.end()), bench::median(scanStalls));
    std::printf("longest UI-thread stall during the bare loop: %.1f ms (median of rounds %.1f)\n",
                *std::max_element(bareStalls.begin(), bareStalls.end()), bench::median(bareStalls));
    std::printf("ratio scan/bare: %.3f\n", scan / bare);
    return 0;
}
