# Regenerates the structure library twice into WORK_DIR and fails unless both
# are byte for byte the same, and, when LIBRARY is given, the same as the
# committed library. Run under a display: the previews are drawn by the
# program's engine.
file(REMOVE_RECURSE ${WORK_DIR})
foreach(run first second)
  execute_process(COMMAND ${BUILDER} ${INPUTS} ${RESOURCES} ${WORK_DIR}/${run} RESULT_VARIABLE status
                  OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "build-structure-library failed (${status})")
  endif()
endforeach()
set(pairs "${WORK_DIR}/first|${WORK_DIR}/second")
if(LIBRARY)
  list(APPEND pairs "${WORK_DIR}/first|${LIBRARY}")
endif()
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" folders "${pair}")
  list(GET folders 0 one)
  list(GET folders 1 other)
  execute_process(COMMAND diff -r -q ${one} ${other} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${one} and ${other} differ")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "The structure library regenerates byte for byte")
