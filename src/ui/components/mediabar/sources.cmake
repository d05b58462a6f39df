# The home media bar: its controller (rotation, keys, opening, prefetch), its
# pure rules, and the layouts of its styles.
set(TARVO_MEDIA_BAR_SOURCES
  ui/components/mediabar/media_bar_rules.h ui/components/mediabar/media_bar_rules.cpp
  ui/components/mediabar/media_bar_controller.h ui/components/mediabar/media_bar_controller.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_MEDIA_BAR_SOURCES} PROPERTIES UNITY_GROUP ui_media_bar)
list(APPEND TARVO_APP_SOURCES ${TARVO_MEDIA_BAR_SOURCES})
