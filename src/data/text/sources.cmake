list(APPEND TARVO_APP_SOURCES
  data/text/script_json.h
  data/text/script_json.cpp
  data/text/time_labels.h
  data/text/time_labels.cpp
  data/text/markdown_images.h
  data/text/markdown_images.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
# Helpers that word their results with the message catalogue.
if(TARGET tarvotv_l10n)
  list(APPEND TARVO_APP_SOURCES
    data/text/time_labels_l10n.cpp
    data/text/error_description.h
    data/text/error_description.cpp
  )
  list(APPEND TARVO_APP_LIBS tarvotv_l10n)
endif()
