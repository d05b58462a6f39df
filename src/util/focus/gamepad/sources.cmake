list(APPEND TARVO_APP_SOURCES
  util/focus/gamepad/gamepad_types.h util/focus/gamepad/gamepad_types.cpp
  util/focus/gamepad/sdl_api.h util/focus/gamepad/sdl_api.cpp
  util/focus/gamepad/sdl_gamepad_source.h util/focus/gamepad/sdl_gamepad_source.cpp
  util/focus/gamepad/gamepad_key_synthesizer.h util/focus/gamepad/gamepad_key_synthesizer.cpp
  util/focus/gamepad/gamepad_navigation_scope.h util/focus/gamepad/gamepad_navigation_scope.cpp
  util/focus/gamepad/controller_diagnostics.h util/focus/gamepad/controller_diagnostics.cpp
  util/focus/gamepad/desktop_emulator_gamepad.h util/focus/gamepad/desktop_emulator_gamepad.cpp
)
# SDL2 is loaded when the gamepad reader first listens (sdl_api.cpp): the
# headers only here, so the library and those behind it stay off start-up.
list(APPEND TARVO_APP_LIBS tarvo_sdl_headers)
