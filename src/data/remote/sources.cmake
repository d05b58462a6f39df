list(APPEND TARVO_APP_SOURCES
  data/remote/remote_control.h data/remote/remote_control.cpp
  data/remote/remote_command_handler.h data/remote/remote_command_handler.cpp
  data/remote/remote_sessions.h data/remote/remote_sessions.cpp
)
