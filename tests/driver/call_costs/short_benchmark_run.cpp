#include <cstdlib>
#include <iostream>

#include "driver/benchmark_run.hpp"
#include "driver/performance_timer.hpp"

// The program's own run, the template main instantiates, with a loop count given as the only
// argument, so that callgrind can count a short run of it.
int main(int argc, char** argv) {
  char* end = nullptr;
  unsigned long const count = argc == 2 ? std::strtoul(argv[1], &end, 10) : 0;
  if (count == 0 || *end != '\0' || count > loop_count) {
    std::cerr << "usage: short_benchmark_run <loop count from 1 to " << loop_count << ">\n";
    return 2;
  }
  run_benchmark<performance_timer>(std::cout, static_cast<unsigned>(count));
  return 0;
}
