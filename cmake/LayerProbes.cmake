# Compile probes of the layers: each proves that the include directories keep them apart.
# A one-line source including HEADER is compiled with LAYER's include path; OUTCOME
# "refused" means it must fail to find the header (a header of a layer above), "compiles"
# that it must build (a layer that may use it). Each probe is its own object library
# outside the normal build, compiled by its test, PREFIX.NAME.
function(add_layer_probe prefix name layer header outcome)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
    # A probe of a header that is not there would pass for the wrong reason.
    message(FATAL_ERROR "layer probe ${name}: ${header} does not exist")
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n" @ONLY)
  add_library(${prefix}_probe_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${prefix}_probe_${name} PRIVATE ${layer})

  set(test ${prefix}.${name})
  add_test(NAME ${test}
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --config $<CONFIG>
            --target ${prefix}_probe_${name})
  # Builds in the same tree must not run side by side.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK build_tree)
  if(outcome STREQUAL "refused")
    # The compiler's own words for a header it cannot find (g++, clang, MSVC); a
    # probe that fails for any other reason fails the test.
    string(REGEX REPLACE "[/.]" "." pattern "${header}")
    set_tests_properties(${test} PROPERTIES PASS_REGULAR_EXPRESSION
      "${pattern}.*(No such file or directory|file not found)|Cannot open include file.*${pattern}")
  elseif(NOT outcome STREQUAL "compiles")
    message(FATAL_ERROR "layer probe ${name}: outcome ${outcome} is neither refused nor compiles")
  endif()
endfunction()

# Adds the probes of a table of "name|layer|header|outcome" rows.
function(add_layer_probes prefix)
  foreach(probe IN LISTS ARGN)
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 0 name)
    list(GET fields 1 layer)
    list(GET fields 2 header)
    list(GET fields 3 outcome)
    add_layer_probe(${prefix} ${name} ${layer} ${header} ${outcome})
  endforeach()
endfunction()
