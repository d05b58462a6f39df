#include "di/home_screen_wiring.h"

#include "auth/services/log_service.h"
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
#include "app/adapters/stream_plugins.h"
#include "platform/screensaver_controller.h"
#include "playback/services/media_bar_trailer_sources.h"
#include "playback/services/sponsor_block_service.h"
#include "playback/services/youtube_stream_resolver.h"
#include "playback_core/player_backend.h"
#include "playback_core/player_state.h"
#include "ui/components/mediabar/media_bar_trailer.h"
#include "ui/components/mediabar/trailer_preview_player.h"
#include "ui/screens/home/home_preview_player.h"
#include "ui/screens/home/home_screen_model.h"
#include "async_support/detached_task.h"
#include "util/services/service_registry.h"

#include <QLoggingCategory>
#include <QPointer>

namespace tarvo {

Q_LOGGING_CATEGORY(lcHomeWiring, "tarvotv.home.wiring")

namespace {

QCoro::Task<void> precacheOne(QPointer<ArtworkPipeline> pipeline, QString url, int decodeWidth,
                              std::function<void(bool)> done)
{
    bool ok = false;
    if (pipeline) {
        DecodeWidthOptions width;
        width.maxWidth = decodeWidth;
        try {
            const QImage image = co_await pipeline->precache(url, decodeWidth, 1.0, width, ImageFetchPriority::Low);
            ok = !image.isNull();
        } catch (const std::exception &error) {
            qCDebug(lcHomeWiring) << "a row image prefetch failed:" << error.what();
        }
    }
    done(ok);
}

} // namespace

std::unique_ptr<HomeScreenServices> homeScreenServices(ServiceRegistry &registry, ArtworkPipeline *artwork)
{
    auto services = std::make_unique<HomeScreenServices>(nullptr);
    services->clock = Clock::system();
    const char *const screen = "The home screen";
    // The home view model belongs to a signed-in session: without a server
    // client the screen shows no rows rather than building one.
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const SessionService<HomeViewModel> home = registry.perSession<HomeViewModel>(screen);
    services->viewModel = [activeClient, home]() -> std::shared_ptr<HomeViewModel> {
        if (!activeClient.current())
            return nullptr;
        return home.current();
    };
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    services->preferences = [preferences] { return preferences; };
    const std::shared_ptr<BackgroundService> background = registry.required<BackgroundService>(screen);
    services->background = [background] { return background; };
    const SessionService<ThemeMusicService> music = registry.perSession<ThemeMusicService>(screen);
    services->themeMusic = [music] { return music.current(); };
    const std::shared_ptr<ConnectivityService> connectivity = registry.required<ConnectivityService>(screen);
    services->connectivity = [connectivity] { return connectivity; };
    const std::shared_ptr<SocketHandler> socket = registry.required<SocketHandler>(screen);
    services->socket = [socket] { return socket; };
    const std::shared_ptr<PlaybackManager> playback = registry.required<PlaybackManager>(screen);
    services->playback = [playback] { return playback; };
    const std::shared_ptr<PlaybackArbiter> arbiter = registry.required<PlaybackArbiter>(screen);
    services->arbiter = [arbiter] { return arbiter; };
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(screen);
    services->clientFor = [clients, activeClient](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
        if (!serverId.isEmpty()) {
            if (auto client = clients->getClientIfExists(serverId))
                return client;
        }
        return activeClient.current();
    };
    // The additional ratings of expanded cards, through the item's server.
    const SessionService<MdbListRepository> mdbList = registry.perSession<MdbListRepository>(screen);
    const auto clientFor = services->clientFor;
    services->externalRatings = [mdbList, clientFor](AggregatedItem item, bool episodes) -> QCoro::Task<QMap<QString, double>> {
        const std::shared_ptr<MdbListRepository> ratings = mdbList.current();
        if (!ratings)
            co_return {};
        const auto answer = co_await ratings->getRatingsForItem(item, episodes, clientFor(item.serverId()));
        co_return answer.value_or(QMap<QString, double>());
    };
    services->makePreviewPlayer = [preferences, clock = services->clock]() -> std::unique_ptr<PreviewPlayer> {
        return std::make_unique<SecondaryPreviewPlayer>(preferences->get(UserPreferences::hardwareDecoding), clock);
    };
    // The media bar's trailer preview: the local trailer through the stream
    // resolver of the slide's server, else a remote link (a video-site link
    // through the site's resolver); one segment service per bar.
    const std::shared_ptr<PlayerBackend> backend = registry.required<PlayerBackend>(screen);
    YouTubeResolverOptions videoSiteOptions;
    videoSiteOptions.clock = Clock::system();
    const auto videoSite = std::make_shared<YouTubeStreamResolver>(videoSiteOptions);
    MediaBarTrailerSourcesCollaborators sourceParts;
    sourceParts.clientFor = services->clientFor;
    sourceParts.resolverFor = [](const std::shared_ptr<MediaServerClient> &client) -> std::shared_ptr<MediaStreamResolver> {
        return client ? createServerPlaybackPair(client).first : nullptr;
    };
    sourceParts.deviceProfile = [backend]() -> nlohmann::json {
        return backend->deviceProfile().value_or(nlohmann::json::object());
    };
    sourceParts.videoSite = videoSite;
    sourceParts.clock = Clock::system();
    sourceParts.preferredAudioLanguage = [preferences] { return preferences->get(UserPreferences::defaultAudioLanguage); };
    const auto sources = std::make_shared<MediaBarTrailerSources>(std::move(sourceParts));
    // The screensaver hears that a trailer plays; the preview stops when it shows.
    const std::shared_ptr<ScreensaverController> screensaver = registry.required<ScreensaverController>(screen);
    services->makeTrailer = [preferences, sources, arbiter, playback,
                             screensaver](std::shared_ptr<Clock> clock) -> std::unique_ptr<MediaBarTrailer> {
        MediaBarTrailerCollaborators c;
        c.clock = std::move(clock);
        c.preferences = preferences;
        c.sources = sources;
        c.makePlayer = [clock = c.clock](bool hardwareDecoding) -> std::unique_ptr<TrailerPreviewPlayer> {
            return std::make_unique<MpvTrailerPreviewPlayer>(hardwareDecoding, clock);
        };
        c.arbiter = arbiter;
        c.mainPlayer = &playback->state();
        c.segments = std::make_shared<SponsorBlockService>();
        auto trailer = std::make_unique<MediaBarTrailer>(std::move(c));
        MediaBarTrailer *made = trailer.get();
        QObject::connect(made, &MediaBarTrailer::playingChanged, made,
                         [screensaver, made] { screensaver->setMediaBarTrailerActive(made->playing()); });
        QObject::connect(made, &QObject::destroyed, screensaver.get(),
                         [screensaver] { screensaver->setMediaBarTrailerActive(false); });
        QObject::connect(screensaver.get(), &ScreensaverController::visibleChanged, made,
                         [made](bool visible) { made->setScreensaverVisible(visible); });
        made->setScreensaverVisible(screensaver->isVisible());
        return trailer;
    };
    if (artwork) {
        QPointer<ArtworkPipeline> pipeline(artwork);
        services->precacheImage = [pipeline](const QString &url, int decodeWidth, std::function<void(bool)> done) {
            runDetached(precacheOne(pipeline, url, decodeWidth, std::move(done)), lcHomeWiring, "row image prefetch");
        };
    }
    const std::shared_ptr<LogService> logs = registry.required<LogService>(screen);
    services->log = [logs](const QString &line) { logs->playback(line); };
    return services;
}

} // namespace tarvo
