#pragma once

#include "price/price.hpp"

// What a parser makes of one text: a price, or none. `value` counts only when accepted: a row
// leaves it 0 then, but for the grammar entry's, where it holds the price of what the grammar
// read before the text it left unread.
struct answer {
  bool accepted = false;
  price value = 0;
};
