#pragma once

#include "price/price.hpp"

// What a parser makes of one text: a price, or none. `value` is 0 when there is none.
struct answer {
  bool accepted = false;
  price value = 0;
};
