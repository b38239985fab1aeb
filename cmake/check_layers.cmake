# Run as a test (cmake -DROOT=<source folder> -P check_layers.cmake): fails
# when production code of the game half or of the programs includes the
# game's test support (game/testing/). Test sources (*_test.cpp) and test
# headers (*_test_<what>.h) may include it.
file(GLOB_RECURSE sources "${ROOT}/game/*.cpp" "${ROOT}/game/*.h" "${ROOT}/tools/*.cpp" "${ROOT}/tools/*.h")
set(offending)
foreach(f IN LISTS sources)
  file(RELATIVE_PATH name "${ROOT}" "${f}")
  if(name MATCHES "_test\\.cpp$" OR name MATCHES "_test_[a-z_]+\\.h$" OR name MATCHES "^game/testing/")
    continue()
  endif()
  file(STRINGS "${f}" lines REGEX "#include \"game/testing/")
  if(lines)
    list(APPEND offending "${name}")
  endif()
endforeach()
if(offending)
  list(JOIN offending "\n  " text)
  message(FATAL_ERROR "production code includes the game's test support (game/testing/):\n  ${text}")
endif()
