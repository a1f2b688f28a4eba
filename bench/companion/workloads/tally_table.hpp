#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/text_agreement.hpp"

// A table of the tallies, one technique a line, and how many texts are left to time.
void print_agreement(std::ostream& out, std::vector<technique> const& techniques, std::size_t reference,
                     text_agreement const& agreement);
