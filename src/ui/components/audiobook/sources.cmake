# The audiobook player's pure rules: chapters, time texts, the zoomed window,
# the timeline and its CSV form.
list(APPEND TARVO_APP_SOURCES
  ui/components/audiobook/audiobook_timeline.h ui/components/audiobook/audiobook_timeline.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/audiobook/AudiobookPlayerView.qml
)
