# Tests of the pages themselves, in the native tree only (the text is the
# same for every tree): the players' text in README.md and
# app/README.txt.in is what app/player.md makes, and every link and picture
# of README.md and docs/ resolves.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
add_test(NAME tavi_docs.player_text COMMAND ${CMAKE_COMMAND} -DCHECK=ON -P ${CMAKE_SOURCE_DIR}/scripts/player_text.cmake)
add_test(NAME tavi_docs.links COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_doc_links.cmake)
