#include "di/syncplay_wiring.h"

#include "auth/repositories/session_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "data/models/aggregated_item.h"
#include "data/services/remote_playback_stand_in.h"
#include "playback/services/play_start_service.h"
#include "playback/syncplay/syncplay_manager.h"
#include "playback/syncplay/syncplay_runtime_coordinator.h"
#include "playback/syncplay/syncplay_transport_hold.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/frame_scheduler.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/syncplay/syncplay_screen_model.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <server_core/media_server_client.h>

#include <QPointer>
#include <QQuickWindow>

namespace tarvo {

namespace {

// What the item page and the player read of groups, kept as the manager says.
void followGroup(const SyncPlayManager &manager, RemotePlaybackStandIn &facts)
{
    facts.setSyncPlayAvailable(manager.syncPlayEnabled());
    const SyncPlayState &state = manager.state();
    // A group without a name becomes an empty string, which still differs from nullopt, the value
    // for being in no group.
    facts.setGroup(state.isInGroup ? std::optional<QString>(state.groupName.value_or(QString())) : std::nullopt);
}

bool showsPlayer(const AppRouter &routes)
{
    const RoutePage *top = routes.currentPage();
    // With no page on top the path is empty and matches neither player.
    const QString path = top ? top->path() : QString();
    return path == u"/player/video" || path == u"/player/audio";
}

// Brings up the group's player unless one is shown, and waits for its
// page's first frame: its video surface exists before the stream opens.
// False when no player page is on top afterwards or its window cannot draw
// (hidden, minimised).
QCoro::Task<bool> openGroupPlayer(QPointer<AppRouter> routes, AggregatedItem item)
{
    if (!routes)
        co_return false;
    if (!showsPlayer(*routes)) {
        routes->push(syncPlayPlayerPath(item));
        co_await routes->frames().frameEnd();
    }
    // The wait for the frame may have seen the router destroyed or another page put on top, so
    // both are tested again instead of being relied on from before.
    if (!routes || !showsPlayer(*routes))
        co_return false;
    const QQuickWindow *window = routes->frames().window();
    co_return window && window->isExposed();
}

} // namespace

std::unique_ptr<SyncPlayScreenServices> syncPlayServices(ServiceRegistry &registry, AppRouter &router)
{
    const char *const who = "SyncPlay";
    const std::shared_ptr<PlaybackManager> playback = registry.required<PlaybackManager>(who);
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(who);
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(who);
    const SessionService<MediaServerClient> sessionClient = registry.whenRegistered<MediaServerClient>();
    // The closure for opening the player may be called long after this function returns. The
    // QPointer turns null when the router goes, which openGroupPlayer tests before each use.
    const QPointer<AppRouter> routes(&router);

    SyncPlayManager::Collaborators c;
    c.playback = playback;
    c.transport = registry.required<SyncPlayTransportHold>(who);
    c.playStart = registry.required<PlayStartService>(who);
    c.preferences = preferences;
    c.clock = Clock::system();
    // The client is looked up at each call and not stored, so the manager does not hold on to that
    // of an earlier session.
    c.sessionClient = [sessionClient] { return sessionClient.current(); };
    c.serverIdOf = [clients](const MediaServerClient &client) { return clients->serverIdOf(client); };
    c.openPlayer = [routes](AggregatedItem item) { return openGroupPlayer(routes, std::move(item)); };
    const auto manager = std::make_shared<SyncPlayManager>(std::move(c));
    registry.registerSingleton(manager);

    const auto coordinator = std::make_shared<SyncPlayRuntimeCoordinator>(manager, registry.maybeGet<SocketHandler>());
    registry.registerSingleton(coordinator);
    coordinator->start([sessionClient] { return sessionClient.current(); });
    if (const std::shared_ptr<SessionRepository> sessions = registry.maybeGet<SessionRepository>()) {
        // The lambda shares ownership of the coordinator, so the connection alone keeps it alive
        // until the session repository goes.
        QObject::connect(sessions.get(), &SessionRepository::sessionChanged, coordinator.get(),
                         [coordinator, sessionClient] { coordinator->serverChanged(sessionClient.current()); });
    }

    if (const std::shared_ptr<RemotePlaybackStandIn> facts = registry.maybeGet<RemotePlaybackStandIn>()) {
        const std::weak_ptr<RemotePlaybackStandIn> weak = facts;
        SyncPlayManager *raw = manager.get();
        const auto follow = [raw, weak] {
            if (const std::shared_ptr<RemotePlaybackStandIn> held = weak.lock())
                followGroup(*raw, *held);
        };
        QObject::connect(raw, &SyncPlayManager::changed, facts.get(), follow);
        preferences->watch(facts.get(), follow, PreferenceDeclarations::syncPlayEnabled);
        if (const std::shared_ptr<SessionRepository> sessions = registry.maybeGet<SessionRepository>())
            QObject::connect(sessions.get(), &SessionRepository::sessionChanged, facts.get(), follow);
        follow();
    }

    auto services = std::make_unique<SyncPlayScreenServices>(nullptr);
    services->manager = manager;
    services->playback = playback;
    services->preferences = preferences;
    return services;
}

} // namespace tarvo
