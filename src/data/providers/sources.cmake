# Models of the downloads screens that follow the offline database.
list(APPEND TARVO_APP_SOURCES
  data/providers/offline_providers.h data/providers/offline_providers.cpp
)
