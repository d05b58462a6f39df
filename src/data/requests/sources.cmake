list(APPEND TARVO_APP_SOURCES
  data/requests/seerr_helpers.h
  data/requests/seerr_helpers.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
