#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>

// What the calls to one function cost, summed over all its call sites in a callgrind profile:
// how many calls, and the instructions executed inside them, callees included.
struct call_totals {
  std::int64_t calls = 0;
  std::int64_t instructions = 0;
};

// Reads a callgrind output file (any name compression, one or more parts) and returns, for each
// function called in it, the totals of the calls to it. Instructions are the "Ir" event; only
// calls made while callgrind collected appear. Throws std::runtime_error on a file without "Ir"
// or with a call line that is not followed by its cost.
std::map<std::string, call_totals> read_call_totals(std::istream& profile);
