/*
 * Rewrites the regex rows' pattern text while the program compiles and matches prices with the
 * CTRE patterns that result. The text goes through the same character tests twice: the first pass
 * counts what a rewrite adds, which fixes the array's size, and the second writes the new text.
 * The parsers keep no state between calls. Those that yield a price hand their captures to
 * price_from_captures in a fixed order, four for the whole-number notation and then one for the
 * decimal.
 */
#include <array>
#include <cstddef>
#include <ctre.hpp>
#include <string_view>

#include "ablation/ablation_steps.hpp"
#include "techniques/regex/notation_alternatives.hpp"
#include "techniques/regex/regex_notation.hpp"

// CTRE's steps beside its two rows: the one pattern without its captures, and possessive repeats
// in the one pattern and in the two. Each pattern is the regex rows' one (regex_notation.hpp)
// rewritten at compile time, its class-ending '-' escaped as CTRE asks (ctre.cpp).
namespace {

// The '-' is escaped under each of these values; no_captures and possessive make their own change
// on top of that.
enum class rewrite { escape, no_captures, possessive };

// How many characters rewriting adds at `i`: a '\' before a class-ending '-'; "?:" after a '('
// that opens a capture; a '+' after a repeat of a class ("[0-9]+" to "[0-9]++").
constexpr std::size_t added_at(std::string_view text, std::size_t i, rewrite how) {
  // With possessive, "[+-]?" gains one character at the '-' and one at the '?', so its 5
  // characters become the 7 of "[+\-]?+".
  bool const ends_class = text[i] == '-' && i + 1 < text.size() && text[i + 1] == ']';
  std::size_t added = ends_class ? 1 : 0;
  if (how == rewrite::no_captures && text[i] == '(' && (i + 1 == text.size() || text[i + 1] != '?')) {
    added += 2;
  }
  if (how == rewrite::possessive && i > 0 && text[i - 1] == ']' &&
      (text[i] == '+' || text[i] == '*' || text[i] == '?')) {
    added += 1;
  }
  return added;
}

// For "([0-9]+)", 8 characters long, this gives 9 with possessive and 10 with no_captures.
constexpr std::size_t rewritten_size(std::string_view text, rewrite how) {
  std::size_t size = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    size += added_at(text, i, how);
  }
  return size;
}

// `size` must be rewritten_size of the same text and mode: a larger one would leave null
// characters at the pattern's end, a smaller one would write past the array. The tests here must
// therefore change together with those of added_at.
template <std::size_t size>
constexpr std::array<char, size> rewritten(std::string_view text, rewrite how) {
  std::array<char, size> out{};
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool const ends_class = text[i] == '-' && i + 1 < text.size() && text[i + 1] == ']';
    if (ends_class) {
      out[next++] = '\\';
    }
    out[next++] = text[i];
    if (how == rewrite::no_captures && text[i] == '(' && (i + 1 == text.size() || text[i + 1] != '?')) {
      out[next++] = '?';
      out[next++] = ':';
    }
    if (how == rewrite::possessive && i > 0 && text[i - 1] == ']' &&
        (text[i] == '+' || text[i] == '*' || text[i] == '?')) {
      out[next++] = '+';
    }
  }
  return out;
}

constexpr std::string_view one_text = notation_pattern;
constexpr std::string_view whole_text = whole_notation_pattern;
constexpr std::string_view decimal_text = decimal_notation_pattern;

// The size is a template argument, so text and mode are named twice and the two pairs must agree.
constexpr ctll::fixed_string no_captures{
    rewritten<rewritten_size(one_text, rewrite::no_captures)>(one_text, rewrite::no_captures)};
constexpr ctll::fixed_string one_possessive{
    rewritten<rewritten_size(one_text, rewrite::possessive)>(one_text, rewrite::possessive)};
constexpr ctll::fixed_string whole_possessive{
    rewritten<rewritten_size(whole_text, rewrite::possessive)>(whole_text, rewrite::possessive)};
constexpr ctll::fixed_string decimal_possessive{
    rewritten<rewritten_size(decimal_text, rewrite::possessive)>(decimal_text, rewrite::possessive)};

std::string_view view(char const* first, char const* last) {
  return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace

namespace ablation {

bool ctre_match_only(char const* first, char const* last, price& result) {
  if (!ctre::match<no_captures>(view(first, last))) {
    return false;
  }
  result = 0;
  return true;
}

bool ctre_one_possessive(char const* first, char const* last, price& result) {
  auto const match = ctre::match<one_possessive>(view(first, last));
  if (!match) {
    return false;
  }
  // Rewriting to possessive repeats adds no parentheses, so the captures keep the numbers they
  // have in notation_pattern.
  return price_from_captures({match.get<1>().to_view(), match.get<2>().to_view(), match.get<3>().to_view(),
                              match.get<4>().to_view(), match.get<5>().to_view()},
                             result);
}

bool ctre_two_possessive(char const* first, char const* last, price& result) {
  std::string_view const text = view(first, last);
  // Once the whole-number pattern matches, its conversion decides the answer: the decimal pattern
  // is not tried, even if price_from_captures returns false.
  if (auto const whole = ctre::match<whole_possessive>(text)) {
    return price_from_captures({whole.get<1>().to_view(),
                                whole.get<2>().to_view(),
                                whole.get<3>().to_view(),
                                whole.get<4>().to_view(),
                                {}},
                               result);
  }
  if (auto const decimal = ctre::match<decimal_possessive>(text)) {
    // The decimal pattern's first capture belongs in the fifth slot, after four empty ones.
    return price_from_captures({{}, {}, {}, {}, decimal.get<1>().to_view()}, result);
  }
  return false;
}

}  // namespace ablation
