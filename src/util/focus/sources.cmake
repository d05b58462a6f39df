list(APPEND TARVO_APP_SOURCES
  util/focus/dpad_keys.h util/focus/dpad_keys.cpp
  util/focus/qml_key_event.h util/focus/qml_key_event.cpp
  util/focus/global_key_filter.h util/focus/global_key_filter.cpp
  util/focus/focus_traversal.h util/focus/focus_traversal.cpp
  util/focus/focus_scroll.h util/focus/focus_scroll.cpp
  util/focus/focus_environment.h util/focus/focus_environment.cpp
  util/focus/input_mode_tracker.h util/focus/input_mode_tracker.cpp
  util/focus/focus_system.h util/focus/focus_system.cpp
  util/focus/focus_hand_over.h util/focus/focus_hand_over.cpp
  util/focus/focus_texts.h util/focus/focus_texts.cpp
)
list(APPEND TARVO_APP_LIBS custom_tv_text_field custom_tv_text_fieldplugin)
