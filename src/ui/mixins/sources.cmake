list(APPEND TARVO_APP_SOURCES
  ui/mixins/engine_parts.h ui/mixins/engine_parts.cpp
  ui/mixins/focus_state_mixin.h ui/mixins/focus_state_mixin.cpp
)
