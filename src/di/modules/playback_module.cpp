#include "di/modules/playback_module.h"

#include "di/adapters/app_session_hooks.h"
#include "auth/services/media_server_client_factory.h"
#include "data/models/aggregated_item.h"
#include "data/repositories/offline_repository.h"
#include "data/services/audiobook_marks.h"
#include "data/services/live_playback_reports.h"
#include "di/modules/module_helpers.h"
#include "di/pending_services.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback/services/auto_bitrate_service.h"
#include "playback/services/bringup_log.h"
#include "playback/services/item_content_gate.h"
#include "playback/services/next_season_continuation.h"
#include "playback/services/playback_failure_text.h"
#include "playback/services/preference_track_memory.h"
#include "playback/services/resume_step_back.h"
#include "playback/profile/logged_playback_diagnostics.h"
#include "di/adapters/direct_play_failures.h"
#include "playback/services/last_playback_session_store.h"
#include "playback/services/unsent_report_store.h"
#include "di/adapters/playback_lifecycle_handler.h"
#include "di/adapters/remote_playback_adapter.h"
#include "di/adapters/stream_plugins.h"
#include "playback_core/playback_arbiter.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "playback/services/offline_stream_resolver.h"
#include "playback/services/play_start_service.h"
#include "playback/services/server_playback_directory.h"
#include "playback/syncplay/syncplay_transport_hold.h"
#include "data/downloads/download_roots.h"
#include "data/offline/connectivity_aware_client.h"
#include "data/providers/offline_providers.h"
#include "data/services/connectivity_service.h"
#include "preference/user_preferences.h"
#include "util/device/platform_detection.h"
#include "util/window/system_ui.h"

#include <server_core/media_server_client.h>
#include <typed_preference_store/preference_store.h>

#include <functional>

namespace tarvo {

namespace {

// How long a stream's resolution waits for the check of a server that
// counted as away (a ping refused answers at once; one to a host that drops
// them runs on after it and settles the state later).
constexpr std::chrono::milliseconds kServerRecheckLimit{3000};

// A server's resolver and reporter: the server kind's plugin, downloaded
// copies first, a report the server cannot be reached for kept for its
// return, and a local file's position kept in its download's row. Made when
// a server's client is made, with what the composition root handed it then.
class PluginStreamPairMaker final : public ServerStreamPairMaker {
public:
    struct Parts {
        std::shared_ptr<OfflinePlaybackTracker> tracker;
        std::shared_ptr<OfflineStreamResolver> offline;
        std::shared_ptr<OfflineRepository> repository;
        // None in a run without it; the run's only while it lasts.
        std::weak_ptr<ConnectivityService> connectivity;
    };
    explicit PluginStreamPairMaker(Parts parts) : m_parts(std::move(parts)) {}

    ServerStreamPair makePair(std::shared_ptr<MediaServerClient> client, const QString &serverId) override
    {
        auto [serverResolver, serverReporter] = createServerPlaybackPair(client);
        const std::shared_ptr<PlayerService> kept = m_parts.tracker->track(std::move(serverReporter), client, serverId);
        // A server that counted as away is checked again before a stream is
        // given up on: one just back (the viewer's retry of a lost stream)
        // plays at once rather than after the service's next periodic check.
        ServerStreamPair pair;
        pair.resolver = std::make_shared<LocalFirstMediaStreamResolver>(
            std::move(serverResolver), m_parts.offline, serverAwayNow(m_parts.connectivity, kServerRecheckLimit),
            checkServerNow(m_parts.connectivity));
        pair.reporter =
            std::make_shared<LocalAwarePlayerService>(kept, m_parts.repository, serverReachableNow(m_parts.connectivity));
        return pair;
    }

private:
    Parts m_parts;
};

} // namespace

void registerPlaybackModule(ServiceRegistry &r, const QList<std::pair<QByteArray, QByteArray>> &engineOptions,
                            std::shared_ptr<Clock> clock)
{
    r.registerSingleton(std::make_shared<PipService>());
    std::shared_ptr<UserPreferences> preferences = r.maybeGet<UserPreferences>();
    // The engine itself (libmpv) is made on the first open, not here.
    MpvPlayerBackend::Options backendOptions;
    backendOptions.engine = engineOptions;
    // The only local files the player opens: those under the offline store's
    // root, as resolved now, and under every earlier root stored downloads lie
    // in: those the download catalogue names, and those of the downloads the
    // offline resolver found (it may play one before the catalogue is read).
    const auto known = std::make_shared<KnownDownloadRoots>();
    if (const std::shared_ptr<StoragePathService> storage = r.maybeGet<StoragePathService>()) {
        if (const std::optional<QString> root = storage->cachedRoot())
            backendOptions.localMediaFolders = QStringList{*root};
        DownloadedMediaFolders::Parts folders;
        folders.storage = storage;
        folders.known = known;
        folders.providers = r.required<OfflineProvidersHolder>("The player");
        backendOptions.moreMediaFolders =
            std::bind_front(&DownloadedMediaFolders::now, std::make_shared<DownloadedMediaFolders>(std::move(folders)));
    }
    auto backend = std::make_shared<MpvPlayerBackend>(preferences, backendOptions);
    r.registerSingleton(backend);
    r.registerSingleton<PlayerBackend>(backend);

    const char *const who = "The playback manager";
    const std::shared_ptr<MediaServerClientFactory> clients = r.required<MediaServerClientFactory>(who);
    // Each server's client, resolver and reporter, made once per server when
    // its client is made: an item of another server than the active one is
    // resolved and reported by its own, and a start asks nothing else.
    const std::shared_ptr<OfflineRepository> offlineRepository = r.required<OfflineRepository>(who);
    const auto live = std::make_shared<LivePlaybackReports>();
    r.registerSingleton(live);
    PluginStreamPairMaker::Parts pairParts;
    pairParts.repository = offlineRepository;
    pairParts.offline = std::make_shared<OfflineStreamResolver>(offlineRepository, known);
    r.registerSingleton(pairParts.offline);
    pairParts.tracker = std::make_shared<OfflinePlaybackTracker>(offlineRepository, Clock::system(), live);
    r.registerSingleton(pairParts.tracker);
    pairParts.connectivity = r.maybeGet<ConnectivityService>();
    const auto pairs =
        std::make_shared<ServerPlaybackDirectory>(clients, std::make_shared<PluginStreamPairMaker>(std::move(pairParts)));
    ServerPlaybackDirectory::listen(pairs);
    r.registerSingleton(pairs);
    r.registerSingleton<ServerClientDirectory>(pairs);
    // Measured towards each item's own server.
    auto bitrate = std::make_shared<AutoBitrateService>(
        [pairs](const QString &serverId) { return pairs->clientFor(serverId); }, Clock::system());
    auto diagnostics = std::make_shared<PlaybackProfileDiagnostics>();
    r.registerSingleton(diagnostics);
    PlaybackManager::Collaborators c;
    c.clock = clock ? std::move(clock) : Clock::system();
    c.streams = pairs;
    c.diagnostics = std::make_shared<LoggedPlaybackDiagnostics>(diagnostics, preferences, backend->name());
    if (preferences)
        c.resumePosition = std::make_shared<ResumeStepBack>(preferences);
    c.bandwidth = std::make_shared<MeasuredBitrate>(bitrate);
    c.continuation = std::make_shared<NextSeasonContinuation>(clients);
    c.failureWords = std::make_shared<PlaybackFailureText>();
    // Taken by SyncPlay while the viewer is in a group.
    const auto transport = std::make_shared<SyncPlayTransportHold>();
    r.registerSingleton(transport);
    c.transport = transport;
    auto manager = std::make_shared<PlaybackManager>(std::move(c));
    manager->setBackend(backend);
    logBringupPhases(*manager);
    if (preferences)
        manager->setTrackMemory(std::make_shared<PreferenceTrackMemory>(*manager, preferences));

    // The gate is the signed-in user's (registered with the user-scoped
    // services, after this module): handed over at each session switch.
    const auto gates = std::make_shared<SessionContentGate>();
    r.registerSingleton(gates);
    manager->setContentGate(std::make_shared<MediaItemContentGate>(gates));
    // Start reports still unsent when a run ends go to its server at the
    // next sign-in of the same user there.
    manager->reportOutbox().setUnsentStore(std::make_shared<PreferenceUnsentReportStore>(r.maybeGet<PreferenceStore>()));
    const auto lastSession = std::make_shared<LastPlaybackSessionStore>(r.maybeGet<PreferenceStore>());
    r.registerSingleton(lastSession);
    recordLastAudioSession(*manager, lastSession, clients);

    auto arbiter = std::make_shared<PlaybackArbiter>();
    r.registerSingleton(arbiter);
    manager->setAudioArbiter(arbiter);
    r.registerSingleton(manager);
    r.registerSingleton<DirectPlayFailureResolver>(
        std::make_shared<DirectPlayFailureResolver>(&resolveDirectPlayFailureDetails));
    r.registerSingleton<DeviceProfileSource>(std::make_shared<ManagerDeviceProfileSource>(manager));
    r.registerSingleton(std::make_shared<PlayStartService>(manager, preferences));

    r.registerLazySingleton<AudiobookBookmarksService>(
        [&r] {
            return std::make_shared<AudiobookBookmarksService>(
                r.get<PreferenceStore>(), audiobookMarksServersOf(r.get<MediaServerClientFactory>()), Clock::system());
        },
        [](AudiobookBookmarksService &service) { service.dispose(); });
    r.registerLazySingleton<AudiobookNotesService>(
        [&r] {
            return std::make_shared<AudiobookNotesService>(
                r.get<PreferenceStore>(), audiobookMarksServersOf(r.get<MediaServerClientFactory>()), Clock::system());
        },
        [](AudiobookNotesService &service) { service.dispose(); });
    r.registerLazySingleton<AudiobookResumeService>(
        [&r] { return std::make_shared<AudiobookResumeService>(r.get<PreferenceStore>()); });
    r.registerLazySingleton<HeadlessSessionBootstrap>([&r] {
        HeadlessSessionBootstrap::Collaborators c;
        c.store = r.get<AuthenticationStore>().get();
        c.preferences = r.get<AuthenticationPreferences>().get();
        c.factory = r.get<MediaServerClientFactory>().get();
        c.servers = r.get<ServerRepository>().get();
        c.hooks = std::make_shared<AppSessionHooks>(r, AppSessionHooks::requiredParts(r));
        return std::make_shared<HeadlessSessionBootstrap>(std::move(c));
    });
    registerLazyDefault<MediaBrowseService>(r);
    r.registerLazySingleton<SleepTimerController>(
        [manager] { return std::make_shared<SleepTimerController>(manager, Clock::system()); },
        [](SleepTimerController &timer) { timer.dispose(); });
}

void setActiveStreamResolver(ServiceRegistry &r, std::shared_ptr<MediaServerClient> client)
{
    if (!client)
        return;
    auto pairs = r.maybeGet<ServerPlaybackDirectory>();
    auto manager = r.maybeGet<PlaybackManager>();
    if (!pairs || !manager)
        return;
    const ServerStreamPair pair = pairs->activate(client);
    const bool registered = r.isRegistered<MediaStreamResolver>() && r.isRegistered<PlayerService>()
                            && r.get<MediaStreamResolver>() == pair.resolver;
    if (!registered) {
        if (r.isRegistered<MediaStreamResolver>())
            r.unregister<MediaStreamResolver>();
        if (r.isRegistered<PlayerService>())
            r.unregister<PlayerService>();
        r.registerSingleton<MediaStreamResolver>(pair.resolver);
        r.registerSingleton<PlayerService>(pair.reporter);
    }
    manager->setStreamResolver(pair.resolver, pair.reporter);
    // The user-scoped services of this session are registered by now.
    if (const std::shared_ptr<SessionContentGate> gates = r.maybeGet<SessionContentGate>())
        gates->setGate(r.maybeGet<BlockedContentGate>());
}

void forgetStreamResolverClient(ServiceRegistry &r)
{
    if (auto pairs = r.maybeGet<ServerPlaybackDirectory>())
        pairs->forget();
}

std::shared_ptr<RemotePlaybackControl> remotePlaybackControl(ServiceRegistry &r)
{
    auto manager = r.maybeGet<PlaybackManager>();
    if (!manager)
        return nullptr;
    return std::make_shared<ManagerRemotePlaybackControl>(manager, r.required<PlayStartService>("Remote control"),
                                                          r.maybeGet<UserPreferences>().get());
}

} // namespace tarvo
