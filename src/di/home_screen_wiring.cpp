#include "di/home_screen_wiring.h"

#include "auth/services/log_service.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/services/background_service.h"
#include "data/services/connectivity_service.h"
#include "data/viewmodels/home_view_model.h"
#include "playback/services/theme_music_service.h"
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
    ServiceRegistry *r = &registry;
    // The home view model belongs to a signed-in session: without a server
    // client the screen shows no rows rather than building one.
    services->viewModel = [r]() -> std::shared_ptr<HomeViewModel> {
        if (!r->maybeGet<MediaServerClient>())
            return nullptr;
        return r->maybeGet<HomeViewModel>();
    };
    services->preferences = [r] { return r->maybeGet<UserPreferences>(); };
    services->background = [r] { return r->maybeGet<BackgroundService>(); };
    services->themeMusic = [r] { return r->maybeGet<ThemeMusicService>(); };
    services->connectivity = [r] { return r->maybeGet<ConnectivityService>(); };
    services->socket = [r] { return r->maybeGet<SocketHandler>(); };
    services->playback = [r] { return r->maybeGet<PlaybackManager>(); };
    services->arbiter = [r] { return r->maybeGet<PlaybackArbiter>(); };
    services->clientFor = [r](const QString &serverId) -> std::shared_ptr<MediaServerClient> {
        if (!serverId.isEmpty()) {
            if (auto factory = r->maybeGet<MediaServerClientFactory>()) {
                if (auto client = factory->getClientIfExists(serverId))
                    return client;
            }
        }
        return r->maybeGet<MediaServerClient>();
    };
    services->makePreviewPlayer = [r]() -> std::unique_ptr<PreviewPlayer> {
        const auto preferences = r->maybeGet<UserPreferences>();
        const bool hardware = preferences && preferences->get(UserPreferences::hardwareDecoding);
        return std::make_unique<SecondaryPreviewPlayer>(hardware);
    };
    if (artwork) {
        QPointer<ArtworkPipeline> pipeline(artwork);
        services->precacheImage = [pipeline](const QString &url, int decodeWidth, std::function<void(bool)> done) {
            runDetached(precacheOne(pipeline, url, decodeWidth, std::move(done)), lcHomeWiring, "row image prefetch");
        };
    }
    services->log = [r](const QString &line) {
        if (auto logs = r->maybeGet<LogService>())
            logs->playback(line);
    };
    return services;
}

} // namespace tarvo
