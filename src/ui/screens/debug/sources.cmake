# Debug pages: the gallery of the shared media widgets.
list(APPEND TARVO_APP_QML
  ui/screens/debug/GallerySectionTitle.qml
  ui/screens/debug/WidgetGalleryScreen.qml
)
