# The module reader's benchmark and carvel-module-dump, the small command line that
# compare_peers.sh times against wrestool, icoextract and 7-Zip.
if(BUILD_BENCHMARKS)
  add_executable(bench_module
    ${CMAKE_CURRENT_LIST_DIR}/bench_module.cpp
    ${CMAKE_SOURCE_DIR}/carvel/formats/tests/module_builder.cpp)
  target_link_libraries(bench_module PRIVATE carvel_modules benchmark::benchmark project_options)

  add_executable(carvel-module-dump
    ${CMAKE_CURRENT_LIST_DIR}/carvel_module_dump.cpp
    ${CMAKE_SOURCE_DIR}/carvel/formats/tests/module_builder.cpp)
  target_link_libraries(carvel-module-dump PRIVATE carvel_modules project_options)
  # A command-line tool starts once per file: a static link keeps the dynamic
  # loader's work (most of a short run) out of the figures.
  target_link_options(carvel-module-dump PRIVATE -static)
endif()
