list(APPEND TARVO_APP_SOURCES
  ui/theme/theme_binding.h ui/theme/theme_binding.cpp
  ui/theme/glass_quality_governor.h ui/theme/glass_quality_governor.cpp
)
