// Reads each text from one scratch string kept between calls: right on one thread, a data race
// on several.
#include <cstdint>
#include <string>

#include "../../examples/plain_parser.cpp"

namespace {
std::string scratch;
}

bool static_scratch(char const* first, char const* last, std::int64_t& units) {
  scratch.assign(first, last);
  return parse_plain_price(scratch.data(), scratch.data() + scratch.size(), units);
}
