#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>

// The instruction budget of the measured entries, kept in the repository: the toolchain it was
// measured with, and for each entry the instructions per call measured, the most that glibc's
// routines for another processor made of it, and the budget a build of that toolchain must keep.
struct entry_budget {
  long long measured = 0;
  long long with_other_routines = 0;
  long long budget = 0;
};

struct instruction_budget {
  std::string toolchain;
  std::string processor;
  std::map<std::string, entry_budget> entries;
};

// Throws std::runtime_error when a line is neither a comment, nor a known key, nor an entry.
instruction_budget read_instruction_budget(std::istream& in);
void write_instruction_budget(std::ostream& out, instruction_budget const& budget);
