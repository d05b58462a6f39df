list(APPEND TARVO_APP_SOURCES
  auth/models/server.h
  auth/models/login_state.h
  auth/models/server_addition_state.h
  auth/store/credential_store.h auth/store/credential_store.cpp
  auth/store/authentication_store.h auth/store/authentication_store.cpp
  auth/store/authentication_preferences.h auth/store/authentication_preferences.cpp
  auth/repositories/server_repository.h auth/repositories/server_repository.cpp
  auth/repositories/auth_repository.h auth/repositories/auth_repository.cpp
  auth/repositories/emby_connect_repository.h auth/repositories/emby_connect_repository.cpp
  auth/repositories/session_hooks.h
  auth/repositories/session_listeners.h
  auth/repositories/session_repository.h auth/repositories/session_repository.cpp
  auth/services/server_discovery_service.h auth/services/server_discovery_service.cpp
)
list(APPEND TARVO_APP_LIBS tarvotv_preference server_core Qt6::WebSockets)
list(APPEND TARVO_APP_SOURCES
  auth/services/socket_handler.h auth/services/socket_handler.cpp
  auth/services/media_server_client_factory.h auth/services/media_server_client_factory.cpp
  auth/services/token_rejections.h auth/services/token_rejections.cpp
  auth/services/log_service.h auth/services/log_service.cpp
  auth/services/emby_connect_service.h auth/services/emby_connect_service.cpp
  auth/services/headless_session_bootstrap.h auth/services/headless_session_bootstrap.cpp
)
if(TARGET server_jellyfin)
  list(APPEND TARVO_APP_LIBS server_jellyfin)
endif()
if(TARGET server_emby)
  list(APPEND TARVO_APP_LIBS server_emby)
endif()
list(APPEND TARVO_APP_LIBS QCoro6::WebSockets)
