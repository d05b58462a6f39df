# The settings panel: its first page with the category list, the settings
# search (index, filter, field and results) and kids mode.
list(APPEND TARVO_APP_SOURCES
  ui/screens/settings/settings_search_index.h ui/screens/settings/settings_search_index.cpp
  ui/screens/settings/settings_screen_model.h ui/screens/settings/settings_screen_model.cpp
  ui/screens/settings/settings_panel_model.h ui/screens/settings/settings_panel_model.cpp
  ui/screens/settings/account_security_screen_model.h ui/screens/settings/account_security_screen_model.cpp
  ui/screens/settings/settings_category_rules.h ui/screens/settings/settings_category_rules.cpp
  ui/screens/settings/settings_category_model.h ui/screens/settings/settings_category_model.cpp
  ui/screens/settings/bottom_nav_tabs_screen_model.h ui/screens/settings/bottom_nav_tabs_screen_model.cpp
  ui/screens/settings/settings_screen_actions.h ui/screens/settings/settings_screen_actions.cpp
  ui/screens/settings/custom_rows_model.h ui/screens/settings/custom_rows_model.cpp
  ui/screens/settings/theme_store_screen_model.h ui/screens/settings/theme_store_screen_model.cpp
  ui/screens/settings/settings_page_rules.h ui/screens/settings/settings_page_rules.cpp
  ui/screens/settings/subtitle_settings_screen_model.h ui/screens/settings/subtitle_settings_screen_model.cpp
  ui/screens/settings/download_settings_screen_model.h ui/screens/settings/download_settings_screen_model.cpp
  ui/screens/settings/auto_download_settings_model.h ui/screens/settings/auto_download_settings_model.cpp
  ui/screens/settings/trickplay_settings_preview.h ui/screens/settings/trickplay_settings_preview.cpp
  ui/screens/settings/parental_settings_screen_model.h ui/screens/settings/parental_settings_screen_model.cpp
  ui/screens/settings/pin_code_settings_screen_model.h ui/screens/settings/pin_code_settings_screen_model.cpp
  ui/screens/settings/diagnostics_texts.h
  ui/screens/settings/diagnostics_settings_screen_model.h ui/screens/settings/diagnostics_settings_screen_model.cpp
  ui/screens/settings/home_sections_screen_model.h ui/screens/settings/home_sections_screen_model.cpp
  ui/screens/settings/media_bar_settings_screen_model.h ui/screens/settings/media_bar_settings_screen_model.cpp
  ui/screens/settings/screensaver_settings_screen_model.h ui/screens/settings/screensaver_settings_screen_model.cpp
  ui/screens/settings/home_row_toggles_screen_model.h ui/screens/settings/home_row_toggles_screen_model.cpp
  ui/screens/settings/appearance_theme_screen_model.h ui/screens/settings/appearance_theme_screen_model.cpp
  ui/screens/settings/saved_themes_screen_model.h ui/screens/settings/saved_themes_screen_model.cpp
  ui/screens/settings/emulator_cores_screen_model.h ui/screens/settings/emulator_cores_screen_model.cpp
  ui/screens/settings/downloaded_games_screen_model.h ui/screens/settings/downloaded_games_screen_model.cpp
  ui/screens/settings/emulator_core_settings_screen_model.h ui/screens/settings/emulator_core_settings_screen_model.cpp
  ui/screens/settings/library_order_screen_model.h ui/screens/settings/library_order_screen_model.cpp
  ui/screens/settings/library_visibility_screen_model.h ui/screens/settings/library_visibility_screen_model.cpp
  ui/screens/settings/ratings_config_screen_model.h ui/screens/settings/ratings_config_screen_model.cpp
  ui/screens/settings/plugin_settings_section_model.h ui/screens/settings/plugin_settings_section_model.cpp
  ui/screens/settings/seerr_config_screen_model.h ui/screens/settings/seerr_config_screen_model.cpp
  ui/screens/settings/seerr_login_card_model.h ui/screens/settings/seerr_login_card_model.cpp
  ui/screens/settings/licences_screen_model.h ui/screens/settings/licences_screen_model.cpp
  ui/screens/settings/home_row_image_types_screen_model.h ui/screens/settings/home_row_image_types_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/settings/SettingsSidePanel.qml
  ui/screens/settings/SettingsPanelPage.qml
  ui/screens/settings/SettingsSearchField.qml
  ui/screens/settings/SettingsScreenStandIn.qml
  ui/screens/settings/AccountSecurityScreen.qml
  ui/screens/settings/SettingsScreens.qml
  ui/screens/settings/HomeSectionsScreen.qml
  ui/screens/settings/MediaBarSettingsScreen.qml
  ui/screens/settings/LocalPreviewsScreen.qml
  ui/screens/settings/HomeRowImageTypesScreen.qml
  ui/screens/settings/HomeRowTogglesScreen.qml
  ui/screens/settings/StudioSelectionDialog.qml
  ui/screens/settings/SettingsCategoryPage.qml
  ui/screens/settings/SettingsNote.qml
  ui/screens/settings/SettingsIconButton.qml
  ui/screens/settings/SettingsGroupingNotice.qml
  ui/screens/settings/PersonalizationScreen.qml
  ui/screens/settings/GeneralStyleScreen.qml
  ui/screens/settings/NavigationScreen.qml
  ui/screens/settings/BottomNavTabsScreen.qml
  ui/screens/settings/HomeSettingsScreen.qml
  ui/screens/settings/PlaybackCategoryScreen.qml
  ui/screens/settings/VideoPlaybackScreen.qml
  ui/screens/settings/TrickplaySettingsPreview.qml
  ui/screens/settings/AudioPreferencesScreen.qml
  ui/screens/settings/PlaybackTimeLayoutScreen.qml
  ui/screens/settings/OsdButtonsScreen.qml
  ui/screens/settings/AutomationQueueScreen.qml
  ui/screens/settings/SyncPlaySettingsScreen.qml
  ui/screens/settings/TmdbListsScreen.qml
  ui/screens/settings/UpcomingCalendarsScreen.qml
  ui/screens/settings/SeasonalRowScreen.qml
  ui/screens/settings/SeasonalEffectsScreen.qml
  ui/screens/settings/LibrariesSettingsScreen.qml
  ui/screens/settings/MetadataRatingsScreen.qml
  ui/screens/settings/IntegrationsScreen.qml
  ui/screens/settings/ExternalListsScreen.qml
  ui/screens/settings/DetailsSettingsScreen.qml
  ui/screens/settings/AboutScreen.qml
  ui/screens/settings/KeyboardShortcutsScreen.qml
  ui/screens/settings/AdvancedOptionsScreen.qml
  ui/screens/settings/ThemeMusicScreen.qml
  ui/screens/settings/ScreensaverSettingsScreen.qml
  ui/screens/settings/ScreensaverSourcesDialog.qml
  ui/screens/settings/ScreensaverPreview.qml
  ui/screens/settings/LoadingAnimationScreen.qml
  ui/screens/settings/SubtitleSettingsScreen.qml
  ui/screens/settings/SubtitleCustomizationScreen.qml
  ui/screens/settings/SubtitleColorTile.qml
  ui/screens/settings/SubtitleSliderTile.qml
  ui/screens/settings/SubtitlePreview.qml
  ui/screens/settings/SettingsConfirmDialog.qml
  ui/screens/settings/DownloadSettingsScreen.qml
  ui/screens/settings/AutoDownloadSettingsBlock.qml
  ui/screens/settings/ParentalRatingTile.qml
  ui/screens/settings/ParentalSettingsScreen.qml
  ui/screens/settings/PinCodeSettingsScreen.qml
  ui/screens/settings/DiagnosticsActionTile.qml
  ui/screens/settings/DiagnosticsSettingsScreen.qml
  ui/screens/settings/PluginScreen.qml
  ui/screens/settings/SettingsProgressDialog.qml
  ui/screens/settings/ImdbListsScreen.qml
  ui/screens/settings/SeerrListsScreen.qml
  ui/screens/settings/CustomRowsScreen.qml
  ui/screens/settings/CustomRowDialog.qml
  ui/screens/settings/DetailButtonsScreen.qml
  ui/screens/settings/DetailMetadataScreen.qml
  ui/screens/settings/DetailSectionsScreen.qml
  ui/screens/settings/ThemeStoreScreen.qml
  ui/screens/settings/AppearanceThemeScreen.qml
  ui/screens/settings/SavedThemesScreen.qml
  ui/screens/settings/EmulatorCoresScreen.qml
  ui/screens/settings/DownloadedGamesScreen.qml
  ui/screens/settings/EmulatorCoreSettingsScreen.qml
  ui/screens/settings/LibraryOrderScreen.qml
  ui/screens/settings/LibraryVisibilityScreen.qml
  ui/screens/settings/RatingsConfigScreen.qml
  ui/screens/settings/SeerrConfigScreen.qml
  ui/screens/settings/LicencesScreen.qml
)
# The screensaver page's model in a unity batch of its own, so that it does
# not regroup the rest of the layer.
set_source_files_properties(ui/screens/settings/screensaver_settings_screen_model.cpp PROPERTIES UNITY_GROUP ui_screensaver_settings)
# The library order, library visibility, rating sources and request-service
# pages' models and the companion plugin's section in a unity batch of their own.
set_source_files_properties(ui/screens/settings/library_order_screen_model.cpp
  ui/screens/settings/library_visibility_screen_model.cpp ui/screens/settings/ratings_config_screen_model.cpp
  ui/screens/settings/plugin_settings_section_model.cpp ui/screens/settings/seerr_config_screen_model.cpp
  ui/screens/settings/seerr_login_card_model.cpp PROPERTIES UNITY_GROUP ui_library_settings)
# The licence page's model in a unity batch of its own.
set_source_files_properties(ui/screens/settings/licences_screen_model.cpp PROPERTIES UNITY_GROUP ui_licences_settings)
