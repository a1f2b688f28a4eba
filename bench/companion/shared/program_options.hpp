#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The options of the companion's programs, taken out of the arguments before Google Benchmark
// sees them (it would reject them). `arguments` is the program's argv without its terminating
// null; the first, the program's name, is never taken.

// A bad option or combination of options; the message names the option and says what it needs.
class option_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Takes every `flag` (exactly so written) out of `arguments`; true when there was one.
bool take_flag(std::vector<char*>& arguments, std::string_view flag);

// Whether an argument after the first starts with `prefix`.
bool has_option(std::vector<char*> const& arguments, std::string_view prefix);

// Takes `OPTION=VALUE` out of `arguments` and returns VALUE, or nothing when the option is absent;
// the last one counts. Throws option_error, "OPTION needs NEEDS", for the option without a value.
std::optional<std::string> take_value_option(std::vector<char*>& arguments, std::string_view option,
                                             std::string const& needs);

// take_value_option for an option whose value is a file.
std::optional<std::string> take_file_option(std::vector<char*>& arguments, std::string_view option);

// take_file_option for `--prices`.
std::optional<std::string> take_prices_option(std::vector<char*>& arguments);

// Takes `--sample=N` out of `arguments` and returns N, or nothing when the option is absent.
// Throws option_error for a count that is not a whole number above 0.
std::optional<std::size_t> take_sample_option(std::vector<char*>& arguments);

// The most --latency_parses takes: every parse's time is kept, 8 bytes each, until its row is
// summed up.
constexpr std::size_t latency_parses_limit = 100000000;

// Takes `--latency_parses=N` out of `arguments` and returns N, or nothing when it is absent.
// Throws option_error when N is not a whole number from 1 to latency_parses_limit.
std::optional<std::size_t> take_latency_parses(std::vector<char*>& arguments);

// Throws option_error, naming `option` and `path`, when a file cannot be made at `path` because
// the folder it is to go into does not exist, so that a run does not fail at its end.
void check_output_folder(std::string_view option, std::string const& path);
