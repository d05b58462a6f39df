list(APPEND TARVO_APP_SOURCES
  ui/components/keyboard_shortcuts/keyboard_shortcuts.h ui/components/keyboard_shortcuts/keyboard_shortcuts.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/keyboard_shortcuts/KeyboardShortcutList.qml
  ui/components/keyboard_shortcuts/KeyboardShortcutsDialog.qml
)
