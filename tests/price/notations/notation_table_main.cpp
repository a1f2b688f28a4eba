// Writes the notation page to the file named on the command line, or to standard output.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "notation_table.hpp"

int main(int argc, char** argv) {
  std::string const page = notation_table_page();
  if (argc < 2) {
    std::cout << page;
    return std::cout ? 0 : 1;
  }
  // Binary, so that the page has the same bytes on every platform.
  std::ofstream file(argv[1], std::ios::binary);
  file << page;
  file.close();
  if (!file) {
    std::fprintf(stderr, "notation_table_generator: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
