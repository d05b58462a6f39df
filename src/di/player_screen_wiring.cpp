#include "di/player_screen_wiring.h"

#include "auth/repositories/auth_repository.h"
#include "auth/services/media_server_client_factory.h"
#include "data/artwork/artwork_pipeline.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/services/user_data_sync.h"
#include "playback/profile/playback_profile_diagnostics.h"
#include "playback/services/playback_failure_lookup.h"
#include "playback_core/queue_entry.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/services/theme_music_service.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/player_window.h"
#include "ui/screens/playback/video_player_screen_model.h"
#include "util/device/platform_detection.h"
#include "util/services/service_registry.h"
#include "util/window/system_ui.h"

namespace tarvo {

namespace {

// The changes of one item on its own server, and what they publish through
// (held while a change runs).
struct ItemMutations {
    std::shared_ptr<UserDataSync> userData;
    std::shared_ptr<ItemMutationRepository> repository;
};

ItemMutations itemMutationsFor(ServiceRegistry &r, const QueueEntry &entry)
{
    const std::shared_ptr<MediaServerClient> active = r.maybeGet<MediaServerClient>();
    std::shared_ptr<MediaServerClient> client;
    if (!entry.serverId().isEmpty()) {
        if (const std::shared_ptr<MediaServerClientFactory> factory = r.maybeGet<MediaServerClientFactory>())
            client = factory->getClientIfExists(entry.serverId());
    }
    ItemMutations out;
    if (!client || client == active) {
        out.repository = r.maybeGet<ItemMutationRepository>();
    } else if ((out.userData = r.maybeGet<UserDataSync>())) {
        const std::shared_ptr<UserPreferences> preferences = r.maybeGet<UserPreferences>();
        out.repository = std::make_shared<ItemMutationRepository>(client, *out.userData, preferences.get());
    }
    if (!out.repository)
        throw std::runtime_error("no server to change the item on");
    return out;
}

} // namespace

std::unique_ptr<VideoPlayerServices> videoPlayerServices(ServiceRegistry &registry, PlayerWindow *window,
                                                         AppRouter &router, GlobalKeyFilter &keys,
                                                         ArtworkPipeline *artwork)
{
    auto services = std::make_unique<VideoPlayerServices>(nullptr);
    VideoPlayerCollaborators &c = services->collaborators;
    c.manager = registry.maybeGet<PlaybackManager>();
    c.preferences = registry.maybeGet<UserPreferences>();
    c.clock = Clock::system();
    c.mpvBackend = registry.maybeGet<MpvPlayerBackend>();
    c.pip = registry.maybeGet<PipService>();
    c.window = window;
    c.layout = [] {
        if (PlatformDetection::isTV())
            return PlayerLayout::tv;
        return PlatformDetection::useMobileUi() ? PlayerLayout::phone : PlayerLayout::desktop;
    };
    c.castActive = [] { return false; };
    c.syncPlayInGroup = [] { return false; };
    std::weak_ptr<UserRepository> users = registry.maybeGet<UserRepository>();
    c.osd.canManageSubtitles = [users] {
        const std::shared_ptr<UserRepository> repository = users.lock();
        return repository && repository->currentUser() && repository->currentUser()->canManageSubtitles.value_or(false);
    };
    ServiceRegistry *r = &registry;
    c.externalAudioActive = [r](bool active) {
        if (auto music = r->maybeGet<ThemeMusicService>())
            music->setExternalAudioActive(active);
    };
    c.clientFor = [r](const QueueEntry &entry) -> std::shared_ptr<MediaServerClient> {
        const std::shared_ptr<MediaServerClientFactory> factory = r->maybeGet<MediaServerClientFactory>();
        if (!factory)
            return r->maybeGet<MediaServerClient>();
        return factory->clientForServerOrActive(entry.serverId());
    };
    if (artwork) {
        c.fetchImage = [artwork](QString url) -> QCoro::Task<bool> {
            ArtworkRequest request;
            request.source = url;
            request.priority = ImageFetchPriority::Low;
            request.withAuthorization = true;
            const QImage image = co_await artwork->load(request);
            co_return !image.isNull();
        };
        c.imageSource = [](const QString &url) {
            ArtworkRequest request;
            request.source = url;
            request.withAuthorization = true;
            return artworkImageUrl(request);
        };
    }
    c.diagnostics = registry.maybeGet<PlaybackProfileDiagnostics>();
    // Why the server companion says a start failed, from the item's own server.
    c.failureExplanation = [clientFor = c.clientFor](QueueEntry entry) -> QCoro::Task<std::optional<QString>> {
        const std::shared_ptr<MediaServerClient> client = clientFor(entry);
        if (!client)
            co_return std::nullopt;
        const std::optional<QString> explanation = co_await tarvoPlaybackFailure(client, entry.id());
        co_return explanation;
    };
    // The item's own server takes its favourite and played marks, also when
    // another server is the active one.
    c.setFavorite = [r](QueueEntry entry, bool favorite) -> QCoro::Task<void> {
        const ItemMutations mutations = itemMutationsFor(*r, entry);
        co_await mutations.repository->setFavorite(entry.id(), favorite);
    };
    c.markPlayed = [r](QueueEntry entry) -> QCoro::Task<void> {
        const ItemMutations mutations = itemMutationsFor(*r, entry);
        co_await mutations.repository->setPlayed(entry.id(), true);
    };
    services->router = &router;
    services->keys = &keys;
    return services;
}

} // namespace tarvo
