# The audiobook player's pure rules: chapters, time texts, the zoomed window,
# the timeline and its CSV form.
list(APPEND TARVO_APP_SOURCES
  ui/screens/playback/audiobook/audiobook_timeline.h ui/screens/playback/audiobook/audiobook_timeline.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/playback/audiobook/AudiobookPlayerView.qml
)
