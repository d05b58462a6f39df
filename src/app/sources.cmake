list(APPEND TARVO_APP_SOURCES
  app/app_startup.h app/app_startup.cpp
  app/crash_capture.h app/crash_capture.cpp
  app/lifecycle_observers.h app/lifecycle_observers.cpp
)
list(APPEND TARVO_APP_QML
  app/Main.qml
)
list(APPEND TARVO_APP_SOURCES
  app/tarvo_application.h app/tarvo_application.cpp
)
