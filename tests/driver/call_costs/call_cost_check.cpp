// Runs short_benchmark_run under callgrind, with 1000 and with 2000 turns of each loop, and checks
// what each measured entry's calls did: called exactly once a turn, the heap allocations per call
// the entry is known for, and no more instructions per call than the budget kept in the
// repository allows.
//
// Usage: call_cost_check --valgrind <path> --program <short_benchmark_run> --budget <file>
//                        --allocation-functions <file> --toolchain <text> --work-dir <dir>
//                        [--measure | --figures <file>]
//   (default)  checks; the budget applies only when --toolchain matches the budget file's
//   --measure  measures the budget anew and rewrites the budget file
//   --figures  writes the figures as tab-separated values and checks calls and allocations only
// Exit code: 0 when every check holds, 1 when one fails, 2 when the run itself fails.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "allocation_functions.hpp"
#include "callgrind_profile.hpp"
#include "instruction_budget.hpp"

extern char** environ;

namespace {

struct measured_entry {
  std::string_view name;
  int allocations_per_call;
};

// In the report's order. The regex entry's one allocation comes from boost::lexical_cast<double>:
// the stream's num_get reserves a string for the characters of the number before converting them.
constexpr std::array<measured_entry, 4> measured_entries{{
    {"parse_xpressive", 1},
    {"parse_spirit_quick", 0},
    {"parse_spirit_quick_new", 0},
    {"parse_spirit_grammar", 0},
}};

// Two runs, so that one call's cost is their difference divided by the difference of the counts:
// the first calls' one-off work (the dynamic linker binding symbols, the locale's and the match
// results' first use) cancels out.
constexpr unsigned short_count = 1000;
constexpr unsigned long_count = 2000;

// glibc picks its string and memory routines by the processor it sees, and under valgrind that is
// the fixed model valgrind answers CPUID with for the host's level of features, not the host.
// Masking features makes glibc pick what it would where valgrind emulates an older model.
struct glibc_routines {
  std::string_view processor;
  std::string_view tunables;
};
constexpr std::array<glibc_routines, 4> other_processors{{
    {"AVX, no AVX2", "glibc.cpu.hwcaps=-AVX2"},
    {"SSE4.2, no AVX", "glibc.cpu.hwcaps=-AVX2,-AVX"},
    {"SSSE3, no SSE4", "glibc.cpu.hwcaps=-AVX2,-AVX,-SSE4_2,-SSE4_1"},
    {"SSE2 only", "glibc.cpu.hwcaps=-AVX2,-AVX,-SSE4_2,-SSE4_1,-SSSE3"},
}};

struct options {
  std::string valgrind;
  std::string program;
  std::string budget_file;
  std::vector<std::string> allocation_functions;  // every way a program gets heap memory ends in one
  std::string toolchain;
  std::filesystem::path work_dir;
  bool measure = false;
  std::string figures_file;
};

options parse_options(int argc, char** argv) {
  options parsed;
  std::string allocation_functions_file;
  std::map<std::string_view, std::string*> const values{
      {"--valgrind", &parsed.valgrind},   {"--allocation-functions", &allocation_functions_file},
      {"--program", &parsed.program},     {"--budget", &parsed.budget_file},
      {"--toolchain", &parsed.toolchain}, {"--figures", &parsed.figures_file}};
  std::string work_dir;
  for (int index = 1; index < argc; ++index) {
    std::string_view const option = argv[index];
    if (option == "--measure") {
      parsed.measure = true;
    } else if (option == "--work-dir" && index + 1 < argc) {
      work_dir = argv[++index];
    } else if (auto const value = values.find(option); value != values.end() && index + 1 < argc) {
      *value->second = argv[++index];
    } else {
      throw std::runtime_error("unknown option or missing value: " + std::string(option));
    }
  }
  if (parsed.valgrind.empty() || parsed.program.empty() || parsed.budget_file.empty() ||
      allocation_functions_file.empty() || work_dir.empty()) {
    throw std::runtime_error(
        "--valgrind, --program, --budget, --allocation-functions and --work-dir are required");
  }
  std::ifstream list(allocation_functions_file);
  if (!list) {
    throw std::runtime_error("cannot read " + allocation_functions_file);
  }
  parsed.allocation_functions = read_allocation_functions(list);
  parsed.work_dir = work_dir;
  return parsed;
}

// Runs a program with its standard output in a file and GLIBC_TUNABLES set to `tunables` (unset
// when empty, whatever the caller's environment holds); returns its exit code.
int run_program(std::vector<std::string> const& arguments, std::filesystem::path const& output,
                std::string_view tunables) {
  std::vector<char*> argv;
  for (std::string const& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::string_view(*variable).substr(0, 15) != "GLIBC_TUNABLES=") {
      environment.emplace_back(*variable);
    }
  }
  if (!tunables.empty()) {
    environment.push_back("GLIBC_TUNABLES=" + std::string(tunables));
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) {
    envp.push_back(variable.data());
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t child = 0;
  int const error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot start " + arguments[0]);
  }
  int status = 0;
  while (waitpid(child, &status, 0) == -1) {
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waiting for " + arguments[0]);
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// What one entry's calls did in one run.
struct run_totals {
  std::int64_t calls = 0;
  std::int64_t instructions = 0;
  std::int64_t allocations = 0;
};

// Callgrind names each allocation function after its callers, up to the root of the call tree:
// "malloc'operator new(unsigned long)'...'parse_xpressive(...)'...'main'...". An allocation
// belongs to an entry when the entry is among its callers, and counts once: an allocation
// function called from inside another is part of that one's allocation. (Counting the calls to malloc in a
// profile collected only inside the entry would not do: callgrind goes on counting calls along a
// caller-callee pair it has seen while collection is off.)
constexpr int caller_depth = 100;

std::vector<std::string_view> split_context(std::string_view name) {
  std::vector<std::string_view> functions;
  for (std::size_t start = 0;;) {
    std::size_t const end = name.find('\'', start);
    functions.push_back(name.substr(start, end - start));
    if (end == std::string_view::npos) {
      return functions;
    }
    start = end + 1;
  }
}

bool names_entry(std::string_view function, measured_entry const& entry) {
  return function.size() > entry.name.size() && function.substr(0, entry.name.size()) == entry.name &&
         function[entry.name.size()] == '(';
}

struct callgrind_run {
  options const& settings;
  std::string_view tag;  // names the files of one set of runs
  std::string_view tunables;

  std::map<std::string_view, run_totals> operator()(unsigned count) const {
    std::string const stem = std::string(tag) + "-" + std::to_string(count);
    std::filesystem::path const profile = settings.work_dir / (stem + ".callgrind");
    std::filesystem::path const log = settings.work_dir / (stem + ".log");
    std::vector<std::string> arguments{settings.valgrind, "--tool=callgrind", "-v",
                                       "--log-file=" + log.string(),
                                       "--callgrind-out-file=" + profile.string()};
    for (std::string const& function : settings.allocation_functions) {
      arguments.push_back("--separate-callers" + std::to_string(caller_depth) + "=" + function);
    }
    arguments.push_back(settings.program);
    arguments.push_back(std::to_string(count));
    int const exit_code = run_program(arguments, settings.work_dir / (stem + ".report"), tunables);
    if (exit_code != 0) {
      throw std::runtime_error("valgrind exited with " + std::to_string(exit_code) + "; see " + log.string());
    }
    std::ifstream in(profile);
    if (!in) {
      throw std::runtime_error("callgrind wrote no profile to " + profile.string());
    }

    std::map<std::string_view, run_totals> by_entry;
    for (auto const& [function, called] : read_call_totals(in)) {
      std::vector<std::string_view> const context = split_context(function);
      bool const allocates = is_one_allocation(context, settings.allocation_functions);
      if (allocates && context.size() > caller_depth) {
        throw std::runtime_error("an allocation deeper than " + std::to_string(caller_depth) +
                                 " callers: " + function.substr(0, 200) + "...");
      }
      for (measured_entry const& entry : measured_entries) {
        run_totals& totals = by_entry[entry.name];
        if (context.size() == 1 && names_entry(function, entry)) {
          totals.calls += called.calls;
          totals.instructions += called.instructions;
        } else if (allocates && std::any_of(context.begin() + 1, context.end(), [&](std::string_view caller) {
                     return names_entry(caller, entry);
                   })) {
          totals.allocations += called.calls;
        }
      }
    }
    return by_entry;
  }
};

// One call's figures are what the long run did more than the short one, divided by the calls it
// made more.
struct entry_figures {
  run_totals short_run;
  run_totals long_run;
  int expected_allocations_per_call = 0;

  std::int64_t added_calls() const { return long_run.calls - short_run.calls; }
  bool calls_hold() const { return short_run.calls == short_count && long_run.calls == long_count; }
  bool allocations_hold() const {
    return long_run.allocations - short_run.allocations == expected_allocations_per_call * added_calls();
  }
  double per_call(std::int64_t short_figure, std::int64_t long_figure) const {
    return added_calls() > 0 ? static_cast<double>(long_figure - short_figure) / added_calls() : 0.0;
  }
  double instructions_per_call() const { return per_call(short_run.instructions, long_run.instructions); }
  double allocations_per_call() const { return per_call(short_run.allocations, long_run.allocations); }
  // What the first calls did besides: the one-off set-up the per-call figures leave out.
  double first_calls_extra_instructions() const {
    return static_cast<double>(short_run.instructions) - instructions_per_call() * short_run.calls;
  }
  std::int64_t first_calls_extra_allocations() const {
    return short_run.allocations - expected_allocations_per_call * short_run.calls;
  }
};

std::map<std::string_view, entry_figures> measure_all(callgrind_run const& run) {
  auto const short_run = run(short_count);
  auto const long_run = run(long_count);
  std::map<std::string_view, entry_figures> all;
  for (measured_entry const& entry : measured_entries) {
    all[entry.name] = {short_run.at(entry.name), long_run.at(entry.name), entry.allocations_per_call};
  }
  return all;
}

// valgrind -v names the processor features it emulates on the "Arch and hwcaps" line.
std::string emulated_processor(options const& settings) {
  std::ifstream log(settings.work_dir / ("default-" + std::to_string(short_count) + ".log"));
  for (std::string line; std::getline(log, line);) {
    std::size_t const found = line.find("Arch and hwcaps: ");
    if (found != std::string::npos) {
      return line.substr(found + 17);
    }
  }
  return "unknown";
}

std::string whole(double value) { return std::to_string(std::llround(value)); }

std::string calls_text(entry_figures const& figures) {
  return std::to_string(figures.short_run.calls) + " and " + std::to_string(figures.long_run.calls);
}

void print_figures(std::map<std::string_view, entry_figures> const& all, instruction_budget const* budget) {
  std::printf("%-24s %16s %18s %8s %18s %28s\n", "entry", "calls", "instructions/call", "budget",
              "allocations/call", "first calls' extra instr/alloc");
  for (measured_entry const& entry : measured_entries) {
    entry_figures const& figures = all.at(entry.name);
    std::string limit = "-";
    if (budget != nullptr) {
      auto const found = budget->entries.find(std::string(entry.name));
      limit = found == budget->entries.end() ? "none" : std::to_string(found->second.budget);
    }
    char allocations[32];
    std::snprintf(allocations, sizeof allocations, "%g", figures.allocations_per_call());
    std::printf("%-24s %16s %18s %8s %18s %20s/%lld\n", std::string(entry.name).c_str(),
                calls_text(figures).c_str(), whole(figures.instructions_per_call()).c_str(), limit.c_str(),
                allocations, whole(figures.first_calls_extra_instructions()).c_str(),
                static_cast<long long>(figures.first_calls_extra_allocations()));
  }
}

// Prints one line for each check that fails; returns how many failed.
int report_failures(std::map<std::string_view, entry_figures> const& all, instruction_budget const* budget) {
  int failures = 0;
  for (measured_entry const& entry : measured_entries) {
    entry_figures const& figures = all.at(entry.name);
    std::string limit = "not applied";
    bool over_budget = false;
    if (budget != nullptr) {
      auto const found = budget->entries.find(std::string(entry.name));
      if (found == budget->entries.end()) {
        limit = "missing from the budget file";
        over_budget = true;
      } else {
        limit = std::to_string(found->second.budget);
        over_budget = figures.instructions_per_call() > static_cast<double>(found->second.budget);
      }
    }
    std::string const facts = std::string(entry.name) + ": calls expected " + std::to_string(short_count) +
                              " and " + std::to_string(long_count) + ", seen " + calls_text(figures) + "; " +
                              whole(figures.instructions_per_call()) + " instructions per call, budget " +
                              limit;
    if (!figures.calls_hold()) {
      std::printf("FAILED %s: the run must call the entry once a turn\n", facts.c_str());
      ++failures;
    }
    if (!figures.allocations_hold()) {
      char seen[32];
      std::snprintf(seen, sizeof seen, "%g", figures.allocations_per_call());
      std::printf("FAILED %s; heap allocations per call expected %d, seen %s\n", facts.c_str(),
                  entry.allocations_per_call, seen);
      ++failures;
    }
    if (over_budget) {
      std::printf("FAILED %s: over budget\n", facts.c_str());
      ++failures;
    }
  }
  return failures;
}

instruction_budget read_budget_file(std::string const& path) {
  std::ifstream in(path);
  if (!in) {
    throw std::runtime_error("cannot read the instruction budget " + path);
  }
  return read_instruction_budget(in);
}

int check(options const& settings) {
  instruction_budget const budget = read_budget_file(settings.budget_file);
  bool const budget_applies = budget.toolchain == settings.toolchain;
  auto const all = measure_all(callgrind_run{settings, "default", ""});

  std::printf("Runs of %u and %u calls of each entry under callgrind; per call = their difference.\n",
              short_count, long_count);
  std::string const processor = emulated_processor(settings);
  std::printf("Processor valgrind emulates: %s\n", processor.c_str());
  std::printf("This build:        %s\nBudget measured on: %s\n", settings.toolchain.c_str(),
              budget.toolchain.c_str());
  if (!budget_applies) {
    std::printf("The toolchain differs: the figures are printed, the budget is not applied.\n");
  } else if (processor != budget.processor) {
    std::printf(
        "The budget was measured where valgrind emulates %s; its margin covers glibc's routines "
        "for the processors valgrind emulates.\n",
        budget.processor.c_str());
  }
  print_figures(all, budget_applies ? &budget : nullptr);
  int const failures = report_failures(all, budget_applies ? &budget : nullptr);
  return failures == 0 ? 0 : 1;
}

int write_figures(options const& settings) {
  auto const all = measure_all(callgrind_run{settings, "default", ""});
  std::ofstream out(settings.figures_file);
  out << "entry\tcalls_expected\tcalls_seen\tinstructions_per_call\tallocations_per_call\n";
  for (measured_entry const& entry : measured_entries) {
    entry_figures const& figures = all.at(entry.name);
    out << entry.name << '\t' << long_count << '\t' << figures.long_run.calls << '\t'
        << whole(figures.instructions_per_call()) << '\t' << figures.allocations_per_call() << '\n';
  }
  if (!out) {
    throw std::runtime_error("cannot write " + settings.figures_file);
  }
  print_figures(all, nullptr);
  return report_failures(all, nullptr) == 0 ? 0 : 1;
}

int measure(options const& settings) {
  auto const all = measure_all(callgrind_run{settings, "default", ""});
  std::printf("Processor valgrind emulates: %s\n", emulated_processor(settings).c_str());
  print_figures(all, nullptr);
  if (report_failures(all, nullptr) != 0) {
    std::printf("The budget file is left as it is.\n");
    return 1;
  }

  instruction_budget budget;
  budget.toolchain = settings.toolchain;
  budget.processor = emulated_processor(settings);
  for (measured_entry const& entry : measured_entries) {
    double const measured = all.at(entry.name).instructions_per_call();
    budget.entries[std::string(entry.name)] = {std::llround(measured), std::llround(measured), 0};
  }

  std::printf("\nInstructions per call with glibc's routines for other processors:\n%-24s", "entry");
  for (glibc_routines const& routines : other_processors) {
    std::printf(" %16s", std::string(routines.processor).c_str());
  }
  std::printf("\n");
  std::map<std::string_view, std::vector<double>> by_processor;
  for (std::size_t index = 0; index != other_processors.size(); ++index) {
    std::string const tag = "routines" + std::to_string(index + 1);
    auto const with_routines = measure_all(callgrind_run{settings, tag, other_processors[index].tunables});
    for (measured_entry const& entry : measured_entries) {
      by_processor[entry.name].push_back(with_routines.at(entry.name).instructions_per_call());
    }
  }
  for (measured_entry const& entry : measured_entries) {
    entry_budget& limit = budget.entries[std::string(entry.name)];
    double const measured = all.at(entry.name).instructions_per_call();
    std::printf("%-24s", std::string(entry.name).c_str());
    double most = measured;
    for (double const figure : by_processor[entry.name]) {
      std::printf(" %9s (%+4.1f%%)", whole(figure).c_str(), 100.0 * (figure - measured) / measured);
      most = std::max(most, figure);
    }
    std::printf("\n");
    limit.with_other_routines = std::llround(most);
    limit.budget = static_cast<long long>(std::ceil(measured + std::max(0.05 * measured, most - measured)));
  }

  std::ofstream out(settings.budget_file);
  write_instruction_budget(out, budget);
  if (!out) {
    throw std::runtime_error("cannot write " + settings.budget_file);
  }
  std::printf("\nWrote %s:\n", settings.budget_file.c_str());
  write_instruction_budget(std::cout, budget);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    options const settings = parse_options(argc, argv);
    std::filesystem::create_directories(settings.work_dir);
    if (settings.measure) {
      return measure(settings);
    }
    if (!settings.figures_file.empty()) {
      return write_figures(settings);
    }
    return check(settings);
  } catch (std::exception const& error) {
    std::fflush(stdout);
    std::cerr << "call_cost_check: " << error.what() << '\n';
    return 2;
  }
}
