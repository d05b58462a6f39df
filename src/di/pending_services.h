#pragma once

// Inert placeholders for services whose own code has not arrived yet. They keep
// the registration order, the lazy creation and the user-scoped reset in place;
// each one is deleted from this list when its real class lands.

#include <QCoroTask>

#include <functional>
#include <string>

namespace tarvo {

class AggregatedItem;

class PendingService {
public:
    explicit PendingService(const char *name);
    virtual ~PendingService();
    PendingService(const PendingService &) = delete;
    PendingService &operator=(const PendingService &) = delete;

    const char *serviceName() const { return m_name; }
    void dispose();

    // Observes creation ("+Name"), disposal ("~Name") and destruction ("-Name").
    static void setTraceHook(std::function<void(const std::string &)> hook);

private:
    const char *m_name;
};

#define TARVO_PENDING_SERVICE(Name)                                                                                  \
    class Name final : public PendingService {                                                                        \
    public:                                                                                                          \
        Name() : PendingService(#Name) {}                                                                            \
    };

// Playback.


#undef TARVO_PENDING_SERVICE

} // namespace tarvo

// The session services that replaced their placeholders.
#include "auth/repositories/auth_repository.h"
#include "auth/repositories/emby_connect_repository.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "auth/store/authentication_preferences.h"
#include "auth/store/authentication_store.h"
#include "auth/store/credential_store.h"
#include "data/services/connectivity_service.h"
#include "data/offline/offline_catalog.h"
#include "data/providers/offline_providers.h"
#include "data/downloads/storage_path_service.h"
#include "playback/services/offline_playback_tracker.h"
#include "data/services/crash_report_service.h"
#include "data/services/server_messages_service.h"
#include "data/services/achievements_service.h"
#include "data/services/plugin_themes.h"
#include "auth/services/log_service.h"
#include "auth/services/media_server_client_factory.h"
#include "auth/services/socket_handler.h"
#include "data/services/sync_service.h"
#include "preference/seerr_preferences.h"
#include "auth/services/headless_session_bootstrap.h"

// Casting: the native channels, the AirPlay bridge and the cast service.
#include "data/services/cast/airplay_command_bridge.h"
#include "data/services/cast/cast_service.h"
#include "data/services/cast/native_cast_channels.h"

// The player's services that replaced their placeholders.
#include "playback/services/external_player_service.h"
#include "playback/services/media_browse_service.h"
#include "playback/services/server_transcode_capabilities.h"
#include "playback/services/sleep_timer_controller.h"

// The repositories that replaced their placeholders.
#include "data/repositories/anime_marker_repository.h"
#include "data/repositories/item_mutation_repository.h"
#include "data/repositories/mdblist_repository.h"
#include "data/repositories/media_bar_repository.h"
#include "data/repositories/multi_server_repository.h"
#include "data/repositories/search_repository.h"
#include "data/repositories/seerr_repository.h"
#include "data/repositories/tmdb_repository.h"
#include "data/repositories/user_views_repository.h"

// The home row services that replaced their placeholders.
#include "data/services/background_service.h"
#include "data/services/blocked_content_gate.h"
#include "data/services/custom_external_lists_service.h"
#include "data/services/library_scope_service.h"
#include "data/services/recent_searches_store.h"
#include "data/services/row_data_source.h"
#include "data/games/game_library.h"
#include "data/games/retro_artwork_gate.h"
#include "data/games/retro_artwork_disk_cache.h"
#include "data/games/retro_artwork_sources.h"
#include "data/services/upcoming_episode_service.h"

// The home screen's view models.
#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"

namespace tarvo {

} // namespace tarvo
