# The item detail screen: layout metrics, the button catalogue and the screen
# model that gives a page its view model.
list(APPEND TARVO_APP_SOURCES
  ui/screens/detail/detail_layout_metrics.h ui/screens/detail/detail_layout_metrics.cpp
  ui/screens/detail/detail_buttons.h ui/screens/detail/detail_buttons.cpp
  ui/screens/detail/item_detail_screen_model.h ui/screens/detail/item_detail_screen_model.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/detail/ItemDetailScreen.qml
)
