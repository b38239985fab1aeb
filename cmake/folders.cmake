# towers_library(<target> DIRS <dir>... [EXCLUDE <dir>...] [DEPS <target>...])
# Builds every *.cpp below the given folders (tests excepted) into one static
# library, and every *_test.cpp into one GoogleTest program registered with CTest.
# Files below an EXCLUDE folder are left out of both.
# Every test program shares the main in cmake/test_main.cpp, which runs the
# tests in a private temporary data folder and home.
if(GTest_FOUND AND NOT TARGET towers_test_main)
  add_library(towers_test_main OBJECT "${CMAKE_CURRENT_LIST_DIR}/test_main.cpp")
  target_include_directories(towers_test_main PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(towers_test_main PUBLIC GTest::gtest GTest::gmock)
endif()

function(towers_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  set(sources)
  set(tests)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    foreach(f IN LISTS found)
      set(excluded FALSE)
      foreach(ex IN LISTS ARG_EXCLUDE)
        string(FIND "${f}" "${CMAKE_SOURCE_DIR}/${ex}/" at)
        if(at EQUAL 0)
          set(excluded TRUE)
        endif()
      endforeach()
      if(excluded)
        continue()
      endif()
      if(f MATCHES "_test\\.cpp$")
        list(APPEND tests "${f}")
      else()
        list(APPEND sources "${f}")
      endif()
    endforeach()
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} Threads::Threads)
    if(TOWERS_SANITIZE AND target IN_LIST TOWERS_SANITIZE_OPTIMISED)
      target_compile_options(${target} PRIVATE -O1)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
  if(tests AND GTest_FOUND)
    add_executable(${target}_tests ${tests})
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS} towers_test_main GTest::gtest GTest::gmock)
    if(TOWERS_PCH)
      target_precompile_headers(${target}_tests PRIVATE ${TOWERS_TEST_PCH})
      # With the standard headers precompiled, GCC 12 reports its false
      # bounds and overflow warnings inside libstdc++'s string concatenation
      # at the tests' call sites.
      if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target}_tests PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
      endif()
    endif()
    gtest_discover_tests(${target}_tests
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 600)
  endif()
endfunction()

# towers_thread_tests(<target> FILES <test file>... DEPS <target>...)
# In a ThreadSanitizer build (TOWERS_TSAN), the tests that run threads form
# programs of their own, so that the build compiles no other test; their
# tests carry the label "threads" (ctest -L threads). Elsewhere it does
# nothing but list them: the files stay in their folder's test program.
# Every build lists the files in thread-test-files.txt of the build folder,
# which .ci/thread-labels compares with the tests seen starting threads.
function(towers_thread_tests target)
  cmake_parse_arguments(ARG "" "" "FILES;DEPS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY TOWERS_THREAD_TEST_FILES ${ARG_FILES})
  get_property(listed GLOBAL PROPERTY TOWERS_THREAD_TEST_FILES)
  list(JOIN listed "\n" listed)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/thread-test-files.txt" CONTENT "${listed}\n")
  if(NOT TOWERS_TSAN OR NOT GTest_FOUND)
    return()
  endif()
  list(TRANSFORM ARG_FILES PREPEND "${CMAKE_SOURCE_DIR}/")
  add_executable(${target} ${ARG_FILES})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} towers_test_main GTest::gtest GTest::gmock)
  if(TOWERS_PCH)
    target_precompile_headers(${target} PRIVATE ${TOWERS_TEST_PCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow)
    endif()
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600 LABELS threads)
  # Every such program, for one build target (cmake --build --target thread_tests).
  if(NOT TARGET thread_tests)
    add_custom_target(thread_tests)
  endif()
  add_dependencies(thread_tests ${target})
endfunction()
