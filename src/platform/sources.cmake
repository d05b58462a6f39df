list(APPEND TARVO_APP_SOURCES
  platform/platform_info.h platform/platform_info.cpp
  platform/app_distribution.h platform/app_distribution.cpp
  platform/load_metrics.h platform/load_metrics.cpp
  platform/app_exit.h platform/app_exit.cpp
  platform/external_url.h platform/external_url.cpp
  platform/remote_activation.h platform/remote_activation.cpp
  platform/web_diagnostics.h platform/web_diagnostics.cpp
)
list(APPEND TARVO_APP_SOURCES
  platform/transient_failures.h platform/transient_failures.cpp
)
list(APPEND TARVO_APP_LIBS server_core)
list(APPEND TARVO_APP_SOURCES
  platform/scroll_sensitivity.h platform/scroll_sensitivity.cpp
)
list(APPEND TARVO_APP_SOURCES
  platform/single_instance.h platform/single_instance.cpp
)
list(APPEND TARVO_APP_SOURCES
  platform/screensaver_controller.h platform/screensaver_controller.cpp
  platform/wake_lock.h platform/wake_lock.cpp
)
list(APPEND TARVO_APP_LIBS Qt6::DBus)
list(APPEND TARVO_APP_SOURCES
  platform/termination_signals.h platform/termination_signals.cpp
  platform/background_refresh.h platform/background_refresh.cpp
)
