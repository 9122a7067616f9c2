# Regenerates the structure library twice into WORK_DIR and fails unless both
# are byte for byte the same and the same as the committed LIBRARY.
# Run under a display: the previews are drawn by the program's engine.
file(REMOVE_RECURSE ${WORK_DIR})
foreach(run first second)
  execute_process(COMMAND ${BUILDER} ${INPUTS} ${RESOURCES} ${WORK_DIR}/${run} RESULT_VARIABLE status
                  OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "build-structure-library failed (${status})")
  endif()
endforeach()
foreach(pair "${WORK_DIR}/first;${WORK_DIR}/second" "${WORK_DIR}/first;${LIBRARY}")
  list(GET pair 0 one)
  list(GET pair 1 other)
  execute_process(COMMAND diff -r -q ${one} ${other} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${one} and ${other} differ")
  endif()
endforeach()
message(STATUS "The regenerated structure library is the committed one, byte for byte")
