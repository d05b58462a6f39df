# The request service's dialogs and their parts, shared by the detail pages
# and the request service's screens.
list(APPEND TARVO_APP_SOURCES
  ui/components/seerr/seerr_request_dialog.h ui/components/seerr/seerr_request_dialog.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/seerr/SeerrRequestDialog.qml
  ui/components/seerr/SeerrDialogButton.qml
  ui/components/seerr/SeerrToggleRow.qml
  ui/components/seerr/SeerrChoiceChip.qml
  ui/components/seerr/SeerrQuotaRow.qml
)
