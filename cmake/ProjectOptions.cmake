# One INTERFACE target carries the language standard, the warnings and the
# sanitizer/fuzzer switches; every target of the project links it.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

if(MSVC)
  # /utf-8: the sources are UTF-8 and Carvel's Chinese literals must stay UTF-8 in the
  # executable, whatever the build machine's code page.
  target_compile_options(project_options INTERFACE /W4 /permissive- /utf-8 /Zc:__cplusplus)
  if(WARNINGS_AS_ERRORS)
    target_compile_options(project_options INTERFACE /WX)
  endif()
else()
  target_compile_options(project_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 at -O2 reports overlapping memcpy inside libstdc++'s own string
    # concatenation ("a" + std::string) - GCC bug 105329, fixed in g++ 13. The warning
    # is about the library's inlined code, never ours.
    target_compile_options(project_options INTERFACE -Wno-restrict)
  endif()
  if(WARNINGS_AS_ERRORS)
    target_compile_options(project_options INTERFACE -Werror)
  endif()
endif()

if(ENABLE_SANITIZERS)
  if(MSVC)
    # MSVC has AddressSanitizer only; undefined behaviour is caught by the other builds.
    target_compile_options(project_options INTERFACE /fsanitize=address)
  else()
    target_compile_options(project_options INTERFACE
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(project_options INTERFACE -fsanitize=address,undefined)
  endif()
endif()

if(BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BUILD_FUZZERS needs clang (CXX=clang++)")
  endif()
  # Libraries are instrumented for coverage; only the fuzz executables link the driver.
  target_compile_options(project_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# Adds a libFuzzer target NAME built from SOURCES and linked to LIBS. Each target is
# also registered as two tests: a plain run over the regression folder CORPUS (every
# file there once crashed or misread something, or seeds the fuzzer) and a short
# bounded fuzzing run starting from that corpus.
function(add_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS;SECONDS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_FUZZERS)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 10)
  endif()
  # The longest one input may run before libFuzzer calls it a hang.
  if(NOT F_TIMEOUT)
    set(F_TIMEOUT 10)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS} project_options)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(BUILD_TESTS AND F_CORPUS)
    add_test(NAME ${name}.regressions COMMAND ${name} -runs=0 ${F_CORPUS})
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus")
    add_test(NAME ${name}.bounded
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
              $<TARGET_FILE:${name}> -max_total_time=${F_SECONDS} -timeout=${F_TIMEOUT}
              -rss_limit_mb=2048 -print_final_stats=1 ${work} ${F_CORPUS})
    set_tests_properties(${name}.bounded PROPERTIES FIXTURES_REQUIRED ${name}-corpus)
    add_test(NAME ${name}.corpus-dir COMMAND ${CMAKE_COMMAND} -E make_directory ${work})
    set_tests_properties(${name}.corpus-dir PROPERTIES FIXTURES_SETUP ${name}-corpus)
  endif()
endfunction()
