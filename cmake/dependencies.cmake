# Every third-party library comes from Debian packages (tools/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# Only the tests and benchmarks need these; without them the game still builds.
find_package(GTest QUIET)
find_package(benchmark QUIET)
if(GTest_FOUND AND benchmark_FOUND)
  set(QUORVATH_HAVE_TEST_TOOLS ON)
else()
  set(QUORVATH_HAVE_TEST_TOOLS OFF)
  message(STATUS "GoogleTest or Google Benchmark missing: building the game only (./tools/run-tests installs them)")
endif()
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)

# stb is header-only; its headers live in /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(quorvath_stb INTERFACE)
target_include_directories(quorvath_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

add_library(quorvath_deps INTERFACE)
target_link_libraries(quorvath_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::OPENAL PkgConfig::VORBIS PkgConfig::PUGIXML
  quorvath_stb nlohmann_json::nlohmann_json OpenSSL::SSL OpenSSL::Crypto CURL::libcurl ZLIB::ZLIB
  Threads::Threads ${CMAKE_DL_LIBS})
