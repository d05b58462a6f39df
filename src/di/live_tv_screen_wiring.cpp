#include "di/live_tv_screen_wiring.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "data/livetv/recordings_view_models.h"
#include "data/repositories/item_mutation_repository.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"
#include "ui/screens/livetv/live_tv_services.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

namespace tarvo {

std::unique_ptr<LiveTvServices> liveTvServices(ServiceRegistry &registry)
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
        c.initialSortBy = preferences->get(PreferenceDeclarations::liveTvChannelSortBy);
        return std::make_unique<LiveTvGuideViewModel>(std::move(c));
    };
    services->makeRecordings = [client, clock]() -> std::unique_ptr<RecordingsViewModel> {
        const std::shared_ptr<MediaServerClient> c = client.current();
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
    return services;
}

} // namespace tarvo
