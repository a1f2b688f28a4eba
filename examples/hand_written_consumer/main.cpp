// Reads each argument as a price with the hand-written parser's library and prints its units and
// its value, after the library's version; for an argument that is no price, the price its start
// holds, if any, as a feed handler reads a field ("101 3/32|..."). Exit status 1 when an argument
// is no price.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <hand_written_price.hpp>
#include <hand_written_price_version.hpp>
#include <system_error>

int main(int argc, char** argv) {
  std::printf("hand_written_price %d.%d.%d\n", HAND_WRITTEN_PRICE_VERSION_MAJOR,
              HAND_WRITTEN_PRICE_VERSION_MINOR, HAND_WRITTEN_PRICE_VERSION_PATCH);
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    char const* const first = argv[i];
    char const* const last = first + std::strlen(first);
    std::int64_t units = 0;
    if (hand_written_price::parse(first, last, units)) {
      std::printf("\"%s\": %lld units, %.6f\n", first, static_cast<long long>(units),
                  static_cast<double>(units) / static_cast<double>(hand_written_price::units_per_whole));
      continue;
    }
    status = 1;
    hand_written_price::prefix_result const start = hand_written_price::parse_prefix(first, last, units);
    if (start.ec == std::errc{}) {
      std::printf("\"%s\": no price; its first %d bytes are %lld units\n", first,
                  static_cast<int>(start.ptr - first), static_cast<long long>(units));
    } else {
      std::printf("\"%s\": no price\n", first);
    }
  }
  return status;
}
