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
    services->makePreviewPlayer = [preferences]() -> std::unique_ptr<PreviewPlayer> {
        return std::make_unique<SecondaryPreviewPlayer>(preferences->get(UserPreferences::hardwareDecoding));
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
