list(APPEND TARVO_APP_SOURCES
  ui/components/images/circular_image.h ui/components/images/circular_image.cpp
)
