# The include check on small trees written here, one fault each: it must fail
# and name the file, the line and the include (or the circle), and pass the
# tree whose includes keep every rule, the tests' allowances included. Run
# with -DCHECK=<check_include_floors.cmake> -DWORK=<scratch folder>.
cmake_minimum_required(VERSION 3.25)

set(wrong "")
# floor_case(name expected file...): each file is "path=include,include";
# its includes stand from line 2 on. An empty expected text means the tree
# passes.
function(floor_case name expected)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  foreach(entry IN LISTS ARGN)
    string(REGEX MATCH "^([^=]*)=(.*)$" _ "${entry}")
    set(path "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" includes "${CMAKE_MATCH_2}")
    set(text "#pragma once\n")
    foreach(include IN LISTS includes)
      string(APPEND text "#include \"${include}\"\n")
    endforeach()
    file(WRITE "${root}/${path}" "${text}")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK} RESULT_VARIABLE failed OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(expected STREQUAL "")
    if(failed)
      list(APPEND wrong "${name}: failed a tree that keeps the floors:\n${out}")
    endif()
  else()
    string(FIND "${out}" "${expected}" at)
    if(NOT failed OR at EQUAL -1)
      list(APPEND wrong "${name}: wanted a failure naming\n    ${expected}\n  got (exit ${failed}):\n${out}")
    endif()
  endif()
  set(wrong "${wrong}" PARENT_SCOPE)
endfunction()

floor_case(keeps_the_floors ""
  "host/a.h=" "host/beside.h=a.h" "services/b.h=host/a.h" "board/reading/r.h=services/b.h"
  "board/search/s.h=board/reading/r.h" "board/clear/c.h=board/search/s.h,board/reading/r.h"
  "gamewin/g.h=board/reading/r.h,board/clear/c.h" "forms/f.h=host/a.h" "app/app_texts.h="
  "app/m.cpp=forms/f.h,gamewin/g.h,board/clear/c.h,tavi_version.h"
  "board/search/s_test.cpp=testing/t.h,boardgen/gen.h,board/search/s.h"
  "board/clear/c_test_support.h=boardgen/gen.h,board/search/s.h"
  "gamewin/g_win32_test.cpp=app/app_texts.h,testing/t.h" "testing/t.h=app/app_texts.h"
  "boardgen/gen.h=board/reading/r.h" "tools/x/tool.h=" "tools/x/tool.cpp=tool.h,board/clear/c.h,app/m.cpp"
  "tests/e2e/t.cpp=tools/x/tool.h,app/app_texts.h")
floor_case(floor_up "host/a.h:2: #include \"services/b.h\" runs up from host to services"
  "host/a.h=services/b.h" "services/b.h=")
floor_case(floor_up_relative "host/a.h:3: #include \"../forms/f.h\" runs up from host to forms"
  "host/a.h=values.h,../forms/f.h" "host/values.h=" "forms/f.h=")
floor_case(floor_up_built_header "host/a.h:2: #include \"app/tavi_version.h\" runs up from host to app"
  "host/a.h=app/tavi_version.h")
floor_case(room_up "board/reading/r.h:2: #include \"board/search/s.h\" runs up from board/reading to board/search"
  "board/reading/r.h=board/search/s.h" "board/search/s.h=")
floor_case(test_room_up "board/search/s_test.cpp:2: #include \"board/clear/c.h\" runs up from board/search to board/clear"
  "board/search/s_test.cpp=board/clear/c.h" "board/clear/c.h=")
floor_case(win32_test_room_up
  "board/reading/r_win32_test.cpp:2: #include \"board/search/s.h\" runs up from board/reading to board/search"
  "board/reading/r_win32_test.cpp=board/search/s.h" "board/search/s.h=")
floor_case(code_up_from_gamewin "gamewin/g.cpp:2: #include \"app/app_texts.h\" runs up from gamewin to app"
  "gamewin/g.cpp=app/app_texts.h" "app/app_texts.h=")
floor_case(test_uses_tools "services/b_test.cpp:2: #include \"tools/inspect/i.h\" no floor uses tools/"
  "services/b_test.cpp=tools/inspect/i.h" "tools/inspect/i.h=")
floor_case(code_uses_testing "gamewin/g.cpp:2: #include \"testing/t.h\" only tests beside the code"
  "gamewin/g.cpp=testing/t.h" "testing/t.h=")
floor_case(code_uses_boardgen "board/clear/c.cpp:2: #include \"boardgen/gen.h\" only tests beside the code"
  "board/clear/c.cpp=boardgen/gen.h" "boardgen/gen.h=")
floor_case(outside_the_rooms "board/loose.h lies in no floor" "board/loose.h=")
floor_case(circle "include circle: tools/a.h -> tools/b.h -> tools/c.h -> tools/a.h"
  "tools/a.h=tools/b.h" "tools/b.h=tools/c.h" "tools/c.h=tools/a.h")
# The walk starts at a file that only leads into the circle.
floor_case(circle_behind_a_file "include circle: services/x.h -> services/y.h -> services/x.h"
  "services/a.h=services/x.h" "services/x.h=host/h.h,services/y.h" "services/y.h=services/x.h" "host/h.h=")

if(wrong)
  list(JOIN wrong "\n" wrong)
  message(FATAL_ERROR "${wrong}")
endif()
