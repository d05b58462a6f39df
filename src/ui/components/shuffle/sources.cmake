# The random-pick overlay: its state (draws, selection, pickers), its layout
# rules, and its views (the overlay, the action cards, the picker dialog).
set(TARVO_SHUFFLE_SOURCES
  ui/components/shuffle/shuffle_layout.h ui/components/shuffle/shuffle_layout.cpp
  ui/components/shuffle/shuffle_overlay_state.h ui/components/shuffle/shuffle_overlay_state.cpp
)
set_source_files_properties(${TARVO_SHUFFLE_SOURCES} PROPERTIES UNITY_GROUP ui_shuffle)
list(APPEND TARVO_APP_SOURCES ${TARVO_SHUFFLE_SOURCES})
list(APPEND TARVO_APP_QML
  ui/components/shuffle/ShuffleOverlay.qml
  ui/components/shuffle/ShuffleOverlayPanel.qml
  ui/components/shuffle/ShuffleActionCard.qml
  ui/components/shuffle/ShufflePickerDialog.qml
)
