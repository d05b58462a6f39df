# The QML type registration includes headers by file name.
include_directories(${CMAKE_CURRENT_LIST_DIR})
list(APPEND TARVO_APP_SOURCES
  ui/mixins/focus_state_mixin.h ui/mixins/focus_state_mixin.cpp
)
