# cmake -DPROGRAM=... -DGROUPS_FILE=... -DOUT_DIR=... -P kav_test_filters.cmake
# Run after a test program links (see kav_add_test): asks the program for its
# test suites, finds the group whose sources declare each, and writes
# OUT_DIR/GROUP, the GoogleTest filter of the group's suites that
# the group's CTest test passes to the program.
# A suite that no group's sources declare, or that two declare, would run in
# no group or twice: the build stops and names it.
cmake_minimum_required(VERSION 3.25)
include(${GROUPS_FILE})

execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}")
endif()

# Suite lines start in the first column and end with a dot, before the
# type comment of a typed suite ("Suite/0.  # TypeParam = int").
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites ${CMAKE_MATCH_1})
  endif()
endforeach()

# The suite names each group's sources declare.
foreach(group IN LISTS KAV_TEST_GROUPS)
  set(declared "")
  foreach(source IN LISTS KAV_TEST_SOURCES_${group})
    file(READ ${source} text)
    string(REGEX MATCHALL "(^|[^A-Za-z0-9_])(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t\r\n]*[A-Za-z_][A-Za-z0-9_]*"
      found "${text}")
    foreach(match IN LISTS found)
      string(REGEX REPLACE ".*\\([ \t\r\n]*" "" name "${match}")
      list(APPEND declared ${name})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES declared)
  set(declared_${group} ${declared})
  set(filter_${group} "")
endforeach()

set(problems "")
foreach(suite IN LISTS suites)
  # "Prefix/Suite" for a parameterised suite, "Suite/N" for a typed one.
  set(names ${suite})
  if(suite MATCHES "^(.*)/([^/]*)$")
    list(APPEND names ${CMAKE_MATCH_2})
  endif()
  if(suite MATCHES "^([^/]*)/")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
  set(owners "")
  foreach(group IN LISTS KAV_TEST_GROUPS)
    foreach(name IN LISTS names)
      if(name IN_LIST declared_${group})
        list(APPEND owners ${group})
        break()
      endif()
    endforeach()
  endforeach()
  list(LENGTH owners count)
  if(count EQUAL 1)
    list(APPEND filter_${owners} "${suite}.*")
  elseif(count EQUAL 0)
    string(APPEND problems "  suite ${suite}: declared in the sources of no test group\n")
  else()
    string(REPLACE ";" " and " owners "${owners}")
    string(APPEND problems "  suite ${suite}: declared in ${owners} (one group each, or the two run each other's cases)\n")
  endif()
endforeach()

foreach(group IN LISTS KAV_TEST_GROUPS)
  if(NOT filter_${group})
    string(APPEND problems "  group ${group}: its program has no suite from its sources\n")
  endif()
endforeach()
foreach(group IN LISTS KAV_TEST_GROUPS)
  set(flags ${OUT_DIR}/${group})
  if(problems)
    # No filter: the group's test fails instead of running what it should not.
    file(REMOVE ${flags})
  else()
    string(REPLACE ";" ":" filter "${filter_${group}}")
    file(CONFIGURE OUTPUT ${flags} CONTENT "--gtest_filter=${filter}\n" @ONLY)
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "The test groups of ${PROGRAM} and its suites do not match:\n${problems}")
endif()
