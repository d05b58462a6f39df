# The home screen: the row list's sizes, offsets and row shift, its geometry and key moves, the card
# artwork rules, the rows state with its focus graph, the shell and the
# focused-card preview.
list(APPEND TARVO_APP_SOURCES
  ui/screens/home/home_row_geometry.h ui/screens/home/home_row_geometry.cpp
  ui/screens/home/home_row_shift.h ui/screens/home/home_row_shift.cpp
  ui/screens/home/home_row_artwork.h ui/screens/home/home_row_artwork.cpp
  ui/screens/home/home_focus_graph.h ui/screens/home/home_focus_graph.cpp
  ui/screens/home/home_focus_placement.h ui/screens/home/home_focus_placement.cpp
  ui/screens/home/home_row_list_model.h ui/screens/home/home_row_list_model.cpp
  ui/screens/home/home_row_entries.h ui/screens/home/home_row_entries.cpp
  ui/screens/home/home_selection.h ui/screens/home/home_selection.cpp
  ui/screens/home/home_preview.h ui/screens/home/home_preview.cpp
  ui/screens/home/home_preview_player.h ui/screens/home/home_preview_player.cpp
  ui/screens/home/home_ratings_display.h
  ui/screens/home/home_card_expansion.h ui/screens/home/home_card_expansion.cpp
  ui/screens/home/home_backdrop.h ui/screens/home/home_backdrop.cpp
  ui/screens/home/home_list_layout.h ui/screens/home/home_list_layout.cpp
  ui/screens/home/home_key_moves.h ui/screens/home/home_key_moves.cpp
  ui/screens/home/home_screen_model.h ui/screens/home/home_screen_model.cpp
  ui/screens/home/home_row_measure.h ui/screens/home/home_row_measure.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/home/HomeScreen.qml
  ui/screens/home/HomeRowList.qml
)
# The seasonal effect over home, as the preferences and the screensaver allow.
list(APPEND TARVO_APP_SOURCES
  ui/screens/home/seasonal_effects_host.h ui/screens/home/seasonal_effects_host.cpp
)
