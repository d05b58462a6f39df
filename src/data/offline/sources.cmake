# Offline mode: the in-memory catalogue of completed downloads that answers
# server calls while the server cannot be reached.
list(APPEND TARVO_APP_SOURCES
  data/offline/offline_catalog.h data/offline/offline_catalog.cpp
)
list(APPEND TARVO_APP_SOURCES
  data/offline/offline_errors.h data/offline/offline_errors.cpp
  data/offline/offline_views.h data/offline/offline_views.cpp
  data/offline/offline_interfaces.h data/offline/offline_interfaces.cpp
  data/offline/offline_items_api.h data/offline/offline_items_api.cpp
  data/offline/connectivity_aware_client.h data/offline/connectivity_aware_client.cpp
)
