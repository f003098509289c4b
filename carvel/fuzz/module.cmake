# The module reader (PE32, PE32+, NE) under libFuzzer; the corpus holds small modules
# built by the tests' module builder.
add_fuzz_target(fuzz_module
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_module.cpp
  LIBS carvel_modules
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/module)
