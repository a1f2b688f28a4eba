#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "techniques/techniques.hpp"
#include "workloads/price_file.hpp"
#include "workloads/text_agreement.hpp"

// The tally's findings named line by line, as a compiler names an error: `FILE:LINE: technique:
// what`, so that an editor or grep takes the reader to the line.

// `text` in double quotes, with a backslash escape for a quote, a backslash and every byte outside
// printable ASCII (\t, \r, \n, else \xHH), cut after `limit` characters of the text with the
// count of the rest.
std::string shown_text(std::string_view text, std::size_t limit = 40);

// What the finding says of its technique: "refused", "reads 6800000, the reference 6720000",
// "reads 6800000, the reference none", "threw \"...\"".
std::string finding_words(tally_finding const& finding);

// The line number of the checked text `index`: from `lines` when given, else its position from 1.
std::uint64_t line_of(line_numbering const& lines, std::size_t index);

// A price in units of 1/160000 as the exact decimal it stands for: -315000 is "-1.96875".
std::string price_as_decimal(price units);

// The techniques, in their order, that read some negative mixed number of the tally otherwise than
// the reference.
std::vector<std::size_t> negative_mixed_read_otherwise(text_agreement const& agreement);

// What reading the file skipped: "3 empty lines skipped", "a UTF-8 byte-order mark at the start
// skipped", joined, or nothing when it skipped none.
std::string skipped_words(price_file_notes const& notes);

// What reading the file skipped (`notes`); the first `per_kind` findings of each technique and kind
// as `path:LINE: technique: what: text`, technique by technique, and how many more there are; the
// first `per_kind` lines no technique reads, `path:LINE: no technique reads it: text`; how the
// reference reads a negative mixed number and which techniques read one otherwise; then the
// count of texts finer than a unit, with their first lines.
void print_findings(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                    text_agreement const& agreement, line_numbering const& lines, std::size_t per_kind = 3,
                    price_file_notes const& notes = {});
