// A first sign-in's settings sync: from the post-sign-in start until all 306
// synced settings and the home sections of the server's profile are applied,
// against the loopback fake server with the companion plugin answering each
// request after 20 ms. The reference is curl fetching the same plugin
// addresses (the ones the sync asked, in its order) in one invocation from
// the same fake, in the same program. Also printed: the medians of encoding
// the local settings for a push and of applying the server's profile, and
// the preference notifications one sync gives.
//
//     settings_sync [rounds]

#include "data/services/plugin_sync_service.h"
#include "data/services/synced_fields.h"
#include "preference/user_preferences.h"

#include <fakes/await_task.h>
#include <fakes/fake_media_server.h>
#include <server_core/device_info.h>
#include <server_jellyfin/jellyfin_media_server_client.h>
#include <typed_preference_store/preference_store.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../support/bench_figures.h"

using namespace tarvo;
using namespace tarvo::test;
using OJson = nlohmann::ordered_json;
using D = PreferenceDeclarations;

namespace {

// Set on the fake server only after its profile has been built, so preparing the run is not slowed
// by it.
constexpr int kLatencyMs = 20;
// Stored as the device's last server, passed to syncOnLogin and asked for again in the check after
// it; all three must agree.
const QString kServerId = QStringLiteral("bench-server");

// A signed-in device of its own: preferences in a fresh folder, the client,
// the sync service.
struct Device {
    // The order of the members matters: they are destroyed from last to first, so the preferences
    // go before the store they refer to, and the folder goes last.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<PluginSyncService> plugin;

    explicit Device(FakeMediaServer &server)
    {
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("preferences.json")));
        store->initBlocking();
        preferences = std::make_shared<UserPreferences>(*store);
        // Awaited, so the server id is in the store before the sync service exists.
        awaitTask(store->setString(QStringLiteral("pref_last_server_id"), kServerId));
        client = std::make_shared<JellyfinMediaServerClient>(
            server.baseUrl(), DeviceInfo{QStringLiteral("bench-1"), QStringLiteral("Bench PC"), QStringLiteral("TarvoTV"),
                                         QStringLiteral("0.1.0")});
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        PluginSyncService::Collaborators c;
        c.preferences = preferences;
        std::shared_ptr<MediaServerClient> current = client;
        // The lambda holds its own shared pointer, so the client lives at least as long as the
        // service can ask for it.
        c.currentClient = [current] { return current; };
        plugin = std::make_shared<PluginSyncService>(std::move(c));
    }
    // Runs before any member is destroyed, so the service is disposed while its preferences and
    // client still exist.
    ~Device() { plugin->dispose(); }
};

// The server's profile: every synced setting (those only received too) at a
// value other than the default where the codec allows, and the home sections.
OJson serverProfile(FakeMediaServer &server)
{
    // A throwaway device with fresh preferences supplies the default values the profile starts
    // from.
    Device device(server);
    OJson profile = device.plugin->buildProfileFromLocal();
    for (const SyncedField &field : syncedFields()) {
        // Goes over the whole field table, so fields that the local profile leaves out are added
        // too. Booleans are flipped, false becoming true, so applying them changes something;
        // other kinds keep the value read.
        OJson value = encodeSyncedValue(field, field.read(*device.preferences));
        if (value.is_boolean())
            value = !value.get<bool>();
        profile[field.key] = value;
    }
    // Replaces any sections already in the profile. Main later takes a non-empty homeSectionsJson
    // as the sign that they arrived.
    profile["homeSections"] = OJson::array({OJson{{"type", "smalllibrarytiles"}, {"enabled", true}, {"order", 0}},
                                            OJson{{"type", "resume"}, {"enabled", true}, {"order", 1}},
                                            OJson{{"type", "nextup"}, {"enabled", true}, {"order", 2}}});
    return profile;
}

// Returns the milliseconds from starting the curl process to its end, process start included. A
// failed run ends the whole program, so its time never reaches the medians.
double curlRun(const QStringList &urls, const QByteArray &authorization)
{
    // With --fail-early curl stops at the first transfer that fails and reports that error,
    // instead of going on to the next address.
    QStringList arguments{QStringLiteral("-s"), QStringLiteral("--fail-early"), QStringLiteral("-H"),
                          QStringLiteral("Authorization: ") + QString::fromLatin1(authorization)};
    // Each address needs an -o of its own; curl would write the bodies of those without one to
    // standard output.
    for (const QString &url : urls)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << url;
    QProcess curl;
    // The event loop keeps this thread's events going while curl runs, since the server it talks
    // to is in this same program.
    QEventLoop loop;
    QObject::connect(&curl, &QProcess::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), arguments);
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed (%d)\n", curl.exitCode());
        std::exit(1);
    }
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // At least one measured round, so the medians have a value to work on.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    FakeMediaServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the fake server did not start\n");
        return 1;
    }
    FakeContentPlugin &plugin = server.contentPlugin();
    plugin.ping = {{"installed", true}, {"settingsSyncEnabled", true}};
    // Built before the latency is set and before any round starts, so none of its cost is
    // measured.
    const OJson profile = serverProfile(server);
    // The two JSON types differ in how they order keys, so the profile is converted by way of its
    // text. The name "desktop" is the one applyServerSettings is given below.
    plugin.resolvedProfiles.insert(QStringLiteral("desktop"), nlohmann::json::parse(profile.dump()));
    server.http().setLatency(kLatencyMs);

    std::vector<double> syncs, curls, encodes, applies;
    int notifications = 0;
    QStringList urls;
    QByteArray authorization;
    // With the default of 15 the loop runs 16 times and records 15. The first pass also collects
    // the addresses and the authorization that every curl run uses.
    for (int round = 0; round < rounds + 1; ++round) { // the first round warms up
        // A new device each time, because only one without earlier sync state goes through a first
        // sign-in.
        Device device(server);
        int heard = 0;
        QObject::connect(device.preferences.get(), &UserPreferences::changed, [&heard] { ++heard; });
        // Marks where this sync's requests begin in the server's log; anything logged earlier is
        // left out of the address list.
        const qsizetype before = server.http().requests().size();
        QElapsedTimer timer;
        timer.start();
        awaitTask(device.plugin->syncOnLogin(device.client, kServerId));
        const double syncMs = double(timer.nsecsElapsed()) / 1e6;
        // Both must hold, or the time just taken would be that of a sync that did not finish its
        // work.
        if (!device.plugin->isSyncInitializedForServer(device.client->baseUrl(), kServerId)
            || device.preferences->get(D::homeSectionsJson).isEmpty()) {
            std::fprintf(stderr, "the sync did not apply the server's profile\n");
            return 1;
        }
        if (round == 0) {
            const QList<FakeRequest> asked = server.http().requests().mid(before);
            for (const FakeRequest &request : asked) {
                // Only GET requests are repeated by curl, and the settings stream is left out.
                if (request.method == "GET" && !request.path.endsWith(QLatin1String("/Settings/Stream"))) {
                    urls << server.origin() + request.path;
                    if (authorization.isEmpty())
                        authorization = request.header("Authorization");
                }
            }
            notifications = heard;
            continue;
        }
        syncs.push_back(syncMs);
        // Runs directly after the sync of the same round, so both medians come from the same
        // stretch of time.
        curls.push_back(curlRun(urls, authorization));

        QElapsedTimer step;
        step.start();
        const OJson encoded = device.plugin->buildProfileFromLocal();
        encodes.push_back(double(step.nsecsElapsed()) / 1e6);
        // A profile with fewer entries ends the run with an error code before any figures are
        // printed.
        if (encoded.size() < 304)
            return 1;
        step.restart();
        // Applied to the device that has just synced, so it already holds this profile; the time
        // covers the whole awaited task.
        awaitTask(device.plugin->applyServerSettings(device.client, QStringLiteral("desktop"), profile));
        applies.push_back(double(step.nsecsElapsed()) / 1e6);
    }
    const double sync = bench::median(syncs);
    const double curl = bench::median(curls);
    std::printf("settings_sync: %d rounds, %d ms per request, %lld plugin addresses, allocator %s\n", rounds, kLatencyMs,
                static_cast<long long>(urls.size()), qPrintable(bench::allocatorName()));
    std::printf("first sign-in sync (306 settings and the home sections applied): median %.1f ms\n", sync);
    std::printf("curl, the same %lld addresses in one invocation:                 median %.1f ms\n",
                static_cast<long long>(urls.size()), curl);
    std::printf("encode the local settings: median %.2f ms; apply the server's profile: median %.2f ms\n",
                bench::median(encodes), bench::median(applies));
    std::printf("preference notifications of one sync: %d\n", notifications);
    // Below 1 the sync beats curl: 90 ms against 120 ms prints 0.75.
    std::printf("ratio sync/curl: %.2f\n", sync / curl);
    return 0;
}
