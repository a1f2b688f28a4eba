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

// The sample "42.5", a whole number, a whole number with a fraction, a negative decimal, a long
// decimal, and a shuffled mix of all of them that the branch predictor cannot learn. The mix is
// the same on every run and every platform: it comes from a fixed seed of std::mt19937, whose
// output the standard fixes, and uses no standard distribution, whose output it does not.
std::vector<benchmark_input> make_benchmark_inputs();

// How many texts the mix holds. A row's timing loop takes them in turn and, after the last,
// starts again at the first (each_iteration in techniques.cpp).
constexpr std::size_t mix_size = 4096;

// The iterations of a repetition of a row on the tape or a file: whole passes over its `texts`
// texts, at least whole_pass_minimum parses, so that every row parses every text as often as
// the others. Left to the library's own count, a slow row would stop after the first texts and
// be timed on them alone: on an ordered file (a day of prices by time or instrument) a different
// input from a fast row's.
constexpr std::size_t whole_pass_minimum = std::size_t{1} << 18;
std::size_t whole_pass_iterations(std::size_t texts);
