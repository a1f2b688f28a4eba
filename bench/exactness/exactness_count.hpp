#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "exact_texts.hpp"
#include "price/price.hpp"
#include "techniques/techniques.hpp"

// A text that a technique did not turn into its exact price, and what it made of it instead.
struct wrong_text {
  std::string text;
  price exact = 0;
  std::optional<price> given;  // the price it gave, if it gave one
  std::string failure;         // otherwise: "refused", or the exception it threw
};

// One technique on one group of texts.
struct group_count {
  std::uint64_t texts = 0;
  std::uint64_t exact = 0;
  std::optional<wrong_text> first_wrong;     // in the order the texts were written
  std::optional<wrong_text> smallest_wrong;  // the one of least magnitude
};

struct technique_count {
  std::string name;
  std::vector<group_count> groups;  // in the order of the groups counted
  double seconds = 0;               // spent in its checks, for the log: no report shows it
};

// Runs every technique on every text of every group and counts the results equal to the exact
// price. A check that throws counts as not exact. Group i's draws use seed + i. `progress`, when
// set, is told after each group which group is done.
std::vector<technique_count> count_exact(std::vector<technique> const& techniques,
                                         std::vector<text_group> const& groups, std::uint64_t seed,
                                         std::function<void(std::size_t)> const& progress = {});

// The exact price of the text of least magnitude that `row` did not get exact among the groups of
// notation `kind`: every text tried below it came out exact. Nothing when all came out exact.
std::optional<price> exact_below(technique_count const& row, std::vector<text_group> const& groups,
                                 notation kind);
