# The current download's strip under the pages.
list(APPEND TARVO_APP_QML
  ui/components/downloads/DownloadProgressBar.qml
)
