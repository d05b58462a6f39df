# The player's loading mark and its placements.
list(APPEND TARVO_APP_SOURCES
  ui/components/playback/bouncing_motion.h ui/components/playback/bouncing_motion.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/playback/PlayerLoadingOverlay.qml
  ui/components/playback/PlacedLoadingOverlay.qml
)
