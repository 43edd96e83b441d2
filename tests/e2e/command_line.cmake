# The real program's command line, without a display: --help prints the usage
# and ends with 0, an unknown parameter prints a line and the usage and ends
# with 2; neither opens a window nor touches the data folder.
# Run: cmake -DPROGRAM=path/to/quentara -P command_line.cmake
foreach(row "--help@0@usage: quentara \\[-E \\| -G\\]@stdout"
            "-h@0@-G          German@stdout"
            "--fullscreen@2@quentara: unknown parameter \"--fullscreen\"@stderr"
            "-X@2@usage: quentara@stderr")
  string(REPLACE "@" ";" fields "${row}")
  list(GET fields 0 arg)
  list(GET fields 1 want_status)
  list(GET fields 2 want_text)
  list(GET fields 3 stream)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${PROGRAM} ${arg}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status STREQUAL want_status)
    message(FATAL_ERROR "quentara ${arg}: exit status ${status}, expected ${want_status}\n${out}${err}")
  endif()
  if(stream STREQUAL "stdout")
    set(text "${out}")
    set(other "${err}")
  else()
    set(text "${err}")
    set(other "${out}")
  endif()
  if(NOT text MATCHES "${want_text}")
    message(FATAL_ERROR "quentara ${arg}: ${stream} lacks '${want_text}':\n${text}")
  endif()
  if(NOT other STREQUAL "")
    message(FATAL_ERROR "quentara ${arg}: unexpected output on the other stream:\n${other}")
  endif()
endforeach()
