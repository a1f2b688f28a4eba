#include <boost/regex.hpp>

#include "techniques/regex/regex_notation.hpp"
#include "techniques/regex/regex_parsers.hpp"

struct boost_regex_parser::engine {
  boost::regex pattern{notation_pattern};
  boost::cmatch match;
};

boost_regex_parser::boost_regex_parser() : engine_(std::make_unique<engine>()) {}

boost_regex_parser::~boost_regex_parser() = default;

bool boost_regex_parser::operator()(char const* first, char const* last, price& result) {
  boost::cmatch& match = engine_->match;
  if (!boost::regex_match(first, last, match, engine_->pattern)) {
    return false;
  }
  return price_from_captures(captures_of(match), result);
}
