#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "programs/companion_rows.hpp"
#include "techniques/techniques.hpp"

// The rows on a user's prices file (--prices): the file or a sample of it, the tally of what every
// row makes of its texts, and the rows on those that every row reads alike.

// What --prices asks for: the file, a sample of it, and where the tally goes.
struct file_run {
  std::string path;
  std::optional<std::size_t> sample;
  std::optional<std::string> tally_out;
  grammar_maker make_grammar_rows;
};

// Every row on the texts of the file (or of the sample of it) that every row reads to the same
// price, after a report of what each row makes of them, also written as JSON to the tally file
// when given. The check is spread over the machine's cores, with its progress on standard
// error. False, after saying why, when there is nothing to time: the file cannot be read, holds
// no text, or no text that all rows read alike; or when the JSON cannot be written.
bool register_file_rows(std::vector<technique> const& rows, file_run const& run, kept_inputs& kept,
                        threaded_run const& threads);
