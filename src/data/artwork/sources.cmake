set(TARVO_ARTWORK_SOURCES
  data/artwork/artwork_async.h
  data/artwork/in_flight_loads.h
  data/artwork/artwork_rules.h data/artwork/artwork_rules.cpp
  data/artwork/artwork_rounding.h data/artwork/artwork_rounding.cpp
  data/artwork/image_lru.h data/artwork/image_lru.cpp
  data/artwork/artwork_scheduler.h data/artwork/artwork_scheduler.cpp
  data/artwork/artwork_timings.h data/artwork/artwork_timings.cpp
  data/artwork/image_cache_index.h data/artwork/image_cache_index.cpp
  data/artwork/image_cache_sweep.h data/artwork/image_cache_sweep.cpp
  data/artwork/image_file_service.h data/artwork/image_file_service.cpp
  data/artwork/image_disk_cache.h data/artwork/image_disk_cache.cpp
  data/artwork/artwork_pipeline.h data/artwork/artwork_pipeline.cpp
  data/artwork/artwork_blur.h data/artwork/artwork_blur.cpp
  data/artwork/paced_frames.h data/artwork/paced_frames.cpp
  data/artwork/artwork_stack.h data/artwork/artwork_stack.cpp
  data/artwork/game_artwork_cache.h data/artwork/game_artwork_cache.cpp
  data/artwork/artwork_editing.h data/artwork/artwork_editing.cpp
  data/artwork/artwork_requests.h data/artwork/artwork_requests.cpp
)
# A unity batch of their own, so that files added here do not regroup (and
# recompile) the rest of the layer.
set_source_files_properties(${TARVO_ARTWORK_SOURCES} PROPERTIES UNITY_GROUP data_artwork)
# The blur's pixel loops run over every backdrop: optimised in every build type.
set_source_files_properties(data/artwork/artwork_blur.cpp PROPERTIES
  SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS "-O2")
list(APPEND TARVO_APP_SOURCES ${TARVO_ARTWORK_SOURCES})
list(APPEND TARVO_APP_LIBS server_core)
