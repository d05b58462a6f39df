# The settings tiles, their value binding and the settings side panel.
list(APPEND TARVO_APP_SOURCES
  ui/components/settings/preference_binding.h ui/components/settings/preference_binding.cpp
  ui/components/settings/settings_tiles.h ui/components/settings/settings_tiles.cpp
  ui/components/settings/settings_panel_tiles.h ui/components/settings/settings_panel_tiles.cpp
  ui/components/settings/button_layout_list_model.h ui/components/settings/button_layout_list_model.cpp
  ui/components/settings/preferences_qml.h ui/components/settings/preferences_qml.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/settings/TvFocusHighlight.qml
  ui/components/settings/SettingsLeadingIconShell.qml
  ui/components/settings/SettingsSelectionBubble.qml
  ui/components/settings/SettingsSwitchKnob.qml
  ui/components/settings/SettingsTileRow.qml
  ui/components/settings/SettingsSectionHeader.qml
  ui/components/settings/SettingsPickerDialog.qml
  ui/components/settings/SettingsPickerOpener.qml
  ui/components/settings/SwitchPreferenceTile.qml
  ui/components/settings/EnumPreferenceTile.qml
  ui/components/settings/SliderPreferenceTile.qml
  ui/components/settings/StringPickerPreferenceTile.qml
  ui/components/settings/IntPickerPreferenceTile.qml
  ui/components/settings/SettingsPanel.qml
  ui/components/settings/SettingsPanelBackground.qml
  ui/components/settings/CleanSettingsTypography.qml
  ui/components/settings/ButtonLayoutList.qml
  ui/components/settings/ReorderableRow.qml
  ui/components/settings/SettingsListTile.qml
  ui/components/settings/SettingsAppBar.qml
  ui/components/settings/DoubleSliderTile.qml
  ui/components/settings/NavbarColorPickerTile.qml
  ui/components/settings/ShuffleContentTypePickerTile.qml
  ui/components/settings/SettingsTextField.qml
  ui/components/settings/EditableStringPreferenceTile.qml
)
list(APPEND TARVO_APP_LIBS tarvotv_preference design designplugin)
