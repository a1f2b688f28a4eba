#include "workloads/benchmark_inputs.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// FNV-1a over the texts, each followed by a line end: any change of a text, of the order or of
// the count moves it.
std::uint64_t fingerprint(std::vector<std::string> const& texts) {
  std::uint64_t hash = 14695981039346656037u;
  for (std::string const& text : texts) {
    for (char const c : text + '\n') {
      hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
    }
  }
  return hash;
}

// The mix must be the same with every compiler and standard library, or figures taken on two
// platforms would not be of the same texts. Pinned here as one platform made it.
TEST(BenchmarkInputsTest, TheMixIsTheSameOnEveryPlatform) {
  std::vector<benchmark_input> const inputs = make_benchmark_inputs();
  ASSERT_FALSE(inputs.empty());
  benchmark_input const& mix = inputs.back();
  ASSERT_EQ(mix.name, "mix");
  ASSERT_EQ(mix.texts.size(), mix_size);

  // A few texts at fixed places, a blank before and after among them, to show what moved.
  struct placed {
    std::size_t at;
    char const* text;
  };
  placed const texts[] = {
      {0, "-96742"},      {1, "8355464.24610995083097"},
      {2, "9781 1/8"},    {7, " -74885.7621"},
      {28, "-80578 "},    {2047, "-80266"},
      {4095, "42740.47"},
  };
  for (placed const& expected : texts) {
    EXPECT_EQ(mix.texts[expected.at], expected.text) << "text " << expected.at;
  }
  EXPECT_EQ(fingerprint(mix.texts), 0xae45582d2e0a7dd3u);
}

}  // namespace
