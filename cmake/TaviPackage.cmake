# What a Windows user gets: tavi.exe, tavi-inspect.exe, the licence and the
# read-me, and in try/ the board simulator with a board and its launcher, so
# that Tavi can be seen clearing a board before the first real game; all in
# one folder. `cmake --install <tree> --strip --prefix <folder>`
# stages it; scripts/package.sh zips the 32-bit Release tree's folder.
if(NOT WIN32 OR NOT TARGET tavi)
  return()
endif()

# Text files for Notepad users: CRLF line ends and a .txt name.
configure_file(${CMAKE_SOURCE_DIR}/app/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

install(TARGETS tavi RUNTIME DESTINATION .)
# Without the stb headers there is no tavi-inspect; scripts/package.sh then
# refuses to make a package.
if(TARGET tavi-inspect)
  install(TARGETS tavi-inspect RUNTIME DESTINATION .)
endif()
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt DESTINATION .)

# The simulator is built wherever tavi.exe is; its board file and launcher
# get CR LF too, for Notepad and for cmd.exe.
foreach(file board.txt board.cmd)
  configure_file(${CMAKE_SOURCE_DIR}/app/try/${file} ${CMAKE_BINARY_DIR}/package/try/${file} @ONLY NEWLINE_STYLE CRLF)
endforeach()
install(TARGETS boardsim RUNTIME DESTINATION try)
install(FILES ${CMAKE_BINARY_DIR}/package/try/board.txt ${CMAKE_BINARY_DIR}/package/try/board.cmd DESTINATION try)
