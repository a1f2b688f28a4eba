#include "techniques/regex/ctre.hpp"

#include <array>
#include <cstddef>
#include <ctre.hpp>
#include <string_view>

#include "techniques/regex/notation_alternatives.hpp"
#include "techniques/regex/regex_notation.hpp"

namespace {

// CTRE reads a '-' at the end of a class ("[+-]") as the start of a range and refuses it, where
// the other engines take it for itself; its copies of the patterns escape those, and are
// otherwise the same text.
constexpr bool ends_a_class(std::string_view text, std::size_t i) {
  return text[i] == '-' && i + 1 < text.size() && text[i + 1] == ']';
}

constexpr std::size_t escaped_size(std::string_view text) {
  std::size_t size = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    size += ends_a_class(text, i) ? 1 : 0;
  }
  return size;
}

template <std::size_t size>
constexpr std::array<char, size> escaped(std::string_view text) {
  std::array<char, size> out{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ends_a_class(text, i)) {
      out[next++] = '\\';
    }
    out[next++] = text[i];
  }
  return out;
}

constexpr std::string_view one_text = notation_pattern;
constexpr ctll::fixed_string one_pattern{escaped<escaped_size(one_text)>(one_text)};

// The two patterns that parse_ctre tries in turn (notation_alternatives.hpp).
constexpr std::string_view whole_text = whole_notation_pattern;
constexpr std::string_view decimal_text = decimal_notation_pattern;
constexpr ctll::fixed_string whole_pattern{escaped<escaped_size(whole_text)>(whole_text)};
constexpr ctll::fixed_string decimal_pattern{escaped<escaped_size(decimal_text)>(decimal_text)};

}  // namespace

bool parse_ctre(char const* first, char const* last, price& result) {
  std::string_view const text(first, static_cast<std::size_t>(last - first));
  if (auto const whole = ctre::match<whole_pattern>(text)) {
    return price_from_captures({whole.get<1>().to_view(),
                                whole.get<2>().to_view(),
                                whole.get<3>().to_view(),
                                whole.get<4>().to_view(),
                                {}},
                               result);
  }
  if (auto const decimal = ctre::match<decimal_pattern>(text)) {
    return price_from_captures({{}, {}, {}, {}, decimal.get<1>().to_view()}, result);
  }
  return false;
}

bool parse_ctre_one_pattern(char const* first, char const* last, price& result) {
  auto const match =
      ctre::match<one_pattern>(std::string_view(first, static_cast<std::size_t>(last - first)));
  if (!match) {
    return false;
  }
  return price_from_captures({match.get<1>().to_view(), match.get<2>().to_view(), match.get<3>().to_view(),
                              match.get<4>().to_view(), match.get<5>().to_view()},
                             result);
}
