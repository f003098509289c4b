# Tests of the module reader: modules built in code, hostile variants, and real modules
# from Debian packages in data/modules.
add_executable(carvel_module_tests
  ${CMAKE_CURRENT_LIST_DIR}/module_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_hostile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_real_test.cpp
)
# The preview needs the renderer; it is built where the renderer is.
if(EXISTS ${CMAKE_SOURCE_DIR}/carvel/formats/icon_render.cpp)
  target_sources(carvel_module_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/module_preview_test.cpp)
endif()
target_compile_definitions(carvel_module_tests PRIVATE
  MODULE_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data/modules")
target_link_libraries(carvel_module_tests PRIVATE carvel_modules GTest::gtest_main project_options)
gtest_discover_tests(carvel_module_tests)
