# Runs tavi-inspect (through EMULATOR in the Windows tree) on the generated
# boards in BOARDS: its report must equal GOLDEN byte for byte, and the usage
# and unreadable-file errors must give status 2 with nothing on stdout.
function(run_inspect)
  execute_process(COMMAND ${EMULATOR} ${INSPECT} ${ARGN} WORKING_DIRECTORY ${BOARDS}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(status "${status}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${EMULATOR} ${INSPECT} --ticks noise.txt clearable.bmp mixed.bmp noise.txt small.bmp
                WORKING_DIRECTORY ${BOARDS} OUTPUT_FILE ${BOARDS}/report.txt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavi-inspect exited with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BOARDS}/report.txt ${GOLDEN} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${BOARDS}/report.txt differs from ${GOLDEN}")
endif()

run_inspect(clearable.bmp missing.bmp)
if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^tavi-inspect: cannot read missing.bmp[^\n]*\n$")
  message(FATAL_ERROR "unreadable file: status ${status}, stdout '${out}', stderr '${err}'")
endif()

run_inspect()
if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "usage: tavi-inspect")
  message(FATAL_ERROR "no file: status ${status}, stdout '${out}', stderr '${err}'")
endif()
