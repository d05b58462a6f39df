list(APPEND TARVO_APP_SOURCES
  ui/mixins/focus_state_mixin.h ui/mixins/focus_state_mixin.cpp
)
