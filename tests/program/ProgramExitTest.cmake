# Starts the program and quits it through its Quit menu item, twice (the
# second start reads what the first one saved); each run must end cleanly
# (check_clean_exit).
#   cmake -DQUIT_CHECK=... -DWORK_DIR=... -P ProgramExitTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckCleanExit.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
# No Structure-of-the-Day window and no update check: the start is the
# main window's alone.
file(WRITE ${WORK_DIR}/config/Pavrolinsketh/Pavrolinsketh.ini
     "[General]\nShowStructureOfTheDay=false\nAutoUpdateCheck=false\n")

foreach(run first second)
  check_clean_exit("the program's ${run} run"
                   ${CMAKE_COMMAND} -E env HOME=${WORK_DIR} XDG_CONFIG_HOME=${WORK_DIR}/config ${QUIT_CHECK})
endforeach()
