# Debug sections are written compressed. A test program carries about 110 MB of
# them uncompressed, and a full debug build of the tree then holds over 10 GB on
# disk; compressed it is a fraction of that. gdb, perf and addr2line read them
# as they are.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
check_cxx_compiler_flag(-gz TARVO_COMPILER_COMPRESSES_DEBUG)
check_linker_flag(CXX -gz TARVO_LINKER_COMPRESSES_DEBUG)
if(TARVO_COMPILER_COMPRESSES_DEBUG AND TARVO_LINKER_COMPRESSES_DEBUG)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-gz>)
  add_link_options(-gz)
endif()
