# towers_library(<target> DIRS <dir>... [DEPS <target>...])
# Builds every *.cpp below the given folders (tests excepted) into one static
# library, and every *_test.cpp into one GoogleTest program registered with CTest.
# Every test program shares the main in cmake/test_main.cpp, which runs the
# tests in a private temporary data folder and home.
if(GTest_FOUND AND NOT TARGET towers_test_main)
  add_library(towers_test_main OBJECT "${CMAKE_CURRENT_LIST_DIR}/test_main.cpp")
  target_link_libraries(towers_test_main PUBLIC GTest::gtest GTest::gmock)
endif()

function(towers_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  set(sources)
  set(tests)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    foreach(f IN LISTS found)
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
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
  if(tests AND GTest_FOUND)
    add_executable(${target}_tests ${tests})
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS} towers_test_main GTest::gtest GTest::gmock)
    gtest_discover_tests(${target}_tests
      WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 600)
  endif()
endfunction()
