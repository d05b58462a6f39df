# What a library holds, counted on its server, for the information area.
set(TARVO_SUMMARY_SOURCES
  data/summary/library_summary.h data/summary/library_summary.cpp
)
# Built apart from the layer's unity batches, so that adding it does not
# regroup (and recompile) the rest of the layer.
set_source_files_properties(${TARVO_SUMMARY_SOURCES} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
list(APPEND TARVO_APP_SOURCES ${TARVO_SUMMARY_SOURCES})
