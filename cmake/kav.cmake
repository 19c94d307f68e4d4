# ---- Precompiled headers ----
# Most time of a clean build goes into parsing the same Qt and GoogleTest
# headers again for every source.  Each family of targets that compiles with
# the same flags shares one precompiled header set, compiled once by a small
# host target.  GCC takes a precompiled header only when the code-generation
# flags agree (-fPIC against -fPIE, visibility) and the macros its headers
# test have the values they had, so:
#   kav_pch_widgets     libraries on Qt Widgets with default visibility
#   kav_pch_test_qt     tests that compile against Qt Widgets (Qt makes them -fPIC)
#   kav_pch_test_core   tests that compile against Qt Core only (its macros differ)
#   kav_pch_test_plain  tests without Qt (-fPIE like any program)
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
  # A library target compiles with -fPIC; this one stands for programs.
  _kav_pch_host(kav_pch_test_plain LIBS GTest::gtest HEADERS ${KAV_PCH_STD} ${KAV_PCH_TEST} OPTIONS -fPIE)
  set_target_properties(kav_pch_test_plain PROPERTIES POSITION_INDEPENDENT_CODE OFF)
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

# kav_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [ENV ...])
# One GoogleTest executable registered with CTest as one test, so that a
# suite that starts a simulator does so once and its cases share it.
function(kav_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    KAV_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
    KAV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KAV_BUILD_DIR="${CMAKE_BINARY_DIR}")
  # No test declares a Qt object of its own: no moc step per test.
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC OFF)
  if(KAV_PCH_ON)
    # A deferred call reads its arguments when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _kav_test_pch [[${T_NAME}]])")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # Each suite keeps its settings in a folder of its own, so that suites run
  # side by side (ctest -j) never see each other's, nor the user's.
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${T_NAME};${T_ENV}")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
