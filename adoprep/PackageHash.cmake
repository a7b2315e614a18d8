# The SHA-256 of a package file, compiled into the program that starts it.
#
# vx_package_hash(NAME identifier INPUT file OUTPUT header): at build time, writes a header with
# `inline constexpr char identifier[]` holding the file's SHA-256 in lower-case hex, rewritten
# whenever the file changes.
if(CMAKE_SCRIPT_MODE_FILE)
  file(SHA256 "${INPUT}" hash)
  file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "#pragma once\n// SHA-256 of ${INPUT} (generated).\ninline constexpr char ${NAME}[] = \"${hash}\";\n" @ONLY)
  return()
endif()

set(VX_PACKAGE_HASH_SCRIPT ${CMAKE_CURRENT_LIST_FILE})
function(vx_package_hash)
  cmake_parse_arguments(H "" "NAME;INPUT;OUTPUT" "" ${ARGN})
  add_custom_command(OUTPUT ${H_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DNAME=${H_NAME} -DINPUT=${H_INPUT} -DOUTPUT=${H_OUTPUT} -P ${VX_PACKAGE_HASH_SCRIPT}
    DEPENDS ${H_INPUT} ${VX_PACKAGE_HASH_SCRIPT}
    COMMENT "SHA-256 of ${H_INPUT}"
    VERBATIM)
endfunction()
