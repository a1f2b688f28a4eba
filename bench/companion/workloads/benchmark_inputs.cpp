#include "workloads/benchmark_inputs.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <utility>

namespace {

class text_maker {
 public:
  explicit text_maker(std::uint32_t seed) : engine_(seed) {}

  // A number in [0, bound); the bias of the modulo is far below anything the benchmark notices.
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(engine_() % bound); }

  std::string digits(unsigned count) {
    std::string text;
    for (unsigned i = 0; i != count; ++i) {
      text += static_cast<char>('0' + below(10));
    }
    return text;
  }

  std::string whole() { return std::to_string(below(100000)); }

  // Denominators are powers of two up to 256, so that the fraction is a whole number of units
  // and every parser, the regex one with its double arithmetic too, gives the same price.
  std::string whole_fraction() {
    std::uint32_t const denominator = 2u << below(8);
    std::uint32_t const numerator = 1 + below(denominator - 1);
    return whole() + ' ' + std::to_string(numerator) + '/' + std::to_string(denominator);
  }

  // Each draw is a statement of its own: the operands of + are evaluated in no fixed order.
  std::string decimal() {
    std::string text = whole() + '.';
    return text + digits(1 + below(4));
  }

  std::string long_decimal() {
    std::string text = std::to_string(below(10000000)) + '.';
    return text + digits(10 + below(6));
  }

  // Blanks around the number now and then, as a user would type them.
  std::string with_blanks(std::string text) {
    switch (below(8)) {
      case 0:
        return ' ' + text;
      case 1:
        return text + ' ';
      default:
        return text;
    }
  }

  // Six kinds in equal shares. A mixed number is left positive: its sign reaches the fraction in
  // the Qi parsers but not in the regex parser, and the rows should all compute the same prices.
  static constexpr std::size_t kinds = 6;
  std::string of_kind(std::size_t kind) {
    switch (kind) {
      case 0:
        return with_blanks(whole());
      case 1:
        return with_blanks('-' + whole());
      case 2:
        return with_blanks(whole_fraction());
      case 3:
        return with_blanks(decimal());
      case 4:
        return with_blanks('-' + decimal());
      default:
        return with_blanks(long_decimal());
    }
  }

  template <class Range>
  void shuffle(Range& range) {
    for (std::size_t i = range.size(); i > 1; --i) {
      std::swap(range[i - 1], range[below(static_cast<std::uint32_t>(i))]);
    }
  }

 private:
  std::mt19937 engine_;
};

}  // namespace

std::vector<benchmark_input> make_benchmark_inputs() {
  // The single inputs of workloads/inputs.json, in its order (written from it by the CMakeLists.txt).
  std::vector<benchmark_input> inputs{
#include "benchmark_input_list.inc"
  };

  text_maker maker(160000u);
  benchmark_input mix{"mix", {}};
  mix.texts.reserve(mix_size);
  for (std::size_t i = 0; i != mix_size; ++i) {
    mix.texts.push_back(maker.of_kind(i % text_maker::kinds));
  }
  maker.shuffle(mix.texts);
  inputs.push_back(std::move(mix));
  return inputs;
}
