/*
 * Takes the programs' own options out of the argument vector and leaves the rest in order for the
 * benchmark library. The options with a value go through take_value_option, which finds and
 * removes them; those that need a number then pass the text to whole_number_above_zero and word
 * their own error. The vector must hold at least the program's name, because searches start at its
 * second element.
 */
#include "shared/program_options.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

// `text` as a whole number above 0, or nothing.
std::optional<std::size_t> whole_number_above_zero(std::string const& text) {
  std::size_t count = 0;
  char const* const end = text.data() + text.size();
  auto const [stop, error] = std::from_chars(text.data(), end, count);
  // from_chars takes no sign or leading space for an unsigned type and reports empty text and
  // overflow as errors. It stops quietly at the first other character, so "12x" is caught by
  // `stop` falling short of `end`.
  if (error != std::errc() || stop != end || count == 0) {
    return std::nullopt;
  }
  return count;
}

}  // namespace

bool take_flag(std::vector<char*>& arguments, std::string_view flag) {
  // Comparing with a string_view compares the characters, not the pointers.
  auto const kept = std::remove_if(arguments.begin() + 1, arguments.end(),
                                   [flag](char const* argument) { return argument == flag; });
  bool const found = kept != arguments.end();
  arguments.erase(kept, arguments.end());
  return found;
}

bool has_option(std::vector<char*> const& arguments, std::string_view prefix) {
  return std::any_of(arguments.begin() + 1, arguments.end(), [prefix](char const* argument) {
    // substr stops at the argument's end, so one shorter than the prefix simply does not match.
    return std::string_view(argument).substr(0, prefix.size()) == prefix;
  });
}

std::optional<std::string> take_value_option(std::vector<char*>& arguments, std::string_view option,
                                             std::string const& needs) {
  std::string const with_equals = std::string(option) + '=';
  std::optional<std::string> value;
  // `kept` is where the next remaining argument goes. It never overtakes `argument`, so one pass
  // can close the gaps in place.
  auto kept = arguments.begin();
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    std::string_view const text(*argument);
    // Checked before the prefix test, which would accept `OPTION=` with an empty value.
    if (text == option || text == with_equals) {
      throw option_error(std::string(option) + " needs " + needs);
    }
    // The equals sign is part of the prefix, so --pricesx=a.txt does not pass for --prices.
    if (argument != arguments.begin() && text.substr(0, with_equals.size()) == with_equals) {
      value = std::string(text.substr(with_equals.size()));
    } else {
      *kept++ = *argument;
    }
  }
  arguments.erase(kept, arguments.end());
  return value;
}

std::optional<std::string> take_file_option(std::vector<char*>& arguments, std::string_view option) {
  return take_value_option(arguments, option, "a file: " + std::string(option) + "=FILE");
}

std::optional<std::string> take_prices_option(std::vector<char*>& arguments) {
  return take_file_option(arguments, "--prices");
}

std::optional<std::size_t> take_sample_option(std::vector<char*>& arguments) {
  std::string const needs = "a count of lines above 0: --sample=N";
  std::optional<std::string> const text = take_value_option(arguments, "--sample", needs);
  if (!text) {
    return std::nullopt;
  }
  std::optional<std::size_t> const count = whole_number_above_zero(*text);
  if (!count) {
    throw option_error("--sample needs " + needs + ", not --sample=" + *text);
  }
  return count;
}

std::optional<std::size_t> take_latency_parses(std::vector<char*>& arguments) {
  std::optional<std::string> const text =
      take_value_option(arguments, "--latency_parses", "a number: --latency_parses=N");
  if (!text) {
    return std::nullopt;
  }
  std::optional<std::size_t> const count = whole_number_above_zero(*text);
  if (!count) {
    throw option_error("--latency_parses needs a whole number above 0, not \"" + *text + '"');
  }
  // The limit itself is allowed: 100000000 times of 8 bytes are 800 million bytes.
  if (*count > latency_parses_limit) {
    throw option_error("--latency_parses takes at most " + std::to_string(latency_parses_limit) + ", not " +
                       *text);
  }
  return count;
}

void check_output_folder(std::string_view option, std::string const& path) {
  // A bare file name such as tally.json has an empty parent; it goes into the current folder, and
  // there is nothing to check.
  std::filesystem::path const folder = std::filesystem::path(path).parent_path();
  std::error_code error;
  // The overload with an error code does not throw. A folder that cannot be examined counts as
  // missing, and so does a plain file in its place.
  if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
    throw option_error(std::string(option) + ": the folder \"" + folder.string() + "\" of \"" + path +
                       "\" does not exist");
  }
}
