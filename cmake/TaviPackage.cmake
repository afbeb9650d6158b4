# What a Windows user gets: tavi.exe, tavi-inspect.exe, the licence and the
# read-me, and in try/ the board simulator with a board and its launcher, so
# that Tavi can be seen clearing a board before the first real game; all in
# one folder. `cmake --install <tree> --strip --prefix <folder>`
# stages it; scripts/package.sh zips the 32-bit Release tree's folder.
if(NOT WIN32 OR NOT TARGET tavi)
  return()
endif()

# Text files for Notepad users: CRLF line ends and a .txt name; the read-me
# with a byte-order mark too, for its Chinese.
include(${CMAKE_SOURCE_DIR}/cmake/TaviPlayerText.cmake)
tavi_write_windows_readme(${CMAKE_SOURCE_DIR}/app/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt ${PROJECT_VERSION})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/README.txt.in)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS tavi RUNTIME DESTINATION .)
# Without the stb headers there is no tavi-inspect; scripts/package.sh then
# refuses to make a package.
if(TARGET tavi-inspect)
  install(TARGETS tavi-inspect RUNTIME DESTINATION .)
endif()
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt DESTINATION .)
# The very read-me the package takes, as Notepad needs it.
add_test(NAME tavi_package.readme_txt COMMAND ${CMAKE_COMMAND} -DFILE=${CMAKE_BINARY_DIR}/package/README.txt -P
                                              ${CMAKE_SOURCE_DIR}/cmake/check_windows_readme.cmake)

# The simulator is built wherever tavi.exe is; its board file and launcher
# get CR LF too, for Notepad and for cmd.exe.
foreach(file board.txt board.cmd)
  configure_file(${CMAKE_SOURCE_DIR}/app/try/${file} ${CMAKE_BINARY_DIR}/package/try/${file} @ONLY NEWLINE_STYLE CRLF)
endforeach()
install(TARGETS boardsim RUNTIME DESTINATION try)
install(FILES ${CMAKE_BINARY_DIR}/package/try/board.txt ${CMAKE_BINARY_DIR}/package/try/board.cmd DESTINATION try)
