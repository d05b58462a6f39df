list(APPEND TARVO_APP_SOURCES
  data/tracks/language_utils.h
  data/tracks/language_utils.cpp
  data/tracks/subtitle_track_choice.h
  data/tracks/subtitle_track_choice.cpp
  data/tracks/audio_track_choice.h
  data/tracks/audio_track_choice.cpp
  data/tracks/track_highlight.h
  data/tracks/track_highlight.cpp
  data/tracks/auto_hdr_switcher.h
  data/tracks/auto_hdr_switcher.cpp
  data/tracks/detail_playback_info.h
  data/tracks/detail_playback_info.cpp
)
list(APPEND TARVO_APP_LIBS server_core tarvotv_preference)
# Helpers that word their results with the message catalogue.
if(TARGET tarvotv_l10n)
  list(APPEND TARVO_APP_SOURCES
    data/tracks/playback_labels.h
    data/tracks/playback_labels.cpp
    data/tracks/remote_subtitles.h
    data/tracks/remote_subtitles.cpp
  )
  list(APPEND TARVO_APP_LIBS tarvotv_l10n)
endif()
