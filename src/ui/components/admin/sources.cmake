# What every administration screen shares: its services, its screen model's
# opening and the list pages' base, one request with its failure caught,
# the form pieces' rules and the server folder browser.
list(APPEND TARVO_APP_SOURCES
  ui/components/admin/admin_services.h ui/components/admin/admin_services.cpp
  ui/components/admin/admin_screen_model.h ui/components/admin/admin_screen_model.cpp
  ui/components/admin/admin_request.h
  ui/components/admin/admin_form_rules.h ui/components/admin/admin_form_rules.cpp
  ui/components/admin/filesystem_browser.h ui/components/admin/filesystem_browser.cpp
  ui/components/admin/admin_clipboard.h ui/components/admin/admin_clipboard.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/admin/AdminScreenHeader.qml
  ui/components/admin/AdminSectionLabel.qml
  ui/components/admin/AdminGlassGroup.qml
  ui/components/admin/AdminSection.qml
  ui/components/admin/AdminListCard.qml
  ui/components/admin/AdminSaveButton.qml
  ui/components/admin/AdminTextField.qml
  ui/components/admin/AdminSwitchRow.qml
  ui/components/admin/AdminCodeDropdown.qml
  ui/components/admin/FilesystemBrowserPanel.qml
  ui/components/admin/AdminPanelButton.qml
  ui/components/admin/AdminProgressBar.qml
)
