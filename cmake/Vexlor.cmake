# Helpers shared by every folder of the tree.
#
# Three things apply to every target of the tree without an edit of its folder; they run at the
# end of the top folder's configuration (vx_finalize below):
#   - precompiled headers: each C++ target that uses Qt reuses one of three shared precompiled
#     headers (libraries and programs, hidden-visibility libraries, test programs);
#   - test and benchmark programs compile only their own sources: a source of the product, or one
#     that another target compiles too, is a configuration error (link its library instead);
#   - every test runs with HOME and the XDG folders of its own (the test main, or
#     tests/common/isolated-run for command tests), with a timeout a few times its normal time,
#     and without syncing its files to disk where libeatmydata is installed.

# Adds each immediate child folder of DIR (relative to the current source folder) that holds a
# CMakeLists.txt, in name order, so that a new folder needs no edit of its parent.
function(vx_add_subdirs dir)
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  if(NOT EXISTS ${base})
    return()
  endif()
  file(GLOB children RELATIVE ${base} ${base}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${base}/${child} AND EXISTS ${base}/${child}/CMakeLists.txt)
      add_subdirectory(${base}/${child})
    endif()
  endforeach()
endfunction()

# The private PostgreSQL server of the tests (scripts/pg-test-server, started by the CTest
# fixture "vx_pg" of tests/platform/ado): one per build tree, its socket folder kept short.
string(MD5 _vx_pg_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_vx_pg_hash}" 0 12 _vx_pg_hash)
set(VEXLOR_PG_DIR "/tmp/vxpg-${_vx_pg_hash}" CACHE INTERNAL "Folder of the tests' PostgreSQL server")

# Qt's test library names the folders of each target that links it in compile definitions:
# absolute paths that would make every compilation differ between two clones (no cache hit)
# and between two targets (no shared precompiled header). The tests do not use them.
if(TARGET Qt6::Test)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()

# lld links the large programs with debug information several times faster than the default
# linker; it is used when it is installed (scripts/setup installs it).
option(VEXLOR_LLD "Link with lld when it is installed" ON)
if(VEXLOR_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VEXLOR_HAVE_LLD)
  if(VEXLOR_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# A test's files live only as long as its run: with libeatmydata installed (scripts/setup
# installs it), the tests run with the library preloaded, which makes fsync and its kin return at
# once. The settings store and SQLite sync each write, and on a busy disk those waits were most of
# the window tests' time. Not under the sanitizers, whose runtime must be the first library.
option(VEXLOR_TEST_NOSYNC "Tests run without syncing their files to disk (libeatmydata)" ON)
set(VX_TEST_PRELOAD "")
if(VEXLOR_TEST_NOSYNC AND VEXLOR_SANITIZE STREQUAL "")
  find_library(VEXLOR_EATMYDATA NAMES libeatmydata.so.1 eatmydata)
  if(VEXLOR_EATMYDATA)
    set(VX_TEST_PRELOAD LD_PRELOAD=${VEXLOR_EATMYDATA})
  endif()
endif()

# ---------------------------------------------------------------------------------------------
# Test timeouts

# The normal times of the test programs (cmake/TestTimes.cmake): VX_TEST_TIME_<program> seconds
# for one run on a loaded two-core machine.
include(${CMAKE_CURRENT_LIST_DIR}/TestTimes.cmake)

# Sanitizer builds run several times slower, and their runs stop at the first report. What the
# sanitizers report inside libraries we do not build is suppressed by the files in
# tests/sanitizers/, each entry with its reason.
set(VX_SANITIZER_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/sanitizers)
if(VEXLOR_SANITIZE STREQUAL "address")
  set(_vx_time_factor 3)
  set(VX_TEST_SANITIZER_ENV
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1
    LSAN_OPTIONS=suppressions=${VX_SANITIZER_SUPPRESSIONS}/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1)
elseif(VEXLOR_SANITIZE STREQUAL "thread")
  set(_vx_time_factor 10)
  set(VX_TEST_SANITIZER_ENV
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${VX_SANITIZER_SUPPRESSIONS}/tsan.supp:print_suppressions=0)
else()
  set(_vx_time_factor 1)
  set(VX_TEST_SANITIZER_ENV "")
endif()

# At the end of the folder that called it: every test of the folder gets the sanitizer options
# and its timeout times the sanitizer factor, whoever added the test.
function(_vx_sanitizer_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} TIMEOUT timeout)
    if(timeout)
      math(EXPR timeout "${timeout} * ${_vx_time_factor}")
      set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout})
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${VX_TEST_SANITIZER_ENV})
  endforeach()
endfunction()
function(_vx_sanitizer_folder)
  if(VEXLOR_SANITIZE STREQUAL "")
    return()
  endif()
  get_property(done DIRECTORY PROPERTY _VX_SANITIZER_DEFERRED)
  if(NOT done)
    set_property(DIRECTORY PROPERTY _VX_SANITIZER_DEFERRED TRUE)
    cmake_language(DEFER CALL _vx_sanitizer_tests)
  endif()
endfunction()

# Sets the timeout of the test RUN of the program NAME: TIMEOUT when given, else six times the
# program's normal time, at least 120 s (a program that is not in the table is taken as a quick
# one; a sanitizer build multiplies it, _vx_sanitizer_tests): enough for a run of ctest -j8 on two busy cores, short
# enough that a hung program ends long before the suite's time is spent. Its cost is its normal time, so that CTest starts the long
# runs first even in a fresh tree.
function(_vx_test_time run name timeout)
  set(seconds 2)
  if(DEFINED VX_TEST_TIME_${name})
    set(seconds ${VX_TEST_TIME_${name}})
  endif()
  if(NOT timeout)
    math(EXPR timeout "${seconds} * 6")
    if(timeout LESS 120)
      set(timeout 120)
    endif()
  endif()
  set_tests_properties(${run} PROPERTIES TIMEOUT ${timeout} COST ${seconds})
  _vx_sanitizer_folder()
endfunction()

# ---------------------------------------------------------------------------------------------
# Tests

# The test programs of code that runs threads (label threads), which a thread-sanitizer build
# runs: cmake --build BUILD --target vx_thread_tests, then ctest -L threads.
add_custom_target(vx_thread_tests)

# vx_add_test(NAME name SOURCES ... [ALONE ...] [LIBS ...] [LABELS ...] [ENV VAR=value ...]
#             [FIXTURES ...] [RESOURCE_LOCK ...] [TIMEOUT seconds])
# One GoogleTest program, run twice by CTest: under LC_ALL=C and under LC_ALL=cs_CZ.UTF-8.
# Each run gets a fresh working folder, settings folder, HOME and XDG folders of its own (made by
# the test main). FIXTURES names CTest fixtures the runs require (vx_pg: the private PostgreSQL
# server, whose socket folder every test finds in VEXLOR_PG_HOST); RESOURCE_LOCK names what the
# runs share with other tests. TIMEOUT overrides the timeout from cmake/TestTimes.cmake.
# SOURCES are the program's own: code of the product comes from LIBS, test code that several
# programs share from a library of its own (an OBJECT library where it registers itself).
# ALONE names those of SOURCES that do not compile in one batch with the others (a name that
# another source defines too, a namespace that it opens for the names after it).
function(vx_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;ALONE;LIBS;LABELS;ENV;FIXTURES;RESOURCE_LOCK" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if("threads" IN_LIST T_LABELS)
    add_dependencies(vx_thread_tests ${T_NAME})
  endif()
  if(T_ALONE)
    set_source_files_properties(${T_ALONE} PROPERTIES VX_COMPILE_ALONE ON)
  endif()
  target_link_libraries(${T_NAME} PRIVATE vx_testmain GTest::gtest GTest::gmock ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin
    VX_OWN_SOURCES_ONLY ON)
  foreach(loc C cs_CZ.UTF-8)
    string(REPLACE "." "_" tag ${loc})
    set(run ${T_NAME}.${tag})
    add_test(NAME ${run}
      COMMAND ${CMAKE_COMMAND} -E env
        LC_ALL=${loc} LANG=${loc}
        QT_QPA_PLATFORM=offscreen
        VEXLOR_TEST_WORKDIR=${CMAKE_BINARY_DIR}/testrun/${run}
        VEXLOR_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data
        VEXLOR_SOURCE_DIR=${CMAKE_SOURCE_DIR}
        VEXLOR_BIN_DIR=${CMAKE_BINARY_DIR}/bin
        VEXLOR_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots
        VEXLOR_PG_HOST=${VEXLOR_PG_DIR}/sock
        ${VX_TEST_PRELOAD}
        ${T_ENV}
        $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${run} PROPERTIES LABELS "${T_LABELS}")
    _vx_test_time(${run} ${T_NAME} "${T_TIMEOUT}")
    if(T_FIXTURES)
      set_tests_properties(${run} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
    endif()
    if(T_RESOURCE_LOCK)
      set_tests_properties(${run} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
  endforeach()
endfunction()

# vx_add_command_test(NAME name COMMAND command args... [LABELS ...] [TIMEOUT seconds]
#                     [FIXTURES_SETUP ...] [FIXTURES_CLEANUP ...] [FIXTURES ...] [RESOURCE_LOCK ...]
#                     [RUN_SERIAL])
# A test that runs a command (a script, a program of the build) in a fresh working folder with
# HOME and the XDG folders of its own (tests/common/isolated-run).
function(vx_add_command_test)
  cmake_parse_arguments(T "RUN_SERIAL" "NAME;TIMEOUT"
    "COMMAND;LABELS;FIXTURES_SETUP;FIXTURES_CLEANUP;FIXTURES;RESOURCE_LOCK" ${ARGN})
  add_test(NAME ${T_NAME}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/common/isolated-run ${CMAKE_BINARY_DIR}/testrun/${T_NAME} ${T_COMMAND})
  _vx_test_time(${T_NAME} ${T_NAME} "${T_TIMEOUT}")
  if(VX_TEST_PRELOAD)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${VX_TEST_PRELOAD}")
  endif()
  foreach(property LABELS FIXTURES_SETUP FIXTURES_CLEANUP RESOURCE_LOCK)
    if(T_${property})
      set_tests_properties(${T_NAME} PROPERTIES ${property} "${T_${property}}")
    endif()
  endforeach()
  if(T_FIXTURES)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_RUN_SERIAL)
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# vx_add_bench(NAME name SOURCES ... [LIBS ...] [QT_MAIN])
# QT_MAIN: the program uses the shared main that makes a Qt application object first.
function(vx_add_bench)
  cmake_parse_arguments(B "QT_MAIN" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE benchmark::benchmark ${B_LIBS})
  if(B_QT_MAIN)
    target_link_libraries(${B_NAME} PRIVATE vx_benchmain)
  endif()
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    VX_OWN_SOURCES_ONLY ON)
endfunction()

# ---------------------------------------------------------------------------------------------
# Precompiled headers

# The standard, Qt and GoogleTest headers that most files include. Qt headers are named with
# their module folder, so that any target that finds Qt's headers finds them.
set(VX_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <limits> <map> <memory> <mutex> <optional> <set> <stdexcept> <string>
  <unordered_map> <utility> <vector>
  <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QDir>
  <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList> <QtCore/QMap> <QtCore/QObject>
  <QtCore/QPointer> <QtCore/QProcess> <QtCore/QRegularExpression> <QtCore/QSet> <QtCore/QString>
  <QtCore/QStringList> <QtCore/QTemporaryDir> <QtCore/QTextStream> <QtCore/QTimer>
  <QtCore/QVariant>
  <QtGui/QAction> <QtGui/QImage> <QtGui/QKeyEvent> <QtGui/QPainter> <QtGui/QPixmap>
  <QtSql/QSqlDatabase> <QtSql/QSqlQuery>
  <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialog>
  <QtWidgets/QGridLayout> <QtWidgets/QHBoxLayout> <QtWidgets/QHeaderView> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPushButton> <QtWidgets/QTabWidget>
  <QtWidgets/QTreeWidget> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(VX_PCH_TEST_HEADERS <gtest/gtest.h> <QtTest/QTest>)

option(VEXLOR_PCH "Precompiled headers" ON)

# The precompiled header NAME, compiled once for every target that reuses it. The definitions
# it is made with are the ones that each of its users has too (Qt's core, plus LIBS'); the users
# may add others that the headers do not test. Further arguments: target properties.
function(_vx_pch_host name headers libs)
  set(empty ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// The precompiled headers' own compilation unit.\n")
  endif()
  add_library(${name} OBJECT ${empty})
  target_link_libraries(${name} PRIVATE Qt6::Core ${libs})
  foreach(module Gui Widgets Sql Test)
    if(TARGET Qt6::${module})
      target_include_directories(${name} SYSTEM PRIVATE
        $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF ${ARGN})
  # C++ only; a ">" inside the generator expression is written $<ANGLE-R>.
  set(items)
  foreach(header ${headers})
    string(REGEX REPLACE ">$" "$<ANGLE-R>" header "${header}")
    list(APPEND items "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${name} PRIVATE ${items})
endfunction()

# True in OUT when TARGET links a library whose name matches the regular expression PATTERN
# ("^Qt6::", "^GTest::gtest$"), directly or through the libraries it links.
function(_vx_links target pattern out)
  string(MD5 key "${target}|${pattern}")
  get_property(known GLOBAL PROPERTY _VX_LINKS_${key} SET)
  if(known)
    get_property(result GLOBAL PROPERTY _VX_LINKS_${key})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _VX_LINKS_${key} FALSE)
  set(deps)
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND deps ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND deps ${iface})
  endif()
  set(result FALSE)
  foreach(dep ${deps})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
    if(dep MATCHES "${pattern}")
      set(result TRUE)
      break()
    endif()
    if(TARGET ${dep})
      _vx_links(${dep} "${pattern}" sub)
      if(sub)
        set(result TRUE)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _VX_LINKS_${key} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Lets TARGET reuse the precompiled header that fits it: none for a target without Qt or with
# its own optimisation, debug or code-model options; sources with options of their own compile
# without it.
function(_vx_use_pch target)
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  get_target_property(optout ${target} VX_NO_PCH)
  if(own OR reused OR optout)
    return()
  endif()
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    foreach(option ${options})
      if(option MATCHES "^-(O|g|m|std=|f(no-)?(pic|PIC|pie|PIE|exceptions|rtti|sanitize))")
        return()
      endif()
    endforeach()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  set(cxx FALSE)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    if(source MATCHES "\\.(cpp|cc|cxx)$" AND NOT source MATCHES "^\\$<")
      set(cxx TRUE)
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
      get_source_file_property(source_options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
      if(source_options)
        set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endif()
  endforeach()
  _vx_links(${target} "^Qt6::" qt)
  if(NOT cxx OR NOT qt)
    return()
  endif()
  # moc's collected output is empty in most targets; loading the header would cost seconds there.
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen)
      get_target_property(bindir ${target} BINARY_DIR)
      set(autogen ${bindir}/${target}_autogen)
    endif()
    set_source_files_properties(${autogen}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
      PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  get_target_property(type ${target} TYPE)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  set(host vx_pch)
  if(NOT type STREQUAL "EXECUTABLE" AND visibility STREQUAL "hidden")
    set(host vx_pch_hidden)
  elseif(TARGET vx_pch_test)
    _vx_links(${target} "^GTest::gtest$" gtest)
    _vx_links(${target} "^Qt6::Widgets$" widgets)
    if(gtest AND widgets AND NOT visibility STREQUAL "hidden")
      set(host vx_pch_test)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# ---------------------------------------------------------------------------------------------
# Test and benchmark programs link what they test

# The absolute path of SOURCE of TARGET in OUT; empty for generated files, generator expressions
# and files that are not compiled.
function(_vx_compiled_source target source out)
  set(${out} "" PARENT_SCOPE)
  if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cpp|cc|cxx)$")
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
  string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
  if(in_build EQUAL 0)
    return()
  endif()
  set(${out} ${path} PARENT_SCOPE)
endfunction()

# A test or benchmark program that compiles a source of the product, or a source that another
# target compiles too, builds again what a library already holds: a configuration error.
function(_vx_check_own_sources targets)
  foreach(target ${targets})
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      _vx_compiled_source(${target} ${source} path)
      if(path)
        string(MD5 key "${path}")
        set_property(GLOBAL APPEND PROPERTY _VX_COMPILERS_${key} ${target})
      endif()
    endforeach()
  endforeach()
  set(problems)
  foreach(target ${targets})
    get_target_property(checked ${target} VX_OWN_SOURCES_ONLY)
    get_target_property(sources ${target} SOURCES)
    if(NOT checked OR NOT sources)
      continue()
    endif()
    foreach(source ${sources})
      _vx_compiled_source(${target} ${source} path)
      if(NOT path)
        continue()
      endif()
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${path})
      string(MD5 key "${path}")
      get_property(compilers GLOBAL PROPERTY _VX_COMPILERS_${key})
      list(REMOVE_ITEM compilers ${target})
      if(NOT shown MATCHES "^(tests|bench)/")
        list(APPEND problems "${target} compiles ${shown}, a source of the product: link the library that holds it")
      elseif(compilers)
        list(JOIN compilers ", " others)
        list(APPEND problems "${target} compiles ${shown}, which ${others} compiles too: put it in a library of "
          "its own (add_library(NAME OBJECT ...) where it registers itself) and link that")
      endif()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Test and benchmark programs must link what they test, not compile it again:\n  ${text}")
  endif()
endfunction()

# ---------------------------------------------------------------------------------------------
# Sources compile in batches

# Each batch is one compilation that includes up to VX_BATCH_SIZE of a target's sources by their
# path under the source root: the precompiled header is loaded, the headers are read and their
# inline code is generated once a batch instead of once a file, and the batch's text is the same
# in every clone, so ccache serves it to another clone. A source with options or definitions of
# its own, one that moc reads, one that another target compiles too, and one marked
# VX_COMPILE_ALONE (vx_compile_alone, or ALONE in vx_add_test) compile alone.
option(VEXLOR_BATCH_SOURCES "Sources compile in batches" ON)
set(VX_BATCH_SIZE 8)

# vx_compile_alone(SOURCES...): the sources of the current folder that do not compile in one
# batch with the others (a name that another source of the target defines too, a namespace or a
# macro that it opens for the code after it).
function(vx_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES VX_COMPILE_ALONE ON)
endfunction()

function(_vx_batch_sources target)
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  set(batched)
  foreach(source ${sources})
    _vx_compiled_source(${target} ${source} path)
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_source_file_property(options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
    get_source_file_property(alone ${path} TARGET_DIRECTORY ${target} VX_COMPILE_ALONE)
    get_source_file_property(header ${path} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
    if(options OR definitions OR alone OR header)
      continue()
    endif()
    string(MD5 key "${path}")
    get_property(compilers GLOBAL PROPERTY _VX_COMPILERS_${key})
    list(LENGTH compilers shared)
    if(shared GREATER 1)
      continue()
    endif()
    file(STRINGS ${path} moc REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|\\.moc\"|moc_" LIMIT_COUNT 1)
    if(NOT moc)
      list(APPEND batched ${path})
    endif()
  endforeach()
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  # Batches of even size, VX_BATCH_SIZE at most.
  math(EXPR batches "(${count} + ${VX_BATCH_SIZE} - 1) / ${VX_BATCH_SIZE}")
  get_target_property(bindir ${target} BINARY_DIR)
  set(index 0)
  foreach(batch RANGE 1 ${batches})
    math(EXPR end "${count} * ${batch} / ${batches}")
    # GCC takes an included source for a header and would warn of each class whose base or
    # member lies in an anonymous namespace.
    string(CONCAT content "// Sources of ${target} compiled together (cmake/Vexlor.cmake).\n"
      "#if defined(__GNUC__) && !defined(__clang__)\n"
      "#pragma GCC diagnostic ignored \"-Wsubobject-linkage\"\n"
      "#endif\n")
    while(index LESS end)
      list(GET batched ${index} path)
      file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${path})
      string(APPEND content "#include \"${shown}\"\n")
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR index "${index} + 1")
    endwhile()
    set(file ${bindir}/${target}_batches/batch${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
    target_sources(${target} PRIVATE ${file})
  endforeach()
endfunction()

# ---------------------------------------------------------------------------------------------
# moc runs only where it has something to read

# A target none of whose sources (nor the headers beside its sources, which moc reads too) holds a
# class for moc gets no moc step: its collected output would be an empty compilation.
function(_vx_drop_idle_moc target)
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(sources ${target} SOURCES)
  if(NOT automoc OR NOT sources)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  set(files)
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(c|cpp|cc|cxx|h|hpp|hh|hxx)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_build EQUAL 0 OR NOT EXISTS ${path})
      # Generated sources may hold anything.
      return()
    endif()
    list(APPEND files ${path})
    if(path MATCHES "\\.(cpp|cc|cxx)$")
      get_filename_component(base ${path} NAME_WE)
      get_filename_component(folder ${path} DIRECTORY)
      foreach(suffix .h .hpp .hh .hxx _p.h)
        if(EXISTS ${folder}/${base}${suffix})
          list(APPEND files ${folder}/${base}${suffix})
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(file ${files})
    file(STRINGS ${file} moc REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|Q_ENUM_NS" LIMIT_COUNT 1)
    if(moc)
      return()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# ---------------------------------------------------------------------------------------------

# Every target of the folder DIR and the folders under it, in OUT.
function(_vx_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    _vx_targets_under(${child} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Runs once every folder has been added.
function(vx_finalize)
  _vx_targets_under(${CMAKE_SOURCE_DIR} targets)
  _vx_check_own_sources("${targets}")
  # The folders' own targets that compile sources (never imported ones).
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      _vx_drop_idle_moc(${target})
      if(VEXLOR_BATCH_SOURCES)
        _vx_batch_sources(${target})
      endif()
    endif()
  endforeach()
  if(NOT VEXLOR_PCH)
    return()
  endif()
  _vx_pch_host(vx_pch "${VX_PCH_HEADERS}" "")
  _vx_pch_host(vx_pch_hidden "${VX_PCH_HEADERS}" "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(TARGET GTest::gtest AND TARGET Qt6::Widgets)
    _vx_pch_host(vx_pch_test "${VX_PCH_HEADERS};${VX_PCH_TEST_HEADERS}" "Qt6::Widgets;GTest::gtest")
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      _vx_use_pch(${target})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vx_finalize)
