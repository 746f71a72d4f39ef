# tovri_unit_tests(<folder> LIBS <targets...>)
# Every *_test.cpp in <folder> becomes its own test program, so one broken
# file never blocks the others from building.
function(tovri_unit_tests folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${folder}/*_test.cpp")
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    get_filename_component(group ${folder} NAME)
    set(target ${group}_${name})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${target} PRIVATE TOVRI_WPT_DIR="${TOVRI_WPT_DIR}"
      TOVRI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 60)
  endforeach()
endfunction()
