# The settings tiles, their value binding and the settings side panel.
list(APPEND TARVO_APP_SOURCES
  ui/widgets/settings/preference_binding.h ui/widgets/settings/preference_binding.cpp
  ui/widgets/settings/settings_tiles.h ui/widgets/settings/settings_tiles.cpp
  ui/widgets/settings/button_layout_list_model.h ui/widgets/settings/button_layout_list_model.cpp
  ui/widgets/settings/preferences_qml.h ui/widgets/settings/preferences_qml.cpp
)
list(APPEND TARVO_APP_QML
  ui/widgets/settings/TvFocusHighlight.qml
  ui/widgets/settings/SettingsLeadingIconShell.qml
  ui/widgets/settings/SettingsSelectionBubble.qml
  ui/widgets/settings/SettingsSwitchKnob.qml
  ui/widgets/settings/SettingsTileRow.qml
  ui/widgets/settings/SettingsSectionHeader.qml
  ui/widgets/settings/SettingsPickerDialog.qml
  ui/widgets/settings/SettingsPickerOpener.qml
  ui/widgets/settings/SwitchPreferenceTile.qml
  ui/widgets/settings/EnumPreferenceTile.qml
  ui/widgets/settings/SliderPreferenceTile.qml
  ui/widgets/settings/StringPickerPreferenceTile.qml
  ui/widgets/settings/IntPickerPreferenceTile.qml
  ui/widgets/settings/SettingsPanel.qml
  ui/widgets/settings/SettingsPanelBackground.qml
  ui/widgets/settings/CleanSettingsTypography.qml
  ui/widgets/settings/ButtonLayoutList.qml
)
list(APPEND TARVO_APP_LIBS tarvotv_preference design designplugin)
