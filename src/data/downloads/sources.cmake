list(APPEND TARVO_APP_SOURCES
  data/downloads/download_helpers.h
  data/downloads/download_helpers.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
