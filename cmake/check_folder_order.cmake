# Run as a test (cmake -DROOT=<source folder> -P check_folder_order.cmake):
# reads the include lines of every production file under game/ and fails on
# an include that runs back up against the order of the folders in the table
# of game/README.md ("The folders": a folder may include those on the rows
# above its own, and the folders of its own row). Subfolders belong to their
# top folder. Test sources (*_test.cpp) and test headers (*_test_<what>.h)
# stand above every folder and are not read.
#
# The back arrows of today are listed in game_back_arrows.txt beside this
# file, each folder pair under a line that says why it is there. The list may
# only shrink: a back arrow that is not on it fails (the file and its include
# are named), and so does a line of it that no longer matches an include, so
# that the line goes with the include it names.
#
# The controller's own headers that give write access to its private parts
# (controller_fields.h, game_manager_internal.h, controller_groups.h) and
# those that declare its internal operations (the nested structs of static
# functions: frame/frame_stages.h, choosers.h, rule_predicates.h and the
# others below) are included only by game/controller/, game/testing/ and the
# tests.
set(readme "${ROOT}/game/README.md")
set(allowed_file "${CMAKE_CURRENT_LIST_DIR}/game_back_arrows.txt")
set(controller_only game/controller/controller_fields.h game/controller/game_manager_internal.h
    game/controller/controller_groups.h game/controller/frame/frame_stages.h game/controller/choosers.h
    game/controller/rule_predicates.h game/controller/actions/action_steps.h
    game/controller/routines/routine_steps.h game/controller/undo_and_slots.h
    game/controller/presentation_steps.h game/controller/match_steps.h)

# --- the order, row by row, from the map ---
file(STRINGS "${readme}" map_lines)
set(in_table FALSE)
set(row 0)
set(folders)
foreach(line IN LISTS map_lines)
  if(line MATCHES "^## ")
    if(line STREQUAL "## The folders")
      set(in_table TRUE)
    else()
      set(in_table FALSE)
    endif()
    continue()
  endif()
  if(NOT in_table OR NOT line MATCHES "^\\| `")
    continue()
  endif()
  string(REGEX MATCH "^\\|[^|]*\\|" cell "${line}")
  string(REGEX MATCHALL "`[a-z_]+/`" names "${cell}")
  foreach(n IN LISTS names)
    string(REGEX REPLACE "`([a-z_]+)/`" "\\1" n "${n}")
    set(rank_${n} ${row})
    list(APPEND folders ${n})
  endforeach()
  math(EXPR row "${row} + 1")
endforeach()
if(row LESS 2)
  message(FATAL_ERROR "no table of folders found under \"## The folders\" in ${readme}")
endif()

# --- today's back arrows, each under the line of its folder pair ---
file(STRINGS "${allowed_file}" allowed_lines)
set(problems)
set(allowed)
set(pair "")
foreach(line IN LISTS allowed_lines)
  if(line MATCHES "^#" OR line MATCHES "^[ \t]*$")
    continue()
  elseif(line MATCHES "^([a-z_]+) -> ([a-z_]+): .+$")
    set(pair "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  elseif(line MATCHES "^  (game/([a-z_]+)/[^ ]+) includes (game/([a-z_]+)/[^ ]+)$")
    if(NOT pair STREQUAL "${CMAKE_MATCH_2}/${CMAKE_MATCH_4}")
      list(APPEND problems "game_back_arrows.txt: \"${line}\" is not under the line of its folder pair (${CMAKE_MATCH_2} -> ${CMAKE_MATCH_4}: why)")
    endif()
    list(APPEND allowed "${CMAKE_MATCH_1} includes ${CMAKE_MATCH_3}")
  else()
    list(APPEND problems "game_back_arrows.txt: a line neither a folder pair nor an include: \"${line}\"")
  endif()
endforeach()

# --- the includes ---
file(GLOB_RECURSE sources "${ROOT}/game/*.h" "${ROOT}/game/*.cpp" "${ROOT}/game/*.inc")
list(SORT sources)
set(found)
foreach(f IN LISTS sources)
  file(RELATIVE_PATH name "${ROOT}" "${f}")
  if(name MATCHES "_test\\.cpp$" OR name MATCHES "_test_[a-z_]+\\.h$")
    continue()
  endif()
  if(NOT name MATCHES "^game/([a-z_]+)/")
    list(APPEND problems "${name}: a file of game/ outside its folders")
    continue()
  endif()
  set(from "${CMAKE_MATCH_1}")
  if(NOT DEFINED rank_${from})
    list(APPEND problems "${name}: its folder game/${from}/ is not in the table of folders in game/README.md")
    continue()
  endif()
  file(STRINGS "${f}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"game/")
  foreach(inc IN LISTS includes)
    if(NOT inc MATCHES "\"(game/([a-z_]+)/[^\"]+)\"")
      list(APPEND problems "${name}: \"${inc}\" names no folder of game/")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(to "${CMAKE_MATCH_2}")
    list(FIND controller_only "${header}" only_at)
    if(NOT only_at EQUAL -1 AND NOT from STREQUAL "controller" AND NOT from STREQUAL "testing")
      list(APPEND problems "${name}: includes ${header}, which only the controller and the tests include")
    endif()
    if(NOT DEFINED rank_${to})
      list(APPEND problems "${name}: includes ${header}, whose folder is not in the table of folders in game/README.md")
      continue()
    endif()
    if(rank_${to} GREATER rank_${from})
      set(arrow "${name} includes ${header}")
      list(APPEND found "${arrow}")
      list(FIND allowed "${arrow}" at)
      if(at EQUAL -1)
        list(APPEND problems "${name}: #include \"${header}\" runs back up (${from} stands below ${to} in game/README.md)")
      endif()
    endif()
  endforeach()
endforeach()

foreach(arrow IN LISTS allowed)
  list(FIND found "${arrow}" at)
  if(at EQUAL -1)
    list(APPEND problems "game_back_arrows.txt: \"${arrow}\" is gone: strike its line")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "the folders of game/ point back up:\n  ${text}")
endif()
