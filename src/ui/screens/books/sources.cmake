# The book reader: its screen model (the reading session) and its parts (the
# look, one per format, the contents hub), the page pictures of fixed-layout
# books, and the views (the page, the bars, the settings sheet, the hub).
list(APPEND TARVO_APP_SOURCES
  ui/screens/books/book_page_sources.h ui/screens/books/book_page_sources.cpp
  ui/screens/books/book_reader_screen_model.h ui/screens/books/book_reader_screen_model.cpp
  ui/screens/books/reader_look_state.h ui/screens/books/reader_look_state.cpp
  ui/screens/books/epub_reader_state.h ui/screens/books/epub_reader_state.cpp
  ui/screens/books/pdf_reader_state.h ui/screens/books/pdf_reader_state.cpp
  ui/screens/books/comic_reader_state.h ui/screens/books/comic_reader_state.cpp
  ui/screens/books/reader_hub_state.h ui/screens/books/reader_hub_state.cpp
  ui/screens/books/reader_worker.h
  ui/screens/books/pdf_page_layout.h ui/screens/books/pdf_page_layout.cpp
  ui/screens/books/chapter_document.h ui/screens/books/chapter_document.cpp
)
list(APPEND TARVO_APP_QML
  ui/screens/books/BookReaderScreen.qml
  ui/screens/books/ReaderTopBar.qml
  ui/screens/books/ReaderBottomBar.qml
  ui/screens/books/ReaderChromeButton.qml
  ui/screens/books/ReaderSettingsSheet.qml
  ui/screens/books/ReaderContentsHub.qml
  ui/screens/books/ReaderPill.qml
)
list(APPEND TARVO_APP_LIBS Qt6::Pdf)
