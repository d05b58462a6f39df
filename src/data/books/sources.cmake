list(APPEND TARVO_APP_SOURCES
  data/books/book_reader_service.h
  data/books/book_reader_service.cpp
  data/books/book_fetcher.h
  data/books/book_fetcher.cpp
  data/books/comic_archive.h
  data/books/comic_archive.cpp
  data/books/reader_marks.h
  data/books/reader_marks.cpp
)
list(APPEND TARVO_APP_LIBS server_core kindle_unpack archive_extract)
