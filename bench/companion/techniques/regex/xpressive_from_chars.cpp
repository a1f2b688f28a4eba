#include "techniques/regex/xpressive_from_chars.hpp"

#include "techniques/regex/xpressive_entry_pattern.hpp"

namespace xp = boost::xpressive;

struct xpressive_from_chars_parser::engine {
  xp::cregex pattern = xpressive_entry_pattern::price_xpr;
  xp::cmatch match;
};
xpressive_from_chars_parser::xpressive_from_chars_parser() : engine_(std::make_unique<engine>()) {}

xpressive_from_chars_parser::~xpressive_from_chars_parser() = default;

bool xpressive_from_chars_parser::operator()(char const* first, char const* last, price& result) {
  return xpressive_entry_pattern::match_price(first, last, engine_->match, engine_->pattern, result);
}

bool xpressive_from_chars_parser::parse_with_new_match(char const* first, char const* last, price& result) {
  xp::cmatch match;
  return xpressive_entry_pattern::match_price(first, last, match, engine_->pattern, result);
}
