# Run after a test program is linked (cmake -P): lists its tests and writes
# the ctest file that registers them.
#
# Every test suite becomes one ctest entry named after the suite, which runs
# the program once with the suite's filter: starting a sanitizer process per
# test cost far more than the tests themselves. Every single test is also
# registered, as "Suite.Test" with the label "each", for running one test by
# name; the test presets leave those out of a whole run (see CMakePresets.json).
#
# Expects TEST_EXECUTABLE, TEST_WORKING_DIR, TEST_PROGRAM (the label of the
# program's entries), TEST_TIMEOUT and CTEST_FILE.

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${status}):\n${listing}")
endif()

# One line per test, "Suite.Test", in the program's order. Lines of a
# parameterised test carry a "# GetParam() = ..." note after the name.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Running main\\(\\)" OR line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^  ")
    string(REGEX REPLACE "^ +" "" test "${line}")
    string(REGEX REPLACE " +#.*$" "" test "${test}")
    list(APPEND tests_of_${suite_id} "${test}")
  else()
    string(REGEX REPLACE "\\.( +#.*)?$" "" suite "${line}")
    string(MAKE_C_IDENTIFIER "${suite}" suite_id)
    list(APPEND suites "${suite}")
    set(tests_of_${suite_id} "")
  endif()
endforeach()

set(script "")
foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" suite_id)
  set(tests ${tests_of_${suite_id}})
  list(LENGTH tests count)
  # A suite with more tests starts earlier in a parallel run.
  string(APPEND script
    "add_test([==[${suite}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\""
    " TIMEOUT ${TEST_TIMEOUT} COST ${count} LABELS \"suite;${TEST_PROGRAM}\")\n")
  foreach(test IN LISTS tests)
    set(name "${suite}.${test}")
    string(APPEND script
      "add_test([==[${name}]==] \"${TEST_EXECUTABLE}\" [==[--gtest_filter=${name}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${TEST_WORKING_DIR}\""
      " TIMEOUT ${TEST_TIMEOUT} LABELS each)\n")
  endforeach()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
