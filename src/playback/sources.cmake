list(APPEND TARVO_APP_SOURCES
  playback/headless_session_bootstrap.h playback/headless_session_bootstrap.cpp
)
