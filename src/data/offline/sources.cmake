# Offline mode: the in-memory catalogue of completed downloads that answers
# server calls while the server cannot be reached.
list(APPEND TARVO_APP_SOURCES
  data/offline/offline_catalog.h data/offline/offline_catalog.cpp
)
