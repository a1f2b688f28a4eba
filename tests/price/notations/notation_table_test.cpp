#include "notation_table.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The committed page, with any carriage returns a checkout added taken out again.
std::string committed_page() {
  std::ifstream file(NOTATION_TABLE_PAGE, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string page;
  for (std::size_t i = 0; i != text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 != text.size() && text[i + 1] == '\n')) {
      page += text[i];
    }
  }
  return page;
}

TEST(NotationTable, CommittedPageMatchesTheParsers) {
  std::string const committed = committed_page();
  ASSERT_FALSE(committed.empty()) << "cannot read " << NOTATION_TABLE_PAGE;
  std::string const generated = notation_table_page();
  if (committed == generated) {
    return;
  }
  // Name the first row that differs, so that the failure says which notation changed.
  std::istringstream committed_lines(committed);
  std::istringstream generated_lines(generated);
  std::string committed_line;
  std::string generated_line;
  for (int line = 1;; ++line) {
    bool const more_committed = static_cast<bool>(std::getline(committed_lines, committed_line));
    bool const more_generated = static_cast<bool>(std::getline(generated_lines, generated_line));
    if (!more_committed && !more_generated) {
      break;
    }
    if (!more_committed || !more_generated || committed_line != generated_line) {
      ADD_FAILURE() << NOTATION_TABLE_PAGE << " differs from the parsers at line " << line
                    << "\n  committed: " << (more_committed ? committed_line : "(end of file)")
                    << "\n  parsers:   " << (more_generated ? generated_line : "(end of page)")
                    << "\nIf the change is meant, regenerate the page: cmake --build <build> --target "
                       "update_notation_table";
      return;
    }
  }
  ADD_FAILURE() << "the page and the parsers differ only in line ends";
}

}  // namespace
