#pragma once

#include <cstdint>

// A price counts units of 1/160000 of the currency unit. 160000 = 2^8 * 5^4, so every amount
// with up to four decimal places and every multiple of 1/256 is a whole number of units.
using price = std::int64_t;

// The scale in integer arithmetic; widened to 64 bits before it is multiplied.
constexpr int price_scale = 160000;

// The scale in floating-point arithmetic.
constexpr double price_scale_real = 160000.0;
