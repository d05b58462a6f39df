# Navigation chrome: toolbar, sidebar, frame, account menu, overlay sheets,
# focus-restoring dialogs, application dialogs and notices.
list(APPEND TARVO_APP_SOURCES
  ui/components/chrome/chrome_services.h ui/components/chrome/chrome_services.cpp
  ui/components/chrome/chrome_system.h ui/components/chrome/chrome_system.cpp
  ui/components/chrome/chrome_prefs.h
  ui/components/chrome/chrome_format.h ui/components/chrome/chrome_format.cpp
  ui/components/chrome/navigation_chrome.h ui/components/chrome/navigation_chrome.cpp
  ui/components/chrome/overlay_sheets.h ui/components/chrome/overlay_sheets.cpp
  ui/components/chrome/now_playing_state.h ui/components/chrome/now_playing_state.cpp
  ui/components/chrome/chrome_focus_search.h ui/components/chrome/chrome_focus_search.cpp
  ui/components/chrome/nav_entries.h ui/components/chrome/nav_entries.cpp
  ui/components/chrome/nav_entries_model.h ui/components/chrome/nav_entries_model.cpp
  ui/components/chrome/nav_library_model.h ui/components/chrome/nav_library_model.cpp
  ui/components/chrome/nav_library_loader.h ui/components/chrome/nav_library_loader.cpp
  ui/components/chrome/nav_bar_state.h ui/components/chrome/nav_bar_state.cpp
  ui/components/chrome/top_toolbar_state.h ui/components/chrome/top_toolbar_state.cpp
  ui/components/chrome/expandable_icon_button.h ui/components/chrome/expandable_icon_button.cpp
  ui/components/chrome/left_sidebar_state.h ui/components/chrome/left_sidebar_state.cpp
  ui/components/chrome/account_dialog_state.h ui/components/chrome/account_dialog_state.cpp
  ui/components/chrome/app_notices.h ui/components/chrome/app_notices.cpp
  ui/components/chrome/quick_return_state.h ui/components/chrome/quick_return_state.cpp
  ui/components/chrome/qr_code.h ui/components/chrome/qr_code.cpp
  ui/components/chrome/qr_code_item.h ui/components/chrome/qr_code_item.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/chrome/PlainToolTip.qml
  ui/components/chrome/ChromeIcon.qml
  ui/components/chrome/UnreadBadge.qml
  ui/components/chrome/UnreadBadgeMark.qml
  ui/components/chrome/PillButtonFill.qml
  ui/components/chrome/ChromeButton.qml
  ui/components/chrome/TopMusicBar.qml
  ui/components/chrome/LibrariesMenu.qml
  ui/components/chrome/TopToolbar.qml
  ui/components/chrome/SidebarItem.qml
  ui/components/chrome/SidebarMusicCard.qml
  ui/components/chrome/LeftSidebar.qml
  ui/components/chrome/FloatingBackButton.qml
  ui/components/chrome/NavigationLayout.qml
  ui/components/chrome/OverlaySheet.qml
  ui/components/chrome/OverlaySheetHost.qml
  ui/components/chrome/FocusRestoringDialog.qml
  ui/components/chrome/AccountCard.qml
  ui/components/chrome/AccountDialog.qml
  ui/components/chrome/QuickConnectDialog.qml
  ui/components/chrome/ExitDialogButton.qml
  ui/components/chrome/ExitConfirmationContent.qml
  ui/components/chrome/MessageCard.qml
  ui/components/chrome/ServerMessagesDialog.qml
  ui/components/chrome/QrLinkDialog.qml
  ui/components/chrome/BannerActionCapsule.qml
  ui/components/chrome/BannerCountdownBar.qml
  ui/components/chrome/OfflineBanner.qml
  ui/components/chrome/FloatingNotificationHost.qml
  ui/components/chrome/SnackBarHost.qml
  ui/components/chrome/QuickReturnWrapper.qml
  ui/components/chrome/SyncIndicator.qml
  ui/components/chrome/AppChrome.qml
)
list(APPEND TARVO_APP_LIBS tarvotv_preference design designplugin)
# The QR code encoder (found here: the shared dependency list does not name it).
if(NOT TARGET PkgConfig::QRENCODE)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET GLOBAL libqrencode)
endif()
list(APPEND TARVO_APP_LIBS PkgConfig::QRENCODE)
if(TARGET tarvotv_l10n)
  list(APPEND TARVO_APP_LIBS tarvotv_l10n tarvotv_l10nplugin)
endif()
if(TARGET server_core)
  list(APPEND TARVO_APP_LIBS server_core)
endif()
