/*
 * Makes the services of three pages: the photo viewer, the trailer player and the hand-off to an
 * external player. The trailer page gets closures that read the session, the preferences and the
 * playback state when they are called. The hand-off page gets a factory for hosts; through its
 * host it resolves a stream, reports start and stop, and then goes to the next entry, falls back
 * to the built-in player or leaves. A host keeps no position or queue of its own, but asks the
 * shared PlaybackManager each time.
 */
#include "di/viewer_screen_wiring.h"

#include "di/adapters/server_credentials.h"
#include "auth/services/media_server_client_factory.h"
#include "data/catalogue/trailer_helpers.h"
#include "di/player_screen_wiring.h"
#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/screens/playback/external_player_host_screen_model.h"
#include "ui/screens/playback/photo_player_screen_model.h"
#include "ui/screens/playback/trailer_player_screen_model.h"
#include "ui/screens/playback/trailer_stream.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <vector>

namespace tarvo {

Q_LOGGING_CATEGORY(lcViewerWiring, "tarvotv.app.viewers")

std::unique_ptr<PhotoViewerServices> photoViewerServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<PhotoViewerServices>(nullptr);
    services->clients = registry.required<MediaServerClientFactory>("The photo viewer");
    services->clock = Clock::system();
    services->router = &router;
    return services;
}

std::unique_ptr<TrailerPlayerServices> trailerPlayerServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<TrailerPlayerServices>(nullptr);
    const char *const screen = "The trailer player";
    TrailerPlayerCollaborators &c = services->collaborators;
    c.clock = Clock::system();
    // Each trailer page plays in an engine of its own; a stopped one goes
    // once the window has let go of its picture.
    auto players = std::make_shared<TrailerStreamPool>();
    // Both the services and the closure below own the pool, so it lasts as long as either of them.
    services->players = players;
    c.stream = [players]() -> TrailerStream * { return players->make(); };
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const std::shared_ptr<MediaServerClientFactory> clients = registry.required<MediaServerClientFactory>(screen);
    // The active client and the factory's clients are read for each url, so a session changed
    // after the page was made is taken into account.
    c.requestHeaders = [activeClient, clients](const QUrl &url) {
        return serverCredentialsFor(url, activeClient.current(), clients->clients());
    };
    c.launchExternally = [](QString address) { return launchTrailerExternally(std::move(address), Clock::system()); };
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    // Read at each call, so a preference changed while the page is open counts at the next
    // question.
    c.canAutoFallback = [preferences] { return canAutoFallbackToYouTube(*preferences); };
    c.activity = playerActivity(registry, screen, PlayerActivityCount::overlappingPages);
    const std::shared_ptr<PlaybackManager> manager = registry.required<PlaybackManager>(screen);
    // Playback that is already paused or stopped is left alone. The closure is no coroutine and
    // cannot await the pause, so the task is given to runDetached, which also has the category and
    // words for the log.
    c.pauseMainPlayback = [manager] {
        if (manager->state().isPlaying())
            runDetached(manager->pause(), lcViewerWiring, "pausing for a trailer");
    };
    services->router = &router;
    return services;
}

namespace {

// The hand-off page over the playback manager, the preferences and the
// external-player service (which on this platform answers every launch as
// unsupported).
class AppExternalHandoffHost final : public ExternalHandoffHost {
public:
    AppExternalHandoffHost(std::shared_ptr<PlaybackManager> manager, std::shared_ptr<UserPreferences> preferences,
                           AppRouter *router)
        : m_manager(std::move(manager)), m_preferences(std::move(preferences)), m_router(router)
    {
    }

    qint64 takeDeferredStart() override { return m_manager->deferredStartPositionMs(); }
    std::optional<QueueEntry> currentItem() const override { return m_manager->queue().current(); }
    QString componentPreference() const override
    {
        return m_preferences->get(UserPreferences::externalPlayerComponentName);
    }
    void clearComponentPreference() override
    {
        runDetached(m_preferences->set(UserPreferences::externalPlayerComponentName, QString()), lcViewerWiring,
                    "clearing the external player");
    }
    const ExternalPlayerService &players() const override { return m_players; }
    QCoro::Task<StreamResolutionResult> resolve(QueueEntry item, qint64 startMs) override
    {
        const std::shared_ptr<PlaybackManager> manager = m_manager;
        // This comes before streamResolver() so that the resolver fetched is the one this call has
        // left in place for the item's server.
        const bool ownServer = co_await manager->configureResolverForItem(item);
        MediaStreamResolver *resolver = manager->streamResolver();
        // Thrown inside a coroutine, the error reaches whoever awaits the task. Both tests are
        // needed: a resolver may be there although the item's server could not be configured.
        if (!ownServer || !resolver)
            throw std::runtime_error("no stream resolver for the item");
        StreamRequest request;
        // The same three inputs make the device profile here and the bitrate limit below. Change
        // them in both calls, or the profile and the limit will disagree.
        request.deviceProfile = DeviceProfileBuilder::build(externalPlayerProfileInputs(
            m_preferences->get(UserPreferences::maxBitrate), manager->bitrateMbps(),
            m_preferences->get(UserPreferences::maxVideoResolution)));
        request.maxStreamingBitrate = externalPlayerProfileInputs(m_preferences->get(UserPreferences::maxBitrate),
                                                                  manager->bitrateMbps(),
                                                                  m_preferences->get(UserPreferences::maxVideoResolution))
                                          .maxStreamingBitrate;
        request.enableDirectPlay = true;
        request.enableDirectStream = true;
        request.audioStreamIndex = manager->audioStreamIndex();
        request.subtitleStreamIndex = manager->subtitleStreamIndex();
        // A start of zero or less leaves the field as StreamRequest sets it, so the stream is
        // asked for without a start position.
        if (startMs > 0)
            request.startTimeTicks = startMs * kTicksPerMs;
        co_return co_await resolver->resolve(std::move(item), std::move(request));
    }
    QCoro::Task<void> reportStart(QueueEntry item, StreamResolutionResult result) override
    {
        // Without a player service nothing is reported and the task simply completes. The audio
        // and subtitle indexes are those the manager has now, not those stored with the request.
        if (PlayerService *reporter = m_manager->playerService())
            co_await reporter->onPlaybackStart(std::move(item), std::move(result), m_manager->audioStreamIndex(), 0,
                                               m_manager->subtitleStreamIndex());
    }
    QCoro::Task<void> reportStop(QueueEntry item, StreamResolutionResult result, qint64 positionMs) override
    {
        if (PlayerService *reporter = m_manager->playerService())
            co_await reporter->onPlaybackStop(std::move(item), std::move(result), positionMs);
    }
    bool next() override { return m_manager->queue().next(); }
    QCoro::Task<bool> fallBackToInternal(qint64 startMs) override
    {
        // Local copies live in the coroutine's frame. After the await nothing is read through this
        // object, so the page may have dropped its host by then, and the router is tested before
        // it is used.
        const std::shared_ptr<PlaybackManager> manager = m_manager;
        const QPointer<AppRouter> router = m_router;
        co_await manager->startQueuedPlayback(startMs);
        if (router) {
            // The guard is taken off before the route changes, so that one set on the hand-off
            // page has no say in this exit.
            if (RoutePage *page = router->currentPage())
                page->setPopGuard({});
            // Replaced, not pushed: the hand-off page does not stay beneath the player for the
            // user to come back to.
            router->replace(QStringLiteral("/player/video"));
        }
        // True says that the queued start was awaited, even if no router was left to show the
        // player.
        co_return true;
    }
    void leave() override
    {
        // Leaving does not wait for the stop: the task runs on by itself while the page is closed
        // below.
        runDetached(m_manager->stop(false), lcViewerWiring, "stopping after the hand-off");
        if (m_router) {
            if (RoutePage *page = m_router->currentPage())
                page->setPopGuard({});
            m_router->popOrHome();
        }
    }

private:
    std::shared_ptr<PlaybackManager> m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    // Not owned; it becomes null when the router is destroyed, which leave() and
    // fallBackToInternal() test for.
    QPointer<AppRouter> m_router;
    ExternalPlayerService m_players;
};

} // namespace

std::unique_ptr<ExternalHandoffServices> externalHandoffServices(ServiceRegistry &registry, AppRouter &router)
{
    auto services = std::make_unique<ExternalHandoffServices>(nullptr);
    const char *const screen = "The external player hand-off";
    const std::shared_ptr<PlaybackManager> manager = registry.required<PlaybackManager>(screen);
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    AppRouter *routerPointer = &router;
    // Each call makes a new host over the same manager and preferences, and the page passed in is
    // not used. The router is a plain pointer until the host wraps it, so it must still be alive
    // when a host is made.
    services->makeHost = [manager, preferences, routerPointer](RoutePage *) -> std::unique_ptr<ExternalHandoffHost> {
        return std::make_unique<AppExternalHandoffHost>(manager, preferences, routerPointer);
    };
    return services;
}

} // namespace tarvo
