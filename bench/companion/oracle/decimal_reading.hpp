#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// What a text is when it is one decimal: blanks, [+-]digits[.digits][(e|E)[+-]digits], blanks,
// with a digit before or after the point (a whole number too, with neither point nor exponent).
// The field fuzzer's rules ask it how the inline Qi expression's real parser scales the number
// and how close its exact price lies to a half unit.
struct decimal_reading {
  bool valid = false;
  bool negative = false;
  bool has_point = false;
  bool has_exponent = false;
  std::string digits;                  // the significand's digits, the point left out
  std::size_t fraction_digits = 0;     // how many of them follow the point
  long long exponent = 0;              // after the letter, saturated at +-10^15
  std::size_t significant_digits = 0;  // from the first non-zero digit to the last non-zero one
  std::size_t accumulated_digits = 0;  // from the first non-zero digit to the last digit
  long long trimmed_scale = 0;         // the power of ten of the significant digits' last one
  bool zero = true;

  // The power of ten by which Qi's real parser (with price_real_policies) scales its integer
  // accumulator: exponent + excess whole digits - fraction digits accumulated. The parser reads
  // at most 17 whole digits after the leading zeros; further whole digits are excess and the
  // fraction is then skipped; fraction digits go into the 64-bit accumulator until it would
  // overflow, the rest are dropped uncounted. Exponent and counts saturate as the policies
  // make them (10^8, 10^7).
  long long qi_scale = 0;
  std::uint64_t qi_accumulator = 0;  // the digits the accumulator takes, as an integer
  bool qi_drops_a_digit = false;     // a non-zero digit that the accumulator does not take
};

inline decimal_reading read_decimal(std::string_view text) {
  decimal_reading reading;
  std::size_t at = 0;
  std::size_t const size = text.size();
  auto const is_blank = [&](std::size_t i) { return i < size && (text[i] == ' ' || text[i] == '\t'); };
  auto const is_digit = [&](std::size_t i) { return i < size && text[i] >= '0' && text[i] <= '9'; };
  while (is_blank(at)) {
    ++at;
  }
  if (at < size && (text[at] == '+' || text[at] == '-')) {
    reading.negative = text[at] == '-';
    ++at;
  }
  std::size_t whole_digits = 0;
  for (; is_digit(at); ++at, ++whole_digits) {
    reading.digits += text[at];
  }
  if (at < size && text[at] == '.') {
    reading.has_point = true;
    ++at;
    for (; is_digit(at); ++at, ++reading.fraction_digits) {
      reading.digits += text[at];
    }
  }
  if (reading.digits.empty()) {
    return reading;
  }
  if (at < size && (text[at] == 'e' || text[at] == 'E')) {
    std::size_t after = at + 1;
    bool const negative_exponent = after < size && text[after] == '-';
    if (after < size && (text[after] == '+' || text[after] == '-')) {
      ++after;
    }
    if (!is_digit(after)) {
      return reading;  // a letter without digits: no number of this form
    }
    reading.has_exponent = true;
    for (at = after; is_digit(at); ++at) {
      if (reading.exponent < 1000000000000000) {
        reading.exponent = reading.exponent * 10 + (text[at] - '0');
      }
    }
    reading.exponent = negative_exponent ? -reading.exponent : reading.exponent;
  }
  while (is_blank(at)) {
    ++at;
  }
  if (at != size) {
    return reading;
  }
  reading.valid = true;
  std::size_t const first_non_zero = reading.digits.find_first_not_of('0');
  reading.zero = first_non_zero == std::string::npos;
  if (!reading.zero) {
    std::size_t const last_non_zero = reading.digits.find_last_not_of('0');
    reading.significant_digits = last_non_zero + 1 - first_non_zero;
    reading.accumulated_digits = reading.digits.size() - first_non_zero;
    reading.trimmed_scale = reading.exponent - static_cast<long long>(reading.fraction_digits) +
                            static_cast<long long>(reading.digits.size() - 1 - last_non_zero);
  }

  // Qi's accumulation, digit by digit.
  constexpr long long count_limit = 10000000;
  constexpr long long exponent_limit = 100000000;
  std::size_t whole_zeros = 0;
  while (whole_zeros < whole_digits && reading.digits[whole_zeros] == '0') {
    ++whole_zeros;
  }
  std::size_t const whole_read = whole_digits - whole_zeros;
  long long excess = 0;
  long long counted = 0;
  std::uint64_t accumulator = 0;
  std::size_t taken = 0;  // the digits accumulated, leading zeros included
  if (whole_read > 17) {
    excess = static_cast<long long>(whole_read - 17);
    for (taken = whole_zeros; taken < whole_zeros + 17; ++taken) {
      accumulator = accumulator * 10 + static_cast<unsigned>(reading.digits[taken] - '0');
    }
  } else {
    for (taken = whole_zeros; taken < whole_digits; ++taken) {
      accumulator = accumulator * 10 + static_cast<unsigned>(reading.digits[taken] - '0');
    }
    for (; taken < reading.digits.size(); ++taken) {
      unsigned const digit = static_cast<unsigned>(reading.digits[taken] - '0');
      if (accumulator > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
        break;
      }
      accumulator = accumulator * 10 + digit;
      ++counted;
    }
  }
  reading.qi_accumulator = accumulator;
  reading.qi_drops_a_digit = reading.digits.find_first_not_of('0', taken) != std::string::npos;
  excess = excess < count_limit ? excess : count_limit;
  counted = counted < count_limit ? counted : count_limit;
  long long exponent = reading.exponent;
  exponent = exponent > exponent_limit    ? exponent_limit
             : exponent < -exponent_limit ? -exponent_limit
                                          : exponent;
  reading.qi_scale = exponent + excess - counted;
  return reading;
}

// The significand's digits times 16, in decimal, most significant digit first, two digits longer.
inline std::string sixteen_times(std::string const& digits) {
  std::string product(digits.size() + 2, '0');
  unsigned carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    unsigned const value = static_cast<unsigned>(digits[i] - '0') * 16 + carry;
    product[i + 2] = static_cast<char>('0' + value % 10);
    carry = value / 10;
  }
  product[1] = static_cast<char>('0' + carry % 10);
  product[0] = static_cast<char>('0' + carry / 10);
  return product;
}

// How far the exact price of the decimal (its value times 160000) lies from the nearest half
// unit, as a fraction of a unit, to about 18 digits; 0.5 when the exact price is a whole number.
inline double distance_from_half_unit(decimal_reading const& reading) {
  // value = digits * 10^(exponent - fraction digits); price = digits * 16 * 10^(that + 4).
  long long const power = reading.exponent - static_cast<long long>(reading.fraction_digits) + 4;
  if (power >= 0) {
    return 0.5;
  }
  std::string const product = sixteen_times(reading.digits);
  // The last -power digits are the fraction of a unit; fewer digits mean leading zeros.
  unsigned long long const places = static_cast<unsigned long long>(-power);
  std::string fraction;
  if (places > product.size()) {
    if (places - product.size() > 20) {
      return 0.5;  // below 10^-20 of a unit: as far from a half as a whole number
    }
    fraction.assign(static_cast<std::size_t>(places - product.size()), '0');
    fraction += product;
  } else {
    fraction = product.substr(product.size() - static_cast<std::size_t>(places));
  }
  fraction.resize(18, '0');
  long double const f = std::stold(fraction) / 1e18L;
  long double const distance = f > 0.5L ? f - 0.5L : 0.5L - f;
  return static_cast<double>(distance);
}

// The exact price of the decimal rounded to a unit, halves away from zero, as the hand-written
// parser rounds it; false when that is no price (2^63 units or more).
inline bool exactly_rounded_price(decimal_reading const& reading, long long& result) {
  constexpr unsigned long long limit = 9223372036854775807ULL;  // the largest price
  long long const power = reading.exponent - static_cast<long long>(reading.fraction_digits) + 4;
  std::string const product = sixteen_times(reading.digits);
  std::string whole;
  bool round_up = false;
  if (power >= 0) {
    if (reading.zero) {
      result = 0;
      return true;
    }
    if (power > 20) {
      return false;
    }
    whole = product + std::string(static_cast<std::size_t>(power), '0');
  } else {
    unsigned long long const places = static_cast<unsigned long long>(-power);
    if (places >= product.size()) {
      round_up = places == product.size() && product[0] >= '5';
    } else {
      std::size_t const kept = product.size() - static_cast<std::size_t>(places);
      whole = product.substr(0, kept);
      round_up = product[kept] >= '5';
    }
  }
  std::size_t const first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? std::string() : whole.substr(first);
  if (whole.size() > 19) {
    return false;
  }
  unsigned long long magnitude = whole.empty() ? 0 : std::stoull(whole);
  magnitude += round_up ? 1 : 0;
  if (magnitude > limit) {
    return false;
  }
  result = reading.negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}
