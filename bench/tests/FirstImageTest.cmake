# Runs tq_first_image on a small generated crystal and checks each PNG it
# writes: a PNG signature, the width and height asked for, and the phase lines
# on standard output.
#   cmake -DFIRST_IMAGE=... -DMAKE_GRID_CRYSTAL=... -DWORK_DIR=... -P FirstImageTest.cmake

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(document ${WORK_DIR}/grid.tqdx)
execute_process(COMMAND ${MAKE_GRID_CRYSTAL} 4 ${document} --bonds-per-atom 3 --model 1 --no-polyhedra
                RESULT_VARIABLE made OUTPUT_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "tq_make_grid_crystal failed: ${made}")
endif()

# The big-endian 32-bit number at a byte offset of a hex dump.
function(png_number hex offset out)
  math(EXPR start "${offset} * 2")
  string(SUBSTRING "${hex}" ${start} 8 digits)
  math(EXPR value "0x${digits}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

function(check_first_image profile width height)
  set(picture ${WORK_DIR}/first-${profile}-${width}x${height}.png)
  execute_process(COMMAND ${FIRST_IMAGE} ${document} ${picture} --size ${width}x${height} --profile ${profile}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tq_first_image --profile ${profile} failed (${status}):\n${output}\n${errors}")
  endif()
  if(errors MATCHES "QThreadStorage")
    message(FATAL_ERROR "tq_first_image --profile ${profile} left per-thread storage behind:\n${errors}")
  endif()
  foreach(phase start import "first frame" write total)
    if(NOT output MATCHES "(^|\n)${phase} +[0-9.]+ s wall +[0-9.]+ s cpu +[0-9]+ MB peak")
      message(FATAL_ERROR "no '${phase}' line in the output of --profile ${profile}:\n${output}")
    endif()
  endforeach()
  if(NOT output MATCHES "drawing path ${profile}")
    message(FATAL_ERROR "--profile ${profile} drew on another path:\n${output}")
  endif()
  if(NOT EXISTS ${picture})
    message(FATAL_ERROR "no picture written for --profile ${profile}")
  endif()
  file(READ ${picture} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 24 8 chunk)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunk STREQUAL "49484452")
    message(FATAL_ERROR "${picture} is not a PNG file (header ${header})")
  endif()
  png_number("${header}" 16 written_width)
  png_number("${header}" 20 written_height)
  if(NOT written_width EQUAL width OR NOT written_height EQUAL height)
    message(FATAL_ERROR "${picture} is ${written_width}x${written_height}, not ${width}x${height}")
  endif()
endfunction()

check_first_image(3.2 320 200)
check_first_image(4.1 201 333)

# Refusals: a size that is no size, and a document that cannot be read, end
# with an error status and write no picture.
function(check_refusal expected_status)
  set(picture ${WORK_DIR}/refused.png)
  execute_process(COMMAND ${FIRST_IMAGE} ${ARGN} ${picture} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL expected_status OR EXISTS ${picture})
    message(FATAL_ERROR "tq_first_image ${ARGN}: status ${status}, not ${expected_status}:\n${errors}")
  endif()
endfunction()

check_refusal(2 ${document} --size 0x200)
check_refusal(2 ${document} --size 320by200)
check_refusal(2 ${document} --profile 3.3)
check_refusal(1 ${WORK_DIR}/missing.tqdx)
