# Program modules (PE32, PE32+, NE) read as data: headers and the resources asked for,
# through seeks on the open file.
add_library(carvel_modules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pe_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ne_reader.cpp
)
target_include_directories(carvel_modules PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(carvel_modules PUBLIC carvel_formats project_options)
