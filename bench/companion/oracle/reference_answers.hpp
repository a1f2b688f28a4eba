#pragma once

#include <string>

#include "price/expression/quick_price_parsers.hpp"
#include "techniques/answer.hpp"

// The answers the oracle's tables are written in: the reference's reading of a text, a price,
// and no price.
inline answer qi_answer(std::string const& text) {
  answer a;
  a.accepted = parse_spirit_quick_new(text.data(), text.data() + text.size(), a.value);
  return a;
}

inline answer price_of(price value) { return {true, value}; }
inline answer const no_price{};
