#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One input of the companion benchmark: a name for the row and the texts that each iteration
// parses in turn (one text for the single inputs).
struct benchmark_input {
  std::string name;
  std::vector<std::string> texts;
};

// The single inputs that workloads/inputs.json lists, one text each, and then a shuffled mix of
// every notation that the branch predictor cannot learn. The mix is the same on every run and
// every platform: it comes from a fixed seed of std::mt19937, whose output the standard fixes, and
// uses no standard distribution, whose output it does not.
std::vector<benchmark_input> make_benchmark_inputs();

// How many texts the mix holds. A row's timing loop takes them in turn, in whole passes
// (time_passes in techniques.cpp).
constexpr std::size_t mix_size = 4096;
