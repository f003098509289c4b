# The module reader's benchmark and carvel-module-dump, the small command line that
# compare_peers.sh times against wrestool, icoextract and 7-Zip.
if(BUILD_BENCHMARKS)
  add_executable(bench_module ${CMAKE_CURRENT_LIST_DIR}/bench_module.cpp)
  target_link_libraries(bench_module PRIVATE carvel_modules carvel_module_builder
    benchmark::benchmark project_options)

  add_executable(carvel-module-dump ${CMAKE_CURRENT_LIST_DIR}/carvel_module_dump.cpp)
  target_link_libraries(carvel-module-dump PRIVATE carvel_modules carvel_module_builder
    project_options)
  # A command-line tool starts once per file: a static link keeps the dynamic
  # loader's work (most of a short run) out of the figures.
  target_link_options(carvel-module-dump PRIVATE -static)
endif()
