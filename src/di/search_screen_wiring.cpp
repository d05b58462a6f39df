/*
 * Fills the search page's services with registry services and with factories that run later. Fixed
 * services are fetched at once, so a missing one fails during wiring. Whatever depends on the
 * session is captured as a handle and asked when a factory is called, so signing in or out after
 * the wiring is taken into account.
 */
#include "di/search_screen_wiring.h"

#include "data/models/movie_database_images.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/services/background_service.h"
#include "data/services/connectivity_service.h"
#include "data/services/recent_searches_store.h"
#include "data/services/voice_search_controller.h"
#include "data/viewmodels/search_view_model.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "server_core/api/games_api.h"
#include "server_core/media_server_client.h"
#include "ui/screens/search/search_screen_model.h"
#include "util/services/service_registry.h"

#include <async_support/clock.h>

namespace tarvo {

std::unique_ptr<SearchServices> searchServices(ServiceRegistry &registry)
{
    auto services = std::make_unique<SearchServices>(nullptr);
    const char *const screen = "The search screen";
    const std::shared_ptr<UserPreferences> preferences = registry.required<UserPreferences>(screen);
    services->preferences = preferences;
    services->recentSearches = registry.required<RecentSearchesStore>(screen);
    services->background = registry.required<BackgroundService>(screen);
    services->clock = Clock::system();
    services->movieDatabaseImageRoot = registry.required<MovieDatabaseImageSettings>(screen)->imageBase;
    const SessionService<MediaServerClient> activeClient = registry.whenRegistered<MediaServerClient>();
    const SessionService<SearchRepository> search = registry.perSession<SearchRepository>(screen);
    const SessionService<MultiServerRepository> multiServer = registry.whenRegistered<MultiServerRepository>();
    // Without a connectivity service the application counts as online.
    const std::shared_ptr<ConnectivityService> connectivity = registry.maybeGet<ConnectivityService>();
    // Makes a new view model per call, with the client and repository of that moment. Null means
    // there is nothing to search with, so callers have to test for it.
    services->makeViewModel = [activeClient, search, multiServer, preferences,
                               connectivity](std::optional<QString> libraryId) -> std::unique_ptr<SearchViewModel> {
        SearchViewModelCollaborators c;
        // Signed out: no server to search.
        c.client = activeClient.current();
        if (!c.client)
            return nullptr;
        c.searchRepository = search.current();
        if (!c.searchRepository)
            return nullptr;
        // Offline needs a service that is initialized and reports no connection. One that is not
        // initialized yet counts as online, like a missing one.
        const bool offline = connectivity && connectivity->isInitialized() && !connectivity->isOnline();
        // A search within one library stays on the active server even with the setting on. If one
        // of the three conditions fails, multiServer keeps its default.
        if (!libraryId && preferences->get(PreferenceDeclarations::enableMultiServerLibraries) && !offline)
            c.multiServer = multiServer.current();
        c.libraryId = std::move(libraryId);
        return std::make_unique<SearchViewModel>(std::move(c));
    };
    const SessionService<SeerrRepository> seerr = registry.perSession<SeerrRepository>(screen);
    // The task is passed on as it is, so a failure to get the repository reaches whoever awaits
    // it.
    services->seerr = [seerr] { return seerr.currentAsync(); };
    const SessionService<SeerrPreferences> seerrPreferences = registry.whenRegistered<SeerrPreferences>();
    services->seerrLabel = [seerrPreferences] {
        const std::shared_ptr<SeerrPreferences> p = seerrPreferences.current();
        // The fixed name stands in while no preferences are registered.
        return p ? p->labelOrDefault() : QStringLiteral("Seerr");
    };
    services->makeVoice = [] { return std::make_unique<VoiceSearchController>(platformSpeechRecognizer()); };
    services->gameThumb = [activeClient](const QString &libraryId, const QString &gameId) {
        const std::shared_ptr<MediaServerClient> client = activeClient.current();
        // Both ids are strings and thumbUrl takes them in the other order, game first, so a mix-up
        // would still compile. Signed out, the address is empty.
        return client ? client->gamesApi().thumbUrl(gameId, QStringLiteral("boxart"), libraryId) : QString();
    };
    return services;
}

} // namespace tarvo
