// The home view model's load of twelve sections (continue watching, next up,
// four latest and library rows, favourites, collections, genres, studios,
// playlists and a since-you-watched row) against a loopback fake server that
// answers every request 20 ms late, from load() to the last row, next to a
// bare QNetworkAccessManager replaying the same requests two at a time in the
// same order. The server runs on a thread of its own.
//
// Usage: home_load [rounds] [added-latency-ms]
#include "bench_figures.h"

#include "data/services/row_data_source.h"
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "preference/home_section_config.h"
#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/device_info.h>
#include <server_core/media_server_client.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace {

// The media bar stays out of these figures: it answers at once with nothing.
struct NoMediaBar final : tarvo::MediaBarSource {
    // The source sends nothing to the server, so it puts no request of its own into the log that
    // the replay follows.
    QCoro::Task<tarvo::MediaBarState> loadItems(EarlyResult) override { co_return tarvo::MediaBarDisabled{}; }
    std::chrono::milliseconds timeBudget() const override { return std::chrono::minutes(1); }
};

using tarvo::HomeSectionConfig;
using T = tarvo::pref::HomeSectionType;

// The limit holds for each single load and each replay, not for the whole run. One that reaches it
// returns -1, and main then exits with 1.
constexpr int kTimeoutMs = 60000;

// The twelve shown types are enabled with orders 0 to 11 as they stand in the array; the types
// left over follow, disabled, from order 12 on.
QList<HomeSectionConfig> twelveSections()
{
    const T shown[] = {T::resume, T::nextUp, T::latestMedia, T::recentlyReleased, T::libraryTilesSmall, T::libraryButtons,
                       T::favoriteMovies, T::collections, T::genres, T::studios, T::playlists, T::sinceYouWatched1};
    QList<HomeSectionConfig> sections;
    int order = 0;
    for (T type : shown)
        sections.append(HomeSectionConfig::builtin(type, true, order++));
    // Walks the enumeration by its integer values from 0 to none, so it counts on these running
    // without gaps and on none having the highest value.
    for (int t = 0; t <= int(T::none); ++t) {
        bool present = false;
        for (T type : shown)
            present = present || int(type) == t;
        if (!present)
            sections.append(HomeSectionConfig::builtin(T(t), false, order++));
    }
    return sections;
}

// One logged request as the replay needs it. The target is appended to the origin as it stands,
// and the method is not kept: the replay sends each entry as a GET.
struct Replayed {
    QByteArray target;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// Milliseconds of one home load by a fresh view model; negative when it failed or hung.
double timedLoad(const tarvo::HomeViewModel::Collaborators &collaborators, std::size_t *rows)
{
    auto home = std::make_shared<tarvo::HomeViewModel>(collaborators);
    QEventLoop loop;
    QElapsedTimer clock;
    bool done = false;
    clock.start();
    // The coroutine reaches its captures through the lambda object, so the lambda must be a named
    // local that outlives each suspension; a temporary would be gone at the first one.
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            co_await home->load();
        } catch (const std::exception &e) {
            std::printf("load failed: %s\n", e.what());
        }
        done = true;
        loop.quit();
    };
    auto task = runner();
    // The coroutine starts running as soon as it is called, so the load may already be over here.
    // Its quit() then reached a loop that was not running, and exec() would sit there until the
    // timeout.
    if (!done) {
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The clock is read before the rows are counted and the view model is disposed of, which keeps
    // both out of the figure.
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (rows)
        *rows = home->rows().size();
    home->dispose();
    return done ? ms : -1;
}

// The same requests by a bare network manager, two at a time, in order.
double timedReplay(QNetworkAccessManager &network, const QString &origin, const std::vector<Replayed> &log)
{
    QEventLoop loop;
    QElapsedTimer clock;
    std::size_t next = 0;
    std::size_t finished = 0;
    bool failed = false;
    clock.start();
    // A std::function, because the lambda has to call itself by name. Each finished reply sends
    // the next request, so the two calls below start two chains and no more than two requests are
    // in flight. With five entries, 0 and 1 go out at once, and the first reply to come back sends
    // 2.
    std::function<void()> send = [&]() {
        if (next >= log.size())
            return;
        const Replayed &entry = log[next++];
        QNetworkRequest request(QUrl(origin + QString::fromLatin1(entry.target)));
        for (const auto &[name, value] : entry.headers)
            request.setRawHeader(name, value);
        QNetworkReply *reply = network.get(request);
        // The loop is the context object: once it is destroyed on return, a reply that comes in
        // after the timeout no longer runs this lambda, whose captured locals are gone by then.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply]() {
            reply->readAll();
            failed = failed || reply->error() != QNetworkReply::NoError;
            reply->deleteLater();
            // Replies are counted, not sends, so the loop ends only when both chains are done.
            // With five entries the fourth reply finds nothing left to send and the fifth quits. A
            // failed reply counts too, so an error does not stall the replay.
            if (++finished == log.size())
                loop.quit();
            else
                send();
        });
    };
    send();
    send();
    // With an empty log no reply would ever quit the loop, so it is not entered.
    if (!log.empty()) {
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    return finished == log.size() && !failed ? ms : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number is read as 0, which gives one round here and no added latency
    // below.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int latency = argc > 2 ? std::max(0, std::atoi(argv[2])) : 20;

    tarvo::test::ThreadedFakeServer host;
    if (!host.start()) {
        std::printf("fake server did not start\n");
        return 1;
    }
    QString origin;
    QString user;
    QString token;
    // The server is reached through run() because it lives on another thread. The three strings
    // are used right after it, so they must be filled by the time it returns.
    host.run([&]() {
        host.server().http().setLatency(latency);
        origin = host.server().baseUrl();
        user = host.server().demoUserId();
        token = host.server().issueToken(user);
    });

    QTemporaryDir dir;
    // The store writes into the temporary directory, so the run depends on no saved preferences.
    // The directory is declared first and therefore outlives the store.
    tarvo::PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    auto preferences = std::make_shared<tarvo::UserPreferences>(store);
    const tarvo::DeviceInfo device{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                   QStringLiteral("0.1.0")};
    auto client = std::make_shared<tarvo::JellyfinMediaServerClient>(origin, device);
    client->setUserId(user);
    client->setAccessToken(token);

    QEventLoop settle;
    auto configure = [&]() -> QCoro::Task<void> {
        co_await preferences->setHomeSectionsConfig(twelveSections());
        co_await preferences->set(tarvo::PreferenceDeclarations::mergeContinueWatchingNextUp, false);
        for (const auto *flag : {&tarvo::PreferenceDeclarations::displayFavoritesRows,
                                 &tarvo::PreferenceDeclarations::displayCollectionsRows,
                                 &tarvo::PreferenceDeclarations::displayGenresRows,
                                 &tarvo::PreferenceDeclarations::displayStudiosRows,
                                 &tarvo::PreferenceDeclarations::displayPlaylistsRows})
            co_await preferences->set(*flag, true);
        settle.quit();
    };
    auto configured = configure();
    settle.exec();

    tarvo::HomeViewModel::Collaborators c;
    c.client = client;
    c.preferences = preferences;
    c.mediaBar = std::make_shared<tarvo::MediaBarViewModel>(
        tarvo::MediaBarViewModel::Collaborators{std::make_shared<NoMediaBar>(), preferences, {}, {}, {}, {}});
    c.dataFolder = dir.path();
    const QString cacheFile = dir.filePath(QStringLiteral("home_rows_cache.json"));
    // Has to run before each timed load: it removes the rows file from the data folder and makes a
    // new row source, so that a load cannot start from what the last one left.
    auto freshRows = [&]() {
        QFile::remove(cacheFile);
        c.rows = tarvo::RowDataSource::create({client, preferences});
    };

    // Warm-up, and the request log the replay follows.
    freshRows();
    std::size_t rows = 0;
    // Cleared right before the warm-up, so that the log holds the requests of exactly one load.
    host.clearLog();
    if (timedLoad(c, &rows) < 0)
        return 1;
    std::vector<Replayed> log;
    host.run([&]() {
        for (const tarvo::test::FakeRequest &r : host.server().http().requests()) {
            Replayed entry{r.target, {}};
            // Only the headers that carry the sign-in are copied, and an empty one is skipped, so
            // the replay sends none of them that the client left out.
            for (const QByteArray &name : {QByteArrayLiteral("Authorization"), QByteArrayLiteral("X-Emby-Authorization"),
                                          QByteArrayLiteral("X-Emby-Token"), QByteArrayLiteral("X-MediaBrowser-Token")}) {
                const QByteArray value = r.header(name);
                if (!value.isEmpty())
                    entry.headers.append({name, value});
            }
            log.push_back(std::move(entry));
        }
    });
    QNetworkAccessManager network;
    // This replay is not counted. The same manager serves the later rounds and can reuse the
    // connections opened here.
    if (timedReplay(network, origin, log) < 0)
        return 1;

    std::vector<double> ours;
    std::vector<double> bare;
    // Load and replay alternate, so a slow spell of the machine falls on both medians and not on
    // one alone.
    for (int r = 0; r < rounds; ++r) {
        freshRows();
        const double ms = timedLoad(c, nullptr);
        const double reference = timedReplay(network, origin, log);
        if (ms < 0 || reference < 0)
            return 1;
        ours.push_back(ms);
        bare.push_back(reference);
        host.clearLog();
    }

    const double vm = tarvo::bench::median(ours);
    const double reference = tarvo::bench::median(bare);
    std::printf("home load, 12 sections, %zu rows, %zu requests, %d ms added latency, %d rounds (medians), allocator %s\n",
                rows, log.size(), latency, rounds, qPrintable(tarvo::bench::allocatorName()));
    std::printf("view model load: %.1f ms\n", vm);
    std::printf("bare replay, two at a time: %.1f ms\n", reference);
    // Above 1 is time the view model takes beyond the bare requests: 150 ms against 120 ms prints
    // 1.25.
    std::printf("ratio vm/bare: %.2f\n", vm / reference);
    return 0;
}
