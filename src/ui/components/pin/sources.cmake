# The PIN entry dialog: its state, the prompts asked by code that is not a
# view, and the views (keypad, dialog, host of the root window).
list(APPEND TARVO_APP_SOURCES
  ui/components/pin/pin_entry_state.h ui/components/pin/pin_entry_state.cpp
  ui/components/pin/pin_prompts.h ui/components/pin/pin_prompts.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/pin/SignInGlyph.qml
  ui/components/pin/PinKey.qml
  ui/components/pin/PinEntryDialog.qml
  ui/components/pin/PinEntryDialogHost.qml
)
