// Feeds every input to the four price parsers and checks that they agree with one another.
// Besides what the sanitizers catch, a disagreement aborts with a message; fuzz/README.md says
// what is compared and what is left out.

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "common_notation.hpp"
#include "price/expression/price_grammar.hpp"
#include "price/expression/quick_price_parsers.hpp"
#include "price/price.hpp"
#include "price/regex/price_actions.hpp"
#include "price/regex/xpressive_price_parser.hpp"

namespace {

// What the parsers gave for the current input, printed with a failure.
std::string results_so_far;

void fail(char const* what, std::string const& text) {
  std::fprintf(stderr, "price_fuzzer: %s\n  text (%zu bytes): \"", what, text.size());
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fprintf(stderr, "\"\n  %s\n", results_so_far.c_str());
  std::abort();
}

void check(bool condition, char const* what, std::string const& text) {
  if (!condition) {
    fail(what, text);
  }
}

std::string describe(bool ok, price result) { return ok ? "true " + std::to_string(result) : "false"; }

enum class regex_outcome { returned, bad_lexical_cast, out_of_range };

char const* name_of(regex_outcome outcome) {
  switch (outcome) {
    case regex_outcome::returned:
      return "returned";
    case regex_outcome::bad_lexical_cast:
      return "bad_lexical_cast";
    case regex_outcome::out_of_range:
      return "price_out_of_range";
  }
  return "?";
}

// Runs one of the regex entries; any exception but the two it documents ends the run.
template <class Call>
regex_outcome call_regex(char const* entry, Call const& call, std::string const& text) {
  try {
    call();
    return regex_outcome::returned;
  } catch (boost::bad_lexical_cast const&) {
    return regex_outcome::bad_lexical_cast;
  } catch (example::xpressive::price_out_of_range const&) {
    return regex_outcome::out_of_range;
  } catch (std::exception const& e) {
    fail((std::string(entry) + " threw an exception it does not document: " + e.what()).c_str(), text);
  } catch (...) {
    fail((std::string(entry) + " threw something that is not a std::exception").c_str(), text);
  }
  return regex_outcome::returned;
}

// The exception the regex entry's contract names for a text in the common notation that Qi
// refuses: bad_lexical_cast for a whole number beyond long long and for a point without a digit
// (the conversions refuse them), else
// price_out_of_range (a number that converts to a price beyond 64 bits).
regex_outcome contract_for_a_refused_common_text(std::string const& text) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at != std::string::npos && (text[at] == '+' || text[at] == '-')) {
    ++at;
  }
  std::size_t const digits = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    ++at;
  }
  if (text.find_first_of("0123456789") == std::string::npos) {
    return regex_outcome::bad_lexical_cast;  // a point without a digit: no number to convert
  }
  if (at == digits || text.find_first_not_of(" \t", at) != std::string::npos) {
    return regex_outcome::out_of_range;  // not a whole number alone
  }
  std::string const number = text.substr(digits, at - digits);
  std::string const significant = number.substr(std::min(number.find_first_not_of('0'), number.size()));
  // The sign is the pattern's, not the conversion's: a '-' does not widen the range by one.
  std::string const limit = "9223372036854775807";
  bool const beyond =
      significant.size() > limit.size() || (significant.size() == limit.size() && significant > limit);
  return beyond ? regex_outcome::bad_lexical_cast : regex_outcome::out_of_range;
}

// Distinct values that no parser writes on failure, so a result that was touched shows.
constexpr price untouched_quick = 0x0123456789abcdef;
constexpr price untouched_quick_new = -0x0123456789abcdef;
constexpr price untouched_grammar = 0x7edcba9876543210;
constexpr price untouched_regex = -0x7edcba9876543210;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  static price_grammar const grammar;

  std::string const text(reinterpret_cast<char const*>(data), size);
  char const* const first = text.data();
  char const* const last = first + text.size();

  // parse_spirit_quick keeps its value in static storage, so it is called on both sides of
  // parse_spirit_quick_new: the second call must not see anything the others left behind.
  price quick = untouched_quick;
  bool const quick_ok = parse_spirit_quick(first, last, quick);
  price quick_new = untouched_quick_new;
  bool const quick_new_ok = parse_spirit_quick_new(first, last, quick_new);
  price quick_again = untouched_quick;
  bool const quick_again_ok = parse_spirit_quick(first, last, quick_again);

  results_so_far = "parse_spirit_quick: " + describe(quick_ok, quick) +
                   ", parse_spirit_quick_new: " + describe(quick_new_ok, quick_new) +
                   ", parse_spirit_quick again: " + describe(quick_again_ok, quick_again);
  check(quick_ok == quick_new_ok, "parse_spirit_quick and parse_spirit_quick_new disagree on success", text);
  check(quick_ok == quick_again_ok, "parse_spirit_quick gives another answer when called again", text);
  if (quick_ok) {
    check(quick == quick_new, "parse_spirit_quick and parse_spirit_quick_new give different prices", text);
    check(quick == quick_again, "parse_spirit_quick gives another price when called again", text);
  } else {
    check(quick == untouched_quick && quick_again == untouched_quick,
          "parse_spirit_quick changed its result although it failed", text);
    check(quick_new == untouched_quick_new, "parse_spirit_quick_new changed its result although it failed",
          text);
  }

  char const* cursor = first;
  price by_grammar = untouched_grammar;
  bool const grammar_ok = parse_spirit_grammar(cursor, last, grammar, by_grammar);
  results_so_far += ", parse_spirit_grammar: " + describe(grammar_ok, by_grammar) + " stopping at " +
                    std::to_string(cursor - first);
  check(cursor >= first && cursor <= last, "parse_spirit_grammar moved first out of the text", text);
  if (!grammar_ok) {
    check(by_grammar == untouched_grammar, "parse_spirit_grammar changed its result although it failed",
          text);
  }
  check(quick_ok == (grammar_ok && cursor == last),
        "the inline entries accept the text exactly when the grammar reads all of it: not so", text);
  if (quick_ok) {
    check(quick == by_grammar, "the grammar and the inline entries give different prices", text);
  }

  price by_regex = 0;
  regex_outcome const regex = call_regex(
      "parse_xpressive", [&] { by_regex = parse_xpressive(text); }, text);
  price by_try_regex = untouched_regex;
  bool regex_matched = false;
  regex_outcome const try_regex = call_regex(
      "try_parse_xpressive", [&] { regex_matched = try_parse_xpressive(text, by_try_regex); }, text);
  results_so_far += std::string(", parse_xpressive: ") + name_of(regex) + " " + std::to_string(by_regex) +
                    ", try_parse_xpressive: " + name_of(try_regex) + " " +
                    describe(regex_matched, by_try_regex);
  check(regex == try_regex, "parse_xpressive and try_parse_xpressive fail differently", text);
  if (regex == regex_outcome::returned) {
    check(regex_matched ? by_try_regex == by_regex : by_try_regex == untouched_regex && by_regex == 0,
          "parse_xpressive and try_parse_xpressive disagree", text);
  }

  if (in_common_notation(text)) {
    // On these texts the regex actions fail exactly where the Qi pieces do not match: a number
    // too large for its conversion or a price outside the 64-bit range.
    check(quick_ok == (try_regex == regex_outcome::returned && regex_matched),
          "a text both techniques read is accepted by one and rejected by the other", text);
    if (quick_ok) {
      check(quick == by_try_regex, "the regex and the Qi parsers give different prices", text);
    } else {
      // Which of its two exceptions it throws is part of the contract, not only that it fails.
      check(try_regex == contract_for_a_refused_common_text(text),
            "the regex entry throws another exception than its contract names for this text", text);
    }
  }
  return 0;
}
