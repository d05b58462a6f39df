# What the players and their settings share: the loading mark and its
# placements (the video player and the loading animation's settings), the
# stream information dialog (the video and live TV players), and the
# video-site trailer's page served from loopback with the embedded web view
# that plays such a video (the trailer player and previews).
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
  ui/components/playback/StreamInfoDialog.qml
)
