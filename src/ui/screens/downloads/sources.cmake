# Downloads: the downloads home in the settings panel, a saved show, the rows,
# the storage strip and the active downloads.
list(APPEND TARVO_APP_SOURCES
  ui/screens/downloads/downloads_screen_models.h ui/screens/downloads/downloads_screen_models.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/downloads/DownloadsHome.qml
  ui/screens/downloads/SavedShowScreen.qml
  ui/screens/downloads/SavedMediaRow.qml
  ui/screens/downloads/StorageStrip.qml
  ui/screens/downloads/ActiveDownloadsTab.qml
)
