# The seasonal overlay: its particle simulation, sprite atlas and the layer
# that draws them (its shaders are compiled in src/CMakeLists.txt).
set(TARVO_SEASONAL_SOURCES
  ui/components/seasonal/seasonal_simulation.h ui/components/seasonal/seasonal_simulation.cpp
  ui/components/seasonal/seasonal_sprite_atlas.h ui/components/seasonal/seasonal_sprite_atlas.cpp
  ui/components/seasonal/seasonal_effects_layer.h ui/components/seasonal/seasonal_effects_layer.cpp
)
set_source_files_properties(${TARVO_SEASONAL_SOURCES} PROPERTIES UNITY_GROUP ui_seasonal)
list(APPEND TARVO_APP_SOURCES ${TARVO_SEASONAL_SOURCES})
list(APPEND TARVO_APP_LIBS Qt6::Svg)
