# Runs the library benchmark's title search briefly and checks that the
# program, which keeps the whole library loaded, ends cleanly.
#   cmake -DPROGRAM=... -P LibraryExitTest.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckCleanExit.cmake)

check_clean_exit("tq_bench_Library" ${PROGRAM} --benchmark_filter=BM_SearchTitles --benchmark_min_time=0.01)
