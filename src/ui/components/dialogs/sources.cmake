# The styled player dialog and the track selector that the players and the
# detail pages open (the rows of their pickers are the player kit's, in
# ui/components/player).
list(APPEND TARVO_APP_SOURCES
  ui/components/dialogs/track_option.h ui/components/dialogs/track_option.cpp
  ui/components/dialogs/personal_rating_dialog.h ui/components/dialogs/personal_rating_dialog.cpp
  ui/components/dialogs/add_to_list_dialog.h ui/components/dialogs/add_to_list_dialog.cpp
  ui/components/dialogs/change_artwork_dialog.h ui/components/dialogs/change_artwork_dialog.cpp
  ui/components/dialogs/change_artwork_focus.h ui/components/dialogs/change_artwork_focus.cpp
  ui/components/dialogs/identify_dialog.h ui/components/dialogs/identify_dialog.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/dialogs/StyledPlayerDialog.qml
  ui/components/dialogs/TrackRow.qml
  ui/components/dialogs/OptionBadge.qml
  ui/components/dialogs/TrackSelectorDialog.qml
  ui/components/dialogs/PersonalRatingDialog.qml
  ui/components/dialogs/AddToListDialog.qml
  ui/components/dialogs/ChangeArtworkDialog.qml
  ui/components/dialogs/ArtworkCard.qml
  ui/components/dialogs/ArtworkLink.qml
  ui/components/dialogs/IdentifyDialog.qml
)
