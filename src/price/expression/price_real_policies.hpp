#pragma once

#include <boost/spirit/include/qi.hpp>
#include <cstddef>
#include <iterator>

// Keeps the rare paths below out of line, so that they cost an ordinary number nothing.
#if defined(__GNUC__) || defined(__clang__)
#define PRICE_COLD __attribute__((noinline, cold))
#elif defined(_MSC_VER)
#define PRICE_COLD __declspec(noinline)
#else
#define PRICE_COLD
#endif

namespace price_expression {

// The library's real-number policies with four changes, all off the path of an ordinary number:
// - Leading zeros are skipped however many there are. The library skips at most 17 and counts
//   the rest as digits beyond a double's precision, which scale 000...0.5 out of range.
// - An exponent letter without digits (42.e, .5E+) makes the number fail. The library would read
//   42. and leave the letter behind.
// - Exponents and digit counts saturate, so that the library's int arithmetic on them
//   (exponent + excess digits - fraction digits) cannot overflow on any text. Numbers with fewer
//   than ten million digits in each part read exactly as with the library's policies.
// - A fraction of more than 614 digits without an exponent (0.000...1) reads as zero, which is its
//   value as a double; the library would trip an assertion there.
struct price_real_policies : boost::spirit::qi::real_policies<double> {
  using base = boost::spirit::qi::real_policies<double>;

  static constexpr int exponent_limit = 100000000;
  static constexpr int digit_count_limit = 10000000;

  template <class Iterator, class Attribute>
  static bool parse_n(Iterator& first, Iterator const& last, Attribute& value) {
    if (first != last && *first == '0' && skip_leading_zeros(first, last)) {
      value = 0;
      return true;
    }
    return base::parse_n(first, last, value);
  }

  template <class Iterator>
  static std::size_t ignore_excess_digits(Iterator& first, Iterator const& last) {
    std::size_t const count = base::ignore_excess_digits(first, last);
    return count < std::size_t{digit_count_limit} ? count : std::size_t{digit_count_limit};
  }

  // As the library's, but counting the fraction's digits without a narrowing cast.
  template <class Iterator, class Attribute>
  static bool parse_frac_n(Iterator& first, Iterator const& last, Attribute& value, int& digits) {
    namespace qi = boost::spirit::qi;
    Iterator const start = first;
    if (!qi::extract_uint<Attribute, 10, 1, -1, true, true>::call(first, last, value)) {
      return false;
    }
    auto const counted = std::distance(start, first);
    // Digits beyond what the accumulator holds are read and dropped.
    qi::extract_uint<boost::spirit::unused_type, 10, 1, -1>::call(first, last, boost::spirit::unused);
    digits = static_cast<int>(counted < digit_count_limit ? counted : digit_count_limit);
    // Scaling by 10^-digits below 10^-614 is out of the library's reach without an exponent. So
    // many digits only accumulate when they are leading zeros, and the double is zero then.
    // Checked here rather than in a call: a call on this path costs "42.5" a dozen instructions.
    if (counted > 614 && (first == last || (*first != 'e' && *first != 'E'))) {
      value = 0;
      digits = 0;
    }
    return true;
  }

  // Reads the exponent after its letter. Without digits it reports an exponent no double can be
  // scaled by, so that the whole number fails to match instead of ending before the letter.
  template <class Iterator>
  static bool parse_exp_n(Iterator& first, Iterator const& last, int& exponent) {
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
      negative = *first == '-';
      ++first;
    }
    if (first == last || !is_digit(*first)) {
      exponent = exponent_limit;
      return true;
    }
    int magnitude = 0;
    for (; first != last && is_digit(*first); ++first) {
      if (magnitude < exponent_limit) {
        magnitude = magnitude * 10 + (*first - '0');
      }
    }
    if (magnitude > exponent_limit) {
      magnitude = exponent_limit;
    }
    exponent = negative ? -magnitude : magnitude;
    return true;
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  // Leading zeros, out of the way of the common path. Returns true when nothing but zeros was there.
  template <class Iterator>
  PRICE_COLD static bool skip_leading_zeros(Iterator& first, Iterator const& last) {
    do {
      ++first;
    } while (first != last && *first == '0');
    return first == last || !is_digit(*first);
  }
};

}  // namespace price_expression

#undef PRICE_COLD
