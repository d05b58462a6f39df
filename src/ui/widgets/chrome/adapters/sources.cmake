# The chrome's sources over the session layer and the repositories.
list(APPEND TARVO_APP_SOURCES
  ui/widgets/chrome/adapters/chrome_adapters.h ui/widgets/chrome/adapters/chrome_adapters.cpp
)
