list(APPEND TARVO_APP_SOURCES
  data/services/socket_timer.h data/services/socket_timer.cpp
  data/services/socket_handler.h data/services/socket_handler.cpp
  data/services/media_server_client_factory.h data/services/media_server_client_factory.cpp
  data/services/media_server_client_creator.cpp
  data/services/log_service.h data/services/log_service.cpp
  data/services/crash_report_service.h data/services/crash_report_service.cpp
  data/services/user_data_sync.h data/services/user_data_sync.cpp
  data/services/sync_service.h data/services/sync_service.cpp
  data/services/connectivity_service.h data/services/connectivity_service.cpp
  data/services/emby_connect_service.h data/services/emby_connect_service.cpp
  data/services/progress_refresh_coordinator.h data/services/progress_refresh_coordinator.cpp
  data/services/session_request_cache.h
  data/services/app_update_service.h data/services/app_update_service.cpp
  data/services/discord_stage_announcer.h data/services/discord_stage_announcer.cpp
)
if(TARGET server_jellyfin)
  list(APPEND TARVO_APP_LIBS server_jellyfin)
endif()
if(TARGET server_emby)
  list(APPEND TARVO_APP_LIBS server_emby)
endif()
list(APPEND TARVO_APP_LIBS server_core Qt6::WebSockets QCoro6::WebSockets)
