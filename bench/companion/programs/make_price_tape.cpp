// Writes the companion benchmark's tape of market prices, one text a line, to standard output:
//   make_price_tape [COUNT] > tape.txt
// COUNT defaults to the benchmark's one million; a longer tape begins with the benchmark's.
// `price_companion_benchmark --prices=tape.txt` then times every technique on it.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workloads/price_tape.hpp"
#include "workloads/text_store.hpp"

int main(int argc, char** argv) {
  std::size_t count = tape_size;
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [COUNT]\n", argv[0]);
    return 2;
  }
  if (argc == 2) {
    char* end = nullptr;
    unsigned long long const parsed = std::strtoull(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || argv[1][0] == '-') {
      std::fprintf(stderr, "%s: COUNT must be a whole number, not \"%s\"\n", argv[0], argv[1]);
      return 2;
    }
    count = static_cast<std::size_t>(parsed);
  }
  text_store const tape = make_price_tape(count);
  for (text_range const& text : tape.ranges()) {
    std::fwrite(text.first, 1, static_cast<std::size_t>(text.last - text.first), stdout);
    std::fputc('\n', stdout);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror(argv[0]);
    return 1;
  }
  return 0;
}
