# Navigation chrome: toolbar, sidebar, frame, account menu, overlay sheets,
# focus-restoring dialogs, application dialogs and notices.
list(APPEND TARVO_APP_SOURCES
  ui/widgets/chrome/chrome_services.h ui/widgets/chrome/chrome_services.cpp
  ui/widgets/chrome/chrome_prefs.h
  ui/widgets/chrome/chrome_format.h ui/widgets/chrome/chrome_format.cpp
  ui/widgets/chrome/navigation_chrome.h ui/widgets/chrome/navigation_chrome.cpp
  ui/widgets/chrome/overlay_sheets.h ui/widgets/chrome/overlay_sheets.cpp
  ui/widgets/chrome/now_playing_state.h ui/widgets/chrome/now_playing_state.cpp
  ui/widgets/chrome/nav_bar_state.h ui/widgets/chrome/nav_bar_state.cpp
  ui/widgets/chrome/account_dialog_state.h ui/widgets/chrome/account_dialog_state.cpp
  ui/widgets/chrome/app_notices.h ui/widgets/chrome/app_notices.cpp
  ui/widgets/chrome/quick_return_state.h ui/widgets/chrome/quick_return_state.cpp
  ui/widgets/chrome/qr_code.h ui/widgets/chrome/qr_code.cpp
  ui/widgets/chrome/qr_code_item.h ui/widgets/chrome/qr_code_item.cpp
)
list(APPEND TARVO_APP_QML
  ui/widgets/chrome/ChromeIcon.qml
  ui/widgets/chrome/UnreadBadge.qml
  ui/widgets/chrome/ExpandableIconButton.qml
  ui/widgets/chrome/ChromeButton.qml
  ui/widgets/chrome/TopMusicBar.qml
  ui/widgets/chrome/LibrariesMenu.qml
  ui/widgets/chrome/TopToolbar.qml
  ui/widgets/chrome/SidebarItem.qml
  ui/widgets/chrome/SidebarMusicCard.qml
  ui/widgets/chrome/LeftSidebar.qml
  ui/widgets/chrome/NavigationLayout.qml
  ui/widgets/chrome/OverlaySheet.qml
  ui/widgets/chrome/OverlaySheetHost.qml
  ui/widgets/chrome/FocusRestoringDialog.qml
  ui/widgets/chrome/AccountCard.qml
  ui/widgets/chrome/AccountDialog.qml
  ui/widgets/chrome/QuickConnectDialog.qml
  ui/widgets/chrome/ExitDialogButton.qml
  ui/widgets/chrome/ExitConfirmationContent.qml
  ui/widgets/chrome/MessageCard.qml
  ui/widgets/chrome/ServerMessagesDialog.qml
  ui/widgets/chrome/QrLinkDialog.qml
  ui/widgets/chrome/BannerActionCapsule.qml
  ui/widgets/chrome/BannerCountdownBar.qml
  ui/widgets/chrome/OfflineBanner.qml
  ui/widgets/chrome/FloatingNotificationHost.qml
  ui/widgets/chrome/SnackBarHost.qml
  ui/widgets/chrome/QuickReturnWrapper.qml
  ui/widgets/chrome/SyncIndicator.qml
  ui/widgets/chrome/AppChrome.qml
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
