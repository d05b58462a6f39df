# Live TV: which programme is on now and which comes next on a channel.
list(APPEND TARVO_APP_SOURCES
  playback/livetv/tarvo_now_next.h playback/livetv/tarvo_now_next.cpp
)
