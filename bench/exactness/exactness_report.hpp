#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exact_texts.hpp"
#include "exactness_count.hpp"

// What the report says about how its texts were made and the program built.
struct report_setting {
  std::uint64_t seed;
  std::uint64_t samples_per_decade;
  std::string build;
};

// The counts as Markdown, one section per notation: the share of exact prices by technique and
// decade with the border of each technique, then the first wrong text of each decade.
std::string exactness_report(std::vector<text_group> const& groups,
                             std::vector<technique_count> const& counts, report_setting const& setting);
