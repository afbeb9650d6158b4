# Fails unless FILE is a README.txt as Notepad users need it: UTF-8 with a
# byte-order mark, CR LF line ends throughout (the last line's too), the
# version filled in, no run of blank lines longer than the two before a
# section, and no line wider than the wrapping width.
#   cmake -DFILE=<README.txt> -P cmake/check_windows_readme.cmake
# With -DSOURCE=<app/README.txt.in> -DVERSION=<version> it first makes FILE
# from SOURCE as the package does.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/TaviPlayerText.cmake)

if(NOT FILE)
  message(FATAL_ERROR "usage: cmake -DFILE=<README.txt> [-DSOURCE=<README.txt.in> -DVERSION=<version>] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(SOURCE)
  tavi_write_windows_readme("${SOURCE}" "${FILE}" "${VERSION}")
endif()
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE}: no such file")
endif()

# Read as bytes: file(READ) of text drops every CR.
file(READ "${FILE}" hex HEX)
if(NOT hex MATCHES "^efbbbf")
  string(SUBSTRING "${hex}" 0 6 head)
  message(FATAL_ERROR "${FILE} does not start with a UTF-8 byte-order mark (it starts with bytes ${head})")
endif()
# One byte a word, each after a space, so that a search for a word cannot
# meet half of one byte and half of the next.
string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
if(NOT bytes MATCHES " 0d 0a$")
  message(FATAL_ERROR "${FILE} does not end in CR LF")
endif()
if(bytes MATCHES " 0d 0a 0d 0a 0d 0a 0d 0a")
  message(FATAL_ERROR "${FILE} has three blank lines in a row")
endif()
string(REPLACE " 0d 0a" "" bare "${bytes}")
if(bare MATCHES " 0[ad]")
  message(FATAL_ERROR "${FILE} has a line end that is not CR LF")
endif()

file(READ "${FILE}" text OFFSET 3)
if(text MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${FILE} still holds ${CMAKE_MATCH_0}")
endif()
set(number 0)
while(NOT text STREQUAL "")
  tavi_take_until(text "\n" line)
  math(EXPR number "${number} + 1")
  tavi_word_width("${line}" width)
  if(width GREATER kTaviTextColumns)
    message(FATAL_ERROR "${FILE}:${number}: ${width} columns, more than ${kTaviTextColumns}: ${line}")
  endif()
endwhile()
