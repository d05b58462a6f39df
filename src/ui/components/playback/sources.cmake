# The player's loading mark and its placements.
list(APPEND TARVO_APP_SOURCES
  ui/components/playback/bouncing_motion.h ui/components/playback/bouncing_motion.cpp
)
# The video-site trailer's page served from loopback, for the web view.
list(APPEND TARVO_APP_SOURCES
  ui/components/playback/loopback_trailer_page.h ui/components/playback/loopback_trailer_page.cpp
)
# A video-site video in an embedded web view, for previews.
list(APPEND TARVO_APP_SOURCES
  ui/components/playback/embedded_trailer.h ui/components/playback/embedded_trailer.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/playback/EmbeddedTrailerView.qml
  ui/components/playback/PlayerLoadingOverlay.qml
  ui/components/playback/PlacedLoadingOverlay.qml
)
# The player's prompts, panels and small views over the picture.
list(APPEND TARVO_APP_QML
  ui/components/playback/CountdownRing.qml
  ui/components/playback/SkipSegmentOverlay.qml
  ui/components/playback/NextUpOverlay.qml
  ui/components/playback/StillWatchingDialog.qml
  ui/components/playback/DelayFooter.qml
  ui/components/playback/StreamInfoDialog.qml
  ui/components/playback/PlayerTitleBlock.qml
  ui/components/playback/PausedDescriptionOverlay.qml
  ui/components/playback/TrickplayTile.qml
  ui/components/playback/CastCrewDialog.qml
  ui/components/playback/LyricsView.qml
)
