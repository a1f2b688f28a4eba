#pragma once

#include <cstddef>
#include <cstdint>

#include "workloads/text_store.hpp"

// A tape of market prices, one text per quote, in the shares a feed of equities, currencies,
// index levels and bonds might show (docs/methods.md gives them and why):
//   - 57% decimals: equities with 2 places from 1 to 9999 (32%), index levels with 2 places from
//     10000 to 99999 (10%), currency rates with 4 places below 2 (12%) and with 3 places from
//     100 to 199 (3%);
//   - 15% negative changes: 2 places (10%) or 4 places (5%), mostly below 1;
//   - 20% bond prices from 90 to 129 with a fraction: 32nds (10%), 64ths (5%), 128ths (3%),
//     256ths (2%), the finer ones with odd numerators as they are quoted;
//   - 8% whole numbers from 1 to 99999;
// and one text in a hundred with a blank before or after it. No negative mixed number: bond
// prices are positive, and the regex entry would read one differently from the Qi entries.
// Every text is a price of up to four decimal places or a multiple of 1/256, held exactly.

// How many texts the benchmark's tape holds.
constexpr std::size_t tape_size = 1000000;

// The seed of the tape's std::mt19937, whose output the standard fixes; the tape uses no
// standard distribution, whose output it does not, so it is the same on every platform.
constexpr std::uint32_t tape_seed = 20260101u;

// The first `count` texts of the tape; the first tape_size of any longer tape are the benchmark's.
text_store make_price_tape(std::size_t count = tape_size);
