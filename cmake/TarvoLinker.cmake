# The fastest linker present: mold, then lld, otherwise the compiler's default.
# Some hundred programs link the application's libraries; mold links each in a
# fraction of the time the default linker takes.
set(TARVO_LINKER auto CACHE STRING "Linker: auto (mold, then lld, then default), mold, lld or default")
set_property(CACHE TARVO_LINKER PROPERTY STRINGS auto mold lld default)
include(CheckLinkerFlag)
set(tarvo_linker_candidates ${TARVO_LINKER})
if(TARVO_LINKER STREQUAL "auto")
  set(tarvo_linker_candidates mold lld)
endif()
set(tarvo_linker default)
foreach(ld IN LISTS tarvo_linker_candidates)
  if(ld STREQUAL "default")
    break()
  endif()
  check_linker_flag(CXX -fuse-ld=${ld} TARVO_LINKER_HAS_${ld})
  if(TARVO_LINKER_HAS_${ld})
    set(tarvo_linker ${ld})
    break()
  endif()
endforeach()
if(NOT TARVO_LINKER STREQUAL "auto" AND NOT tarvo_linker STREQUAL TARVO_LINKER)
  message(FATAL_ERROR "TARVO_LINKER=${TARVO_LINKER} but the compiler cannot use it")
endif()
if(NOT tarvo_linker STREQUAL "default")
  add_link_options(-fuse-ld=${tarvo_linker})
endif()
message(STATUS "Linker: ${tarvo_linker}")

# Static libraries are thin archives with GNU ar: they name their object files
# instead of holding a copy. The application's libraries are used only inside
# the build folder, by the programs linked there; a copy of the data and ui
# layers alone wrote 800 MB (7-8 s of processor time under the sanitizers,
# against about 1 s thin), and took that much disk again.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_AR)
  execute_process(COMMAND ${CMAKE_AR} --version OUTPUT_VARIABLE tarvo_ar_version ERROR_QUIET)
  if(tarvo_ar_version MATCHES "GNU")
    set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
    message(STATUS "Static libraries: thin archives")
  endif()
endif()
