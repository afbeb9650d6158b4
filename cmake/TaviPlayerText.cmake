# The player's instructions come from one file, app/player.md, and are made
# into two texts: the players' part of README.md (Markdown as written) and
# app/README.txt.in, the package's README.txt (plain text for Notepad). In
# the source a line that starts "md:" goes into README.md only and one that
# starts "txt:" into README.txt only (after the prefix and one space), as it
# stands; every other line goes into both. For README.txt each paragraph
# and list item is wrapped afresh at kTaviTextColumns, so that no line
# breaks where the source's did, and blank lines left where md: lines were
# dropped close up; a "### " heading is underlined, a code block is
# indented, `code` loses its backticks and a link keeps its text (and its
# address when it is a web address).
#
# Written in CMake, not in a script language, so that the test that checks
# both texts runs wherever CTest does. No CMake list holds the text: a list
# would split lines at semicolons and join them at brackets.

set(TAVI_PLAYER_BEGIN "<!-- The players' part: made from app/player.md by `cmake -P scripts/player_text.cmake`; edit that file, not this part. -->")
set(TAVI_PLAYER_END "<!-- End of the players' part. -->")
# The widest line of README.txt, in Notepad's columns: a window of older
# Notepad, which wraps nothing, shows it whole.
set(kTaviTextColumns 76)

# Moves the front of the text in the variable `rest_var`, up to the first
# `separator` (or all of it when there is none), into `piece_var`; the
# separator is dropped.
function(tavi_take_until rest_var separator piece_var)
  set(rest "${${rest_var}}")
  string(FIND "${rest}" "${separator}" at)
  if(at EQUAL -1)
    set(${piece_var} "${rest}" PARENT_SCOPE)
    set(${rest_var} "" PARENT_SCOPE)
  else()
    string(SUBSTRING "${rest}" 0 ${at} piece)
    string(LENGTH "${separator}" length)
    math(EXPR next "${at} + ${length}")
    string(SUBSTRING "${rest}" ${next} -1 rest)
    set(${piece_var} "${piece}" PARENT_SCOPE)
    set(${rest_var} "${rest}" PARENT_SCOPE)
  endif()
endfunction()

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

# Columns `word` takes in Notepad.
function(tavi_word_width word out)
  if(word MATCHES "^[ -~]*$")
    string(LENGTH "${word}" width)
  else()
    tavi_display_width("${word}" width)
  endif()
  set(${out} ${width} PARENT_SCOPE)
endfunction()

# `text`, one line of Markdown prose, as plain text wrapped at
# kTaviTextColumns: the first line after `first`, the others after `rest`
# (a list item's hanging indent). Words are split at single spaces; a run of
# spaces (the window's title has two) stays with the word after it.
function(tavi_wrap_paragraph text first rest out)
  tavi_plain_line("${text}" text)
  string(LENGTH "${first}" column)
  string(LENGTH "${rest}" indent)
  set(wrapped "")
  set(line "${first}")
  set(line_empty TRUE)
  set(spaces "")
  while(NOT text STREQUAL "")
    tavi_take_until(text " " word)
    if(word STREQUAL "")
      string(APPEND spaces " ")
      continue()
    endif()
    set(word "${spaces}${word}")
    set(spaces "")
    tavi_word_width("${word}" width)
    math(EXPR end "${column} + 1 + ${width}")
    if(line_empty)
      string(APPEND line "${word}")
      math(EXPR column "${column} + ${width}")
      set(line_empty FALSE)
    elseif(end GREATER kTaviTextColumns)
      string(APPEND wrapped "${line}\n")
      set(line "${rest}${word}")
      math(EXPR column "${indent} + ${width}")
    else()
      string(APPEND line " ${word}")
      set(column ${end})
    endif()
  endwhile()
  string(APPEND wrapped "${line}\n")
  set(${out} "${wrapped}" PARENT_SCOPE)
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
  # The paragraph or list item being gathered for README.txt, on one line,
  # with its first line's marker and the indent of its other lines.
  set(paragraph "")
  set(first "")
  set(rest "")
  # Whether a blank line comes before the next block of README.txt.
  set(gap FALSE)
  # Appends the gathered paragraph, wrapped, to txt.
  macro(flush_paragraph)
    if(NOT paragraph STREQUAL "")
      tavi_wrap_paragraph("${paragraph}" "${first}" "${rest}" wrapped)
      string(APPEND txt "${wrapped}")
      set(paragraph "")
    endif()
  endmacro()
  # Starts a block of README.txt: after a blank line when the source had one.
  macro(open_block)
    if(gap AND NOT txt STREQUAL "")
      string(APPEND txt "\n")
    endif()
    set(gap FALSE)
  endmacro()
  while(NOT text STREQUAL "")
    tavi_take_until(text "\n" line)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^md:( |$)")
      string(REGEX REPLACE "^md: ?" "" line "${line}")
      string(APPEND md "${line}\n")
      continue()
    endif()
    if(line MATCHES "^txt:( |$)")
      string(REGEX REPLACE "^txt: ?" "" line "${line}")
      flush_paragraph()
      if(line STREQUAL "")
        set(gap TRUE)
      else()
        open_block()
        string(APPEND txt "${line}\n")
      endif()
      continue()
    endif()
    string(APPEND md "${line}\n")
    if(line MATCHES "^```")
      flush_paragraph()
      if(in_code)
        set(in_code FALSE)
      else()
        open_block()
        set(in_code TRUE)
      endif()
      continue()
    endif()
    if(in_code)
      string(APPEND txt "  ${line}\n")
    elseif(line MATCHES "^### (.*)$")
      flush_paragraph()
      set(title "${CMAKE_MATCH_1}")
      tavi_display_width("${title}" width)
      string(REPEAT "-" ${width} rule)
      # Two blank lines before a section, as a plain text shows its parts.
      string(APPEND txt "\n\n${title}\n${rule}\n")
      set(gap FALSE)
    elseif(line MATCHES "^#" OR line MATCHES "^!\\[")
      message(FATAL_ERROR "${source}:${number}: only \"### \" headings, and pictures only on md: lines")
    elseif(line MATCHES "^ *$")
      flush_paragraph()
      set(gap TRUE)
    elseif(line MATCHES "^(- |[0-9]+\\. )(.*)$")
      flush_paragraph()
      open_block()
      set(first "${CMAKE_MATCH_1}")
      set(paragraph "${CMAKE_MATCH_2}")
      string(REGEX REPLACE "." " " rest "${first}")
    else()
      string(STRIP "${line}" line)
      if(paragraph STREQUAL "")
        open_block()
        set(first "")
        set(rest "")
        set(paragraph "${line}")
      else()
        string(APPEND paragraph " ${line}")
      endif()
    endif()
  endwhile()
  if(in_code)
    message(FATAL_ERROR "${source}: a code block is not closed")
  endif()
  flush_paragraph()
  set(${md_out} "${md}" PARENT_SCOPE)
  set(${txt_out} "${txt}" PARENT_SCOPE)
endfunction()

# Writes `out`, the package's README.txt, from `in` (app/README.txt.in) with
# `version` filled in: UTF-8 with a byte-order mark, since Notepad before
# Windows 10 reads a text without one in the system's code page and garbles
# its Chinese, and CR LF line ends, since that Notepad shows a text of LF
# alone as one line. Written only when it changes.
function(tavi_write_windows_readme in out version)
  file(READ "${in}" text)
  set(PROJECT_VERSION "${version}")
  string(CONFIGURE "${text}" text @ONLY)
  string(ASCII 239 187 191 bom)
  file(CONFIGURE OUTPUT "${out}" CONTENT "${bom}${text}" NEWLINE_STYLE CRLF)
endfunction()
