# The release zip's size as README.md states it, in the words "(N bytes for
# VERSION" of the release package's section.
#   cmake -DZIP=<zip> -DREADME=<README.md> -DVERSION=<version> -DWRITE=ON -P cmake/zip_size.cmake
# writes the size of ZIP there (scripts/package.sh, each time it makes the
# zip); without WRITE it fails while README.md states another size or
# version than ZIP's, and says "no zip" when ZIP is not there (the test
# tavi_docs.zip_size, which is then skipped).
cmake_minimum_required(VERSION 3.25)

if(NOT ZIP OR NOT README OR NOT VERSION)
  message(FATAL_ERROR "usage: cmake -DZIP=<zip> -DREADME=<README.md> -DVERSION=<version> [-DWRITE=ON] -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
if(NOT EXISTS "${ZIP}")
  message("no zip: ${ZIP} is not there (made by scripts/package.sh)")
  return()
endif()

file(SIZE "${ZIP}" bytes)
# 1082058 as 1,082,058.
set(digits "${bytes}")
set(size "")
while(digits MATCHES "^(.*[0-9])([0-9][0-9][0-9])$")
  set(size ",${CMAKE_MATCH_2}${size}")
  set(digits "${CMAKE_MATCH_1}")
endwhile()
set(size "${digits}${size}")
set(stated "(${size} bytes for ${VERSION}")

file(READ "${README}" readme)
set(pattern "\\(([0-9,]+) bytes for ([0-9]+\\.[0-9]+\\.[0-9]+)")
string(REGEX MATCHALL "${pattern}" found "${readme}")
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${README} should state the zip's size once, as \"${stated}\"; it has ${count} such statements")
endif()
if(found STREQUAL stated)
  return()
endif()
if(WRITE)
  string(REGEX REPLACE "${pattern}" "${stated}" readme "${readme}")
  file(WRITE "${README}" "${readme}")
  message("${README} now states the zip's size: ${stated}")
else()
  message(FATAL_ERROR "${README} states \"${found}\", but ${ZIP} is ${size} bytes: run scripts/package.sh, which writes it")
endif()
