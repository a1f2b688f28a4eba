#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "workloads/text_store.hpp"

// Why a file of prices gives nothing to time; the message names the file.
class price_file_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The texts of a file, one a line, each without its line end (LF or CRLF; a last line may have
// none). Empty lines are skipped; any other line is a text, whatever it holds. Throws
// price_file_error when the file cannot be opened or read, or holds no text.
text_store read_price_file(std::string const& path);

// Takes `--prices=FILE` out of `arguments` (the program's argv, without its terminating null) and
// returns FILE, or nothing when the option is absent. Throws price_file_error for `--prices`
// without a file. The last one counts when it is given twice.
std::optional<std::string> take_prices_option(std::vector<char*>& arguments);
