# ccache, when present, keyed relative to the source root so that a fresh clone
# in another folder reuses the developer's cache.
find_program(TARVO_CCACHE ccache)
if(TARVO_CCACHE AND NOT DEFINED ENV{TARVO_NO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_NOHASHDIR=1
      ${TARVO_CCACHE})
  message(STATUS "Using ccache: ${TARVO_CCACHE}")
endif()
