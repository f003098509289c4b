# Tests of the icon, bitmap and DIB formats.
add_executable(carvel_formats_tests
  ${CMAKE_CURRENT_LIST_DIR}/dib_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ico_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/icon_render_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/real_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_decode_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_codec_test.cpp
)
find_package(ZLIB REQUIRED)
target_link_libraries(carvel_formats_tests PRIVATE carvel_formats carvel_png_codec carvel_format_testing
  GTest::gtest_main ZLIB::ZLIB project_options)
target_compile_definitions(carvel_formats_tests PRIVATE
  CARVEL_FUZZ_CORPUS="${CMAKE_SOURCE_DIR}/carvel/fuzz/corpus")
gtest_discover_tests(carvel_formats_tests)
