#include "instruction_budget.hpp"

#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view toolchain_key = "toolchain: ";
constexpr std::string_view processor_key = "processor: ";

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

instruction_budget read_instruction_budget(std::istream& in) {
  instruction_budget budget;
  std::string line;
  for (int line_number = 1; std::getline(in, line); ++line_number) {
    std::string_view const text = line;
    if (text.empty() || text.front() == '#') {
      continue;
    }
    if (starts_with(text, toolchain_key)) {
      budget.toolchain = text.substr(toolchain_key.size());
      continue;
    }
    if (starts_with(text, processor_key)) {
      budget.processor = text.substr(processor_key.size());
      continue;
    }
    std::istringstream fields(line);
    std::string name;
    entry_budget entry;
    std::string rest;
    if (!(fields >> name >> entry.measured >> entry.with_other_routines >> entry.budget) || fields >> rest) {
      throw std::runtime_error("instruction budget, line " + std::to_string(line_number) +
                               ": expected an entry and three counts, got \"" + line + "\"");
    }
    budget.entries[name] = entry;
  }
  return budget;
}

void write_instruction_budget(std::ostream& out, instruction_budget const& budget) {
  out << "# Instructions per call of each measured entry, callees included, as callgrind counts them in\n"
         "# short runs of run_benchmark (the difference between a run of 1000 and one of 2000 calls, so\n"
         "# the first calls' one-off set-up is left out). The check fails a build of this toolchain that\n"
         "# needs more than the budget: the measured figure plus 5 %, or plus the change glibc's string\n"
         "# routines for another processor make, when that is larger. Other toolchains only print.\n"
         "# Rewritten by: cmake --build --preset release --target measure_call_budget\n";
  out << toolchain_key << budget.toolchain << '\n';
  out << processor_key << budget.processor << '\n';
  out << "# entry                  measured  other routines  budget\n";
  for (auto const& [name, entry] : budget.entries) {
    out << std::left << std::setw(24) << name << std::right << std::setw(10) << entry.measured
        << std::setw(16) << entry.with_other_routines << std::setw(8) << entry.budget << '\n';
  }
}
