# The companion program's refusals of bad options: each case's arguments must end the program
# with status 1 and the message on standard error, before anything is read or timed.
#   cmake -DPROGRAM=price_companion_benchmark -P option_errors_test.cmake
# A case is "ARGUMENTS|MESSAGE", the arguments split at spaces; the message is found as it stands
# (no semicolon: it would split the list).
set(cases
  "--latency=1|--latency takes no value"
  "--latency --latency_foo=2|unknown option --latency_foo=2"
  "--latency_out=latency.json|--latency_out goes with --latency"
  "--latency_parses=5|--latency_parses goes with --latency"
  "--latency --threads|does not go with --threads"
  "--latency --pin_threads|it does not go with --pin_threads"
  "--latency --benchmark_filter=hand|takes none of Google Benchmark's options"
  "--latency --benchmark_out=run.json|takes none of Google Benchmark's options"
  "--latency --latency_out|--latency_out needs a file: --latency_out=FILE"
  "--latency --latency_out=|--latency_out needs a file: --latency_out=FILE"
  "--latency --latency_out=no/such/folder/latency.json|cannot write the latency to \"no/such/folder/latency.json\""
  "--latency --latency_parses|--latency_parses needs a number: --latency_parses=N"
  "--latency --latency_parses=|--latency_parses needs a number: --latency_parses=N"
  "--latency --latency_parses=0|--latency_parses needs a whole number above 0, not \"0\""
  "--latency --latency_parses=abc|--latency_parses needs a whole number above 0, not \"abc\""
  "--latency --latency_parses=-3|--latency_parses needs a whole number above 0, not \"-3\""
  "--latency --latency_parses=12x|--latency_parses needs a whole number above 0, not \"12x\""
  "--latency --latency_parses=100000001|--latency_parses takes at most 100000000, not 100000001"
  "--latency --latency_parses=99999999999999999999999|--latency_parses needs a whole number above 0"
  "--tally_out=tally.json|--tally_out goes with --prices"
  "--prices=prices.txt --tally_out=no/such/folder/tally.json|--tally_out: the folder \"no/such/folder\" of \"no/such/folder/tally.json\" does not exist"
  "--prices=prices.txt --sample=0|--sample needs a count of lines above 0: --sample=N, not --sample=0"
  "--prices=prices.txt --sample=abc|--sample needs a count of lines above 0: --sample=N, not --sample=abc"
  "--prices=prices.txt --sample=-3|--sample needs a count of lines above 0: --sample=N, not --sample=-3"
  "--prices=prices.txt --sample=|--sample needs a count of lines above 0: --sample=N"
  "--prices=prices.txt --sample|--sample needs a count of lines above 0: --sample=N"
  "--sample=10|--sample goes with --prices"
  "--prices=no/such/prices.txt --sample=10|cannot read the prices file \"no/such/prices.txt\""
  "--pin_threads|--pin_threads goes with --threads")

if(NOT PROGRAM)
  message(FATAL_ERROR "PROGRAM not given")
endif()
set(failures 0)
foreach(case IN LISTS cases)
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} arguments)
  math(EXPR after "${bar} + 1")
  string(SUBSTRING "${case}" ${after} -1 message)
  separate_arguments(arguments UNIX_COMMAND "${arguments}")
  execute_process(COMMAND "${PROGRAM}" ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" pattern "${message}")
  if(NOT status EQUAL 1 OR NOT err MATCHES "^price_companion_benchmark: " OR NOT err MATCHES "${pattern}")
    message(SEND_ERROR "${arguments}: status ${status}, expected 1 and \"${message}\"; standard error:\n${err}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH cases count)
if(failures)
  message(FATAL_ERROR "${failures} of ${count} cases were not refused as expected")
endif()
message(STATUS "${count} bad invocations refused, each with its message")
