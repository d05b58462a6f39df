# The first-run setup wizard: its gate, page model, focus order and controls.
list(APPEND TARVO_APP_SOURCES
  ui/screens/setup/setup_wizard_gate.h ui/screens/setup/setup_wizard_gate.cpp
  ui/screens/setup/setup_wizard_services.h ui/screens/setup/setup_wizard_services.cpp
  ui/screens/setup/setup_wizard_view_model.h ui/screens/setup/setup_wizard_view_model.cpp
  ui/screens/setup/setup_preview_data.h ui/screens/setup/setup_preview_data.cpp
  ui/screens/setup/setup_focus_traversal.h ui/screens/setup/setup_focus_traversal.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/setup/SetupWizardScreen.qml
  ui/screens/setup/SetupFocusable.qml
  ui/screens/setup/SetupOptionCard.qml
  ui/screens/setup/SetupOptionLayout.qml
  ui/screens/setup/SetupPreview.qml
  ui/screens/setup/SetupFocusPanel.qml
  ui/screens/setup/SetupSettingRow.qml
  ui/screens/setup/SetupChosenValue.qml
  ui/screens/setup/SetupCollapsibleSection.qml
  ui/screens/setup/SetupTextButton.qml
  ui/screens/setup/SetupPrimaryButton.qml
  ui/screens/setup/SetupThemeSwatch.qml
  ui/screens/setup/SetupTourStep.qml
)
