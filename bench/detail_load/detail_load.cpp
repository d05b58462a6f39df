// The detail page of a series against the loopback fake server answering
// every request after 20 ms: the time until the page's view model is ready
// (the item fetched and checked) next to one bare QNetworkAccessManager GET
// of the same item with the same headers, and the time until every secondary
// load of the page ended, with the number of requests it made (no images).
// Rounds alternate the two sides; the figures are medians.
//
// Usage: detail_load [rounds]
#include <data/repositories/item_mutation_repository.h>
#include <data/services/user_data_sync.h>
#include <data/viewmodels/item_detail_view_model.h>
#include <fakes/await_task.h>
#include <server_core/authorization.h>
#include <server_core/device_info.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../support/bench_figures.h"
#include "../support/demo_server.h"

using namespace tarvo;

namespace {

constexpr int kLatencyMs = 20;

double bareGet(QNetworkAccessManager &network, const bench::DemoServer &demo, const QString &itemId)
{
    QNetworkRequest request(QUrl(demo.baseUrl + QStringLiteral("/Users/") + demo.userId + QStringLiteral("/Items/") + itemId));
    request.setRawHeader("Authorization",
                         QStringLiteral("MediaBrowser Client=\"TarvoTV\", Device=\"Bench\", DeviceId=\"bench-1\", "
                                        "Version=\"0.1.0\", Token=\"%1\"")
                             .arg(demo.token)
                             .toUtf8());
    QElapsedTimer watch;
    watch.start();
    QNetworkReply *reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const double ms = double(watch.nsecsElapsed()) / 1e6;
    if (reply->error() != QNetworkReply::NoError)
        std::fprintf(stderr, "bare GET failed: %s\n", qPrintable(reply->errorString()));
    reply->readAll();
    reply->deleteLater();
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;

    test::ThreadedFakeServer host;
    const std::optional<bench::DemoServer> demo = bench::startDemoServer(host);
    if (!demo) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    QString series;
    host.run([&] {
        host.server().http().setLatency(kLatencyMs);
        series = host.server().itemIds(QStringLiteral("Series")).value(0);
    });
    auto requestCount = [&host] {
        int n = 0;
        host.run([&] { n = int(host.server().http().requests().size()); });
        return n;
    };

    const DeviceInfo device{QStringLiteral("bench-1"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                            QStringLiteral("0.1.0")};
    auto client = std::make_shared<JellyfinMediaServerClient>(demo->baseUrl, device);
    client->setUserId(demo->userId);
    client->setAccessToken(demo->token);
    UserDataSync userData;
    auto mutations = std::make_shared<ItemMutationRepository>(client, userData);
    QNetworkAccessManager network;

    std::vector<double> bare;
    std::vector<double> ready;
    std::vector<double> settled;
    std::vector<double> requests;
    // One round of each side first, unmeasured: connections and caches warm up.
    for (int round = -1; round < rounds; ++round) {
        const double bareMs = bareGet(network, *demo, series);

        host.run([&] { host.server().http().clearRequests(); });
        ItemDetailCollaborators c;
        c.client = client;
        c.mutations = mutations;
        c.userData = &userData;
        ItemDetailViewModel page(c, ItemDetailRoute{series, std::nullopt, std::nullopt, std::nullopt});
        QElapsedTimer watch;
        watch.start();
        test::awaitTask(page.load());
        const double readyMs = double(watch.nsecsElapsed()) / 1e6;
        if (page.state() != ItemDetailState::ready) {
            std::fprintf(stderr, "the page did not load: %s\n", qPrintable(page.errorText()));
            return 1;
        }
        // Seasons, next up, extras, similar items and parent collections.
        constexpr int kExpected = 6;
        QEventLoop loop;
        QObject::connect(&page, &ItemDetailViewModel::changed, &loop, [&] {
            if (page.sections().similarLoaded() && requestCount() >= kExpected)
                loop.quit();
        });
        if (!(page.sections().similarLoaded() && requestCount() >= kExpected))
            loop.exec();
        // The last answer's own notification.
        QCoreApplication::processEvents();
        const double settledMs = double(watch.nsecsElapsed()) / 1e6;
        if (round < 0)
            continue;
        bare.push_back(bareMs);
        ready.push_back(readyMs);
        settled.push_back(settledMs);
        requests.push_back(requestCount());
    }

    const double bareMedian = bench::median(bare);
    const double readyMedian = bench::median(ready);
    std::printf("detail_load: series page, %d ms per request, %d rounds, allocator %s\n", kLatencyMs, rounds,
                qPrintable(bench::allocatorName()));
    std::printf("bare GET of the item:        median %.1f ms\n", bareMedian);
    std::printf("page ready:                  median %.1f ms\n", readyMedian);
    std::printf("every secondary load ended:  median %.1f ms, %.0f requests\n", bench::median(settled),
                bench::median(requests));
    std::printf("ratio ready/bare: %.2f\n", readyMedian / bareMedian);
    return 0;
}
