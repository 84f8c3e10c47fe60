# Helpers shared by the game, its tests and its benchmarks.

function(quorvath_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 at -O3 reports overlapping copies inside libstdc++'s own string
  # concatenation and assignment (GCC bug 105329): every such report is about
  # its inlined memcpy, never our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# Support code shared by the test programs and the benchmarks: every source
# under tests/support.
function(quorvath_add_test_support)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(quorvath_test_support STATIC ${srcs})
  target_link_libraries(quorvath_test_support PUBLIC quorvath_core quorvath_oggenc GTest::gtest)
  # The window helpers hold a connection to the X server of their own.
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
  target_link_libraries(quorvath_test_support PRIVATE PkgConfig::X11)
  target_include_directories(quorvath_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(quorvath_test_support PRIVATE
    QUORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVATH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  quorvath_warnings(quorvath_test_support)
endfunction()

# Tests: every folder under tests/ with *_test.cpp files becomes one program per
# label. The file suffix picks the label:
#   *_test.cpp        unit    (headless, fast)
#   *_wintest.cpp     window  (real window under Xvfb; never in parallel)
#   *_audiotest.cpp   audio   (real OpenAL Soft writing to a file)
#   *_nettest.cpp     net     (real servers on loopback)
#   *_assettest.cpp   assets  (generated files, manifest, map lint)
# A folder may hold a CMakeLists.txt of its own, which then adds its programs
# with quorvath_test_program().
function(quorvath_test_program name label)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quorvath_core quorvath_test_support GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVATH_BINARY_DIR="${CMAKE_BINARY_DIR}")
  quorvath_warnings(${name})
  set(props LABELS ${label} TIMEOUT 600)
  # Real windows, real input and the real-time wave writer keep their timing
  # only on a quiet machine: they run alone.
  if(label STREQUAL "window" OR label STREQUAL "audio")
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

function(quorvath_add_tests)
  set(kinds "_test:unit" "_wintest:window" "_audiotest:audio" "_nettest:net" "_assettest:assets")
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  set(dirs "")
  foreach(f ${all_tests})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    if(EXISTS ${d}/CMakeLists.txt)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
      add_subdirectory(${d} ${CMAKE_BINARY_DIR}/${rel})
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    string(REPLACE "/" "_" stem "${rel}")
    if(stem STREQUAL "")
      set(stem "shell")
    endif()
    foreach(kind ${kinds})
      string(REPLACE ":" ";" kv ${kind})
      list(GET kv 0 suffix)
      list(GET kv 1 label)
      file(GLOB srcs CONFIGURE_DEPENDS ${d}/*${suffix}.cpp)
      if(srcs)
        file(GLOB helpers CONFIGURE_DEPENDS ${d}/*_fixture.cpp)
        quorvath_test_program(test_${stem}_${label} ${label} ${srcs} ${helpers})
      endif()
    endforeach()
  endforeach()
endfunction()

# Benchmarks: every bench/*.cpp is one Google Benchmark program, linked with
# the benchmarks' own support code under bench/support.
function(quorvath_add_benchmarks)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/support/*.cpp)
  add_library(quorvath_bench_support STATIC ${support})
  target_link_libraries(quorvath_bench_support PUBLIC quorvath_core quorvath_test_support benchmark::benchmark)
  target_include_directories(quorvath_bench_support PUBLIC ${CMAKE_SOURCE_DIR}/bench)
  quorvath_warnings(quorvath_bench_support)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(b ${benches})
    get_filename_component(stem ${b} NAME_WE)
    add_executable(bench_${stem} ${b})
    target_link_libraries(bench_${stem} PRIVATE quorvath_core quorvath_test_support quorvath_bench_support
      benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(bench_${stem} PRIVATE
      QUORVATH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVATH_BINARY_DIR="${CMAKE_BINARY_DIR}")
    quorvath_warnings(bench_${stem})
  endforeach()
endfunction()

# The build settings refuse values that would break the save file or the
# Twitch lookups; each case configures the settings alone in script mode.
function(quorvath_settings_test name expected)
  add_test(NAME BuildSettings.${name}
    COMMAND ${CMAKE_COMMAND} -DCMAKE_BINARY_DIR=${CMAKE_BINARY_DIR}/settings-check/${name} ${ARGN}
            -P ${CMAKE_SOURCE_DIR}/cmake/settings.cmake)
  if(expected STREQUAL "ok")
    set_tests_properties(BuildSettings.${name} PROPERTIES LABELS unit)
  else()
    set_tests_properties(BuildSettings.${name} PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION "${expected}")
  endif()
endfunction()

function(quorvath_add_settings_tests)
  quorvath_settings_test(Defaults ok)
  quorvath_settings_test(ShortSaveKey "QUORVATH_SAVE_KEY must be exactly 28" -DQUORVATH_SAVE_KEY=abc)
  quorvath_settings_test(SaveKeyWithSpace "QUORVATH_SAVE_KEY must hold only"
    "-DQUORVATH_SAVE_KEY=Sfyg.e/ihHXBbO=ixWH!@=4n!z r")
  quorvath_settings_test(NegativeDrop "QUORVATH_SAVE_DROP must be a whole number" -DQUORVATH_SAVE_DROP=-1)
  quorvath_settings_test(ShortClientID "QUORVATH_TWITCH_CLIENT_ID must be exactly 31"
    -DQUORVATH_TWITCH_CLIENT_ID=abc)
  quorvath_settings_test(UpperCaseClientID "QUORVATH_TWITCH_CLIENT_ID must hold only"
    -DQUORVATH_TWITCH_CLIENT_ID=MKSKB8H3UE6S8TGGTWDHQAFFGQJGP8Z)
endfunction()
