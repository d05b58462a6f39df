list(APPEND TARVO_APP_SOURCES
  data/requests/seerr_helpers.h
  data/requests/seerr_helpers.cpp
  data/requests/seerr_record_io.h
  data/requests/seerr_records.h data/requests/seerr_records.cpp
  data/requests/seerr_title_records.h data/requests/seerr_title_records.cpp
  data/requests/seerr_service_records.h data/requests/seerr_service_records.cpp
  data/requests/seerr_quality_status.h data/requests/seerr_quality_status.cpp
  data/requests/seerr_shortcuts.h data/requests/seerr_shortcuts.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
