# Read by ctest: one test entry per test of a GoogleTest binary, each running
# the binary on that test alone. Set by the caller: vl_test_exe,
# vl_test_name, vl_test_label, vl_test_env, vl_test_dir. The list of tests
# is kept beside the binary's test file until the binary is rebuilt.

set(listing "${vl_test_dir}/${vl_test_name}_list.txt")
if(EXISTS "${vl_test_exe}" AND (NOT EXISTS "${listing}" OR "${vl_test_exe}" IS_NEWER_THAN "${listing}"))
  execute_process(COMMAND "${vl_test_exe}" --gtest_list_tests
    WORKING_DIRECTORY "${vl_test_dir}"
    OUTPUT_VARIABLE output RESULT_VARIABLE status ERROR_QUIET)
  # A suite's line starts in the first column and ends in "."; its tests
  # follow, indented. Typed and parameterised ones go on with a comment.
  set(tests "")
  if(status EQUAL 0)
    string(REGEX REPLACE "[][;\\\\]" " " output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suite "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([^ ]+)\\.( +#.*)?$")
        set(suite "${CMAKE_MATCH_1}")
      elseif(suite AND line MATCHES "^  ([^ ]+)( +#.*)?$")
        list(APPEND tests "${suite}.${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endif()
  if(tests STREQUAL "")
    file(REMOVE "${listing}")
  else()
    file(WRITE "${listing}" "${tests}")
  endif()
endif()

set(tests "")
if(EXISTS "${listing}")
  file(READ "${listing}" tests)
endif()
if(tests STREQUAL "")
  # Not built, or it could not list its tests: one entry that runs it whole
  # and fails as it does.
  add_test("${vl_test_name}" "${vl_test_exe}" --gtest_brief=1)
  set_tests_properties("${vl_test_name}" PROPERTIES LABELS "${vl_test_label}"
    ENVIRONMENT "${vl_test_env}" WORKING_DIRECTORY "${vl_test_dir}")
  return()
endif()
foreach(test IN LISTS tests)
  set(entry "${vl_test_name}.${test}")
  add_test("${entry}" "${vl_test_exe}" --gtest_brief=1 "--gtest_filter=${test}")
  set_tests_properties("${entry}" PROPERTIES LABELS "${vl_test_label}"
    ENVIRONMENT "${vl_test_env}" WORKING_DIRECTORY "${vl_test_dir}")
  if(test MATCHES "(^|[./])DISABLED_")
    set_tests_properties("${entry}" PROPERTIES DISABLED TRUE)
  endif()
endforeach()
