// Parses prices with PCRE2, RE2, Boost.Regex and std::regex through small wrappers that share one
// shape: the constructor compiles a pattern, and match fills an array of string views with its
// groups. That shape lets one_pattern and two_patterns serve the engines alike and pass the groups
// to price_from_captures. Each parser keeps its compiled patterns in function-local statics, so
// the first call pays for compiling them. The views point into the caller's text and are valid as
// long as it is. The macro selects PCRE2's 8-bit functions and has to be defined before pcre2.h is
// included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <boost/regex.hpp>
#include <cstddef>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ablation/ablation_steps.hpp"
#include "techniques/regex/notation_alternatives.hpp"
#include "techniques/regex/regex_notation.hpp"

// The steps of the four engines whose patterns are compiled when the program runs: the two
// patterns of notation_alternatives.hpp tried in turn, and in PCRE2 and Boost.Regex both ways
// with possessive repeats. The one pattern with its captures is each engine's row.
namespace {

// The pattern with every repeat of a class made possessive ("[0-9]+" to "[0-9]++"): none of them
// is followed by what it could match, so nothing it gives back could make a match.
std::string possessive(std::string_view pattern) {
  // "[0-9]+/[0-9]*" becomes "[0-9]++/[0-9]*+". The test reads the input and not `out`, so an added
  // '+' is never itself taken for a repeat.
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    out += pattern[i];
    if (i > 0 && pattern[i - 1] == ']' && (pattern[i] == '+' || pattern[i] == '*' || pattern[i] == '?')) {
      out += '+';
    }
  }
  return out;
}

std::string_view view(char const* first, std::size_t size) { return {first, size}; }

// The price of the groups of the whole-number pattern (1 to 4) or of the decimal one (1).
bool whole_price(std::string_view const (&groups)[4], price& result) {
  // The fifth slot is the decimal's and stays empty here; decimal_price leaves the first four
  // empty instead.
  return price_from_captures({groups[0], groups[1], groups[2], groups[3], {}}, result);
}
bool decimal_price(std::string_view group, price& result) {
  return price_from_captures({{}, {}, {}, {}, group}, result);
}

// Owns the compiled code and one block of match data that every call of match overwrites. Although
// match is const, two threads must not call it on the same object at once.
class pcre2_pattern {
 public:
  explicit pcre2_pattern(std::string const& text) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // Anchoring at both ends is compiled into the pattern, so match needs no check of its own that
    // the whole text was read.
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(),
                          PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr);
    // A failed JIT compilation is refused like a bad pattern, because match calls pcre2_jit_match,
    // which needs the JIT code and does not fall back to the interpreter.
    if (code_ == nullptr || pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) != 0) {
      throw std::runtime_error("PCRE2 refuses an ablation pattern");
    }
    // Made from the pattern, the match data has room for the offsets of all its groups.
    match_ = pcre2_match_data_create_from_pattern(code_, nullptr);
  }
  // A copy would hold the same two pointers, and both destructors would free them.
  pcre2_pattern(pcre2_pattern const&) = delete;
  pcre2_pattern& operator=(pcre2_pattern const&) = delete;
  ~pcre2_pattern() {
    pcre2_match_data_free(match_);
    pcre2_code_free(code_);
  }

  // The groups 1 to `count` of a match of the whole of [first, last); false when it does not match.
  template <std::size_t count>
  bool match(char const* first, char const* last, std::string_view (&groups)[count]) const {
    int const matched = pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(first),
                                        static_cast<PCRE2_SIZE>(last - first), 0, 0, match_, nullptr);
    // A negative result means no match or an error, and both are reported as false.
    if (matched <= 0) {
      return false;
    }
    PCRE2_SIZE const* const offsets = pcre2_get_ovector_pointer(match_);
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t const index = i + 1;
      // `matched` is one more than the highest group that took part. If that is group 3, it is 4,
      // and groups 4 and 5 become empty views without a look at their offsets. A lower group that
      // was skipped has the offset PCRE2_UNSET. Group 5's start and end would be offsets[10] and
      // offsets[11].
      groups[i] = static_cast<int>(index) >= matched || offsets[2 * index] == PCRE2_UNSET
                      ? std::string_view()
                      : view(first + offsets[2 * index], offsets[2 * index + 1] - offsets[2 * index]);
    }
    return true;
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* match_ = nullptr;
};

class re2_pattern {
 public:
  explicit re2_pattern(std::string const& text) : pattern_(text, quiet()) {
    if (!pattern_.ok()) {
      throw std::runtime_error("RE2 refuses an ablation pattern");
    }
  }
  template <std::size_t count>
  bool match(char const* first, char const* last, std::string_view (&groups)[count]) const {
    // Piece 0 is the whole match, hence one piece more than the groups asked for, and the shift by
    // one below.
    re2::StringPiece pieces[1 + count];
    re2::StringPiece const text(first, static_cast<re2::StringPiece::size_type>(last - first));
    if (!pattern_.Match(text, 0, text.size(), RE2::ANCHOR_BOTH, pieces, 1 + count)) {
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      // RE2 gives a group that took no part a null data pointer.
      groups[i] = pieces[i + 1].data() == nullptr ? std::string_view()
                                                  : view(pieces[i + 1].data(), pieces[i + 1].size());
    }
    return true;
  }

 private:
  // Static because it runs while pattern_ is still being initialized. With logging off, a refused
  // pattern shows up through ok() and the exception alone.
  static RE2::Options quiet() {
    RE2::Options options;
    options.set_log_errors(false);
    return options;
  }
  RE2 pattern_;
};

// std::regex and Boost.Regex, whose match results have the same members.
template <class Regex, class Match, bool (*regex_match)(char const*, char const*, Match&, Regex const&)>
class library_pattern {
 public:
  explicit library_pattern(std::string const& text) : pattern_(text) {}
  // Not const, since the match object is a member reused by each call; the Boost.Regex and
  // std::regex statics below are therefore not const either. The groups point into the text and
  // not into match_, so the next call does not invalidate them.
  template <std::size_t count>
  bool match(char const* first, char const* last, std::string_view (&groups)[count]) {
    if (!regex_match(first, last, match_, pattern_)) {
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
      auto const& sub = match_[static_cast<int>(i + 1)];
      groups[i] = sub.matched ? view(sub.first, static_cast<std::size_t>(sub.length())) : std::string_view();
    }
    return true;
  }

 private:
  Regex pattern_;
  Match match_;
};

// regex_match is a set of overloaded templates in both libraries; these wrappers give
// library_pattern a single function of the exact type its template parameter asks for. regex_match
// succeeds when the whole text matches.
bool boost_match(char const* first, char const* last, boost::cmatch& match, boost::regex const& pattern) {
  return boost::regex_match(first, last, match, pattern);
}
bool std_match(char const* first, char const* last, std::cmatch& match, std::regex const& pattern) {
  return std::regex_match(first, last, match, pattern);
}
using boost_pattern = library_pattern<boost::regex, boost::cmatch, boost_match>;
using std_pattern = library_pattern<std::regex, std::cmatch, std_match>;

// The one pattern's captures (1 to 5) to a price.
template <class Pattern>
bool one_pattern(Pattern& pattern, char const* first, char const* last, price& result) {
  // notation_groups must be at least 5, as groups[4] is read below. The && keeps the conversion
  // from running on groups that no match has filled.
  std::string_view groups[notation_groups];
  return pattern.match(first, last, groups) &&
         price_from_captures({groups[0], groups[1], groups[2], groups[3], groups[4]}, result);
}

// The whole-number pattern, then the decimal one.
template <class Pattern>
bool two_patterns(Pattern& whole, Pattern& decimal, char const* first, char const* last, price& result) {
  std::string_view groups[4];
  // A match here settles the answer, including a false from the conversion; the decimal pattern is
  // for texts this one does not match.
  if (whole.match(first, last, groups)) {
    return whole_price(groups, result);
  }
  std::string_view number[1];
  return decimal.match(first, last, number) && decimal_price(number[0], result);
}

}  // namespace

namespace ablation {

bool pcre2_two(char const* first, char const* last, price& result) {
  // Compiled on the first call. In a --count run the "/warm" benchmark comes before the counted
  // ones, so this work stays out of their instruction counts. If a constructor throws, the static
  // remains uninitialized and the next call tries again.
  static pcre2_pattern const whole{whole_notation_pattern};
  static pcre2_pattern const decimal{decimal_notation_pattern};
  return two_patterns(whole, decimal, first, last, result);
}
bool pcre2_one_possessive(char const* first, char const* last, price& result) {
  // The added '+' signs open no groups, so one_pattern reads the same five captures as from the
  // plain pattern.
  static pcre2_pattern const one{possessive(notation_pattern)};
  return one_pattern(one, first, last, result);
}
bool pcre2_two_possessive(char const* first, char const* last, price& result) {
  static pcre2_pattern const whole{possessive(whole_notation_pattern)};
  static pcre2_pattern const decimal{possessive(decimal_notation_pattern)};
  return two_patterns(whole, decimal, first, last, result);
}

bool re2_two(char const* first, char const* last, price& result) {
  static re2_pattern const whole{whole_notation_pattern};
  static re2_pattern const decimal{decimal_notation_pattern};
  return two_patterns(whole, decimal, first, last, result);
}

bool boost_regex_two(char const* first, char const* last, price& result) {
  static boost_pattern whole{whole_notation_pattern};
  static boost_pattern decimal{decimal_notation_pattern};
  return two_patterns(whole, decimal, first, last, result);
}
bool boost_regex_one_possessive(char const* first, char const* last, price& result) {
  static boost_pattern one{possessive(notation_pattern)};
  return one_pattern(one, first, last, result);
}
bool boost_regex_two_possessive(char const* first, char const* last, price& result) {
  static boost_pattern whole{possessive(whole_notation_pattern)};
  static boost_pattern decimal{possessive(decimal_notation_pattern)};
  return two_patterns(whole, decimal, first, last, result);
}

bool std_regex_two(char const* first, char const* last, price& result) {
  static std_pattern whole{whole_notation_pattern};
  static std_pattern decimal{decimal_notation_pattern};
  return two_patterns(whole, decimal, first, last, result);
}

}  // namespace ablation
