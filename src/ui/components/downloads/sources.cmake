# The current download's strip under the pages, and the menu of a saved row
# or a theme (the downloads screens and the theme store).
list(APPEND TARVO_APP_SOURCES
  ui/components/downloads/saved_media_menu.h ui/components/downloads/saved_media_menu.cpp
)
list(APPEND TARVO_APP_QML
  ui/components/downloads/DownloadProgressBar.qml
  ui/components/downloads/SavedMediaMenu.qml
)
