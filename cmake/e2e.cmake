# tovri_e2e_test(<name> SOURCES <files...> [LIBS <targets...>]
#                [PROGRAMS <targets...>] [TIMEOUT <seconds>])
#
# Builds one GoogleTest program linked with e2e_support and registers it
# with CTest as one test, e2e.<name>, that runs the whole program through
# tests/support/e2e/run-e2e. Each target in PROGRAMS is built first and its
# path is given to the test as the macro E2E_PROGRAM_<TARGET> (upper case,
# non-identifier characters as "_"), e.g. E2E_PROGRAM_TOVRI_MEROVANE.
#
# End-to-end tests share ports 443 and 80, so they hold the RESOURCE_LOCK
# "port443" and run one at a time; run as a user other than root they are
# reported as skipped (the runner exits 77).
set(TOVRI_E2E_RUNNER "${CMAKE_SOURCE_DIR}/tests/support/e2e/run-e2e")

function(tovri_e2e_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "tovri_e2e_test(${name}): SOURCES is required")
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()

  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE e2e_support ${ARG_LIBS}
    GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TOVRI_WPT_DIR="${TOVRI_WPT_DIR}"
    TOVRI_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  foreach(program ${ARG_PROGRAMS})
    string(MAKE_C_IDENTIFIER "${program}" id)
    string(TOUPPER "${id}" id)
    target_compile_definitions(${name} PRIVATE E2E_PROGRAM_${id}="$<TARGET_FILE:${program}>")
    add_dependencies(${name} ${program})
  endforeach()
  add_dependencies(${name} e2e_fake_spd_say)

  # The platform hosts come from the build settings, so a build with other
  # hosts tests against those.
  set(host_args)
  foreach(origin "${TOVRI_BASE_URL}" "${TOVRI_SISTER_ORIGIN}")
    string(REGEX REPLACE "^[a-z]+://([^/:]+).*$" "\\1" host "${origin}")
    list(APPEND host_args --host "${host}")
  endforeach()

  add_test(NAME e2e.${name}
    COMMAND "${TOVRI_E2E_RUNNER}" --fake-bin "$<TARGET_FILE_DIR:e2e_fake_spd_say>"
      --domain "${TOVRI_PLATFORM_DOMAIN}" ${host_args} -- "$<TARGET_FILE:${name}>")
  set_tests_properties(e2e.${name} PROPERTIES
    RESOURCE_LOCK port443
    SKIP_RETURN_CODE 77
    TIMEOUT ${ARG_TIMEOUT}
    LABELS e2e)
endfunction()
