# Runs the host stand-in with ARGUMENTS (separated by ',') and fails unless it exits with EXPECTED and, when
# MATCH is given, prints something that matches it.
file(MAKE_DIRECTORY ${OUT})
string(REPLACE "," ";" arguments "${ARGUMENTS}")
execute_process(COMMAND ${HOST} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT "${status}" STREQUAL "${EXPECTED}")
  message(FATAL_ERROR "morv-host ${ARGUMENTS} exited with ${status}, expected ${EXPECTED}\n${output}\n${errors}")
endif()
if(DEFINED MATCH AND NOT output MATCHES "${MATCH}")
  message(FATAL_ERROR "morv-host ${ARGUMENTS} printed nothing that matches ${MATCH}\n${output}")
endif()
message(STATUS "morv-host ${ARGUMENTS}: exit ${status}")
