#include "techniques/regex/xpressive_captures.hpp"

#include "techniques/regex/xpressive_entry_pattern.hpp"

namespace {

namespace xp = boost::xpressive;
using namespace xpressive_entry_pattern;

// The sub-matches: the '-' of a negative price (7); a decimal (2); a whole number (3) before a
// fraction (4 over 5); a fraction alone (4 over 5); a whole number alone (6). Each digit run sits
// inside keep(), as in the entry, so that its leading zeros never give back what they matched.
enum group {
  decimal_group = 2,
  whole_group = 3,
  numerator_group = 4,
  denominator_group = 5,
  alone_group = 6,
  minus_group = 7
};

// Copied whole: a proto expression holds its parts by reference, and these parts are temporaries.
auto const digit_run = [](auto const& sub) {
  return boost::proto::deep_copy(before(_d) >> keep(*leading_zero >> (sub = +_d)));
};

xp::cregex make_pattern() {
  auto const fraction =
      boost::proto::deep_copy(digit_run(xp::s4) >> *blank >> '/' >> *blank >> digit_run(xp::s5));
  return *blank >> !((xp::s7 = '-') | '+') >>
         ((xp::s2 = *_d >> '.' >> *_d >> !((xp::set = 'E', 'e', 'G', 'g') >> +_d)) |
          (digit_run(xp::s3) >> +blank >> fraction) | fraction | digit_run(xp::s6)) >>
         *space;
}

// The price of a match, by the entry's actions in the order they would run; throws not_a_price
// for a number that does not convert or a price that does not fit.
long long price_of(xp::cmatch const& match) {
  to_price_impl const to_price_of;
  if (match[decimal_group].matched) {
    return to_price_of(match[decimal_group]);
  }
  if (match[numerator_group].matched) {
    long long const fraction = to_price_of(match[numerator_group], match[denominator_group]);
    return match[whole_group].matched ? to_price_of(match[whole_group], fraction) : fraction;
  }
  return direct_impl()(match[alone_group]);
}

}  // namespace

struct xpressive_captures_parser::engine {
  xp::cregex pattern = make_pattern();
  xp::cmatch match;
};

xpressive_captures_parser::xpressive_captures_parser() : engine_(std::make_unique<engine>()) {}

xpressive_captures_parser::~xpressive_captures_parser() = default;

bool xpressive_captures_parser::operator()(char const* first, char const* last, price& result) {
  xp::cmatch& match = engine_->match;
  if (!xp::regex_match(first, last, match, engine_->pattern)) {
    return false;
  }
  try {
    long long const value = price_of(match);
    result = match[minus_group].matched ? -value : value;
  } catch (not_a_price const&) {
    return false;
  }
  return true;
}
