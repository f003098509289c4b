# Fuzz targets of the icon and bitmap readers, with their regression folders.
add_fuzz_target(fuzz_ico
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_ico.cpp
  LIBS carvel_formats
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/ico
  SECONDS 10)
add_fuzz_target(fuzz_bmp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_bmp.cpp
  LIBS carvel_formats
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/bmp
  SECONDS 10)
add_fuzz_target(fuzz_bmp_decode
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_bmp_decode.cpp
  LIBS carvel_formats
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/bmp_decode
  SECONDS 10)
