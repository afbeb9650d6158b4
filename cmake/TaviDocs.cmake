# Tests of the pages themselves, in the native tree only (the text is the
# same for every tree): the players' text in README.md and
# app/README.txt.in is what app/player.md makes, the README.txt made from it
# as the package makes it is what Notepad needs, and every link and picture
# of README.md and docs/ resolves.
if(CMAKE_CROSSCOMPILING)
  return()
endif()
add_test(NAME tavi_docs.player_text COMMAND ${CMAKE_COMMAND} -DCHECK=ON -P ${CMAKE_SOURCE_DIR}/scripts/player_text.cmake)
add_test(NAME tavi_docs.links COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_doc_links.cmake)
add_test(NAME tavi_docs.readme_txt
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/app/README.txt.in -DVERSION=${PROJECT_VERSION}
                 -DFILE=${CMAKE_BINARY_DIR}/docs-check/README.txt -P ${CMAKE_SOURCE_DIR}/cmake/check_windows_readme.cmake)
# The size README.md states for the release zip, against the zip that
# scripts/package.sh made last; skipped before there is one.
add_test(NAME tavi_docs.zip_size
         COMMAND ${CMAKE_COMMAND} -DZIP=${CMAKE_SOURCE_DIR}/dist/Tavi-${PROJECT_VERSION}-win32.zip
                 -DREADME=${CMAKE_SOURCE_DIR}/README.md -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/zip_size.cmake)
set_tests_properties(tavi_docs.zip_size PROPERTIES SKIP_REGULAR_EXPRESSION "no zip: ")
