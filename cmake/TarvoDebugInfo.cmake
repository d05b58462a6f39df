# How much debug information the compiler writes:
#   full   -g, for a developer's build (the default);
#   lines  -g1, functions and line tables only: enough for backtraces and
#          sanitizer reports, a fraction of the size; what CI builds;
#   none   no debug information.
# Links read and copy every debug section, so this sets most of their cost.
set(TARVO_DEBUG_INFO full CACHE STRING "Debug information: full, lines or none")
set_property(CACHE TARVO_DEBUG_INFO PROPERTY STRINGS full lines none)
if(TARVO_DEBUG_INFO STREQUAL "lines")
  # The last -g option wins over the build type's -g.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-g1>)
elseif(TARVO_DEBUG_INFO STREQUAL "none")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-g0>)
elseif(NOT TARVO_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "TARVO_DEBUG_INFO must be full, lines or none, not '${TARVO_DEBUG_INFO}'")
endif()
message(STATUS "Debug information: ${TARVO_DEBUG_INFO}")

# Full debug sections are written compressed. A test program carries about
# 110 MB of them uncompressed, and a full debug build of the tree then holds
# over 10 GB on disk; compressed it is a fraction of that. gdb, perf and
# addr2line read them as they are. Line tables alone are small enough that
# compressing them costs more link time than it saves.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
if(TARVO_DEBUG_INFO STREQUAL "full")
  check_cxx_compiler_flag(-gz TARVO_COMPILER_COMPRESSES_DEBUG)
  check_linker_flag(CXX -gz TARVO_LINKER_COMPRESSES_DEBUG)
  if(TARVO_COMPILER_COMPRESSES_DEBUG AND TARVO_LINKER_COMPRESSES_DEBUG)
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-gz>)
    add_link_options(-gz)
  endif()
endif()
