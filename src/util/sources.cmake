list(APPEND TARVO_APP_SOURCES
  util/device/platform_detection.h util/device/platform_detection.cpp
  util/device/device_performance.h util/device/device_performance.cpp
  util/device/runtime_library.h
  util/window/window_geometry.h util/window/window_geometry.cpp
  util/window/window_surface.h util/window/window_surface.cpp
)
list(APPEND TARVO_APP_LIBS tarvotv_preference async_support)
list(APPEND TARVO_APP_SOURCES
  util/window/system_ui.h util/window/system_ui.cpp
)
list(APPEND TARVO_APP_SOURCES
  util/services/service_registry.h util/services/service_registry.cpp
)
list(APPEND TARVO_APP_SOURCES
  util/net/server_url.h util/net/server_url.cpp
  util/pin/pin_code_util.h util/pin/pin_code_util.cpp
  util/async/awaited_signal_source.h
  util/models/record_list_model.h util/models/record_list_model.cpp
  util/models/list_extensions.h
  util/models/property_notifier.h util/models/property_notifier.cpp
)
list(APPEND TARVO_APP_SOURCES
  util/window/playback_system_ui.h util/window/playback_system_ui.cpp
)
