// One search of the search page's view model over every signed-in server:
// two loopback fake servers (Jellyfin) of twelve libraries each, every
// request answered 50 ms late, on threads of their own so that only the
// client's work shares the measuring thread. Measured from the end of the
// typing pause (the search starting) to every source done, and to the first
// group shown. The reference is a bare QNetworkAccessManager loop in the same
// program sending the very requests the search sent (read back from the
// servers' logs), three at a time per server, both servers at once.
//
// Usage: search_fanout [rounds] [added-latency-ms]
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/signed_in_server_directory.h"
#include "data/catalogue/parental_filter.h"
#include "data/viewmodels/search_view_model.h"
#include "preference/user_preferences.h"

#include "../support/bench_figures.h"

#include <typed_preference_store/preference_store.h>

#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/device_info.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using tarvo::test::FakeFlavour;
using tarvo::test::FakeMediaServer;
using tarvo::test::FakeMediaServerOptions;
using tarvo::test::FakeRequest;

constexpr int kServers = 2;
constexpr int kLibraries = 12;
// Sets how many requests timedBare opens per server at the start. Each reply then sends one
// successor, so this is also the most it has in flight to one server.
constexpr int kPerServer = 3;
// Ends the wait in both timed loops. An expiry shows up as a negative time, which main treats as a
// failed run.
constexpr int kTimeoutMs = 30000;
// Set from the command line before the hosts start, since each host takes its latency once, during
// its setup in main.
int gLatencyMs = 50;

struct BenchEntry {
    tarvo::Server server;
    tarvo::PrivateUser user;
    QString token;
};

// Answers every lookup from the fixed entries main built. An unknown server or user gives an empty
// list or an empty optional instead of an error.
class BenchDirectory : public tarvo::SignedInServerDirectory {
public:
    explicit BenchDirectory(std::vector<BenchEntry> entries) : m_entries(std::move(entries)) {}
    QList<tarvo::Server> getServers() override
    {
        QList<tarvo::Server> out;
        for (const auto &e : m_entries)
            out.append(e.server);
        return out;
    }
    QList<tarvo::PrivateUser> getUsers(const QString &serverId) override
    {
        for (const auto &e : m_entries)
            if (e.server.id == serverId)
                return {e.user};
        return {};
    }
    // The ids come by value, so the coroutine holds its own copies. Both must match one entry: the
    // user of server1 asked for under server2 yields no token.
    QCoro::Task<std::optional<QString>> resolveToken(QString serverId, QString userId) override
    {
        std::optional<QString> token;
        for (const auto &e : m_entries)
            if (e.server.id == serverId && e.user.id == userId)
                token = e.token;
        co_return token;
    }
    // front() needs at least one entry. main adds one per server and returns early if a server
    // fails to start, so the list is filled by the time this class is built.
    std::optional<QString> currentServerId() override { return m_entries.front().server.id; }
    std::optional<QString> currentUserId() override { return m_entries.front().user.id; }
    std::shared_ptr<tarvo::MediaServerClient> registeredClient(const QString &) override { return nullptr; }
    std::shared_ptr<tarvo::MediaServerClient> activeClient() override { return active; }
    std::shared_ptr<tarvo::MediaServerClient> createClient(const tarvo::Server &server) override
    {
        return std::make_shared<tarvo::JellyfinMediaServerClient>(server.address, device());
    }
    // Nothing is stored here: each call builds a new client, and registeredClient goes on
    // answering null.
    std::shared_ptr<tarvo::MediaServerClient> registerClient(const tarvo::Server &server) override
    {
        return createClient(server);
    }
    static tarvo::DeviceInfo device()
    {
        return tarvo::DeviceInfo{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                 QStringLiteral("0.1.0")};
    }
    // Assigned by main after construction, because the client is itself made by this directory's
    // createClient.
    std::shared_ptr<tarvo::MediaServerClient> active;

private:
    std::vector<BenchEntry> m_entries;
};

// Gives one folder and six movies per library, 84 items for the twelve. Only the movie names
// contain the searched word. For server 1, library 2, movie 3 the id is "s1lib2-3", the name
// "Zephyr 1.2.3" and the year 1990 + 12 + 3 = 2005. The server number in the id keeps the two
// servers' items distinct.
nlohmann::json libraries(int server)
{
    using nlohmann::json;
    json items = json::array();
    for (int l = 0; l < kLibraries; ++l) {
        const std::string lib = "s" + std::to_string(server) + "lib" + std::to_string(l);
        items.push_back(json{{"Id", lib}, {"Name", "Library " + std::to_string(l)}, {"Type", "CollectionFolder"},
                             {"CollectionType", "movies"}, {"IsFolder", true}});
        for (int i = 0; i < 6; ++i)
            items.push_back(json{{"Id", lib + "-" + std::to_string(i)},
                                 {"Name", "Zephyr " + std::to_string(server) + "." + std::to_string(l) + "." + std::to_string(i)},
                                 {"Type", "Movie"}, {"ParentId", lib}, {"ProductionYear", 1990 + l * 6 + i}});
    }
    return items;
}

// A negative value means the moment never came. Callers test done for this, so a search that times
// out needs no separate flag.
struct SearchTimes {
    double done = -1;
    double firstGroup = -1;
};

// One search from its start to every source done.
SearchTimes timedSearch(tarvo::SearchViewModel &vm, const QString &query)
{
    SearchTimes t;
    QEventLoop loop;
    QElapsedTimer clock;
    const auto connection = QObject::connect(&vm, &tarvo::SearchViewModel::changed, &loop, [&] {
        // The negative start value makes this a one-time latch: later changes that add groups
        // leave the first time as it is.
        if (t.firstGroup < 0 && !vm.groups().isEmpty())
            t.firstGroup = double(clock.nsecsElapsed()) / 1e6;
        if (!vm.isSearching() && vm.state() == tarvo::SearchState::ready) {
            t.done = double(clock.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    // The clock starts after the handler is connected, so changes emitted from inside
    // searchImmediate are timed too.
    clock.start();
    vm.searchImmediate(query);
    // If the search finished inside searchImmediate, the handler's quit() came before exec() and
    // had no effect. Entering the loop then would sit out the whole timeout, so it is skipped.
    if (t.done < 0) {
        // The loop is the timer's context object, so a timer still pending when this function
        // returns dies with the loop. On expiry done stays at -1.
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
    return t;
}

// The same requests, three at a time per server, both servers at once.
double timedBare(QNetworkAccessManager &manager, const std::vector<std::vector<FakeRequest>> &perServer,
                 const std::vector<QString> &origins)
{
    QEventLoop loop;
    QElapsedTimer clock;
    int pending = 0;
    std::vector<std::size_t> next(perServer.size(), 0);
    // Held in a std::function so that the reply handler can call it again by name. It takes the
    // next unsent request of server s and does nothing once that server's list is used up.
    std::function<void(std::size_t)> sendNext = [&](std::size_t s) {
        if (next[s] >= perServer[s].size())
            return;
        const FakeRequest &r = perServer[s][next[s]++];
        QNetworkRequest request(QUrl(origins[s] + QString::fromUtf8(r.target)));
        // Only the sign-in and Accept headers are carried over from the log. Headers tied to the
        // connection, such as Host, are left for QNetworkAccessManager to write.
        for (const auto &[name, value] : r.headers) {
            if (name.compare("Authorization", Qt::CaseInsensitive) == 0 || name.compare("X-Emby-Token", Qt::CaseInsensitive) == 0
                || name.compare("Accept", Qt::CaseInsensitive) == 0)
                request.setRawHeader(name, value);
        }
        ++pending;
        QNetworkReply *reply = manager.get(request);
        // reply and s are captured by value because they are locals of a call that has returned by
        // then. With the loop as context, a reply arriving after a timeout can't reach the dead
        // locals.
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, s] {
            reply->readAll();
            // Deletion is deferred because the reply is still emitting the signal being handled
            // here.
            reply->deleteLater();
            --pending;
            // The successor goes out before the zero check. With one request in flight and one
            // waiting, pending runs 1, 0, 1 and the loop goes on; checking first would end the run
            // with requests unsent.
            sendNext(s);
            if (pending == 0)
                loop.quit();
        });
    };
    clock.start();
    // Opens three chains per server. With 14 logged requests, three go out here and the other
    // eleven follow one by one as replies finish. With only two, the third call returns at once.
    for (std::size_t s = 0; s < perServer.size(); ++s)
        for (int i = 0; i < kPerServer; ++i)
            sendNext(s);
    // With empty logs nothing is pending and no reply would ever quit the loop, so it is not
    // entered.
    if (pending > 0) {
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return pending == 0 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument means one round here and no
    // added latency below.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    if (argc > 2)
        gLatencyMs = std::max(0, std::atoi(argv[2]));

    std::vector<std::unique_ptr<tarvo::test::ThreadedFakeServer>> hosts;
    std::vector<BenchEntry> entries;
    std::vector<QString> origins;
    for (int i = 0; i < kServers; ++i) {
        hosts.push_back(std::make_unique<tarvo::test::ThreadedFakeServer>());
        BenchEntry entry;
        entry.server.id = QStringLiteral("server%1").arg(i + 1);
        entry.server.name = QStringLiteral("Server %1").arg(i + 1);
        entry.server.serverType = tarvo::ServerType::jellyfin;
        entry.user.name = QStringLiteral("demo");
        entry.user.serverId = entry.server.id;
        if (!hosts.back()->start(FakeMediaServerOptions{FakeFlavour::jellyfin})) {
            std::printf("fake server %d did not start\n", i + 1);
            return 1;
        }
        QString origin;
        // The lambda fills origin and entry by reference and both are read right after, so this
        // counts on run() returning only once the lambda has finished. The token is issued last
        // because it needs the user id set just before it.
        hosts.back()->run([&, i]() {
            FakeMediaServer &fake = hosts.back()->server();
            fake.putItems(libraries(i));
            fake.http().setLatency(gLatencyMs);
            entry.server.address = fake.baseUrl();
            origin = fake.origin();
            entry.user.id = fake.demoUserId();
            entry.token = fake.issueToken(entry.user.id);
        });
        origins.push_back(origin);
        entries.push_back(entry);
    }

    // Declared before the store so that it is destroyed after it; the directory with the
    // preferences file is removed at that point.
    QTemporaryDir settingsDir;
    tarvo::PreferenceStore store(settingsDir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    tarvo::UserPreferences preferences(store);
    auto directory = std::make_shared<BenchDirectory>(entries);
    // createClient passes on only the address and device, so the user id and token are set
    // separately before the client is shared with the repositories and the view model.
    directory->active = directory->createClient(entries.front().server);
    directory->active->setUserId(entries.front().user.id);
    directory->active->setAccessToken(entries.front().token);
    auto multi = std::make_shared<tarvo::MultiServerRepository>(directory, preferences);

    tarvo::SearchViewModelCollaborators c;
    c.client = directory->active;
    c.searchRepository = std::make_shared<tarvo::SearchRepository>(c.client, [] { return tarvo::ParentalFilter::empty(); });
    c.multiServer = multi;
    tarvo::SearchViewModel vm(std::move(c));

    // Warm-up: sessions built, connections open, the channels fetched once;
    // the requests of the search after it are the bare loop's.
    if (timedSearch(vm, QStringLiteral("zephyr")).done < 0) {
        std::printf("the search did not finish\n");
        return 1;
    }
    // Drops the warm-up's requests, so the logs read below hold those of the next search alone.
    for (auto &host : hosts)
        host->clearLog();
    if (timedSearch(vm, QStringLiteral("zephyr")).done < 0)
        return 1;
    std::size_t hits = 0;
    for (const auto &group : vm.groups())
        hits += group.items.size();
    std::vector<std::vector<FakeRequest>> perServer;
    std::size_t requests = 0;
    for (auto &host : hosts) {
        std::vector<FakeRequest> log;
        // The log is copied inside run(), like the other access to the server's state, and the
        // copy stays valid when the logs are cleared later.
        host->run([&]() {
            for (const FakeRequest &r : host->server().http().requests())
                log.push_back(r);
        });
        requests += log.size();
        perServer.push_back(std::move(log));
    }
    QNetworkAccessManager manager;
    // An untimed pass that lets the manager open its connections first, as the warm-up did for the
    // search. The same manager serves all rounds, so they can be reused.
    if (timedBare(manager, perServer, origins) < 0)
        return 1;

    std::vector<double> ours, first, bare;
    for (int r = 0; r < rounds; ++r) {
        // The spelling alternates so that no search repeats the string before it: the last one
        // used "zephyr", round 0 uses "Zephyr", round 1 "zephyr" again.
        const SearchTimes t = timedSearch(vm, r % 2 ? QStringLiteral("zephyr") : QStringLiteral("Zephyr"));
        if (t.done < 0)
            return 1;
        ours.push_back(t.done);
        first.push_back(t.firstGroup);
        const double b = timedBare(manager, perServer, origins);
        if (b < 0)
            return 1;
        bare.push_back(b);
        // Keeps the logs from growing over the rounds. The bare loop replays its own copy in
        // perServer and is not affected.
        for (auto &host : hosts)
            host->clearLog();
    }
    const double oursMedian = tarvo::bench::median(ours);
    const double bareMedian = tarvo::bench::median(bare);
    std::printf("one search over %d servers of %d libraries, %d ms added latency per request, %zu requests, %zu hits shown, "
                "%d rounds (medians)\n",
                kServers, kLibraries, gLatencyMs, requests, hits, rounds);
    std::printf("search, typing pause end to every source done: %8.1f ms\n", oursMedian);
    std::printf("search, to the first group shown:             %8.1f ms\n", tarvo::bench::median(first));
    std::printf("bare QNetworkAccessManager, same requests:     %8.1f ms\n", bareMedian);
    // Above 1 the search took longer than the bare loop: medians of 330 ms and 300 ms print 1.100.
    std::printf("ratio search/bare: %.3f\n", oursMedian / bareMedian);
    return 0;
}
