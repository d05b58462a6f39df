# The player's prompts, panels and small views over the picture.
list(APPEND TARVO_APP_QML
  ui/screens/playback/parts/CountdownRing.qml
  ui/screens/playback/parts/SkipSegmentOverlay.qml
  ui/screens/playback/parts/NextUpOverlay.qml
  ui/screens/playback/parts/StillWatchingDialog.qml
  ui/screens/playback/parts/DelayFooter.qml
  ui/screens/playback/parts/PlayerTitleBlock.qml
  ui/screens/playback/parts/PausedDescriptionOverlay.qml
  ui/screens/playback/parts/TrickplayTile.qml
  ui/screens/playback/parts/CastCrewDialog.qml
  ui/screens/playback/parts/LyricsView.qml
)
