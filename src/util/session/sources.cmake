list(APPEND TARVO_APP_SOURCES
  util/server_url.h util/server_url.cpp
  util/pin_code_util.h util/pin_code_util.cpp
)
