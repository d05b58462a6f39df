list(APPEND TARVO_APP_SOURCES
  di/service_registry.h di/service_registry.cpp
)
