# Helpers shared by every library, test and tool of the tree.

# SDL2's compile flags define _REENTRANT (as -pthread does) for every target
# that links it, and gcc refuses a precompiled header made without it ("not
# used because `_REENTRANT' is defined"). Defined everywhere, one precompiled
# header serves every target; glibc only declares a few more functions.
add_compile_definitions(_REENTRANT)

# gcc frees its memory by collections that walk the whole heap: by default the
# first once a file's heap passes 128 MB, then whenever it has doubled. A unity
# batch here allocates one to three gigabytes, and those collections took an
# eighth of its compile time. Collecting from 1 GB on leaves out most of them;
# the largest batch then peaks near 2 GB instead of 1.5 GB.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:--param=ggc-min-expand=100;--param=ggc-min-heapsize=1048576>")
endif()

# One precompiled header for the whole tree (and one more for the test
# programs above the data layer, _tarvo_use_test_pch), compiled once and
# reused by every target that takes one: compiling it costs about as much as two ordinary
# files, and a test of one file then saves a quarter of its compile time.
# Targets differ in Qt module defines and include folders, which the header's
# content does not depend on; flags it does depend on (optimisation, debug
# level, -fPIC) are the same for every target.
#
# The header is named by its include path, not by its absolute path: the
# compiler cache then sees the same generated header, and the same compiled
# header, in every checkout, so a clone in another folder takes both, and every
# file compiled with them, from the cache.
add_library(tarvo_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/tarvo_pch.cpp)
target_include_directories(tarvo_pch PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tarvo_pch PRIVATE Qt6::Core QCoro6::Core nlohmann_json::nlohmann_json)
target_precompile_headers(tarvo_pch PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<tarvo_pch.h$<ANGLE-R>>")

# QML files are always compiled ahead of time to byte code, run by the
# engine's interpreter and JIT in every build type, so the QML the tests run
# (a Debug build under the sanitizers) is the QML a user runs. Turning typed
# bindings and functions into C++ as well is left to an explicit ON: with this
# Qt the generated C++ misreads a property of an item held in a local
# variable (`const item = currentItem; item.y`), which crashed the optimised
# application on a page whose tests passed; it is also a third of a QML
# module's generated build steps.
set(TARVO_QML_NATIVE_CODE OFF CACHE STRING
  "Compile QML bindings and functions to C++ too: OFF (byte code only) or ON")
set_property(CACHE TARVO_QML_NATIVE_CODE PROPERTY STRINGS OFF ON)
if(TARVO_QML_NATIVE_CODE STREQUAL "auto")
  set(tarvo_qml_native_code OFF)
else()
  set(tarvo_qml_native_code ${TARVO_QML_NATIVE_CODE})
endif()
message(STATUS "QML compiled to C++: ${tarvo_qml_native_code}")

# Common settings for a first-party target: warnings, unity batches, the shared
# precompiled header (NO_PCH: none, for a program of one small file).
function(tarvo_configure_target target)
  cmake_parse_arguments(ARG "NO_PCH" "" "" ${ARGN})
  # Options, queries and records are built as aggregates that name their
  # leading members and leave the rest to their defaults; gcc 12 flags every
  # such use, designated ones included.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
  if(TARVO_UNITY_BUILD)
    # The batches are made once the whole tree is read (_tarvo_finish_target).
    # Forty files a batch: under the sanitizers the libraries' 62 batches of
    # twenty took 953 and 980 s of processor time, as 46 batches 883 and 910 s
    # (two rounds, four processors each, at once), the largest batch peaking
    # no higher (3.3 GB, the interface layer's moc and type registrations).
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP TARVO_UNITY_BATCH_SIZE 40)
    # gcc warns of a file-local type (a lambda's, an anonymous namespace's)
    # held by a coroutine frame or a class when the file is not the main file
    # of its translation unit, which in a batch it is not.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT tarvo_qml_native_code)
    # Read by qt_add_qml_module's cache generation at generate time, so it
    # holds for a module set up before this call too.
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
  if(NOT ARG_NO_PCH)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tarvo_pch)
    # The header's files call the functions tarvo_pch.cpp compiles.
    target_link_libraries(${target} PRIVATE tarvo_pch)
  endif()
  # Sources and their options are added after this call, some from other
  # folders: look at them once the whole tree is read.
  set_property(GLOBAL APPEND PROPERTY TARVO_CONFIGURED_TARGETS ${target})
endfunction()

# The unity batches of a target, and the files that skip the precompiled header.
#
# Each batch pays a fixed cost before its files' own code: loading the
# precompiled header and instantiating what the Qt headers' inline functions
# use take about half a second (the JSON header's literal operators cost as
# much again until they were compiled once, see TarvoJsonHeader.cmake). Files are therefore batched TARVO_UNITY_BATCH_SIZE
# at a time in the order the target lists them, except:
#   - a file with a UNITY_GROUP of its own keeps it (a folder whose files
#     should not regroup the rest of its target when one is added);
#   - a file with SKIP_UNITY_BUILD_INCLUSION or options of its own is compiled
#     alone;
#   - the QML files' byte code (a data array each, when QML is not compiled to
#     C++) makes one batch per target: all of a target's compile in about the
#     fixed cost of one batch.
#
# A precompiled header is only used by files compiled with the flags it was
# compiled with; gcc silently parses the headers again otherwise (-Winvalid-pch
# says "not used because __NO_INLINE__ not defined" for an optimised file in an
# unoptimised target). Files with an optimisation level of their own skip it.
function(_tarvo_finish_target target)
  _tarvo_join_moc_and_types(${target})
  _tarvo_use_test_pch(${target})
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(batch_size ${target} TARVO_UNITY_BATCH_SIZE)
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  set(in_batch 0)
  set(batch 0)
  foreach(src IN LISTS sources)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
    get_source_file_property(options ${src} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    if(pch AND options MATCHES "(^|;)-O")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    if(NOT unity)
      continue()
    endif()
    get_source_file_property(group ${src} TARGET_DIRECTORY ${target} UNITY_GROUP)
    get_source_file_property(header_only ${src} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
    if(header_only)
      continue()
    endif()
    get_source_file_property(alone ${src} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(definitions ${src} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    if(group OR alone OR options OR definitions)
      continue()
    endif()
    if(NOT tarvo_qml_native_code AND src MATCHES "/\\.rcc/qmlcache/" AND NOT src MATCHES "_qmlcache_loader\\.cpp$")
      set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP tarvo_qml)
      continue()
    endif()
    if(in_batch EQUAL batch_size)
      math(EXPR batch "${batch} + 1")
      set(in_batch 0)
    endif()
    set_source_files_properties(${src} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP tarvo_${batch})
    math(EXPR in_batch "${in_batch} + 1")
  endforeach()
endfunction()

# A QML module's type registrations and its moc collection, compiled as one
# file. Each includes the header of every type the module registers (about
# 300 in the ui layer) and instantiates the same meta-type templates for them:
# separately, the ui layer's two (with the batch the registrations were in)
# took about 100 s of processor time under the sanitizers, joined about 90 s.
# Both files stay generated as before (the registrations by qmltyperegistrar,
# the collection by AUTOMOC), so a type added to the module is in the joined
# file without a list to keep.
function(_tarvo_join_moc_and_types target)
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(bin ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  string(TOLOWER "${target}_qmltyperegistrations.cpp" registrations_name)
  set(registrations ${bin}/${registrations_name})
  if(NOT registrations IN_LIST sources)
    return()
  endif()
  # The header folders the registrations name their headers by (TARVO_REGISTRATION_INCLUDE_DIRS).
  get_target_property(registration_dirs ${target} TARVO_REGISTRATION_INCLUDE_DIRS)
  if(NOT automoc)
    if(registration_dirs)
      set_source_files_properties(${registrations} TARGET_DIRECTORY ${target}
        PROPERTIES INCLUDE_DIRECTORIES "${registration_dirs}")
    endif()
    return()
  endif()
  get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
  if(NOT autogen_dir)
    set(autogen_dir ${bin}/${target}_autogen)
  endif()
  set(mocs ${autogen_dir}/mocs_compilation.cpp)
  set(joined ${bin}/${target}_moc_and_types.cpp)
  file(RELATIVE_PATH mocs_include ${bin} ${mocs})
  # Written only when it changes, so a new configure compiles nothing again.
  file(CONFIGURE OUTPUT ${joined} CONTENT
"// Generated by TarvoTargets.cmake: the moc collection and the QML type
// registrations of ${target}, compiled as one file.
#include \"${mocs_include}\"
#include \"${registrations_name}\"
" @ONLY)
  set_source_files_properties(${mocs} ${registrations} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${joined})
  set_source_files_properties(${joined} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_AUTOGEN ON SKIP_UNITY_BUILD_INCLUSION ON)
  if(registration_dirs)
    set_source_files_properties(${joined} TARGET_DIRECTORY ${target}
      PROPERTIES INCLUDE_DIRECTORIES "${registration_dirs}")
  endif()
endfunction()

# A test program that links an interface layer takes a precompiled header of
# its own (tests/support/tarvo_test_pch.h: the shared one with the Qt Test and
# Qt Quick headers most test files include), so that each of its batches does
# not parse those headers again. Under the sanitizers, eight such batches took
# 282-291 s of compile steps on the shared header and 266-267 s on this one,
# which itself takes 14-16 s once (46 batches take it). The Qt Test headers
# read QT_GUI_LIB and QT_NETWORK_LIB, so the header is made with both defined,
# as every program linking an interface layer defines them; gcc would refuse
# it for any other program and parse it as text, so the others keep the
# shared header.
function(_tarvo_use_test_pch target)
  get_target_property(test_program ${target} TARVO_TEST_PROGRAM)
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT test_program OR NOT pch STREQUAL "tarvo_pch" OR NOT TARGET tarvo_test_pch)
    return()
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(layer IN ITEMS tarvotv_app tarvotv_appplugin tarvotv_ui tarvotv_uiplugin)
    if(layer IN_LIST libs)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM tarvo_test_pch)
      target_link_libraries(${target} PRIVATE tarvo_test_pch)
      return()
    endif()
  endforeach()
endfunction()

function(_tarvo_finish_targets)
  get_property(targets GLOBAL PROPERTY TARVO_CONFIGURED_TARGETS)
  foreach(target IN LISTS targets)
    _tarvo_finish_target(${target})
  endforeach()
endfunction()
# Runs once the top folder, and with it every folder below, has been read.
cmake_language(DEFER CALL _tarvo_finish_targets)

# The memory allocator of the application's processes. A server's answer
# becomes a JSON tree of a few hundred small nodes, built and freed on the UI
# thread for every request; mimalloc does that at about half the cost of the C
# library's allocator. It replaces malloc process-wide, so Qt and every other
# library use it too. The application and the benchmarks (which stand for it)
# link it; tests keep the C library's allocator and its own checks. Without the
# package everything builds and runs on the C library's allocator.
find_package(mimalloc 2 QUIET)
if(TARGET mimalloc)
  message(STATUS "Application allocator: mimalloc ${mimalloc_VERSION}")
else()
  message(STATUS "Application allocator: the C library's (libmimalloc-dev not found)")
endif()

function(tarvo_use_app_allocator target)
  # AddressSanitizer brings its own allocator.
  if(TARGET mimalloc AND NOT TARVO_SANITIZE)
    # It replaces malloc without being named: the link must keep it anyway.
    target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    target_link_libraries(${target} PRIVATE mimalloc)
    target_compile_definitions(${target} PRIVATE TARVO_APP_ALLOCATOR_MIMALLOC=1)
    # Its settings, set before main runs.
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/app/allocator_options.cpp)
  endif()
endfunction()

# tarvo_add_library(<name> SOURCES ... [PUBLIC_INCLUDE <dir>] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library; its public headers are included as <name/header.h> from PUBLIC_INCLUDE.
function(tarvo_add_library name)
  cmake_parse_arguments(ARG "" "PUBLIC_INCLUDE" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDE})
  endif()
  target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  tarvo_configure_target(${name})
endfunction()

# tarvo_compile_only(<target>...): the programs are compiled to check them,
# without generating code or linking (scripts/compile-only): an interface they
# use that changes still fails the build.
function(tarvo_compile_only)
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES
      CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/scripts/compile-only;compile"
      RULE_LAUNCH_LINK "${PROJECT_SOURCE_DIR}/scripts/compile-only link")
  endforeach()
endfunction()

# tarvo_tool_program(<target>): a program for developers beside the tests (a
# gallery for screenshots, a corpus writer), run by hand. A sanitizer build
# only compiles it to check it (tarvo_compile_only): linking each one took as
# long as linking a test program.
function(tarvo_tool_program target)
  if(TARVO_SANITIZE)
    tarvo_compile_only(${target})
  endif()
endfunction()

# tarvo_test_program(<program> [SOURCES ...] [LIBS ...] [STANDALONE])
# The test classes of a folder or area; each class is added to it, and becomes
# a ctest entry of its own, by tarvo_add_test(... PROGRAM <program>). The
# folder's files are compiled as a part of their own (an object library with
# the folder's definitions, options and batches), and every folder's part is
# linked into one program, tests/tarvo_tests (tests/CMakeLists.txt), which
# runs the class named by its first argument (tests/support/test_registry.h).
# A test program linked the whole application, about 320 MB under the
# sanitizers: the build linked 47 of them, 100 s on two processors. With
# STANDALONE the files make an executable <program> of their own.
function(tarvo_test_program program)
  cmake_parse_arguments(ARG "STANDALONE" "" "SOURCES;LIBS" ${ARGN})
  if(ARG_STANDALONE)
    add_executable(${program} ${ARG_SOURCES} ${TARVO_SANITIZER_OPTIONS_SOURCE})
    target_link_libraries(${program} PRIVATE tarvo_test_main Qt6::Test ${ARG_LIBS})
  else()
    add_library(${program} OBJECT ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE tarvo_test_registry Qt6::Test ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY TARVO_TEST_PARTS ${program})
  endif()
  tarvo_configure_target(${program})
  # Test files are compiled in batches, like the libraries: most of a test
  # file's compile time goes to instantiating the same Qt, JSON and coroutine
  # templates and the folder's shared fixtures, which a batch does once. A
  # folder of up to forty files is one batch: under the sanitizers the eight
  # folders of 17 to 34 files took 305-321 s as one batch each against
  # 384-421 s in batches of sixteen (the largest peaks near 3 GB).
  # File-local helpers therefore need names of their own within the folder;
  # helpers several files share live in a header of the folder.
  set_target_properties(${program} PROPERTIES TARVO_UNITY_BATCH_SIZE 40 TARVO_TEST_PROGRAM ON)
  # The test files include the moc output of their own source, which leaves
  # the target's moc collection empty; loading the shared precompiled header
  # for it would take longer than it saves.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${program}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tarvo_add_test(<name> [PROGRAM <program> CLASS <TestClass> [FUNCTIONS ...]] SOURCES ... [LIBS ...]
#                [GUI] [XVFB] [KEYCHAIN] [TIMEOUT s] [SCALE share] [CPU percent] [WAITING])
# One ctest entry. With PROGRAM, the sources and libraries join that test
# program (see tarvo_test_program) and the entry runs its class CLASS (only
# the test functions FUNCTIONS when given);
# without, the sources make a program of their own named <name>.
# GUI runs on the offscreen platform; XVFB runs under a virtual display; KEYCHAIN
# runs inside a private session bus with an unlocked keyring. Every entry has
# its own XDG folders (and documents folder) below test-home/<name>, emptied
# before each run (tests/support/with-fresh-home.sh).
function(tarvo_add_test name)
  cmake_parse_arguments(ARG "GUI;XVFB;KEYCHAIN;WAITING" "TIMEOUT;PROGRAM;CLASS;SCALE;CPU" "SOURCES;LIBS;FUNCTIONS" ${ARGN})
  if(ARG_PROGRAM)
    if(NOT ARG_CLASS)
      message(FATAL_ERROR "tarvo_add_test(${name}): PROGRAM needs the CLASS the entry runs")
    endif()
    target_sources(${ARG_PROGRAM} PRIVATE ${ARG_SOURCES})
    target_link_libraries(${ARG_PROGRAM} PRIVATE ${ARG_LIBS})
    set(cmd $<TARGET_FILE:tarvo_tests> ${ARG_CLASS} ${ARG_FUNCTIONS})
  else()
    tarvo_test_program(${name} STANDALONE SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
    set(cmd $<TARGET_FILE:${name}> ${ARG_CLASS})
  endif()
  if(ARG_KEYCHAIN)
    set(cmd ${CMAKE_SOURCE_DIR}/tests/support/with-keyring.sh ${cmd})
  endif()
  if(ARG_XVFB)
    set(cmd ${CMAKE_SOURCE_DIR}/tests/support/with-xvfb.sh ${cmd})
  endif()
  # Every run starts from an empty home of its own: pictures, rows and
  # preferences an earlier run kept (or a killed one left) changed results.
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set(cmd ${CMAKE_SOURCE_DIR}/tests/support/with-fresh-home.sh ${home} ${cmd})
  add_test(NAME ${name} COMMAND ${cmd})
  set(env "QT_QPA_PLATFORM=offscreen" "TARVO_TEST=1" "QT_LOGGING_RULES=*.debug=false"
      "XDG_CONFIG_HOME=${home}/config"
      "XDG_DATA_HOME=${home}/data"
      "XDG_CACHE_HOME=${home}/cache"
      "TARVO_DISCOVERY_BROADCAST=127.0.0.1"
      "TARVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      # Media the tests make with ffmpeg, made once per build folder (test_clips.h).
      "TARVO_TEST_MEDIA_CACHE=${CMAKE_BINARY_DIR}/test-media"
      # One shader cache for all entries: the software renderer compiled the
      # same shaders with LLVM again in every entry's fresh cache folder, about
      # 1.5 s of processor time of a short end-to-end entry's 6 s under the
      # sanitizers. Mesa's cache is made to be shared by processes.
      "MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/test-home/shared-shader-cache"
      # No session bus: without an address a start forks "dbus-launch" to make
      # one, and under the sanitizers that fork can hang on an allocator lock
      # another thread held. The keyring tests run inside a bus of their own.
      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/tarvo-test-bus"
      ${TARVO_SANITIZER_TEST_ENV})
  if(ARG_XVFB)
    list(FILTER env EXCLUDE REGEX "^QT_QPA_PLATFORM=")
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  endif()
  # The end-to-end entries on a display (test_<feature>_e2e, test_<feature>_app,
  # test_<what>_while_playing and their variants) read settled screens and
  # stored state, not the frames between: they draw at most one frame each
  # 50 ms, on the interface thread. At sixty frames a second the software
  # renderer took about half of their processor time drawing the motion
  # between the screens they check. An entry whose checks read frames is named
  # in TARVO_TESTS_EVERY_FRAME (tests/CMakeLists.txt) and draws as usual.
  set(end_to_end OFF)
  if(ARG_XVFB AND name MATCHES "^test_.+_(e2e|app)(_.+)?$|_while_playing$")
    set(end_to_end ON)
  endif()
  set(paced OFF)
  if(end_to_end AND NOT name IN_LIST TARVO_TESTS_EVERY_FRAME)
    set(paced ON)
    list(APPEND env "QSG_RENDER_LOOP=basic" "QT_QPA_UPDATE_IDLE_TIME=50")
  endif()
  # The same entries draw their window at a quarter of its size in pixels (a
  # device pixel ratio of 0.25; the layout and the text's measures stay those
  # of the window's own size): the software rasteriser filling 1920 x 1080
  # frames took 45-73 % of their processor time, and at half the pixels still
  # about 30 %. From half to a quarter their processor time under the
  # sanitizers fell 1,234 -> 1,088 s. An entry whose checks read the window's
  # pixels at item places is named in TARVO_TESTS_FULL_SCALE
  # (tests/CMakeLists.txt); SCALE gives an entry on a display another share;
  # with-xvfb.sh draws at full size when shots are asked.
  if(ARG_SCALE)
    list(APPEND env "TARVO_TEST_SCALE=${ARG_SCALE}")
  elseif(end_to_end AND NOT name IN_LIST TARVO_TESTS_FULL_SCALE)
    list(APPEND env "TARVO_TEST_SCALE=0.25")
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  # The documents folder as well, where the offline database is kept, for a
  # run by hand with this environment (with-fresh-home.sh writes it anew).
  file(WRITE "${home}/config/user-dirs.dirs" "XDG_DOCUMENTS_DIR=\"${home}/documents\"\n")
  if(ARG_TIMEOUT)
    math(EXPR timeout "${ARG_TIMEOUT} * ${TARVO_TEST_TIMEOUT_SCALE}")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout})
  endif()
  # ctest starts the costliest tests first, by the run times of earlier runs in
  # the folder; a fresh folder has none. A test with a timeout of its own or on
  # a display is taken to be a long one, so it does not start last and leave
  # the other processors idle at the end. An entry that keeps a whole
  # processor busy (CPU 100) goes before all others: ctest starts an entry
  # only once its share of the processors is free, and beside the end-to-end
  # entries that fill them a whole one was free only at the end of the run
  # (the game player's entry started in its last three minutes).
  if(ARG_CPU GREATER_EQUAL 100)
    if(ARG_TIMEOUT)
      math(EXPR cost "${ARG_TIMEOUT} + 10000")
    else()
      set(cost 10000)
    endif()
    set_tests_properties(${name} PROPERTIES COST ${cost})
  elseif(ARG_TIMEOUT)
    set_tests_properties(${name} PROPERTIES COST ${ARG_TIMEOUT})
  elseif(ARG_XVFB)
    set_tests_properties(${name} PROPERTIES COST 60)
  endif()
  # How much of one processor the entry keeps busy, in percent: scripts/test.sh
  # gives ctest 180 "processor" slots per processor (beside others an entry
  # keeps less of a processor busy than alone), and an entry starts
  # when its share is free (ctest leaves this out without a resource file). The
  # end-to-end entries spend about two thirds of their time waiting on their
  # screens' motion, timers and servers: at a fixed number at once, the
  # processors idled a third of the suite's run on two of them (the locale
  # walks, a quarter of a processor each, started first and ran four at a
  # time). The shares are the entries' processor time over their run time,
  # measured under the sanitizers on two processors: locale walks 0.23 (their
  # CPU argument), end-to-end entries drawing a frame each 50 ms 0.35, those
  # drawing every frame and other entries on a display 0.6; the rest are
  # given half a processor, as two at once per processor ran before. An entry
  # that keeps a processor busy or starts several programs at once names a
  # whole one (CPU 100).
  if(ARG_CPU)
    set(cpu ${ARG_CPU})
  elseif(paced)
    set(cpu 35)
  elseif(ARG_XVFB)
    set(cpu 60)
  else()
    set(cpu 50)
  endif()
  # WAITING: an entry that spends most of its run waiting on its screens (a
  # tenth of a processor or less beside others). ctest runs at most a few of
  # them per processor at once (the "waiting" slots of scripts/test.sh): the
  # screen sweep's twenty entries, started together, took all twelve places
  # on two processors and left them half idle for minutes; the places they
  # leave go to entries that keep the processors busy.
  if(ARG_WAITING)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "processor:${cpu},waiting:1")
  else()
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS "processor:${cpu}")
  endif()
endfunction()
