list(APPEND TARVO_APP_SOURCES
  background/background_refresh.h background/background_refresh.cpp
)
