# The styled player dialog and the track selector that the players and the
# detail pages open.
list(APPEND TARVO_APP_SOURCES
  ui/components/dialogs/track_option.h ui/components/dialogs/track_option.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/dialogs/StyledPlayerDialog.qml
  ui/components/dialogs/TrackRow.qml
  ui/components/dialogs/OptionBadge.qml
  ui/components/dialogs/TrackSelectorDialog.qml
)
