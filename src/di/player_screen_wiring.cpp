/*
 * Builds what a video player screen runs on, from the service registry and the window's own parts.
 * videoPlayerServices fills one bundle and calls the smaller functions for layout, activity, item
 * services and images. The adapters behind those functions are private classes, seen outside only
 * through their base interfaces. A mark on a queue item goes through itemMutationsFor, which picks
 * the repository of the item's own server at the moment of the change. Session-bound services are
 * held as handles and asked with current() when needed.
 */
#include "di/player_screen_wiring.h"

#include "data/services/remote_playback_stand_in.h"
#include "ui/components/cast/cast_services.h"

#include "auth/repositories/auth_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/user_data_sync.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback/services/playback_failure_lookup.h"
#include "playback_core/queue_entry.h"
#include "playback/backend/mpv_player_backend.h"
#include "platform/screensaver_controller.h"
#include "playback/services/theme_music_service.h"
#include <async_support/clock.h>

#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "server_core/errors.h"
#include "ui/components/player/player_services.h"
#include "ui/screens/playback/player_session_facts.h"
#include "ui/screens/playback/player_window.h"
#include "ui/screens/playback/video_player_screen_model.h"
#include "util/device/platform_detection.h"
#include "di/pending_services.h"
#include "util/services/service_registry.h"
#include "util/window/system_ui.h"

namespace tarvo {

namespace {

// The changes of one item on its own server, and what they publish through
// (held while a change runs).
struct ItemMutations {
    // Declared before the repository and so destroyed after it, because a repository built here is
    // given a plain reference to this object. Stays null when the session's own repository is
    // used.
    std::shared_ptr<UserDataSync> userData;
    std::shared_ptr<ItemMutationRepository> repository;
};

// What the player's favourite and played marks are made with.
struct MutationSources {
    // The SessionService members are handles asked with current() for each change, while the
    // shared pointers beside them stay the same once the sources are filled.
    SessionService<MediaServerClient> activeClient;
    std::shared_ptr<MediaServerClientFactory> clients;
    SessionService<ItemMutationRepository> activeMutations;
    std::shared_ptr<UserDataSync> userData;
    std::shared_ptr<UserPreferences> preferences;
};

// Picks the repository by server. With server A active, an entry naming A gets the session's
// repository, an entry naming B gets a new one over B's client, and an entry with an empty server
// id gets the session's. A named server without a client throws StateError and does not fall back
// to A.
ItemMutations itemMutationsFor(const MutationSources &s, const QueueEntry &entry)
{
    const std::shared_ptr<MediaServerClient> active = s.activeClient.current();
    std::shared_ptr<MediaServerClient> client;
    if (!entry.serverId().isEmpty()) {
        client = s.clients->clientOfItem(entry.serverId());
        // Never changed on another server than its own.
        if (!client)
            throw StateError("No client of the item's server");
    }
    ItemMutations out;
    // A null client can only mean an empty server id here, since the named case has thrown by now.
    // The comparison is by object and not by server id: a second client object for the same server
    // would take the other branch.
    if (!client || client == active) {
        out.repository = s.activeMutations.current();
    } else {
        out.userData = s.userData;
        // The constructor gets a reference and a bare pointer, and neither owns anything. That is
        // why out carries userData along to the caller, while the preferences stay owned by the
        // sources.
        out.repository = std::make_shared<ItemMutationRepository>(client, *out.userData, s.preferences.get());
    }
    // Only the session's branch can arrive here with null, as make_shared returns an object or
    // throws.
    if (!out.repository)
        throw std::runtime_error("no server to change the item on");
    return out;
}

// The queue's items on their own servers.
class PlayerItemServers final : public PlayerItemServices {
public:
    explicit PlayerItemServers(MutationSources sources) : m_sources(std::move(sources)) {}

    // The entry's own server's client; the session's for an entry naming no
    // server, none for a server without one.
    std::shared_ptr<MediaServerClient> clientFor(const QueueEntry &entry) const override
    {
        // Unlike itemMutationsFor, a missing client is no error here but comes back as null, so
        // callers test the result as failureExplanation does.
        if (entry.serverId().isEmpty())
            return m_sources.activeClient.current();
        return m_sources.clients->clientOfItem(entry.serverId());
    }
    // Why the server companion says a start failed, from the item's own server.
    QCoro::Task<std::optional<QString>> failureExplanation(QueueEntry entry) override
    {
        const std::shared_ptr<MediaServerClient> client = clientFor(entry);
        // Without a client there is no server to ask, which counts as having no explanation and
        // not as a failure of its own.
        if (!client)
            co_return std::nullopt;
        const std::optional<QString> explanation = co_await tarvoPlaybackFailure(client, entry.id());
        co_return explanation;
    }
    // The entry is taken by value because a coroutine keeps its parameters in its frame; a
    // reference could outlive the caller's entry during the await.
    QCoro::Task<void> setFavorite(QueueEntry entry, bool favorite) override
    {
        // The local keeps a repository made for this one change, and its userData, alive until the
        // await is done. A throw from itemMutationsFor happens inside the coroutine, so it reaches
        // whoever awaits the task.
        const ItemMutations mutations = itemMutationsFor(m_sources, entry);
        co_await mutations.repository->setFavorite(entry.id(), favorite);
    }
    QCoro::Task<void> markPlayed(QueueEntry entry) override
    {
        const ItemMutations mutations = itemMutationsFor(m_sources, entry);
        // Passes a fixed true: this call sets the played mark and cannot clear it.
        co_await mutations.repository->setPlayed(entry.id(), true);
    }

private:
    MutationSources m_sources;
};

// Images through the artwork pipeline, with the session's credentials.
class PlayerArtwork final : public PlayerImages {
public:
    // Borrows the pipeline, which has to outlive this object. playerImages makes one only for a
    // non-null pointer, so the methods do not test it.
    explicit PlayerArtwork(ArtworkPipeline *artwork) : m_artwork(artwork) {}

    QCoro::Task<bool> fetch(QString url) override
    {
        ArtworkRequest request;
        request.source = url;
        request.priority = ImageFetchPriority::Low;
        request.withAuthorization = true;
        ArtworkPipeline *const artwork = m_artwork;
        // The decoded image is dropped after its null test; callers learn only whether the load
        // gave a picture.
        const QImage image = co_await artwork->load(request);
        co_return !image.isNull();
    }
    QString source(const QString &url) const override
    {
        // The same request as in fetch, except that the priority stays at its default.
        ArtworkRequest request;
        request.source = url;
        request.withAuthorization = true;
        return artworkImageUrl(request);
    }

private:
    ArtworkPipeline *m_artwork;
};

// Casting as the cast service has it, SyncPlay as its stand-in answers, and
// the signed-in user's rights.
class PlayerSession final : public PlayerSessionFacts {
public:
    PlayerSession(std::shared_ptr<UserRepository> users, std::shared_ptr<RemotePlaybackStandIn> remote,
                  std::shared_ptr<CastServices> cast)
        : m_users(std::move(users))
        , m_remote(std::move(remote))
        , m_cast(std::move(cast))
    {
    }
    QString castKind() const override { return m_cast->castKind(); }
    bool syncPlayInGroup() const override { return m_remote->inGroup(); }
    QMetaObject::Connection watch(QObject *context, std::function<void()> changed) const override
    {
        // Qt ends the connection when the remote or the context is destroyed, so the context
        // should be the object the callback works on.
        return QObject::connect(m_remote.get(), &RemotePlaybackStandIn::changed, context, std::move(changed));
    }
    bool canManageSubtitles() const override
    {
        // False also when nobody is signed in, or when the user carries no value for this right.
        return m_users->currentUser() && m_users->currentUser()->canManageSubtitles.value_or(false);
    }

private:
    std::shared_ptr<UserRepository> m_users;
    std::shared_ptr<RemotePlaybackStandIn> m_remote;
    std::shared_ptr<CastServices> m_cast;
};

} // namespace

std::shared_ptr<PlayerActivity> playerActivity(ServiceRegistry &registry, const char *screen, PlayerActivityCount count)
{
    return std::make_shared<PlayerActivityTellers>(registry.required<ScreensaverController>(screen),
                                                   registry.required<ThemeMusicSession>(screen), count);
}

PlayerLayout playerLayout()
{
    // The TV test comes first and wins: a run that is a TV and also asks for the mobile interface
    // gets the TV layout. Desktop is what remains when both tests fail.
    return PlatformDetection::isTV()         ? PlayerLayout::tv
           : PlatformDetection::useMobileUi() ? PlayerLayout::phone
                                              : PlayerLayout::desktop;
}

std::shared_ptr<PlayerItemServices> playerItemServices(ServiceRegistry &registry, const char *screen)
{
    // The item's own server takes its favourite and played marks, also when
    // another server is the active one.
    MutationSources mutationSources;
    // The handles are resolved later, when a mark is made. The required services are fetched now,
    // so a missing one fails during wiring, with the screen's name, and not at the first mark.
    mutationSources.activeClient = registry.whenRegistered<MediaServerClient>();
    mutationSources.clients = registry.required<MediaServerClientFactory>(screen);
    mutationSources.activeMutations = registry.perSession<ItemMutationRepository>(screen);
    mutationSources.userData = registry.required<UserDataSync>(screen);
    mutationSources.preferences = registry.required<UserPreferences>(screen);
    return std::make_shared<PlayerItemServers>(std::move(mutationSources));
}

std::shared_ptr<PlayerImages> playerImages(ArtworkPipeline *artwork)
{
    // Null in, null out: without a pipeline there is no images object at all, and users of the
    // result have to test for that.
    return artwork ? std::make_shared<PlayerArtwork>(artwork) : nullptr;
}

std::unique_ptr<VideoPlayerServices> videoPlayerServices(ServiceRegistry &registry, PlayerWindow *window,
                                                         AppRouter &router, GlobalKeyFilter &keys,
                                                         ArtworkPipeline *artwork)
{
    auto services = std::make_unique<VideoPlayerServices>(nullptr);
    const char *const screen = "The video player";
    VideoPlayerCollaborators &c = services->collaborators;
    c.manager = registry.required<PlaybackManager>(screen);
    c.preferences = registry.required<UserPreferences>(screen);
    c.clock = Clock::system();
    c.mpvBackend = registry.required<MpvPlayerBackend>(screen);
    c.pip = registry.required<PipService>(screen);
    // The window, the router and the key filter are borrowed and have to outlive these services.
    // The last two arrive as references, so their pointers are set in any case; the window is
    // passed on as given.
    c.window = window;
    c.layout = playerLayout();
    c.session = std::make_shared<const PlayerSession>(registry.required<UserRepository>(screen),
                                                      registry.required<RemotePlaybackStandIn>(screen),
                                                      registry.required<CastServices>(screen));
    c.activity = playerActivity(registry, screen, PlayerActivityCount::onePlayer);
    c.items = playerItemServices(registry, screen);
    c.images = playerImages(artwork);
    c.diagnostics = registry.required<PlaybackProfileDiagnostics>(screen);
    c.cast = registry.required<CastServices>(screen);
    services->router = &router;
    services->keys = &keys;
    return services;
}

} // namespace tarvo
