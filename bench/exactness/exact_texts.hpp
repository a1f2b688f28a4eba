#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "price/price.hpp"
#include "shared/seeded_draws.hpp"
#include "workloads/text_store.hpp"

// The notations in which a price is exact by design. Each counts steps of a fixed number of units:
// 1/10^4 of the currency unit (16 units) for four decimals, 1/256 (625 units) for the other two.
enum class notation {
  four_decimals,   // 42.5000: exactly four decimal places
  decimal_256ths,  // 42.00390625: a multiple of 1/256 as a decimal of up to eight places
  mixed_256ths,    // 42 1/256: a whole number and a fraction of 256ths
};

inline constexpr notation all_notations[] = {notation::four_decimals, notation::decimal_256ths,
                                             notation::mixed_256ths};

char const* notation_title(notation kind);
price units_per_step(notation kind);

// The exponent of the last decade, which runs from 10^13 currency units up to the largest price.
inline constexpr int last_decade = 13;

// The texts of one notation measured together: one decade of magnitudes, [10^decade,
// 10^(decade+1)) currency units, or [0, 1) for decade -1, or up to the largest price for the last.
struct text_group {
  notation kind;
  int decade;
  std::uint64_t first_step;  // the smallest magnitude, in steps
  std::uint64_t last_step;   // the largest, inclusive
  // 0: every magnitude from first to last in turn, and with `both_signs` each negative too, right
  // after it. Otherwise this many magnitudes drawn uniformly from the range, each negative on a
  // coin's toss when `both_signs` is set.
  std::uint64_t samples;
  bool both_signs;

  std::uint64_t text_count() const {
    return samples != 0 ? samples : (last_step - first_step + 1) * (both_signs ? 2 : 1);
  }
};

// A decade's column heading: "<1", "1", "10", "10^2", ... "10^13".
std::string decade_label(int decade);

// Every group, notation by notation and decade by decade: every amount below 10^3 (in both signs
// but for mixed numbers), then
// `samples_per_decade` drawn amounts in each decade up to the largest price. Mixed numbers carry no
// sign: the entries read a sign before them differently (the regex negates the whole price, the
// others the whole number only), so a signed one has no single exact price.
std::vector<text_group> exactness_groups(std::uint64_t samples_per_decade);

// The texts of one group in order, a batch at a time, with their exact prices. The draws of a
// group depend only on the seed and the group's place in the list, so that every run sees the
// same texts.
class group_texts {
 public:
  group_texts(text_group const& group, std::uint64_t seed);

  // Replaces the contents of `store` and `exact` with up to `most` further texts and their exact
  // prices; returns false when the group has no texts left.
  bool next_batch(std::size_t most, text_store& store, std::vector<price>& exact);

 private:
  text_group group_;
  seeded_draws draws_;
  std::uint64_t written_ = 0;
};
