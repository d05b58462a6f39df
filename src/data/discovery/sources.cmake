list(APPEND TARVO_APP_SOURCES
  data/discovery/catalogue_records.h
  data/discovery/catalogue_records.cpp
  data/discovery/discovery_choices.h
  data/discovery/discovery_choices.cpp
  data/discovery/discovery_endpoints.h
  data/discovery/discovery_http.h
  data/discovery/discovery_http.cpp
  data/discovery/discovery_requests.h
  data/discovery/discovery_requests.cpp
  data/discovery/discovery_rows.h
  data/discovery/discovery_rows.cpp
  data/discovery/discovery_log.h
  data/viewmodels/book_discover_view_model.h
  data/viewmodels/book_discover_view_model.cpp
)
