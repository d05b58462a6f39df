// Shuffle on a folder of 5,000 playable items: the play-start service asks
// the loopback fake Jellyfin server for the folder's items a page at a time,
// keeps what can play, shuffles, fetches the first entry's full record and
// hands the queue to the playback manager; once the first page told the
// total, it asks for up to four further pages at once. Next to it, in the
// same program, a bare QNetworkAccessManager fetches the same pages (the same
// addresses and headers, one after another) and only reads their bytes. The
// fake server runs on a thread of its own.
//
// The sides take turns, round after round; each prints its median time and
// its median growth of the resident set over a round, and the last line is
// the median of the ratios of neighbouring rounds.
//
// Usage: shuffle_queue [rounds]
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "server_core/media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>

#include <async_support/clock.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../support/bench_figures.h"
#include "../support/demo_server.h"

namespace {

using nlohmann::json;
using tarvo::bench::median;

constexpr int kItems = 5000;
const char *const kFolder = "5f5f5f5f5f5f5f5f5f5f5f5f5f5f5f5f";

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

template <class T>
T wait(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> out;
    bool failed = false;
    auto run = [&]() -> QCoro::Task<void> {
        try {
            out = co_await std::move(task);
        } catch (const std::exception &error) {
            std::printf("failed: %s\n", error.what());
            failed = true;
        }
        loop.quit();
    };
    QCoro::Task<void> runner = run();
    if (!out && !failed)
        loop.exec();
    if (failed)
        std::exit(1);
    return std::move(*out);
}

struct Side {
    std::vector<double> ms;
    std::vector<double> growthKb;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    tarvo::test::ThreadedFakeServer host;
    const std::optional<tarvo::bench::DemoServer> demo = tarvo::bench::startDemoServer(host);
    if (!demo) {
        std::printf("the fake server did not start\n");
        return 1;
    }
    host.run([&]() {
        json items = json::array({{{"Id", kFolder}, {"Name", "Everything"}, {"Type", "Folder"}, {"IsFolder", true}}});
        for (int i = 0; i < kItems; ++i) {
            const QString id = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0'));
            items.push_back({{"Id", id.toStdString()},
                             {"Name", QStringLiteral("Clip %1").arg(i).toStdString()},
                             {"Type", i % 3 == 0 ? "Episode" : "Movie"},
                             {"MediaType", "Video"},
                             {"ParentId", kFolder},
                             {"RunTimeTicks", 6'000'000'000LL},
                             {"Overview", "A clip of the benchmark's folder."},
                             {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 0}}},
                             {"MediaSources", json::array({{{"Id", id.toStdString()}, {"Container", "mkv"}}})}});
        }
        host.server().putItems(items);
    });

    const tarvo::DeviceInfo device{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                   QStringLiteral("0.1.0")};
    const auto client = std::make_shared<tarvo::JellyfinMediaServerClient>(demo->baseUrl, device);
    client->setUserId(demo->userId);
    client->setAccessToken(demo->token);
    tarvo::PlaybackManager manager(tarvo::Clock::system());

    const tarvo::AggregatedItem folder(QString::fromLatin1(kFolder), demo->baseUrl,
                                       json{{"Id", kFolder}, {"Type", "Folder"}, {"IsFolder", true}});
    const auto shuffle = [&]() -> qsizetype {
        tarvo::DetailPlayRequest request;
        request.mode = tarvo::DetailPlayMode::Shuffle;
        tarvo::DetailStartInputs inputs;
        inputs.client = client;
        const tarvo::PlayRequest plan = wait(tarvo::PlayStartService::detailQueue(folder, request, inputs));
        tarvo::PlayStartHandover handover = tarvo::PlayStartService::handoverOf(plan);
        const qsizetype n = handover.entries.size();
        manager.queue().setQueue(std::move(handover.entries), 0);
        return n;
    };

    // The addresses the shuffle asked for its pages, replayed by the bare side.
    host.run([&]() { host.server().http().clearRequests(); });
    const qsizetype queued = shuffle();
    if (queued != kItems) {
        std::printf("the queue holds %lld items, not %d\n", static_cast<long long>(queued), kItems);
        return 1;
    }
    QList<QUrl> pages;
    host.run([&]() {
        for (const tarvo::test::FakeRequest &r : host.server().http().requests()) {
            if (r.path.endsWith(QLatin1String("/Items")) && r.target.contains("StartIndex"))
                pages << QUrl(demo->origin + QString::fromUtf8(r.target));
        }
    });
    if (pages.isEmpty()) {
        std::printf("no page requests were seen\n");
        return 1;
    }
    const QByteArray authorization = tarvo::authorizationHeaderOf(*client).toUtf8();
    QNetworkAccessManager bareNetwork;
    const auto bare = [&]() -> qint64 {
        qint64 bytes = 0;
        for (const QUrl &url : pages) {
            QNetworkRequest request(url);
            request.setRawHeader("Authorization", authorization);
            request.setRawHeader("Accept", "application/json");
            QNetworkReply *reply = bareNetwork.get(request);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            bytes += reply->readAll().size();
            reply->deleteLater();
        }
        return bytes;
    };
    if (bare() <= 0) {
        std::printf("the bare fetch read nothing\n");
        return 1;
    }

    Side ours;
    Side reference;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        long before = residentKb();
        timer.start();
        shuffle();
        ours.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        ours.growthKb.push_back(double(residentKb() - before));
        QCoreApplication::processEvents();

        before = residentKb();
        timer.start();
        bare();
        reference.ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        reference.growthKb.push_back(double(residentKb() - before));
        QCoreApplication::processEvents();
        ratios.push_back(ours.ms.back() / reference.ms.back());
    }
    std::printf("items: %d in %lld pages, rounds: %d, allocator: %s\n", kItems, static_cast<long long>(pages.size()),
                rounds, qPrintable(tarvo::bench::allocatorName()));
    std::printf("shuffle to the manager's queue: median %.1f ms, resident growth median %.0f KB\n", median(ours.ms),
                median(ours.growthKb));
    std::printf("bare fetch of the same pages: median %.1f ms, resident growth median %.0f KB\n",
                median(reference.ms), median(reference.growthKb));
    std::printf("ratio shuffle/bare: %.2f\n", median(ratios));
    return 0;
}
