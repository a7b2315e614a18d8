# Helpers shared by every folder of the tree.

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

# vx_add_test(NAME name SOURCES ... [LIBS ...] [LABELS ...] [ENV VAR=value ...] [FIXTURES ...])
# One GoogleTest program, run twice by CTest: under LC_ALL=C and under LC_ALL=cs_CZ.UTF-8.
# Each run gets a fresh working folder and settings folder of its own (made by the test main).
# FIXTURES names CTest fixtures the runs require (vx_pg: the private PostgreSQL server, whose
# socket folder every test finds in VEXLOR_PG_HOST).
function(vx_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENV;FIXTURES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE vx_testmain GTest::gtest GTest::gmock ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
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
        ${T_ENV}
        $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${run} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
    if(T_FIXTURES)
      set_tests_properties(${run} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
    endif()
  endforeach()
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
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
