#include <iostream>

#include "driver/benchmark_run.hpp"
#include "driver/performance_timer.hpp"

// Arguments are ignored: the loop count and the sample text are constants.
int main() {
  run_benchmark<performance_timer>(std::cout, loop_count);
  return 0;
}
