# The request service's dialogs and their parts, shared by the detail pages
# and the request service's screens, and the download progress bar with its
# caption rule (the item page and the widget gallery).
list(APPEND TARVO_APP_SOURCES
  ui/components/seerr/seerr_services.h ui/components/seerr/seerr_services.cpp
  ui/components/seerr/seerr_request_dialog.h ui/components/seerr/seerr_request_dialog.cpp
  ui/components/seerr/seerr_issue_dialogs.h ui/components/seerr/seerr_issue_dialogs.cpp
  ui/components/seerr/seerr_download_caption.h ui/components/seerr/seerr_download_caption.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/seerr/SeerrRequestDialog.qml
  ui/components/seerr/SeerrDialogButton.qml
  ui/components/seerr/SeerrToggleRow.qml
  ui/components/seerr/SeerrChoiceChip.qml
  ui/components/seerr/SeerrQuotaRow.qml
  ui/components/seerr/SeerrReportIssueDialog.qml
  ui/components/seerr/SeerrCancelRequestDialog.qml
  ui/components/seerr/SeerrManageRequestsSheet.qml
  ui/components/seerr/SeerrSelectorRow.qml
  ui/components/seerr/SeerrAdvancedOptions.qml
  ui/components/seerr/SeerrTextField.qml
  ui/components/seerr/SeerrDownloadProgressBar.qml
)
