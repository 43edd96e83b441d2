# Runs the replay twice, each in a fresh copy of the data set, and compares
# the two traces with each other and with the stored trace.
#
#   cmake -DREPLAY=bin/replay_game -DDATAS=bin/DATAS -DSCRIPT=script.txt
#         -DEXPECTED=trace.txt -DWORK=dir [-DUPDATE=1] -P run_replay.cmake
#
# With UPDATE=1 the first run's trace is written over the stored trace.
foreach(var REPLAY DATAS SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_replay.cmake: ${var} is not set")
  endif()
endforeach()

function(replay_once name out_var)
  set(folder "${WORK}/${name}")
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}")
  # Without what earlier runs of the game left in the data set (the settings
  # and the machines' saves): every replay starts as a fresh installation.
  file(COPY "${DATAS}" DESTINATION "${folder}"
       REGEX "/DATAS/[Ff][Ii][Rr][Ss][Tt][Ii][Nn][Tt]\\.[Cc][Ff][Gg]$" EXCLUDE
       REGEX "/DATAS/[Mm][Aa][Cc][Hh][Ii][Nn][Ee][Ss]/[^/]*\\.([Cc][Ff][Gg]|[Ss][Hh][Ii]|[Hh][Ii])$" EXCLUDE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "SLOT_TRACE=${folder}/trace.txt" "${REPLAY}" "${folder}" "${SCRIPT}" 20
    RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET TIMEOUT 600)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "replay ${name} ended with ${status}:\n${errors}")
  endif()
  file(READ "${folder}/trace.txt" trace)
  set(${out_var} "${trace}" PARENT_SCOPE)
endfunction()

replay_once(first first)
if(UPDATE)
  file(WRITE "${EXPECTED}" "${first}")
  message(STATUS "stored trace written: ${EXPECTED}")
  return()
endif()
replay_once(second second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two replays of one script wrote different traces: "
                      "${WORK}/first/trace.txt and ${WORK}/second/trace.txt")
endif()
file(READ "${EXPECTED}" expected)
if(NOT first STREQUAL expected)
  message(FATAL_ERROR "the replay's trace differs from the stored one: compare ${WORK}/first/trace.txt "
                      "with ${EXPECTED} (refresh it with the replay_refresh target when the game changed on purpose)")
endif()
file(REMOVE_RECURSE "${WORK}")
