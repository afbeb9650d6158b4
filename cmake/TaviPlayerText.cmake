# The player's instructions come from one file, app/player.md, and are made
# into two texts: the players' part of README.md (Markdown as written) and
# app/README.txt.in, the package's README.txt (plain text for Notepad). In
# the source a line that starts "md:" goes into README.md only and one that
# starts "txt:" into README.txt only (after the prefix and one space); every
# other line goes into both. For README.txt a "### " heading is underlined,
# a code block is indented, `code` loses its backticks and a link keeps its
# text (and its address when it is a web address).
#
# Written in CMake, not in a script language, so that the test that checks
# both texts runs wherever CTest does. No CMake list holds the text: a list
# would split lines at semicolons and join them at brackets.

set(TAVI_PLAYER_BEGIN "<!-- The players' part: made from app/player.md by `cmake -P scripts/player_text.cmake`; edit that file, not this part. -->")
set(TAVI_PLAYER_END "<!-- End of the players' part. -->")

# Columns a line takes in Notepad: a character of three or four UTF-8 bytes
# (Chinese, in these texts) takes two.
function(tavi_display_width text out)
  string(HEX "${text}" hex)
  string(LENGTH "${hex}" digits)
  set(width 0)
  set(i 0)
  while(i LESS digits)
    string(SUBSTRING "${hex}" ${i} 1 high)
    if(high MATCHES "[0-7]")
      math(EXPR width "${width} + 1")
    elseif(high MATCHES "[cd]")
      math(EXPR width "${width} + 1")
    elseif(high MATCHES "[ef]")
      math(EXPR width "${width} + 2")
    endif()
    math(EXPR i "${i} + 2")
  endwhile()
  set(${out} ${width} PARENT_SCOPE)
endfunction()

# One line of Markdown prose as plain text.
function(tavi_plain_line line out)
  string(REGEX REPLACE "\\[([^]]*)\\]\\((https?://[^)]*)\\)" "\\1 (\\2)" line "${line}")
  string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" line "${line}")
  string(REPLACE "`" "" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# Reads `source` and sets `md_out` and `txt_out` to the two texts, each
# ending in one newline.
function(tavi_player_texts source md_out txt_out)
  file(READ "${source}" text)
  string(REPLACE "\r" "" text "${text}")
  set(md "")
  set(txt "")
  set(in_code FALSE)
  set(number 0)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${text}" ${next} -1 text)
    endif()
    math(EXPR number "${number} + 1")
    if(line MATCHES "^md:( |$)")
      string(REGEX REPLACE "^md: ?" "" line "${line}")
      string(APPEND md "${line}\n")
      continue()
    endif()
    if(line MATCHES "^txt:( |$)")
      string(REGEX REPLACE "^txt: ?" "" line "${line}")
      string(APPEND txt "${line}\n")
      continue()
    endif()
    string(APPEND md "${line}\n")
    if(line MATCHES "^```")
      if(in_code)
        set(in_code FALSE)
      else()
        set(in_code TRUE)
      endif()
      continue()
    endif()
    if(in_code)
      string(APPEND txt "  ${line}\n")
    elseif(line MATCHES "^### (.*)$")
      set(title "${CMAKE_MATCH_1}")
      tavi_display_width("${title}" width)
      string(REPEAT "-" ${width} rule)
      # Two blank lines before a section, as a plain text shows its parts.
      string(APPEND txt "\n${title}\n${rule}\n")
    elseif(line MATCHES "^#" OR line MATCHES "^!\\[")
      message(FATAL_ERROR "${source}:${number}: only \"### \" headings, and pictures only on md: lines")
    else()
      tavi_plain_line("${line}" line)
      string(APPEND txt "${line}\n")
    endif()
  endwhile()
  if(in_code)
    message(FATAL_ERROR "${source}: a code block is not closed")
  endif()
  set(${md_out} "${md}" PARENT_SCOPE)
  set(${txt_out} "${txt}" PARENT_SCOPE)
endfunction()
