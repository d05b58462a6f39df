list(APPEND TARVO_APP_SOURCES
  ui/widgets/focus/hub_focus_memory.h ui/widgets/focus/hub_focus_memory.cpp
  ui/widgets/focus/locked_focus_row_controller.h ui/widgets/focus/locked_focus_row_controller.cpp
  ui/widgets/focus/row_focus_coordinator.h ui/widgets/focus/row_focus_coordinator.cpp
  ui/widgets/focus/grid_focus_nodes.h ui/widgets/focus/grid_focus_nodes.cpp
  ui/widgets/focus/request_initial_focus.h ui/widgets/focus/request_initial_focus.cpp
  ui/widgets/focus/focus_theme.h ui/widgets/focus/focus_theme.cpp
  ui/widgets/focus/focusable_logic.h ui/widgets/focus/focusable_logic.cpp
  ui/widgets/focus/item_context_actions.h ui/widgets/focus/item_context_actions.cpp
)
list(APPEND TARVO_APP_QML
  ui/widgets/focus/FocusRing.qml
  ui/widgets/focus/FocusableWrapper.qml
  ui/widgets/focus/FocusableButton.qml
  ui/widgets/focus/FocusableToolbarButton.qml
  ui/widgets/focus/FocusableDialogRow.qml
  ui/widgets/focus/DpadListTile.qml
  ui/widgets/focus/DpadSwitchListTile.qml
  ui/widgets/focus/DpadRadioGroup.qml
  ui/widgets/focus/DpadRadioListTile.qml
  ui/widgets/focus/GlassFocusHalo.qml
  ui/widgets/focus/GlassPressScale.qml
  ui/widgets/focus/LockedFocusRow.qml
  ui/widgets/focus/LocalSearchField.qml
  ui/widgets/focus/ItemContextMenu.qml
)
