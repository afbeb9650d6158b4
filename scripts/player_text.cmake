# Makes the players' part of README.md and app/README.txt.in from
# app/player.md:
#   cmake -P scripts/player_text.cmake               writes both
#   cmake -DCHECK=ON -P scripts/player_text.cmake    fails when either differs
# The players' part is the text between the two marker lines in README.md.
cmake_minimum_required(VERSION 3.25)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
include(${root}/cmake/TaviPlayerText.cmake)

tavi_player_texts(${root}/app/player.md md txt)

file(READ ${root}/README.md readme)
string(FIND "${readme}" "${TAVI_PLAYER_BEGIN}\n" begin)
string(FIND "${readme}" "${TAVI_PLAYER_END}\n" end)
if(begin EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "README.md lacks the marker lines of the players' part:\n${TAVI_PLAYER_BEGIN}\n${TAVI_PLAYER_END}")
endif()
string(LENGTH "${TAVI_PLAYER_BEGIN}\n" marker)
math(EXPR inner "${begin} + ${marker}")
math(EXPR inner_length "${end} - ${inner}")
string(SUBSTRING "${readme}" 0 ${inner} head)
string(SUBSTRING "${readme}" ${inner} ${inner_length} part)
string(SUBSTRING "${readme}" ${end} -1 tail)

file(READ ${root}/app/README.txt.in current_txt)

if(CHECK)
  set(stale "")
  if(NOT part STREQUAL md)
    string(APPEND stale " the players' part of README.md")
  endif()
  if(NOT current_txt STREQUAL txt)
    string(APPEND stale " app/README.txt.in")
  endif()
  if(stale)
    message(FATAL_ERROR "Not as app/player.md makes them:${stale}. Run: cmake -P scripts/player_text.cmake")
  endif()
else()
  if(NOT part STREQUAL md)
    file(WRITE ${root}/README.md "${head}${md}${tail}")
  endif()
  if(NOT current_txt STREQUAL txt)
    file(WRITE ${root}/app/README.txt.in "${txt}")
  endif()
endif()
