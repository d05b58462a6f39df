/*
 * Assembles the home screen's services from the registry: a session view that finds the right
 * server's client, a factory for card previews and media bar trailers, and callbacks for ratings,
 * image prefetch, logging and game libraries. Session-bound services are kept as handles and
 * resolved when asked for, so their absence shows up as a null that is handled at the point of
 * use. Ratings and trailers both find their client through the same session object. Previews and
 * trailers share one set of retiring players.
 */
#include "di/home_screen_wiring.h"

#include "auth/services/log_service.h"
#include "data/games/game_library.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/repositories/mdblist_repository.h"
#include "data/services/background_service.h"
#include "data/services/connectivity_service.h"
#include "data/viewmodels/home_view_model.h"
#include "playback/services/theme_music_service.h"

#include <async_support/clock.h>
#include "playback_core/playback_arbiter.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "di/adapters/stream_plugins.h"
#include "platform/screensaver_controller.h"
#include "playback/services/media_bar_trailer_sources.h"
#include "playback/services/sponsor_block_service.h"
#include "playback/services/youtube_stream_resolver.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "ui/screens/home/mediabar/media_bar_trailer.h"
#include "ui/screens/home/mediabar/trailer_preview_player.h"
#include "ui/screens/home/home_preview_player.h"
#include "ui/screens/home/home_screen_model.h"
#include "async_support/detached_task.h"
#include "util/services/service_registry.h"

#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

Q_LOGGING_CATEGORY(lcHomeWiring, "tarvotv.home.wiring")

namespace {

// The parameters are values because the coroutine outlives the call that started it. `done` hears
// false when the pipeline is gone, the image is null or a standard exception was thrown, so a
// caller that counts its prefetches also hears about the failed ones.
QCoro::Task<void> precacheOne(QPointer<ArtworkPipeline> pipeline, QString url, int decodeWidth,
                              std::function<void(bool)> done)
{
    bool ok = false;
    if (pipeline) {
        DecodeWidthOptions width;
        width.maxWidth = decodeWidth;
        try {
            // Low priority leaves images already wanted on screen ahead of this one.
            const QImage image = co_await pipeline->precache(url, decodeWidth, 1.0, width, ImageFetchPriority::Low);
            ok = !image.isNull();
        } catch (const std::exception &error) {
            qCDebug(lcHomeWiring) << "a row image prefetch failed:" << error.what();
        }
    }
    done(ok);
}

// The session's services as the registry holds them when the screen is built.
class RegistryHomeSession : public HomeSessionServices {
public:
    // Shared pointers are fixed for the life of the screen's services; the SessionService members
    // are asked again through current() and may answer null.
    struct Parts {
        SessionService<MediaServerClient> activeClient;
        SessionService<HomeViewModel> home;
        SessionService<ThemeMusicService> music;
        std::shared_ptr<UserPreferences> preferences;
        std::shared_ptr<BackgroundService> background;
        std::shared_ptr<ConnectivityService> connectivity;
        std::shared_ptr<SocketHandler> socket;
        std::shared_ptr<PlaybackManager> playback;
        std::shared_ptr<PlaybackArbiter> arbiter;
        std::shared_ptr<MediaServerClientFactory> clients;
        SessionService<MultiServerRepository> multiServer;
    };
    explicit RegistryHomeSession(Parts parts) : m_parts(std::move(parts)) {}

    // Home's rows belong to a signed-in session: without a server client
    // the screen shows no rows rather than building them.
    std::shared_ptr<HomeViewModel> viewModel() override
    {
        // The client is tested first, so the view model's handle is not even asked while nobody is
        // signed in.
        return m_parts.activeClient.current() ? m_parts.home.current() : nullptr;
    }
    std::shared_ptr<UserPreferences> preferences() override { return m_parts.preferences; }
    std::shared_ptr<BackgroundService> background() override { return m_parts.background; }
    std::shared_ptr<ThemeMusicService> themeMusic() override { return m_parts.music.current(); }
    std::shared_ptr<ConnectivityService> connectivity() override { return m_parts.connectivity; }
    std::shared_ptr<SocketHandler> socket() override { return m_parts.socket; }
    std::shared_ptr<PlaybackManager> playback() override { return m_parts.playback; }
    std::shared_ptr<PlaybackArbiter> arbiter() override { return m_parts.arbiter; }
    std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) override
    {
        // The server's own client wins. If an item names server B and no client is found for B,
        // the active client answers instead; with no active client either, the result is null, and
        // callers must allow for it.
        if (auto client = registration_detail::clientOfServer(*m_parts.clients, m_parts.multiServer, serverId))
            return client;
        return m_parts.activeClient.current();
    }

private:
    Parts m_parts;
};

// The card preview on a secondary player; the media bar's trailer through
// the stream resolver of the slide's server, else a remote link (a video-site
// link through the site's resolver), one segment service per bar. The
// screensaver hears that a trailer plays; the preview stops when it shows.
class AppHomePreviewPlayers : public HomePreviewPlayers {
public:
    AppHomePreviewPlayers(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<MediaBarTrailerSources> sources,
                          std::shared_ptr<PlaybackArbiter> arbiter, std::shared_ptr<PlaybackManager> playback,
                          std::shared_ptr<ScreensaverController> screensaver, std::shared_ptr<Clock> clock)
        : m_preferences(std::move(preferences))
        , m_sources(std::move(sources))
        , m_arbiter(std::move(arbiter))
        , m_playback(std::move(playback))
        , m_screensaver(std::move(screensaver))
        , m_clock(std::move(clock))
        , m_retiring(std::make_shared<RetiringPlayers>())
    {
    }

    // The decoding preference is read for each player made, so a change applies from the next
    // preview on and not to one already running.
    std::unique_ptr<PreviewPlayer> makePreviewPlayer() override
    {
        return std::make_unique<SecondaryPreviewPlayer>(m_preferences->get(UserPreferences::hardwareDecoding), m_clock);
    }

    std::shared_ptr<RetiringPlayers> retiring() override { return m_retiring; }

    // Makes a trailer and ties it to the screensaver in both directions: the trailer's playing
    // state goes to the controller, and the controller's visibility comes back to the trailer. The
    // caller owns the result. The connections end with the trailer, so nothing has to be
    // disconnected by hand.
    std::unique_ptr<MediaBarTrailer> makeTrailer(std::shared_ptr<Clock> clock) override
    {
        MediaBarTrailerCollaborators c;
        c.clock = std::move(clock);
        c.preferences = m_preferences;
        c.sources = m_sources;
        // The clock is copied from the collaborators because the parameter has already been moved
        // from and is empty by now.
        c.makePlayer = [clock = c.clock](bool hardwareDecoding) -> std::unique_ptr<TrailerPreviewPlayer> {
            return std::make_unique<MpvTrailerPreviewPlayer>(hardwareDecoding, clock);
        };
        c.arbiter = m_arbiter;
        // A bare pointer into the playback manager, not a share of it, so the manager has to
        // outlive the trailer.
        c.mainPlayer = &m_playback->state();
        c.segments = std::make_shared<SponsorBlockService>();
        c.retiring = m_retiring;
        auto trailer = std::make_unique<MediaBarTrailer>(std::move(c));
        MediaBarTrailer *made = trailer.get();
        const std::shared_ptr<ScreensaverController> screensaver = m_screensaver;
        QObject::connect(made, &MediaBarTrailer::playingChanged, made,
                         [screensaver, made] { screensaver->setMediaBarTrailerActive(made->playing()); });
        // A trailer destroyed while playing must not leave the screensaver believing that one is
        // active. By the time destroyed is emitted the trailer part of the object is gone, so the
        // handler passes a plain false instead of asking playing().
        QObject::connect(made, &QObject::destroyed, screensaver.get(),
                         [screensaver] { screensaver->setMediaBarTrailerActive(false); });
        QObject::connect(screensaver.get(), &ScreensaverController::visibleChanged, made,
                         [made](bool visible) { made->setScreensaverVisible(visible); });
        // The signal reports changes only. A trailer made while the screensaver is already showing
        // would not learn of it without this first value.
        made->setScreensaverVisible(screensaver->isVisible());
        return trailer;
    }

private:
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<MediaBarTrailerSources> m_sources;
    std::shared_ptr<PlaybackArbiter> m_arbiter;
    std::shared_ptr<PlaybackManager> m_playback;
    std::shared_ptr<ScreensaverController> m_screensaver;
    std::shared_ptr<Clock> m_clock;
    // As long as the home screen's services, which outlive the windows.
    std::shared_ptr<RetiringPlayers> m_retiring;
};

} // namespace

// Order matters here: everything is collected in `parts` first, and what the players need is
// copied out before `parts` moves into the session. The finished session then supplies the client
// lookup for ratings and trailer sources.
std::unique_ptr<HomeScreenServices> homeScreenServices(ServiceRegistry &registry, ArtworkPipeline *artwork)
{
    auto services = std::make_unique<HomeScreenServices>(nullptr);
    services->clock = Clock::system();
    const char *const screen = "The home screen";
    RegistryHomeSession::Parts parts;
    parts.activeClient = registry.whenRegistered<MediaServerClient>();
    parts.home = registry.perSession<HomeViewModel>(screen);
    parts.preferences = registry.required<UserPreferences>(screen);
    parts.background = registry.required<BackgroundService>(screen);
    parts.music = registry.perSession<ThemeMusicService>(screen);
    parts.connectivity = registry.required<ConnectivityService>(screen);
    parts.socket = registry.required<SocketHandler>(screen);
    parts.playback = registry.required<PlaybackManager>(screen);
    parts.arbiter = registry.required<PlaybackArbiter>(screen);
    parts.clients = registry.required<MediaServerClientFactory>(screen);
    parts.multiServer = registry.whenRegistered<MultiServerRepository>();
    // Copied now because the move into the session below leaves these members of `parts` empty.
    const std::shared_ptr<UserPreferences> preferences = parts.preferences;
    const std::shared_ptr<PlaybackManager> playback = parts.playback;
    const std::shared_ptr<PlaybackArbiter> arbiter = parts.arbiter;
    const auto session = std::make_shared<RegistryHomeSession>(std::move(parts));
    services->session = session;
    // Holds a share of the session, so copies of this lookup stay usable wherever they are stored.
    const auto clientFor = [session](const QString &serverId) { return session->clientFor(serverId); };
    // The additional ratings of expanded cards, through the item's server.
    const SessionService<MdbListRepository> mdbList = registry.perSession<MdbListRepository>(screen);
    // The item is taken by value since the request may still be running after the caller has
    // returned. Both a missing repository and an answer without a value become an empty map, so
    // the caller cannot tell a failure from an item without ratings.
    services->externalRatings = [mdbList, clientFor](AggregatedItem item, bool episodes) -> QCoro::Task<QMap<QString, double>> {
        const std::shared_ptr<MdbListRepository> ratings = mdbList.current();
        if (!ratings)
            co_return {};
        const auto answer = co_await ratings->getRatingsForItem(item, episodes, clientFor(item.serverId()));
        co_return answer.value_or(QMap<QString, double>());
    };
    const std::shared_ptr<PlayerBackend> backend = registry.required<PlayerBackend>(screen);
    YouTubeResolverOptions videoSiteOptions;
    videoSiteOptions.clock = Clock::system();
    // One resolver serves every trailer, because the sources object that holds it is shared by all
    // media bars made here.
    const auto videoSite = std::make_shared<YouTubeStreamResolver>(videoSiteOptions);
    MediaBarTrailerSourcesCollaborators sourceParts;
    sourceParts.clientFor = clientFor;
    // A null client yields a null resolver. Only the first half of the playback pair, the stream
    // resolver, is kept; the other half is dropped at once.
    sourceParts.resolverFor = [](const std::shared_ptr<MediaServerClient> &client) -> std::shared_ptr<MediaStreamResolver> {
        return client ? createServerPlaybackPair(client).first : nullptr;
    };
    // The profile is asked for at each call. A backend that has none gives an empty JSON object,
    // not a JSON null, so the consumer still receives an object.
    sourceParts.deviceProfile = [backend]() -> nlohmann::json {
        return backend->deviceProfile().value_or(nlohmann::json::object());
    };
    sourceParts.videoSite = videoSite;
    sourceParts.clock = Clock::system();
    // Read at each call, so a newly chosen audio language counts for the next trailer without
    // rebuilding the services.
    sourceParts.preferredAudioLanguage = [preferences] { return preferences->get(UserPreferences::defaultAudioLanguage); };
    const auto sources = std::make_shared<MediaBarTrailerSources>(std::move(sourceParts));
    services->players = std::make_shared<AppHomePreviewPlayers>(
        preferences, sources, arbiter, playback, registry.required<ScreensaverController>(screen), services->clock);
    // Without an artwork pipeline precacheImage is not set here. With one, the guarded pointer
    // lets a prefetch that starts after the pipeline's destruction report false through `done`.
    if (artwork) {
        QPointer<ArtworkPipeline> pipeline(artwork);
        services->precacheImage = [pipeline](const QString &url, int decodeWidth, std::function<void(bool)> done) {
            runDetached(precacheOne(pipeline, url, decodeWidth, std::move(done)), lcHomeWiring, "row image prefetch");
        };
    }
    services->screensaver = registry.required<ScreensaverController>(screen);
    const std::shared_ptr<LogService> logs = registry.required<LogService>(screen);
    services->log = [logs](const QString &line) { logs->playback(line); };
    const SessionService<games::GameLibraryRegistry> gameLibraries = registry.whenRegistered<games::GameLibraryRegistry>();
    // An absent value means the game libraries are not known, which differs from an empty set,
    // where they are known and there are none. A missing registry gives the absent value.
    services->gameLibraries = [gameLibraries]() -> std::optional<QSet<QString>> {
        const std::shared_ptr<games::GameLibraryRegistry> known = gameLibraries.current();
        return known ? known->knownIds() : std::nullopt;
    };
    return services;
}

} // namespace tarvo
