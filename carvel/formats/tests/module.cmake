# Tests of the module reader: modules built in code, hostile variants, and real modules
# from Debian packages in data/modules.
add_executable(carvel_module_tests
  ${CMAKE_CURRENT_LIST_DIR}/module_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_hostile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_real_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_preview_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_describe_test.cpp
)
target_compile_definitions(carvel_module_tests PRIVATE
  MODULE_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data/modules")
target_link_libraries(carvel_module_tests PRIVATE carvel_modules carvel_module_builder
  carvel_format_testing GTest::gtest_main project_options)
gtest_discover_tests(carvel_module_tests)
