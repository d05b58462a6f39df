list(APPEND TARVO_APP_SOURCES
  ui/widgets/images/circular_image.h ui/widgets/images/circular_image.cpp
)
