# The book library's discover tab over the public book and audiobook
# catalogues, its picker panel and the pages it pushes (no route paths).
list(APPEND TARVO_APP_SOURCES
  ui/screens/bookdiscover/book_discover_models.h ui/screens/bookdiscover/book_discover_models.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/bookdiscover/BookDiscoverTab.qml
  ui/screens/bookdiscover/DiscoverIconButton.qml
  ui/screens/bookdiscover/DiscoverRow.qml
  ui/screens/bookdiscover/DiscoverCard.qml
  ui/screens/bookdiscover/DiscoverPickerPanel.qml
  ui/screens/bookdiscover/DiscoverPageBar.qml
  ui/screens/bookdiscover/DiscoverChipFlow.qml
  ui/screens/bookdiscover/DiscoverLinkButton.qml
  ui/screens/bookdiscover/DiscoverBookDetailScreen.qml
  ui/screens/bookdiscover/LibrivoxBookDetailScreen.qml
  ui/screens/bookdiscover/LibrivoxAuthorsScreen.qml
  ui/screens/bookdiscover/LibrivoxAuthorBooksScreen.qml
  ui/screens/bookdiscover/HoverMarqueeText.qml
  ui/screens/bookdiscover/DiscoverArrowButton.qml
)
