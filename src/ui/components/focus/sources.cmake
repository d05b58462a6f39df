list(APPEND TARVO_APP_SOURCES
  ui/components/focus/hub_focus_memory.h ui/components/focus/hub_focus_memory.cpp
  ui/components/focus/locked_focus_row_controller.h ui/components/focus/locked_focus_row_controller.cpp
  ui/components/focus/row_focus_coordinator.h ui/components/focus/row_focus_coordinator.cpp
  ui/components/focus/grid_focus_nodes.h ui/components/focus/grid_focus_nodes.cpp
  ui/components/focus/request_initial_focus.h ui/components/focus/request_initial_focus.cpp
  ui/components/focus/focus_theme.h ui/components/focus/focus_theme.cpp
  ui/components/focus/item_context_actions.h ui/components/focus/item_context_actions.cpp
  ui/components/focus/live_hover.h ui/components/focus/live_hover.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/focus/FocusRing.qml
  ui/components/focus/FocusableWrapper.qml
  ui/components/focus/FocusableButton.qml
  ui/components/focus/FocusableToolbarButton.qml
  ui/components/focus/FocusableDialogRow.qml
  ui/components/focus/DpadListTile.qml
  ui/components/focus/DpadSwitchListTile.qml
  ui/components/focus/DpadRadioGroup.qml
  ui/components/focus/DpadRadioListTile.qml
  ui/components/focus/GlassFocusHalo.qml
  ui/components/focus/GlassPressScale.qml
  ui/components/focus/LockedFocusRow.qml
  ui/components/focus/LocalSearchField.qml
  ui/components/focus/ItemContextMenu.qml
)
