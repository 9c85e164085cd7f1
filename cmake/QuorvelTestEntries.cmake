# Read by ctest (not by cmake): registers one ctest entry per GoogleTest
# suite of a test binary, or one per case where QUORVEL_TEST_PER_CASE is set,
# so a suite's cases share one process start while every failing case still
# shows by name with its output. The binary lists its cases when ctest starts;
# the list is kept next to it until the binary changes.
#
# Set by the including file: QUORVEL_TEST_EXE, QUORVEL_TEST_FOLDER,
# QUORVEL_TEST_PER_CASE, QUORVEL_TEST_ENV, QUORVEL_TEST_ENV_MOD.
set(prefix "${QUORVEL_TEST_FOLDER}/")
set(entries "")
set(suite "")
if(NOT EXISTS "${QUORVEL_TEST_EXE}")
  add_test("${prefix}NOT_BUILT" "${QUORVEL_TEST_EXE}")
  return()
endif()
set(list_file "${QUORVEL_TEST_EXE}.ctest-list")
if(NOT EXISTS "${list_file}" OR "${QUORVEL_TEST_EXE}" IS_NEWER_THAN "${list_file}")
  execute_process(COMMAND "${QUORVEL_TEST_EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_err RESULT_VARIABLE listed TIMEOUT 300)
  if(NOT listed EQUAL 0)
    message(WARNING "${QUORVEL_TEST_EXE} --gtest_list_tests failed (${listed}): ${listing_err}")
    add_test("${prefix}NOT_LISTED" "${QUORVEL_TEST_EXE}" --gtest_list_tests)
    return()
  endif()
  # Two ctest runs on one build folder may list at once: each writes its own file.
  string(RANDOM LENGTH 12 own)
  file(WRITE "${list_file}.${own}.tmp" "${listing}")
  file(RENAME "${list_file}.${own}.tmp" "${list_file}")
endif()
file(STRINGS "${list_file}" lines)
set(suite "")
foreach(line IN LISTS lines)
  # "Suite.  # TypeParam = ..." and "  Case  # GetParam() = ...": the names only.
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT QUORVEL_TEST_PER_CASE AND NOT suite MATCHES "^DISABLED_")
      list(APPEND entries "${suite}|${suite}.*")
    endif()
  elseif(QUORVEL_TEST_PER_CASE AND line MATCHES "^  ([^ ]+)$")
    set(case "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_" AND NOT case MATCHES "^DISABLED_")
      list(APPEND entries "${suite}.${case}|${suite}.${case}")
    endif()
  endif()
endforeach()
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 filter)
  add_test("${prefix}${name}" "${QUORVEL_TEST_EXE}" "--gtest_filter=${filter}" --gtest_color=no)
  set_tests_properties("${prefix}${name}" PROPERTIES
    ENVIRONMENT "${QUORVEL_TEST_ENV}"
    ENVIRONMENT_MODIFICATION "${QUORVEL_TEST_ENV_MOD}"
    FIXTURES_REQUIRED media_registry
    LABELS "${QUORVEL_TEST_FOLDER}"
    # A whole suite on a loaded two-core machine.
    TIMEOUT 900)
endforeach()
