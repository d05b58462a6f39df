# The chrome's sources over the session layer and the repositories.
list(APPEND TARVO_APP_SOURCES
  ui/components/chrome/adapters/chrome_adapters.h ui/components/chrome/adapters/chrome_adapters.cpp
)
