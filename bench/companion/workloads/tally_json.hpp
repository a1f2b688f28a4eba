#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/price_file.hpp"
#include "workloads/text_agreement.hpp"

// The tallies as JSON, for the scripts and documents that report on a prices file: the file's
// path as given, the count of texts, the reference, each technique's tally in order and the count
// every technique reads alike; then every finding with its line (from `lines`; without it, the
// text's position from 1) and the lines of the rounded texts, and, when
// `texts_in_file` exceeds the count checked, how many texts the sample was drawn from;
// two-space indented, ending in a newline. Then the lines no technique reads, the negative mixed
// numbers (their lines, and the techniques that read one otherwise) and what reading the file
// skipped (`notes`). Text that is not UTF-8 is written as U+FFFD.
void write_agreement_json(std::ostream& out, std::string const& path,
                          std::vector<technique> const& techniques, std::size_t reference,
                          text_agreement const& agreement, line_numbering const& lines = {},
                          std::uint64_t texts_in_file = 0, price_file_notes const& notes = {});
