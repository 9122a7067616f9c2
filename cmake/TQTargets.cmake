# Helpers that turn the source folders into the project's layered libraries.
#
# Each library collects every .cpp/.h under its folders, so a new class needs no
# CMake edit. A library without sources yet is an INTERFACE target that only
# forwards its dependencies, so the chain platform -> core -> document -> render
# -> ui always links.

set(TQ_PCH_HEADER ${CMAKE_CURRENT_LIST_DIR}/tq_pch.h)

function(tq_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(TQ_SANITIZE)
    # GCC's may-be-uninitialised analysis misfires on instrumented code (moves
    # of optional values); the plain build keeps the warning.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
      -Wno-maybe-uninitialized)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A test executable's own code is built for a short build rather than for
# speed, as everything under tests/ is: the libraries it drives keep the build
# type's optimisation.
function(tq_build_test_code_briefly target)
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${target} PRIVATE -O1)
  endif()
endfunction()

function(tq_add_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;QT;EXCLUDE;EXCLUDE_DIRS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.ui)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${excluded})
  endforeach()
  foreach(excluded IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${excluded}/")
  endforeach()
  set(qt_targets)
  foreach(component IN LISTS ARG_QT)
    list(APPEND qt_targets Qt6::${component})
  endforeach()

  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(cpp_sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${qt_targets})
    target_precompile_headers(${name} PRIVATE ${TQ_PCH_HEADER})
    # Sixteen files a batch: the headers and the templates they instantiate
    # are compiled once a batch, which takes about a quarter of the compiler
    # time of one file at a time and still keeps two cores busy. Without
    # TQ_UNITY_BUILD, file by file: an edit rebuilds one file.
    if(TQ_UNITY_BUILD)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
      # A batch includes each file like a header, so GCC takes a type of the
      # file's anonymous namespace, held by a class of the library, for one
      # shared across files.
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${PROJECT_SOURCE_DIR}/resources/interface)
    tq_set_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${qt_targets})
  endif()
  set(TQ_TOP_LIBRARY ${name} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, run by CTest as a few shards
# (GoogleTest's own sharding): a process start, the application and, for GL
# folders, a context cost more than most test cases, so each shard runs a few
# dozen cases in one process, and the shards still run in parallel. Label
# "unit" runs headless on the offscreen platform, label "gl" needs a display
# (xvfb-run). One case runs alone with the executable's --gtest_filter.
# WIDGETS runs the tests under a QApplication (tq_test_main); the others get a
# QGuiApplication and no Qt Widgets (tq_test_main_gui).
function(tq_add_test_folder folder)
  cmake_parse_arguments(ARG "WIDGETS" "LABEL" "DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target_suffix ${folder})
  set(target tq_tests_${target_suffix})
  add_executable(${target} ${sources})
  if(ARG_WIDGETS)
    set(main tq_test_main)
  else()
    set(main tq_test_main_gui)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
  # Test executables with the same libraries compile alike: the first one's
  # precompiled header serves the others.
  string(MD5 deps_key "${ARG_DEPS};${main}")
  get_property(pch_owner GLOBAL PROPERTY TQ_TEST_PCH_OWNER_${deps_key})
  if(pch_owner)
    target_precompile_headers(${target} REUSE_FROM ${pch_owner})
  else()
    target_precompile_headers(${target} PRIVATE ${TQ_PCH_HEADER})
    set_property(GLOBAL PROPERTY TQ_TEST_PCH_OWNER_${deps_key} ${target})
  endif()
  if(TQ_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 24)
    # A batch includes each test file like a header, so GCC takes a fixture in
    # the file's anonymous namespace for one shared across files.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  tq_set_warnings(${target})
  tq_add_test_shards(${target} ${folder} ${ARG_LABEL} "${sources}")
endfunction()

# Cases a shard runs: GL cases each draw, so their shards are smaller.
set(TQ_UNIT_CASES_PER_SHARD 60)
set(TQ_GL_CASES_PER_SHARD 25)

# Registers the folder's executable as ceil(cases / cases-per-shard) CTest
# tests named "<folder>.shard-<i>-of-<n>". The case count is read from the
# sources (TEST, TEST_F, TEST_P lines), which is close enough to balance them.
function(tq_add_test_shards target folder label sources)
  set(cases 0)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} found REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH found count)
    math(EXPR cases "${cases} + ${count}")
  endforeach()
  if(label STREQUAL "gl")
    set(per_shard ${TQ_GL_CASES_PER_SHARD})
  else()
    set(per_shard ${TQ_UNIT_CASES_PER_SHARD})
  endif()
  math(EXPR shards "(${cases} + ${per_shard} - 1) / ${per_shard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  set(environment "GTEST_TOTAL_SHARDS=${shards}")
  if(label STREQUAL "unit")
    list(APPEND environment "QT_QPA_PLATFORM=offscreen")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${folder}.shard-${number}-of-${shards}")
    # Brief output: a failing shard prints only its failing cases. A GL
    # shard gets an X display of its own: windows of parallel shards would
    # otherwise share the clipboard, the focus and the screen.
    if(label STREQUAL "gl")
      add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-own-display.sh $<TARGET_FILE:${target}> --gtest_brief=1)
    else()
      add_test(NAME ${name} COMMAND ${target} --gtest_brief=1)
    endif()
    set_tests_properties(${name} PROPERTIES
      LABELS ${label}
      ENVIRONMENT "${environment};GTEST_SHARD_INDEX=${index}"
      ENVIRONMENT_MODIFICATION "TQ_RESOURCES_DIR=set:${PROJECT_SOURCE_DIR}/resources"
      TIMEOUT 1200)
  endforeach()
endfunction()
