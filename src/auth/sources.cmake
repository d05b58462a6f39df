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
  auth/repositories/remote_control.h
  auth/repositories/app_session_hooks.h auth/repositories/app_session_hooks.cpp
  auth/repositories/app_remote_ui_control.h auth/repositories/app_remote_ui_control.cpp
  auth/repositories/session_repository.h auth/repositories/session_repository.cpp
  auth/services/server_discovery_service.h auth/services/server_discovery_service.cpp
  auth/services/session_deep_link_sessions.h auth/services/session_deep_link_sessions.cpp
)
list(APPEND TARVO_APP_LIBS tarvotv_preference server_core Qt6::WebSockets)
