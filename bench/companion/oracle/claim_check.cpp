// The claim of scripts/compare-parser.sh checked in a second, before any build:
//   price_claim_check LIST
// prints the classes LIST stands for (oracle/notation_classes.hpp: names, plain, all, -NAME) and
// exits 0; exits 2 with one line on standard error for a name it does not know or a class that
// holds no text on its own. It needs the oracle's headers only.

#include <iostream>
#include <string>

#include "oracle/notation_classes.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: price_claim_check CLASS,...\n";
    return 2;
  }
  std::string const list = argv[1];
  notation_set claim = 0;
  std::string bad;
  if (!parse_claim(list, claim, bad)) {
    std::cerr << "--notations=" << list << ": no notation class \"" << bad
              << "\" (the classes: " << claim_names(all_notation_classes) << "; plain, all, -NAME)\n";
    return 2;
  }
  std::string const refusal = claim_refusal(claim);
  if (!refusal.empty()) {
    std::cerr << "--notations=" << list << ": " << refusal << "\n";
    return 2;
  }
  std::cout << claim_names(claim) << "\n";
  return 0;
}
