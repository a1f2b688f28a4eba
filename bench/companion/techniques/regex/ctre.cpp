#include <ctre.hpp>

#include <array>
#include <cstddef>
#include <string_view>

#include "techniques/regex/ctre.hpp"
#include "techniques/regex/regex_notation.hpp"

namespace {

// CTRE reads a '-' at the end of a class ("[+-]") as the start of a range and refuses it, where
// the other engines take it for itself; its copy of the pattern escapes those, and is otherwise
// the same text.
constexpr std::string_view shared_pattern = notation_pattern;

constexpr bool ends_a_class(std::size_t i) {
  return shared_pattern[i] == '-' && i + 1 < shared_pattern.size() && shared_pattern[i + 1] == ']';
}

constexpr std::size_t class_ending_hyphens() {
  std::size_t count = 0;
  for (std::size_t i = 0; i < shared_pattern.size(); ++i) {
    count += ends_a_class(i) ? 1 : 0;
  }
  return count;
}

constexpr auto escaped_pattern() {
  std::array<char, shared_pattern.size() + class_ending_hyphens()> out{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < shared_pattern.size(); ++i) {
    if (ends_a_class(i)) {
      out[next++] = '\\';
    }
    out[next++] = shared_pattern[i];
  }
  return out;
}

constexpr ctll::fixed_string pattern{escaped_pattern()};

}  // namespace

bool parse_ctre(char const* first, char const* last, price& result) {
  auto const match = ctre::match<pattern>(std::string_view(first, static_cast<std::size_t>(last - first)));
  if (!match) {
    return false;
  }
  return price_from_captures({match.get<1>().to_view(), match.get<2>().to_view(), match.get<3>().to_view(),
                              match.get<4>().to_view(), match.get<5>().to_view()},
                             result);
}
