# The PIN entry dialog: its state, the prompts asked by code that is not a
# view, and the views (keypad, dialog, host of the root window).
list(APPEND TARVO_APP_SOURCES
  ui/screens/auth/pin/pin_entry_state.h ui/screens/auth/pin/pin_entry_state.cpp
  ui/screens/auth/pin/pin_prompts.h ui/screens/auth/pin/pin_prompts.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/auth/pin/SignInGlyph.qml
  ui/screens/auth/pin/PinKey.qml
  ui/screens/auth/pin/PinEntryDialog.qml
  ui/screens/auth/pin/PinEntryDialogHost.qml
)
