# Runs tavi-inspect (through EMULATOR in the Windows tree) on the generated
# boards in BOARDS: its report must equal GOLDEN byte for byte, with or
# without pictures, and each way a file can fail must give its status and
# message with nothing half done.
#
# The golden boards for the plan (tools/inspect/deadend_boards.h):
# - clearable.bmp and mixed.bmp: the clear loop empties them, so no plan line.
# - reordered.bmp: the loop's order stops with 4 tiles left; another order
#   clears all 8 ("plan clears 4 pairs").
# - crossed.bmp: A at (1, 1) and (2, 2), B at (2, 1) and (1, 2), paths only
#   inside the grid. No order clears it ("plan none"), because neither pair
#   can ever go first:
#   * A (1, 1) is in the corner: its only neighbours in the grid are the Bs
#     at (2, 1) and (1, 2), so every path from it starts on a B.
#   * B (2, 1): its neighbours are A (1, 1), A (2, 2), and (3, 1); a path
#     must leave it along row 1 to the right. B (1, 2): its neighbours are
#     A (1, 1), A (2, 2), and (1, 3); a path must leave it down column 1.
#     A path down column 1 that ends coming left along row 1 needs a turn
#     onto some row below, a turn up some column right of 2, and a turn
#     onto row 1: three turns, one more than allowed.
#   The pair at (5, 5) and (9, 5) does not touch either, so 4 tiles stay.
# - noise.txt: once the empty cell is learned, 209 tiles of one class that
#   are never paired (the same image in every cell is no board), so no pair
#   and no plan line.
# - small.bmp (250 x 260): the cells outside the window read black; they are tiles that
#   block and are never paired, so 2 pairs are cleared and no order clears
#   the tiles left ("plan none").
function(run_inspect)
  execute_process(COMMAND ${EMULATOR} ${INSPECT} ${ARGN} WORKING_DIRECTORY ${BOARDS}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
endfunction()

function(fail what)
  message(FATAL_ERROR "${what}: status ${status}, stdout '${out}', stderr '${err}'")
endfunction()

set(files noise.txt clearable.bmp mixed.bmp noise.txt small.bmp reordered.bmp crossed.bmp)
set(not_understood "tavi-inspect: noise.txt is not understood as an image [^\n]*\n")
set(too_small "tavi-inspect: small.bmp is 250 x 260 pixels, less than the 598 x 565 corner the board lies in: it holds 14 of the board's 209 cells whole[^\n]*\n")
file(REMOVE_RECURSE ${BOARDS}/pictures)
file(MAKE_DIRECTORY ${BOARDS}/pictures)
foreach(picture "" "--picture=pictures/board.png")
  # Straight into a file: nothing between the program and the comparison may
  # touch the bytes.
  execute_process(COMMAND ${EMULATOR} ${INSPECT} --ticks --plan ${picture} ${files} WORKING_DIRECTORY ${BOARDS}
                  OUTPUT_FILE ${BOARDS}/report.txt ERROR_VARIABLE err RESULT_VARIABLE status)
  set(out "(in report.txt)")
  if(NOT (status EQUAL 1 AND err MATCHES "^${not_understood}${not_understood}${too_small}$"))
    fail("golden run '${picture}'")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BOARDS}/report.txt ${GOLDEN} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "the report with '${picture}' (${BOARDS}/report.txt) differs from ${GOLDEN}")
  endif()
endforeach()

# One picture per capture, a plan picture only where a plan clears, and no
# temporary file left behind.
file(GLOB pictures RELATIVE ${BOARDS}/pictures ${BOARDS}/pictures/*)
list(SORT pictures)
set(expected board-1.png board-2.png board-3.png board-4.png board-5.png board-6-plan.png board-6.png board-7.png)
if(NOT pictures STREQUAL expected)
  message(FATAL_ERROR "pictures written: ${pictures}, expected: ${expected}")
endif()
foreach(p IN LISTS pictures)
  file(READ ${BOARDS}/pictures/${p} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${p} is not a PNG file")
  endif()
endforeach()

# The same pixels as PNG and as BMP give the same report.
run_inspect(--plan reordered.bmp)
string(REPLACE "reordered.bmp" "reordered.png" from_bmp "${out}")
run_inspect(--plan reordered.png)
if(NOT (status EQUAL 0 AND err STREQUAL "" AND out STREQUAL from_bmp AND out MATCHES "plan clears 4 pairs"))
  fail("PNG")
endif()

run_inspect(--plan-nodes 1 reordered.bmp)
if(NOT (status EQUAL 0 AND out MATCHES "left 4\nplan undecided after 1 nodes\n$"))
  fail("node budget")
endif()

run_inspect(--help)
if(NOT (status EQUAL 0 AND err STREQUAL "" AND out MATCHES "--plan-nodes N" AND out MATCHES "--picture OUT.png"))
  fail("help")
endif()

# Refused files: status 2, nothing on stdout, and no picture.
run_inspect(--picture refused.png clearable.bmp photo.jpg)
if(NOT (status EQUAL 2 AND out STREQUAL "" AND err MATCHES "^tavi-inspect: cannot use photo.jpg: a JPEG is lossy"))
  fail("JPEG")
endif()
run_inspect(--picture refused.png clearable.bmp broken.png)
if(NOT (status EQUAL 2 AND out STREQUAL "" AND err MATCHES "^tavi-inspect: cannot use broken.png: [^\n]+\n$"))
  fail("bad PNG")
endif()
run_inspect(--picture refused.png clearable.bmp missing.bmp)
if(NOT (status EQUAL 2 AND out STREQUAL "" AND err MATCHES "^tavi-inspect: cannot read missing.bmp[^\n]*\n$"))
  fail("unreadable file")
endif()
if(EXISTS ${BOARDS}/refused.png OR EXISTS ${BOARDS}/refused.png.part)
  message(FATAL_ERROR "a refused run wrote a picture")
endif()

run_inspect()
if(NOT (status EQUAL 2 AND out STREQUAL "" AND err MATCHES "usage: tavi-inspect"))
  fail("no file")
endif()

# The program itself, not only the library: no report for input that holds
# no image, and no picture under a name that is no PNG's.
run_inspect(noise.txt)
if(NOT (status EQUAL 1 AND out STREQUAL "" AND err MATCHES "^${not_understood}$"))
  fail("no image")
endif()
# A single picture that holds no board says so and exits 3, with no report
# and no picture; given among others it is printed as the engine sees it.
run_inspect(--picture refused.png black.bmp)
if(NOT (status EQUAL 3 AND out STREQUAL ""
        AND err STREQUAL "tavi-inspect: black.bmp holds no board: every cell shows the same picture\n"
        AND NOT EXISTS ${BOARDS}/refused.png))
  fail("no board")
endif()
run_inspect(black.bmp black.bmp)
if(NOT (status EQUAL 0 AND err STREQUAL "" AND out MATCHES "^capture 1 black.bmp\n.*left 209\ncapture 2 black.bmp\n"))
  fail("no board among others")
endif()
run_inspect(--picture refused.jpg clearable.bmp)
if(NOT (status EQUAL 2 AND out STREQUAL "" AND err MATCHES "^tavi-inspect: --picture refused.jpg: the pictures are PNG files"
        AND NOT EXISTS ${BOARDS}/refused.jpg))
  fail("picture not named .png")
endif()
