// Reads each argument as a price with the hand-written parser's library and prints its units and
// its value, after the library's version; exit status 1 when an argument is no price.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <hand_written_price.hpp>
#include <hand_written_price_version.hpp>

int main(int argc, char** argv) {
  std::printf("hand_written_price %d.%d.%d\n", HAND_WRITTEN_PRICE_VERSION_MAJOR,
              HAND_WRITTEN_PRICE_VERSION_MINOR, HAND_WRITTEN_PRICE_VERSION_PATCH);
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::int64_t units = 0;
    if (parse_hand_written(argv[i], argv[i] + std::strlen(argv[i]), units)) {
      std::printf("\"%s\": %lld units, %.6f\n", argv[i], static_cast<long long>(units),
                  static_cast<double>(units) / static_cast<double>(hand_written_price::units_per_whole));
    } else {
      std::printf("\"%s\": no price\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
