# ---- Precompiled headers ----
# Most time of a clean build goes into parsing the same Qt and GoogleTest
# headers again for every source.  Each family of targets that compiles with
# the same flags shares one precompiled header set, compiled once by a small
# host target.  GCC takes a precompiled header only when the code-generation
# flags agree (-fPIC against -fPIE, visibility) and the macros its headers
# test have the values they had, so:
#   kav_pch_widgets     libraries on Qt Widgets with default visibility
#   kav_pch_test_qt     tests that compile against Qt Widgets
#   kav_pch_test_core   tests that compile against Qt Core only (its macros differ)
#   kav_pch_test_plain  tests without Qt
# (test sources compile into object libraries, -fPIC like the rest, and
# without optimisation: the three test sets take the tests' options)
# QtTest stays out: its headers test QT_TESTCASE_BUILDDIR, which differs per
# folder.  -Winvalid-pch reports a header set that a compile refuses.
# net-snmp's headers take a few hundredths of a second to parse: no set.
if(KAV_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT KAV_FUZZ)
  set(KAV_PCH_ON ON)
else()
  set(KAV_PCH_ON OFF)
endif()

set(KAV_PCH_STD <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional>
  <set> <string> <string_view> <vector>)
set(KAV_PCH_QT_CORE <QCoreApplication> <QDir> <QFile> <QFileInfo> <QPointer> <QString> <QStringList>
  <QTimer>)
set(KAV_PCH_QT ${KAV_PCH_QT_CORE} <QApplication> <QCheckBox> <QComboBox> <QGroupBox> <QLabel>
  <QLineEdit> <QPushButton> <QRadioButton> <QWidget>)
set(KAV_PCH_TEST <gtest/gtest.h> <filesystem> <fstream> <sstream>)

if(KAV_PCH_ON)
  add_compile_options(-Winvalid-pch)
  function(_kav_pch_host name)
    cmake_parse_arguments(H "" "" "LIBS;HEADERS;OPTIONS" ${ARGN})
    add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch_host.cpp)
    target_link_libraries(${name} PRIVATE ${H_LIBS})
    target_compile_options(${name} PRIVATE ${H_OPTIONS})
    target_precompile_headers(${name} PRIVATE ${H_HEADERS})
  endfunction()
  _kav_pch_host(kav_pch_widgets LIBS Qt6::Widgets HEADERS ${KAV_PCH_STD} ${KAV_PCH_QT})
  _kav_pch_host(kav_pch_test_qt LIBS Qt6::Widgets GTest::gtest
    HEADERS ${KAV_PCH_STD} ${KAV_PCH_TEST} ${KAV_PCH_QT} <QTemporaryDir>)
  _kav_pch_host(kav_pch_test_core LIBS Qt6::Core GTest::gtest
    HEADERS ${KAV_PCH_STD} ${KAV_PCH_TEST} ${KAV_PCH_QT_CORE} <QTemporaryDir>)
  _kav_pch_host(kav_pch_test_plain LIBS GTest::gtest HEADERS ${KAV_PCH_STD} ${KAV_PCH_TEST})
endif()

# kav_use_pch(TARGET SET): TARGET's sources start from the precompiled SET
# (widgets, test_qt, test_core or test_plain); nothing when the build has none.
function(kav_use_pch target set)
  if(KAV_PCH_ON)
    target_precompile_headers(${target} REUSE_FROM kav_pch_${set})
  endif()
endfunction()

# Which Qt a target compiles against (Widgets, Core or none): the Qt modules
# in what it links, or in the usage requirements of the targets it links (not
# in their link-only parts).  Gui and Widgets bring the Widgets macros.
function(_kav_compiles_with_qt out target)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  set(found "")
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^Qt6::(Gui|Widgets)$")
      set(${out} Widgets PARENT_SCOPE)
      return()
    elseif(item MATCHES "^Qt6::")
      set(found Core)
    endif()
    if(TARGET ${item} AND NOT item IN_LIST seen)
      list(APPEND seen ${item})
      get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
    endif()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Tests learn their header set once every folder has declared its targets,
# so that a library a test links may be declared after the test.
function(_kav_test_pch target)
  _kav_compiles_with_qt(qt ${target})
  if(qt STREQUAL "Widgets")
    kav_use_pch(${target} test_qt)
  elseif(qt STREQUAL "Core")
    kav_use_pch(${target} test_core)
  else()
    kav_use_pch(${target} test_plain)
  endif()
endfunction()

# ---- Test programs ----
# kav_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [ENV ...] [TIMEOUT s]
#              [PROGRAM program])
# One group of GoogleTest sources.  The group compiles once into an object
# library called NAME (for target_include_directories, add_dependencies and
# the like), and the groups of a folder link into one program, PROGRAM
# (the folder's name and "_tests" unless given): a build links a dozen test
# programs, not a hundred.  CTest knows each group as the test NAME, which
# runs the program on the group's test suites only, in a process of its own:
# a group that starts a simulator does so once and its cases share it, and
# groups run side by side under ctest -j.  A group that must not share a
# process image with the others (one that loads a library the others link,
# say) names a PROGRAM of its own.
#
# Which suites belong to which group is read after each link (cmake/
# kav_test_filters.cmake): the program lists its suites, each is looked up in
# the sources of the groups, and a suite found in no group or in two stops
# the build with a message naming it.  By hand, a group runs as CTest runs it:
#   build/bin/pages_tests --gtest_flagfile=build/test-filters/pages_home_page_test
#
# With KAV_UNITY_TESTS (the default) a program's sources compile together, a
# few to a compile (CMake's unity build, UNITY_BUILD_BATCH_SIZE): GoogleTest
# sources spend most of their compile generating the same inline GoogleTest,
# Qt and library code, which a batch generates once.  The groups' object
# libraries then stay out of the default build (a group still builds alone
# with --target NAME), and the program's object library, PROGRAM_objects,
# compiles with what all its groups link and include.  The sources of a
# program share a file scope: helpers in their anonymous namespaces need
# names of their own, or a header they share, or the program names which
# sources may share a compile (kav_unity_groups).
#
# Test code compiles without optimisation: it waits on simulators and timers,
# the code it tests keeps the build's flags, and GCC takes about a third of
# the time on a GoogleTest source at -O0.  It keeps full debug information
# (a failing test is looked at in a debugger) where the build has any.
set(KAV_TEST_COMPILE_OPTIONS -O0 $<$<CONFIG:RelWithDebInfo,Debug>:-g>)
option(KAV_UNITY_TESTS "Compile the sources of a test program in batches (unity build)" ON)
if(KAV_PCH_ON)
  foreach(set test_qt test_core test_plain)
    target_compile_options(kav_pch_${set} PRIVATE ${KAV_TEST_COMPILE_OPTIONS})
  endforeach()
endif()

# Expected run times of the groups (cmake/test-costs.txt): ctest -j starts
# the slow ones first, so a run lasts about its longest group instead of
# ending on a tail of slow ones started last.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/test-costs.txt _kav_cost_lines REGEX "^[a-z]")
foreach(line IN LISTS _kav_cost_lines)
  if(line MATCHES "^([A-Za-z0-9_]+)[ \t]+([0-9.]+)")
    set_property(GLOBAL PROPERTY KAV_TEST_COST_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  endif()
endforeach()

# kav_unity_groups(PROGRAM program GROUPS "a.cpp b.cpp" "c.cpp d.cpp" ...)
# For a program whose sources declare helpers of the same names at file
# scope: each GROUPS entry names sources that compile together, and a source
# in no entry compiles alone.
function(kav_unity_groups)
  cmake_parse_arguments(U "" "PROGRAM" "GROUPS" ${ARGN})
  set(groups "")
  foreach(group IN LISTS U_GROUPS)
    string(STRIP "${group}" group)
    string(REGEX REPLACE "[ \t\n]+" "," group "${group}")
    list(APPEND groups "${group}")
  endforeach()
  set_property(GLOBAL PROPERTY KAV_UNITY_GROUPS_${U_PROGRAM} "${groups}")
endfunction()

# What every object library of test code has: the paths the tests find the
# build by, the tests' compile options, and a precompiled header set.
function(_kav_test_objects target)
  target_compile_definitions(${target} PRIVATE
    KAV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KAV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KAV_BUILD_DIR="${CMAKE_BINARY_DIR}")
  target_compile_options(${target} PRIVATE ${KAV_TEST_COMPILE_OPTIONS})
  # No test declares a Qt object of its own: no moc step per test.
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  if(KAV_PCH_ON)
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _kav_test_pch [[${target}]])")
  endif()
endfunction()

function(kav_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT;PROGRAM" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT T_PROGRAM)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(T_PROGRAM ${folder}_tests)
  endif()

  if(KAV_UNITY_TESTS)
    add_library(${T_NAME} OBJECT EXCLUDE_FROM_ALL ${T_SOURCES})
  else()
    add_library(${T_NAME} OBJECT ${T_SOURCES})
  endif()
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} GTest::gtest)
  _kav_test_objects(${T_NAME})

  if(NOT TARGET ${T_PROGRAM})
    add_executable(${T_PROGRAM})
    target_link_libraries(${T_PROGRAM} PRIVATE GTest::gtest_main)
    set_target_properties(${T_PROGRAM} PROPERTIES AUTOMOC OFF)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _kav_finish_test_program [[${T_PROGRAM}]])")
  endif()
  if(NOT KAV_UNITY_TESTS)
    target_link_libraries(${T_PROGRAM} PRIVATE ${T_NAME})
  endif()
  set_property(TARGET ${T_PROGRAM} APPEND PROPERTY KAV_TEST_GROUPS ${T_NAME})
  set_property(TARGET ${T_NAME} PROPERTY KAV_TEST_SOURCES ${T_SOURCES})

  # The group's filter is a flag file the program's link writes.
  add_test(NAME ${T_NAME} COMMAND ${T_PROGRAM} --gtest_flagfile=${CMAKE_BINARY_DIR}/test-filters/${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Each suite keeps its settings and its data (the host's fleet store) in
  # folders of its own, so that suites run side by side (ctest -j) never see
  # each other's, nor the user's.
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    LABELS "${T_PROGRAM};${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${T_NAME};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data/${T_NAME};${T_ENV}")
  get_property(cost GLOBAL PROPERTY KAV_TEST_COST_${T_NAME})
  if(cost)
    set_tests_properties(${T_NAME} PROPERTIES COST ${cost})
  endif()
endfunction()

# Runs when the folder of a test program has declared all its groups: the
# program needs what its groups need at run time (add_dependencies on a
# group), and after each link it writes which suites each group runs.
function(_kav_finish_test_program program)
  get_target_property(groups ${program} KAV_TEST_GROUPS)
  set(manifest "set(KAV_TEST_GROUPS [[${groups}]])\n")
  foreach(group IN LISTS groups)
    get_target_property(deps ${group} MANUALLY_ADDED_DEPENDENCIES)
    if(deps)
      add_dependencies(${program} ${deps})
    endif()
    get_target_property(sources ${group} KAV_TEST_SOURCES)
    list(TRANSFORM sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
    string(APPEND manifest "set(KAV_TEST_SOURCES_${group} [[${sources}]])\n")
  endforeach()
  if(KAV_UNITY_TESTS)
    # The groups are complete now (the folder has added their include
    # folders): their sources compile in batches in one object library.
    add_library(${program}_objects OBJECT)
    foreach(group IN LISTS groups)
      get_target_property(sources ${group} KAV_TEST_SOURCES)
      target_sources(${program}_objects PRIVATE ${sources})
      get_target_property(libs ${group} LINK_LIBRARIES)
      target_link_libraries(${program}_objects PUBLIC ${libs})
      get_target_property(includes ${group} INCLUDE_DIRECTORIES)
      if(includes)
        target_include_directories(${program}_objects PRIVATE ${includes})
      endif()
    endforeach()
    _kav_test_objects(${program}_objects)
    set_target_properties(${program}_objects PROPERTIES UNITY_BUILD ON)
    get_property(unity_groups GLOBAL PROPERTY KAV_UNITY_GROUPS_${program})
    if(unity_groups)
      set_target_properties(${program}_objects PROPERTIES UNITY_BUILD_MODE GROUP)
      set(index 0)
      foreach(sources IN LISTS unity_groups)
        string(REPLACE "," ";" sources "${sources}")
        set_source_files_properties(${sources} TARGET_DIRECTORY ${program}_objects
          PROPERTIES UNITY_GROUP ${program}_${index})
        math(EXPR index "${index} + 1")
      endforeach()
    endif()
    target_link_libraries(${program} PRIVATE ${program}_objects)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  file(WRITE ${dir}/${program}_groups.cmake "${manifest}")
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DGROUPS_FILE=${dir}/${program}_groups.cmake
            -DOUT_DIR=${CMAKE_BINARY_DIR}/test-filters -P ${CMAKE_SOURCE_DIR}/cmake/kav_test_filters.cmake
    VERBATIM)
endfunction()
