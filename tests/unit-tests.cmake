# One CTest test for each GoogleTest test of one unit-test program, listed when
# ctest starts, as GoogleTest's own discovery does; but a program that cannot
# list its tests (it crashes, or a sanitizer stops it before main) becomes one
# test of its own, <prefix>lists-its-tests, which fails and shows why, and the
# rest of the suite still runs and reports. GoogleTest's discovery stops the
# whole run there instead.
#
# ctest includes this once for every unit-test program, after setting
#   unit_test_executable   the program
#   unit_test_prefix       what goes before each test's name
#   unit_test_timeout      each test's TIMEOUT
#   unit_test_environment  each test's ENVIRONMENT (a list)

execute_process(
  COMMAND "${unit_test_executable}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  ERROR_QUIET
  RESULT_VARIABLE listed
  TIMEOUT ${unit_test_timeout})

# An executable that is missing gives a message in place of a status, so
# anything but 0 is a failure.
if(NOT "${listed}" STREQUAL "0")
  set(name "${unit_test_prefix}lists-its-tests")
  add_test("${name}" "${unit_test_executable}" --gtest_list_tests)
  set_tests_properties("${name}" PROPERTIES TIMEOUT ${unit_test_timeout}
                       ENVIRONMENT "${unit_test_environment}")
  return()
endif()

# The listing: each suite's name, ending in a dot, at the start of a line,
# then its tests, indented by two spaces; either may be followed by a comment
# ("  # GetParam() = 3"). gtest_main's line before the listing has spaces in
# its first word's place and is skipped.
string(REGEX REPLACE "\r?\n" ";" lines "${listing}")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+\\.)( |$)")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)" AND NOT suite STREQUAL "")
    set(test "${suite}${CMAKE_MATCH_1}")
    set(name "${unit_test_prefix}${test}")
    add_test("${name}" "${unit_test_executable}" "--gtest_filter=${test}")
    set_tests_properties("${name}" PROPERTIES TIMEOUT ${unit_test_timeout}
                         ENVIRONMENT "${unit_test_environment}")
    if(test MATCHES "(^|\\.)DISABLED_")
      set_tests_properties("${name}" PROPERTIES DISABLED TRUE)
    endif()
  endif()
endforeach()
