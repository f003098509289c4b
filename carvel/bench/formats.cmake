# Benchmark of the icon reader and writer and of the DIB conversion.
if(BUILD_BENCHMARKS)
  add_executable(bench_formats ${CMAKE_CURRENT_LIST_DIR}/bench_formats.cpp)
  target_link_libraries(bench_formats PRIVATE carvel_formats benchmark::benchmark project_options)
endif()
