// g++ 12 with AddressSanitizer warns that libstdc++'s regex compiler may use a std::function
// of a state before it is set (-Wmaybe-uninitialized, in bits/regex_automaton.h): a warning
// about the library's own code, which the release build does not give and ASan does not bear
// out when the tests run.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "techniques/regex/regex_notation.hpp"
#include "techniques/regex/regex_parsers.hpp"

struct std_regex_parser::engine {
  std::regex pattern{notation_pattern};
  std::cmatch match;
};

std_regex_parser::std_regex_parser() : engine_(std::make_unique<engine>()) {}

std_regex_parser::~std_regex_parser() = default;

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

bool std_regex_parser::operator()(char const* first, char const* last, price& result) {
  if (static_cast<std::size_t>(last - first) > longest_text) {
    return false;
  }
  std::cmatch& match = engine_->match;
  if (!std::regex_match(first, last, match, engine_->pattern)) {
    return false;
  }
  return price_from_captures(captures_of(match), result);
}
