/*
 * Builds what the live TV pages and the channel player run on. The guide, recordings, schedule and
 * series factories ask for the active client when called and return null without one. The player's
 * collaborators are gathered once and copied into makePlayer, which hands them to each player
 * state together with the page and the channels. Player services are required here already, so
 * they must be registered even if only the guide is opened.
 */
#include "di/live_tv_screen_wiring.h"

#include "di/player_screen_wiring.h"
#include "ui/navigation/app_router.h"
#include "util/focus/global_key_filter.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/services/play_start_service.h"
#include "playback_core/playback_manager.h"
#include "ui/screens/livetv/live_tv_player_state.h"
#include "ui/components/player/player_services.h"

#include <QGuiApplication>

#include "data/livetv/live_tv_guide_view_model.h"
#include "data/livetv/recordings_view_models.h"
#include "data/repositories/item_mutation_repository.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/screens/livetv/live_tv_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

namespace tarvo {

// The router and the key filter are stored as plain pointers, so both must outlive the returned
// services.
std::unique_ptr<LiveTvServices> liveTvServices(ServiceRegistry &registry, AppRouter &router, GlobalKeyFilter &keys)
{
    auto services = std::make_unique<LiveTvServices>(nullptr);
    const char *const screen = "The live TV screens";
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    const std::shared_ptr<Clock> clock = Clock::system();
    services->preferences = preferences;
    services->clock = clock;
    const SessionService<MediaServerClient> client = registry.whenRegistered<MediaServerClient>();
    const SessionService<ItemMutationRepository> mutations = registry.perSession<ItemMutationRepository>(screen);
    services->makeGuide = [client, mutations, preferences, clock]() -> std::unique_ptr<LiveTvGuideViewModel> {
        LiveTvGuideCollaborators c;
        c.client = client.current();
        if (!c.client)
            return nullptr;
        c.mutations = mutations.current();
        c.clock = clock;
        // Copied as a value: a sort order changed later shows in the next guide, not through this
        // field in an open one.
        c.initialSortBy = preferences->get(PreferenceDeclarations::liveTvChannelSortBy);
        return std::make_unique<LiveTvGuideViewModel>(std::move(c));
    };
    services->makeRecordings = [client, clock]() -> std::unique_ptr<RecordingsViewModel> {
        const std::shared_ptr<MediaServerClient> c = client.current();
        // The client is held in a local, so the one that was tested is the one passed on.
        return c ? std::make_unique<RecordingsViewModel>(c, clock) : nullptr;
    };
    services->makeSchedule = [client, clock]() -> std::unique_ptr<ScheduleViewModel> {
        const std::shared_ptr<MediaServerClient> c = client.current();
        return c ? std::make_unique<ScheduleViewModel>(c, clock) : nullptr;
    };
    services->makeSeriesRecordings = [client]() -> std::unique_ptr<SeriesRecordingsViewModel> {
        const std::shared_ptr<MediaServerClient> c = client.current();
        return c ? std::make_unique<SeriesRecordingsViewModel>(c) : nullptr;
    };
    services->router = &router;
    services->keys = &keys;
    const char *const player = "The live TV player";
    LiveTvPlayerCollaborators pc;
    pc.manager = registry.required<PlaybackManager>(player);
    pc.playStart = registry.required<PlayStartService>(player);
    // A function and not a client, so the player sees a sign-out or a switched session at its next
    // call.
    pc.client = [client] { return client.current(); };
    pc.preferences = preferences;
    pc.clock = clock;
    pc.activity = playerActivity(registry, player, PlayerActivityCount::onePlayer);
    pc.mpvBackend = registry.required<MpvPlayerBackend>(player);
    pc.layout = playerLayout();
    // Has to come after makeGuide is assigned above; copied earlier, it would be an empty
    // function.
    pc.makeGuide = services->makeGuide;
    // A window without focus (X11 gives none to an inactive one) is still watched.
    pc.watching = [] {
        // Hidden and suspended are the two remaining states and count as not watched.
        const Qt::ApplicationState state = QGuiApplication::applicationState();
        return state == Qt::ApplicationActive || state == Qt::ApplicationInactive;
    };
    services->mpvBackend = pc.mpvBackend;
    services->makePlayer = [pc](QList<GuideChannel> channels, int startIndex, bool startInGuide,
                                std::shared_ptr<PlayerPage> page) -> std::unique_ptr<LiveTvPlayerState> {
        // Tested before the engine is touched, so an empty channel list or a signed-out session
        // starts nothing.
        if (channels.isEmpty() || !pc.client())
            return nullptr;
        if (pc.mpvBackend)
            pc.mpvBackend->core(); // the picture exists before the stream opens
        // pc is copied for each player, whereas the page and the channel list are moved in;
        // startIndex counts within that list.
        return std::make_unique<LiveTvPlayerState>(pc, std::move(page), std::move(channels), startIndex, startInGuide);
    };
    return services;
}

} // namespace tarvo
