# The SyncPlay page (pushed over the current page, no route path) and its
# screen model, which the player's group sheet shares.
list(APPEND TARVO_APP_SOURCES
  ui/screens/syncplay/syncplay_screen_model.h ui/screens/syncplay/syncplay_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/syncplay/SyncPlayScreen.qml
  ui/screens/syncplay/SyncPlayCard.qml
  ui/screens/syncplay/SyncPlayChip.qml
  ui/screens/syncplay/SyncPlayStateChip.qml
  ui/screens/syncplay/SyncPlayQueueRow.qml
  ui/screens/syncplay/SyncPlayPlayerSheet.qml
)
