list(APPEND TARVO_APP_SOURCES
  ui/widgets/keyboard_shortcuts/keyboard_shortcuts.h ui/widgets/keyboard_shortcuts/keyboard_shortcuts.cpp
)
list(APPEND TARVO_APP_QML
  ui/widgets/keyboard_shortcuts/KeyboardShortcutList.qml
  ui/widgets/keyboard_shortcuts/KeyboardShortcutsDialog.qml
)
