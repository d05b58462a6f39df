# The search page: its screen model and its view.
list(APPEND TARVO_APP_SOURCES
  ui/screens/search/search_screen_model.h ui/screens/search/search_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/search/SearchScreen.qml
  ui/screens/search/SearchResultCard.qml
)
