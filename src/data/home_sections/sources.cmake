# The home sections editor: the stored list's normalisation and edits, and
# the server's playlist, genre and collection rows with the empty probes;
# the media bar's source options.
list(APPEND TARVO_APP_SOURCES
  data/home_sections/home_sections_source.h data/home_sections/home_sections_source.cpp
  data/home_sections/home_sections_editor.h data/home_sections/home_sections_editor.cpp
  data/home_sections/media_bar_sources.h data/home_sections/media_bar_sources.cpp
  data/home_sections/row_toggles.h data/home_sections/row_toggles.cpp
  data/home_sections/row_source_text.h
)
