list(APPEND TARVO_APP_SOURCES
  data/downloads/download_helpers.h
  data/downloads/download_helpers.cpp
  data/downloads/download_service.h
  data/downloads/download_service.cpp
  data/downloads/stand_in_download_service.h
  data/downloads/stand_in_download_service.cpp
  data/downloads/storage_path_service.h
  data/downloads/storage_path_service.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
