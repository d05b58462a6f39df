list(APPEND TARVO_APP_SOURCES
  data/utils/language_utils.h data/utils/language_utils.cpp
  data/utils/subtitle_track_choice.h data/utils/subtitle_track_choice.cpp
  data/utils/audio_track_choice.h data/utils/audio_track_choice.cpp
  data/utils/track_highlight.h data/utils/track_highlight.cpp
)
