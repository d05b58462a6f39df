# Every third-party dependency, found once for the whole tree.
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Network OpenGL Qml Quick QuickControls2 QuickTest WebSockets Svg Sql Concurrent Test HttpServer DBus Pdf ShaderTools)
# Qt's test library defines the folders of every target that links it
# (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR) for QFINDTESTDATA and
# QTEST_MAIN, which the tree does not use. As absolute paths on the command
# line of every test file they kept the compiler cache from serving those files
# to a checkout in another folder.
get_target_property(tarvo_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER tarvo_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${tarvo_qt_test_definitions}")
find_package(QCoro6 REQUIRED COMPONENTS Core Network WebSockets Qml)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(simdjson 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
# The player loads libmpv when its first engine is made; what links against it
# at build time takes the headers only, so the library and the codecs behind it
# stay off the start-up path.
# Its headers include only the C library's: the folder holding them is all it
# takes, not the fourteen folders of libmpv's own dependencies that its
# pkg-config file lists, which every file above the playback layer then
# searched for each header it includes.
find_path(TARVO_MPV_INCLUDE_DIR mpv/client.h HINTS ${MPV_INCLUDEDIR} ${MPV_INCLUDE_DIRS} REQUIRED)
add_library(tarvo_mpv_headers INTERFACE)
target_include_directories(tarvo_mpv_headers INTERFACE ${TARVO_MPV_INCLUDE_DIR})
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
find_package(ZLIB REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The gamepad reader loads SDL2 when it first listens, the game session when
# it first plays sound: they take its headers and flags only (imported, like
# the package's own target, so they stay system headers). The game host
# program and tests that make virtual pads link it themselves.
add_library(tarvo_sdl_headers INTERFACE IMPORTED)
get_target_property(tarvo_sdl_includes PkgConfig::SDL2 INTERFACE_INCLUDE_DIRECTORIES)
get_target_property(tarvo_sdl_options PkgConfig::SDL2 INTERFACE_COMPILE_OPTIONS)
set_target_properties(tarvo_sdl_headers PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${tarvo_sdl_includes}"
  INTERFACE_COMPILE_OPTIONS "${tarvo_sdl_options}")
find_package(ICU REQUIRED COMPONENTS uc i18n)
# The embedded web view: linked only by the executable and its own tests.
find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineQuick WebChannel)
find_package(Qt6Keychain REQUIRED)
find_package(benchmark QUIET)
