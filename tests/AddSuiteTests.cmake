# Run by CMake after a test program is built: lists the program's GoogleTest suites and writes a
# CTest file that registers one test per suite, which runs the suite's tests in one process.
# Variables: PROGRAM, WORKING_DIRECTORY, OUTPUT, and PROPERTIES_FILE, which holds the rest of a
# set_tests_properties() call (property names and values) for every suite.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
endif()
file(READ "${PROPERTIES_FILE}" properties)

set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is "Suite." or "Rows/Suite.  # TypeParam = ..."; its tests' lines are indented.
  if(line MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] ${properties})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
