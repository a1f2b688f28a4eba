#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>

#include "programs/companion_rows.hpp"

// The latency rows of price_companion_benchmark (--latency), run on the kept rows and texts.

// The latency rows on the texts of the last input, the console table on standard output and,
// when asked, the JSON to `out`. False when the JSON cannot be written.
bool run_latency_rows(kept_inputs const& inputs, std::size_t parses, int processor,
                      std::optional<std::string> const& prices_file,
                      std::optional<std::string> const& latency_out, std::ofstream& out);
