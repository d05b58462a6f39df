# The request service's screens: discover, the requests hub, browse, a
# collection and a person.
list(APPEND TARVO_APP_SOURCES
  ui/screens/seerr/seerr_screen_model.h ui/screens/seerr/seerr_screen_model.cpp
  ui/screens/seerr/seerr_discover_layout.h ui/screens/seerr/seerr_discover_layout.cpp
  ui/screens/seerr/seerr_discover_screen_model.h ui/screens/seerr/seerr_discover_screen_model.cpp
  ui/screens/seerr/seerr_hub_layout.h ui/screens/seerr/seerr_hub_layout.cpp
  ui/screens/seerr/seerr_requests_screen_model.h ui/screens/seerr/seerr_requests_screen_model.cpp
  ui/screens/seerr/seerr_browse_layout.h ui/screens/seerr/seerr_browse_layout.cpp
  ui/screens/seerr/seerr_browse_screen_model.h ui/screens/seerr/seerr_browse_screen_model.cpp
  ui/screens/seerr/seerr_browse_dialogs.h ui/screens/seerr/seerr_browse_dialogs.cpp
  ui/screens/seerr/seerr_collection_screen_model.h ui/screens/seerr/seerr_collection_screen_model.cpp
  ui/screens/seerr/seerr_person_screen_model.h ui/screens/seerr/seerr_person_screen_model.cpp
  ui/screens/seerr/seerr_issue_thread.h ui/screens/seerr/seerr_issue_thread.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/seerr/SeerrDiscoverScreen.qml
  ui/screens/seerr/SeerrDiscoverTile.qml
  ui/screens/seerr/SeerrLogoTile.qml
  ui/screens/seerr/SeerrRequestsEntryButton.qml
  ui/screens/seerr/SeerrDiscoverInfoPanel.qml
  ui/screens/seerr/SeerrRequestsScreen.qml
  ui/screens/seerr/SeerrHubChip.qml
  ui/screens/seerr/SeerrRequestCard.qml
  ui/screens/seerr/SeerrCardEntrance.qml
  ui/screens/seerr/SeerrIssueCard.qml
  ui/screens/seerr/SeerrCardActionButton.qml
  ui/screens/seerr/SeerrBrowseScreen.qml
  ui/screens/seerr/SeerrBrowseControl.qml
  ui/screens/seerr/SeerrBrowseToolbarButton.qml
  ui/screens/seerr/SeerrBrowseFilterChip.qml
  ui/screens/seerr/SeerrSortDialog.qml
  ui/screens/seerr/SeerrBrowseSettingsDialog.qml
  ui/screens/seerr/SeerrRadioRow.qml
  ui/screens/seerr/SeerrCollectionScreen.qml
  ui/screens/seerr/SeerrCollectionRequestSheet.qml
  ui/screens/seerr/SeerrPersonScreen.qml
  ui/screens/seerr/SeerrCreditsRow.qml
  ui/screens/seerr/SeerrIssueThreadDialog.qml
)
