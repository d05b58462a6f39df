list(APPEND TARVO_APP_SOURCES
  data/books/book_reader_service.h
  data/books/book_reader_service.cpp
)
list(APPEND TARVO_APP_LIBS server_core kindle_unpack)
