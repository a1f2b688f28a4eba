#pragma once

#include <string_view>

// Whether the decimal in `text` (the digits after its '.') is finer than a unit of 1/160000: a
// price holds 1/160000 = 2^-8 * 5^-4 exactly, so four places always fit, five to eight only when
// the fraction's digits are a multiple of 5^(places - 4) once trailing zeros are gone, more never.
// Such a text is rounded by every technique that reads it. False for a text without a '.'.
bool finer_than_a_unit(std::string_view text);
