list(APPEND TARVO_APP_SOURCES
  util/platform_detection.h util/platform_detection.cpp
  util/device_performance.h util/device_performance.cpp
  util/window_geometry.h util/window_geometry.cpp
)
list(APPEND TARVO_APP_LIBS tarvotv_preference)
list(APPEND TARVO_APP_SOURCES
  util/system_ui.h util/system_ui.cpp
)
