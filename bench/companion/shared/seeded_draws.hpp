#pragma once

#include <cstdint>
#include <random>

// Draws that are the same on every platform for the same seed, for the exactness page's prices and
// the sample of a prices file. std::mt19937_64's sequence is fixed by the standard; the standard
// distributions are not, so the bounded draw is written out here.
class seeded_draws {
 public:
  explicit seeded_draws(std::uint64_t seed) : engine_(seed) {}

  // A whole number in [0, n), every value equally likely; n > 0. Draws below 2^64 mod n are
  // thrown away, so that the remainder has no bias.
  std::uint64_t below(std::uint64_t n) {
    std::uint64_t const threshold = (std::uint64_t{0} - n) % n;
    std::uint64_t draw = engine_();
    while (draw < threshold) {
      draw = engine_();
    }
    return draw % n;
  }

  bool coin() { return (engine_() >> 63) != 0; }

 private:
  std::mt19937_64 engine_;
};
