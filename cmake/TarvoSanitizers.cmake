# TARVO_SANITIZE=ON builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, for a run of the test suite in a build folder of
# its own (it is several times slower and larger than a plain build):
#
#   cmake -S . -B build-asan -G Ninja -DTARVO_SANITIZE=ON -DTARVO_BUILD_BENCH=OFF
#   ninja -C build-asan -j4 && ctest --test-dir build-asan --timeout 900 -j4
#
# or TARVO_SANITIZE=ON scripts/test.sh.
#
# Any finding ends the test program with an error. The run-time defaults are
# compiled into each test program (tarvo_sanitizer_options.cpp) and set in the
# tests' environment for the programs they start.
option(TARVO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# How many times longer a test may run than its own time limit says (the
# TIMEOUT of tarvo_add_test and of the fuzz targets): instrumented code runs
# slower, so the limits of this build are that much longer.
set(TARVO_TEST_TIMEOUT_SCALE 1)

if(TARVO_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "TARVO_SANITIZE needs GCC or Clang")
  endif()
  message(STATUS "Sanitizers: address, undefined")
  # Three of the undefined-behaviour checks are left out: null, alignment and
  # pointer-overflow. They test nearly every pointer use and carry static data
  # for each: with them a unity object of the data layer held 18.6 MB of data
  # and 13.8 MB of code, without them 0.5 MB and 5.5 MB (address checking
  # alone: 0.1 MB and 5.3 MB), and each test program took about 750 MB, the
  # build folder 38 GB, more than a build machine had free. A null
  # dereference still ends the program with AddressSanitizer's report and
  # stack; x86-64 loads and stores need no alignment.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=null,alignment,pointer-overflow
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Stack use after return is not looked for (detect_stack_use_after_return=0
  # below and in tarvo_sanitizer_options.cpp), yet by default functions are
  # compiled to ask at run time whether to take their frame from the fake
  # stack. Without that code a test batch compiled 3-4 % faster (tests_rows
  # 40.5 -> 39.2 and 43.3 -> 41.2 s, pairs on one processor each); the
  # libraries' batches measured came out the same.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:--param=asan-use-after-return=0>)
  add_link_options(-fsanitize=address,undefined)
  # Executables are linked at a fixed address (the code stays position
  # independent, as Qt asks). The checks' static data holds pointers, and a
  # position-independent test program has each of them relocated at start:
  # with every check on, 8 million relocations, a third of its 650 MB file,
  # half a second and half of its memory before the first test ran.
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
  set(TARVO_TEST_TIMEOUT_SCALE 3)
  set(TARVO_SANITIZER_OPTIONS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/tarvo_sanitizer_options.cpp)
  # The same defaults for the programs a test starts (the application, the demo server).
  set(TARVO_SANITIZER_TEST_ENV
      "ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0:check_initialization_order=1:quarantine_size_mb=64"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
