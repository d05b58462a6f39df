# The services the book library page and its discovery pages share.
list(APPEND TARVO_APP_SOURCES
  ui/components/books/book_browse_services.h
)
