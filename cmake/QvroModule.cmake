# qvro_module(NAME [SHARED] [RECURSE] [LINKS libs...] [TEST_LINKS libs...]
#             [BENCH_LINKS libs...] [TEST_ENV VAR=VALUE...])
#
# Builds one module from the .cpp files of the current folder (and its
# subfolders with RECURSE): the library from every file that is not a test or
# a benchmark, one test binary NAME_tests from the *_test.cpp files, and one
# benchmark binary NAME_bench from the *_bench.cpp files (built, never run by
# CTest). New files join their module without editing any CMakeLists.txt.
function(qvro_module name)
  cmake_parse_arguments(ARG "SHARED;RECURSE" "" "LINKS;TEST_LINKS;BENCH_LINKS;TEST_ENV" ${ARGN})
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  else()
    set(glob GLOB)
  endif()
  file(${glob} all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(sources ${all})
  list(FILTER sources EXCLUDE REGEX "_(test|bench)\\.cpp$")
  set(tests ${all})
  list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
  set(benches ${all})
  list(FILTER benches INCLUDE REGEX "_bench\\.cpp$")

  if(NOT sources)
    # A module whose first files are still to come links like any other.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  elseif(ARG_SHARED)
    add_library(${name} SHARED ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  endif()

  if(tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_TEST_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_tests
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};${ARG_TEST_ENV}")
  endif()

  if(benches AND QVRO_BENCHMARKS)
    add_executable(${name}_bench ${benches})
    target_link_libraries(${name}_bench PRIVATE ${name} ${ARG_BENCH_LINKS} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()
