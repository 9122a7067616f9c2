# check_clean_exit(<what> <command>...): runs the command once and fails
# unless it ends with status 0 and prints nothing of what a process whose
# threads, their per-thread storage or its heap outlive the application
# object prints on its way out. Included by the CTest scripts of programs.

function(check_clean_exit what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors
                  TIMEOUT 300)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} ended with ${status}:\n${output}\n${errors}")
  endif()
  foreach(complaint "QThreadStorage" "QThread: Destroyed while thread" "QObject::killTimer" "QBasicTimer"
                    "QSocketNotifier" "corrupted" "free\\(\\)" "double free")
    if(errors MATCHES "${complaint}" OR output MATCHES "${complaint}")
      message(FATAL_ERROR "${what} printed '${complaint}' on its way out:\n${errors}")
    endif()
  endforeach()
endfunction()
