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

# Files name themselves (__FILE__: log message contexts, test failure
# locations) by their path below the source root. A unity batch includes its
# files by their absolute paths, so without this the text of every batch that
# logs differs between two checkouts, and the cache serves none of them to a
# clone in another folder; ccache leaves the mapped folder out of its hash.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fmacro-prefix-map=/a=b TARVO_COMPILER_MAPS_MACRO_PATHS)
if(TARVO_COMPILER_MAPS_MACRO_PATHS)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=>)
endif()
