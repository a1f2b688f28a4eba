# Runs the benchmark program and checks its report line by line.
# Usage: cmake -DPROGRAM=<path> [-DEMULATOR=<runner>] -P check_report.cmake
execute_process(
  COMMAND ${EMULATOR} "${PROGRAM}" ignored arguments
  OUTPUT_VARIABLE report
  RESULT_VARIABLE exit_code)

if(NOT exit_code STREQUAL "0")
  message(FATAL_ERROR "the program exited with ${exit_code}; it wrote:\n${report}")
endif()

# A Windows program run under wine writes CRLF line ends.
string(REPLACE "\r\n" "\n" report "${report}")
string(REGEX REPLACE "\n$" "" report "${report}")
string(REPLACE "\n" ";" lines "${report}")

# Seconds as the stream writes a double by default: up to six significant digits.
set(seconds "[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?")
set(expected
  "^Loop count:  10000000$"
  "^Parsing:  42\\.5$"
  "^xpressive:  ${seconds}$"
  "^spirit-quick\\(static\\):  ${seconds}$"
  "^spirit-quick_new\\(threadsafe\\):  ${seconds}$"
  "^spirit-grammar\\(threadsafe/reusable\\):  ${seconds}$")

list(LENGTH lines line_count)
list(LENGTH expected expected_count)
if(NOT line_count EQUAL expected_count)
  message(FATAL_ERROR "expected ${expected_count} lines, got ${line_count}:\n${report}")
endif()

foreach(index RANGE 0 5)
  list(GET lines ${index} line)
  list(GET expected ${index} pattern)
  if(NOT line MATCHES "${pattern}")
    message(FATAL_ERROR "line ${index} is \"${line}\", expected ${pattern}")
  endif()
endforeach()
message(STATUS "report:\n${report}")
