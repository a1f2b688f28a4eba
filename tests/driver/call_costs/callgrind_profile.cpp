#include "callgrind_profile.hpp"

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) {
    words.push_back(word);
  }
  return words;
}

[[noreturn]] void fail(std::string const& where, std::string const& what) {
  throw std::runtime_error("callgrind profile, " + where + ": " + what);
}

[[noreturn]] void fail(std::size_t line_number, std::string const& what) {
  fail("line " + std::to_string(line_number), what);
}

// Function names may be compressed: "(12) name" defines id 12, a later "(12)" stands for it.
// fn= and cfn= share one table.
class function_names {
 public:
  std::string resolve(std::string_view text, std::size_t line_number) {
    if (!starts_with(text, "(")) {
      return std::string(text);
    }
    std::size_t const close = text.find(')');
    if (close == std::string_view::npos) {
      fail(line_number, "unclosed name id");
    }
    std::string const id(text.substr(1, close - 1));
    std::string_view name = text.substr(close + 1);
    if (name.empty()) {
      auto const known = names_.find(id);
      if (known == names_.end()) {
        fail(line_number, "name id (" + id + ") used before it is defined");
      }
      return known->second;
    }
    if (name.front() == ' ') {
      name.remove_prefix(1);
    }
    return names_[id] = std::string(name);
  }

 private:
  std::map<std::string, std::string> names_;
};

}  // namespace

std::map<std::string, call_totals> read_call_totals(std::istream& profile) {
  std::map<std::string, call_totals> totals;
  function_names names;
  std::size_t position_columns = 1;  // "positions: line" unless the header says otherwise
  std::size_t instruction_column = std::string::npos;
  std::string callee;
  bool cost_line_follows = false;
  std::int64_t pending_calls = 0;

  std::string line;
  for (std::size_t line_number = 1; std::getline(profile, line); ++line_number) {
    std::string_view const text = line;
    if (cost_line_follows) {
      // The line after calls= holds the call site's position, then the inclusive cost of the calls.
      std::vector<std::string> const columns = words_of(text);
      if (columns.size() < position_columns || instruction_column == std::string::npos) {
        fail(line_number, "a call's cost line is missing");
      }
      std::size_t const column = position_columns + instruction_column;
      call_totals& callee_totals = totals[callee];
      callee_totals.calls += pending_calls;
      // Trailing events that are zero may be left out.
      if (column < columns.size()) {
        callee_totals.instructions += std::stoll(columns[column]);
      }
      cost_line_follows = false;
    } else if (starts_with(text, "positions:")) {
      position_columns = words_of(text.substr(10)).size();
    } else if (starts_with(text, "events:")) {
      std::vector<std::string> const events = words_of(text.substr(7));
      for (std::size_t index = 0; index != events.size(); ++index) {
        if (events[index] == "Ir") {
          instruction_column = index;
        }
      }
      if (instruction_column == std::string::npos) {
        fail(line_number, "the profile does not count instructions (Ir)");
      }
    } else if (starts_with(text, "fn=")) {
      names.resolve(text.substr(3), line_number);  // defines a compressed name for later cfn= lines
    } else if (starts_with(text, "cfn=")) {
      callee = names.resolve(text.substr(4), line_number);
    } else if (starts_with(text, "calls=")) {
      std::vector<std::string> const fields = words_of(text.substr(6));
      if (fields.empty() || callee.empty()) {
        fail(line_number, "a call line without its count or callee");
      }
      pending_calls = std::stoll(fields[0]);
      cost_line_follows = true;
    }
  }
  if (cost_line_follows) {
    fail("at its end", "a call line without its cost");
  }
  if (instruction_column == std::string::npos) {
    fail("at its end", "no events line");
  }
  return totals;
}
