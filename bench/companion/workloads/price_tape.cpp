#include "workloads/price_tape.hpp"

#include <random>
#include <string>

namespace {

// Writes one tape text at a time into a reused string. Each draw is a statement of its own: the
// operands of a call or of + are evaluated in no fixed order, and the tape must not depend on it.
class quote_maker {
 public:
  explicit quote_maker(std::uint32_t seed) : engine_(seed) {}

  // A number in [0, bound); the bias of the modulo is far below anything the tape's shares show.
  std::uint32_t below(std::uint32_t bound) { return static_cast<std::uint32_t>(engine_() % bound); }

  // The next text of the tape, replacing `text`.
  void next(std::string& text) {
    text.clear();
    bool const blank = below(100) == 0;
    bool const blank_before = below(2) == 0;
    if (blank && blank_before) {
      text += ' ';
    }
    std::uint32_t const share = below(100);
    if (share < 32) {
      decimal(text, 1 + below(4), 2);  // equities
    } else if (share < 42) {
      decimal(text, 5, 2);  // index levels
    } else if (share < 54) {
      fixed_whole(text, below(2));  // currency rates below 2
      decimal_places(text, 4);
    } else if (share < 57) {
      fixed_whole(text, 100 + below(100));  // currency rates quoted in yen
      decimal_places(text, 3);
    } else if (share < 67) {
      negative_change(text, 2);
    } else if (share < 72) {
      negative_change(text, 4);
    } else if (share < 82) {
      bond(text, 32);
    } else if (share < 87) {
      bond(text, 64);
    } else if (share < 90) {
      bond(text, 128);
    } else if (share < 92) {
      bond(text, 256);
    } else {
      whole(text, 1 + below(5));
    }
    if (blank && !blank_before) {
      text += ' ';
    }
  }

 private:
  // A whole number of exactly `digits` digits: no leading zero, so that the magnitude is the one drawn.
  void whole(std::string& text, std::uint32_t digits) {
    text += static_cast<char>('1' + below(9));
    for (std::uint32_t i = 1; i < digits; ++i) {
      text += static_cast<char>('0' + below(10));
    }
  }

  void fixed_whole(std::string& text, std::uint32_t value) { text += std::to_string(value); }

  // A point and `places` digits, trailing zeros kept as a quote keeps them.
  void decimal_places(std::string& text, std::uint32_t places) {
    text += '.';
    for (std::uint32_t i = 0; i != places; ++i) {
      text += static_cast<char>('0' + below(10));
    }
  }

  void decimal(std::string& text, std::uint32_t digits, std::uint32_t places) {
    whole(text, digits);
    decimal_places(text, places);
  }

  // Most changes are below one; one in four moves by 1 to 9.
  void negative_change(std::string& text, std::uint32_t places) {
    text += '-';
    std::uint32_t const whole_part = below(4) == 0 ? 1 + below(9) : 0;
    fixed_whole(text, whole_part);
    decimal_places(text, places);
  }

  // A whole price from 90 to 129 and a fraction of it. 32nds take any numerator from 1 to 31;
  // the finer fractions an odd one, since an even one is quoted in the coarser unit.
  void bond(std::string& text, std::uint32_t denominator) {
    fixed_whole(text, 90 + below(40));
    std::uint32_t const numerator = denominator == 32 ? 1 + below(31) : 1 + 2 * below(denominator / 2);
    text += ' ';
    text += std::to_string(numerator);
    text += '/';
    text += std::to_string(denominator);
  }

  std::mt19937 engine_;
};

}  // namespace

text_store make_price_tape(std::size_t count) {
  text_store tape;
  // About eight characters a text; the reserve only spares the buffer a few moves.
  tape.reserve(count, 8 * count);
  quote_maker maker(tape_seed);
  std::string text;
  for (std::size_t i = 0; i != count; ++i) {
    maker.next(text);
    tape.add(text);
  }
  return tape;
}
