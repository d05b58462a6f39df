// The continue-watching row of the multi-server repository over five loopback
// fake servers (three Jellyfin, two Emby), each answering 100 ms late, next to
// the same row read from each server alone. The servers run on threads of
// their own so that only the client's work shares the measuring thread. The
// fan-out should cost about as much as its slowest server, not the sum.
//
// Usage: fanout [rounds] [added-latency-ms]
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/multi_server_home_rows.h"
#include "data/repositories/signed_in_server_directory.h"
#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include <fakes/fake_media_server.h>
#include <fakes/threaded_fake_server.h>
#include <server_core/device_info.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_emby/emby_media_server_client.h>
#include <server_jellyfin/jellyfin_media_server_client.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

using tarvo::test::FakeFlavour;
using tarvo::test::FakeMediaServer;
using tarvo::test::FakeMediaServerOptions;

// Starts the fake servers, describes each as an entry with its server, user and token, and builds
// repositories over directories that hold those entries. One repository sees all entries and five
// see one each, so the same row load can be timed both ways. A first untimed pass over all
// repositories must succeed before the rounds begin. The rounds then alternate between the
// combined load and the single ones, and the medians are compared at the end.
constexpr int kServers = 5;
// Read when a server is started and again for the final printout, so it has to be set from the
// arguments before the first start.
int gLatencyMs = 100;
// The limit for one row load, not for the whole program.
constexpr int kTimeoutMs = 30000;

// Starts a fake server of the flavour with the bench latency and signs the demo user in.
bool startServer(tarvo::test::ThreadedFakeServer &host, FakeFlavour flavour, tarvo::Server &server,
                 tarvo::PrivateUser &user, QString &token)
{
    FakeMediaServerOptions options;
    options.flavour = flavour;
    if (!host.start(options))
        return false;
    // The lambda fills the caller's variables by reference, and main copies them right after this
    // function returns, so run() has to be finished with it by then.
    host.run([&]() {
        FakeMediaServer &fake = host.server();
        fake.http().setLatency(gLatencyMs);
        server.address = fake.baseUrl();
        server.serverType = flavour == FakeFlavour::emby ? tarvo::ServerType::emby : tarvo::ServerType::jellyfin;
        // The id must be set before the next line, which asks for a token for that same user.
        user.id = fake.demoUserId();
        token = fake.issueToken(user.id);
    });
    return true;
}

// All the directory needs to answer for one server. The user's serverId must equal the server's
// id, and the ids must differ between entries because lookups go by them.
struct BenchEntry {
    tarvo::Server server;
    tarvo::PrivateUser user;
    QString token;
};

// Signed-in servers held in memory.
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
    // Gives a list of exactly one user for a known server and an empty list for an unknown one.
    QList<tarvo::PrivateUser> getUsers(const QString &serverId) override
    {
        for (const auto &e : m_entries)
            if (e.server.id == serverId)
                return {e.user};
        return {};
    }
    // The ids come by value, so the coroutine frame has its own copies. Both must match an entry;
    // otherwise the result is empty. Nothing is awaited here, so the answer is ready without a
    // turn of the event loop.
    QCoro::Task<std::optional<QString>> resolveToken(QString serverId, QString userId) override
    {
        std::optional<QString> token;
        for (const auto &e : m_entries)
            if (e.server.id == serverId && e.user.id == userId)
                token = e.token;
        co_return token;
    }
    std::optional<QString> currentServerId() override { return std::nullopt; }
    std::optional<QString> currentUserId() override { return std::nullopt; }
    std::shared_ptr<tarvo::MediaServerClient> registeredClient(const QString &) override { return nullptr; }
    std::shared_ptr<tarvo::MediaServerClient> activeClient() override
    {
        throw tarvo::StateError("No active server clients");
    }
    // Builds a new client on each call and keeps no reference to it, so its lifetime is up to the
    // caller. Any type other than Emby is treated as Jellyfin.
    std::shared_ptr<tarvo::MediaServerClient> createClient(const tarvo::Server &server) override
    {
        const tarvo::DeviceInfo device{QStringLiteral("bench"), QStringLiteral("Bench"), QStringLiteral("TarvoTV"),
                                       QStringLiteral("0.1.0")};
        if (server.serverType == tarvo::ServerType::emby)
            return std::make_shared<tarvo::EmbyMediaServerClient>(server.address, device);
        return std::make_shared<tarvo::JellyfinMediaServerClient>(server.address, device);
    }
    // Nothing is remembered: registeredClient() still gives null afterwards.
    std::shared_ptr<tarvo::MediaServerClient> registerClient(const tarvo::Server &server) override
    {
        return createClient(server);
    }

private:
    std::vector<BenchEntry> m_entries;
};

// Milliseconds one row load took; negative when it failed or hung.
double timedRow(tarvo::MultiServerRepository &repository, std::size_t *items)
{
    QEventLoop loop;
    QElapsedTimer clock;
    bool done = false;
    bool failed = false;
    clock.start();
    // Captures by reference, which holds only because the lambda and all it refers to are locals
    // of this function. It must stay a named object, since the coroutine reads its captures
    // through it after each suspension.
    auto runner = [&]() -> QCoro::Task<void> {
        try {
            const tarvo::HomeRow row = co_await repository.homeRows().getAggregatedResume();
            if (items)
                *items = row.items.size();
        } catch (const std::exception &e) {
            std::printf("row failed: %s\n", e.what());
            failed = true;
        }
        // Set after a failure too, so that an error ends the wait at once instead of at the time
        // limit.
        done = true;
        loop.quit();
    };
    auto task = runner();
    // The coroutine starts running when it is called and may already be finished here. Its quit()
    // would then have reached a loop that was not yet running, and exec() would sit until the
    // timer fired.
    if (!done) {
        QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // A time-out leaves done false, so it gives -1 just like an exception.
    return done && !failed ? ms : -1;
}

// With an even number of rounds this takes the upper of the two middle values: four rounds give
// index 2, the third smallest. At least one value is needed.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so every median has a value to work
    // on.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    if (argc > 2)
        gLatencyMs = std::max(0, std::atoi(argv[2]));

    // Held by pointer, so a growing list does not move a server that is already running.
    std::vector<std::unique_ptr<tarvo::test::ThreadedFakeServer>> hosts;
    std::vector<BenchEntry> entries;
    for (int i = 0; i < kServers; ++i) {
        // Odd indexes are Emby, so 0 to 4 give Jellyfin, Emby, Jellyfin, Emby, Jellyfin.
        const FakeFlavour flavour = i % 2 == 1 ? FakeFlavour::emby : FakeFlavour::jellyfin;
        hosts.push_back(std::make_unique<tarvo::test::ThreadedFakeServer>());
        BenchEntry entry;
        entry.server.id = QStringLiteral("server%1").arg(i + 1);
        entry.server.name = QStringLiteral("Server %1").arg(i + 1);
        entry.user.name = QStringLiteral("demo");
        entry.user.serverId = entry.server.id;
        // Fills in the address, type, user id and token, so the entry may be copied into the list
        // only after this succeeds.
        if (!startServer(*hosts.back(), flavour, entry.server, entry.user, entry.token)) {
            std::printf("fake server %d did not start\n", i + 1);
            return 1;
        }
        entries.push_back(entry);
    }

    // Default settings, kept in a file of this run only.
    QTemporaryDir settingsDir;
    tarvo::PreferenceStore store(settingsDir.filePath(QStringLiteral("preferences.json")));
    store.initBlocking();
    tarvo::UserPreferences preferences(store);
    auto fanOut = std::make_shared<tarvo::MultiServerRepository>(std::make_shared<BenchDirectory>(entries), preferences);
    // Kept in the order of the entries; the report pairs the two lists by index.
    std::vector<std::shared_ptr<tarvo::MultiServerRepository>> alone;
    for (const BenchEntry &entry : entries)
        alone.push_back(std::make_shared<tarvo::MultiServerRepository>(
            std::make_shared<BenchDirectory>(std::vector<BenchEntry>{entry}), preferences));

    // Warm-up: sessions built, connections open.
    std::size_t items = 0;
    // The item count for the report comes from this load. The timed loads pass null and leave it
    // alone.
    if (timedRow(*fanOut, &items) < 0)
        return 1;
    for (auto &one : alone)
        if (timedRow(*one, nullptr) < 0)
            return 1;

    std::vector<double> fanOutTimes;
    std::vector<std::vector<double>> aloneTimes(alone.size());
    // Both kinds are measured within each round, so a slow spell of the machine touches both
    // rather than just one.
    for (int r = 0; r < rounds; ++r) {
        const double ms = timedRow(*fanOut, nullptr);
        if (ms < 0)
            return 1;
        fanOutTimes.push_back(ms);
        for (std::size_t s = 0; s < alone.size(); ++s) {
            const double one = timedRow(*alone[s], nullptr);
            if (one < 0)
                return 1;
            aloneTimes[s].push_back(one);
        }
        // Done between the timed loads, so the request logs do not grow from round to round and
        // the clearing is not measured.
        for (auto &host : hosts)
            host->clearLog();
    }

    std::printf("continue-watching row, %d servers, %d ms added latency each, %d rounds (medians), %zu items\n",
                kServers, gLatencyMs, rounds, items);
    double slowest = 0;
    for (std::size_t s = 0; s < alone.size(); ++s) {
        const double m = median(aloneTimes[s]);
        slowest = std::max(slowest, m);
        std::printf("  %-9s alone (%s): %8.1f ms\n", qPrintable(entries[s].server.name),
                    entries[s].server.serverType == tarvo::ServerType::emby ? "Emby" : "Jellyfin", m);
    }
    const double wall = median(fanOutTimes);
    std::printf("fan-out over all servers: %8.1f ms\n", wall);
    std::printf("slowest single server:    %8.1f ms\n", slowest);
    // A value near 1 means the servers were waited for together. With five servers at 100 ms each,
    // reading them one after another would take about 500 ms and give a ratio near 5.
    std::printf("ratio fanout/slowest: %.3f\n", wall / slowest);
    return 0;
}
