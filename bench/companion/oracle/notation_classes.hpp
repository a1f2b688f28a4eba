#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "techniques/answer.hpp"

// The notation classes of docs/notations.md, which a user's parser claims a list of
// (compare-parser.sh --notations=), and the tally of what the parser makes of each, shared by the
// agreement program and the field fuzzer.
//
// A text's classes come from its form alone, the reference's grammar read loosely: blanks, a
// sign, then a whole number, a whole number and a fraction (blanks or a sign between them, a sign
// on either number of the fraction), or a decimal (a point, an exponent or both), then blanks. A
// text has every class its form shows ("-42.5 " is decimal, signs and blanks); a text of no such
// form has the class "other" only. A text lies within a claim when each of its classes is
// claimed.

enum notation_class : unsigned {
  nc_whole,
  nc_fraction,
  nc_signed_fraction,
  nc_unblanked_fraction,
  nc_negative_mixed,
  nc_decimal,
  nc_leading_point,
  nc_trailing_point,
  nc_exponent,
  nc_signs,
  nc_blanks,
  // The reference's odd readings, which a careful parser need not copy (leave the class out of the
  // claim, or for "-0 3/4" choose the price convention, mixed_numbers.hpp): the sign of "-0 3/4" is
  // lost with the zero (+0.75), a negative denominator subtracts ("42 1/-2" is 41.5).
  nc_minus_zero_mixed,
  nc_negative_denominator,
  nc_other,
  notation_class_count
};

struct notation_class_info {
  char const* name;
  char const* example;
  char const* what;
  bool odd;
};

inline constexpr notation_class_info notation_classes[notation_class_count] = {
    {"whole", "42", "a whole number", false},
    {"fraction", "42 1/2", "a whole number and a fraction", false},
    {"signed_fraction", "42 -1/2", "a sign on the numerator or the denominator", false},
    {"unblanked_fraction", "18963+39/-1",
     "no blank between the whole number and the fraction, the numerator's sign "
     "in its place (the reference reads 18963+39/-1 as 18,924)",
     true},
    {"negative_mixed", "-42 1/2",
     "a minus before a mixed number: -41.5 under --mixed-sign=whole, the reference's, -42.5 under price",
     false},
    {"decimal", "42.5", "a decimal", false},
    {"leading_point", ".5", "a decimal without whole digits", false},
    {"trailing_point", "42.", "a decimal without fraction digits", false},
    {"exponent", "1.5e3", "an exponent", false},
    {"signs", "-42", "a sign before the price", false},
    {"blanks", " 42 ", "blanks before or after the price", false},
    {"minus_zero_mixed", "-0 3/4",
     "a minus before a zero whole number and a fraction: +0.75 under --mixed-sign=whole, the reference's, "
     "the minus lost with the zero, -0.75 under price",
     true},
    {"negative_denominator", "42 1/-2",
     "a negative denominator, which subtracts the fraction (the reference reads "
     "42 1/-2 as 41.5)",
     true},
    {"other", "1,000", "none of the forms above", false},
};

using notation_set = std::uint32_t;

inline constexpr notation_set notation_bit(unsigned c) { return notation_set{1} << c; }
inline constexpr notation_set all_notation_classes = (notation_set{1} << notation_class_count) - 1;
// What the plain claim always meant: every form but the points without a digit on each side and
// the exponent.
inline constexpr notation_set plain_notation_classes =
    all_notation_classes & ~(notation_bit(nc_leading_point) | notation_bit(nc_trailing_point) |
                             notation_bit(nc_exponent) | notation_bit(nc_other));

// The classes of one text, never empty.
inline notation_set classes_of(std::string_view text) {
  std::size_t at = 0;
  std::size_t const size = text.size();
  auto const blank = [&](std::size_t i) { return i < size && (text[i] == ' ' || text[i] == '\t'); };
  auto const digit = [&](std::size_t i) { return i < size && text[i] >= '0' && text[i] <= '9'; };
  auto const sign = [&](std::size_t i) { return i < size && (text[i] == '+' || text[i] == '-'); };
  auto const skip_blanks = [&] {
    std::size_t const from = at;
    while (blank(at)) {
      ++at;
    }
    return at != from;
  };
  auto const skip_digits = [&] {
    std::size_t const from = at;
    while (digit(at)) {
      ++at;
    }
    return at - from;
  };
  notation_set found = 0;
  bool const leading_blanks = skip_blanks();
  if (leading_blanks) {
    found |= notation_bit(nc_blanks);
  }
  bool const minus = at < size && text[at] == '-';
  if (sign(at)) {
    found |= notation_bit(nc_signs);
    ++at;
  }
  std::size_t const whole_begin = at;
  std::size_t const whole_digits = skip_digits();
  bool const zero_whole =
      whole_digits != 0 &&
      text.substr(whole_begin, whole_digits).find_first_not_of('0') == std::string_view::npos;
  std::size_t const whole_end = at;
  auto const ends_here = [&] {
    if (skip_blanks()) {
      found |= notation_bit(nc_blanks);
    }
    return at == size;
  };
  bool const has_point = at < size && text[at] == '.';
  bool const has_letter = at < size && (text[at] == 'e' || text[at] == 'E');
  if (has_point || has_letter) {
    std::size_t fraction_digits = 0;
    if (has_point) {
      ++at;
      fraction_digits = skip_digits();
    }
    if (whole_digits + fraction_digits == 0) {
      return notation_bit(nc_other);
    }
    found |= notation_bit(nc_decimal);
    if (has_point && whole_digits == 0) {
      found |= notation_bit(nc_leading_point);
    }
    if (has_point && fraction_digits == 0) {
      found |= notation_bit(nc_trailing_point);
    }
    if (at < size && (text[at] == 'e' || text[at] == 'E')) {
      ++at;
      if (sign(at)) {
        ++at;
      }
      if (skip_digits() == 0) {
        return notation_bit(nc_other);
      }
      found |= notation_bit(nc_exponent);
    }
    return ends_here() ? found : notation_bit(nc_other);
  }
  if (whole_digits == 0) {
    return notation_bit(nc_other);
  }
  if (ends_here()) {
    return found | notation_bit(nc_whole);
  }
  // A fraction after the whole number: the blanks just skipped are the fraction's, not the price's.
  found = (found & ~notation_bit(nc_blanks)) | (leading_blanks ? notation_bit(nc_blanks) : 0);
  at = whole_end;
  bool const separated = skip_blanks();
  found |= notation_bit(nc_fraction);
  if (!separated) {
    if (!sign(at)) {
      return notation_bit(nc_other);
    }
    found |= notation_bit(nc_unblanked_fraction);
  }
  if (sign(at)) {
    found |= notation_bit(nc_signed_fraction);
    ++at;
  }
  if (skip_digits() == 0) {
    return notation_bit(nc_other);
  }
  skip_blanks();
  if (at == size || text[at] != '/') {
    return notation_bit(nc_other);
  }
  ++at;
  skip_blanks();
  if (sign(at)) {
    found |= notation_bit(nc_signed_fraction);
    if (text[at] == '-') {
      found |= notation_bit(nc_negative_denominator);
    }
    ++at;
  }
  if (skip_digits() == 0) {
    return notation_bit(nc_other);
  }
  if (minus) {
    found |= notation_bit(zero_whole ? nc_minus_zero_mixed : nc_negative_mixed);
  }
  return ends_here() ? found : notation_bit(nc_other);
}

// A claim from a list of class names, "plain" and "all" standing for theirs, a name after '-'
// taken out ("all,-exponent"); false with `bad` set to the first name it does not know.
inline bool parse_claim(std::string_view list, notation_set& claim, std::string& bad) {
  notation_set result = 0;
  while (!list.empty()) {
    std::size_t const comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    bool const take_out = !name.empty() && name[0] == '-';
    if (take_out) {
      name.remove_prefix(1);
    }
    notation_set named = 0;
    if (name == "all") {
      named = all_notation_classes;
    } else if (name == "plain") {
      named = plain_notation_classes;
    } else {
      for (unsigned c = 0; c != notation_class_count; ++c) {
        if (name == notation_classes[c].name) {
          named = notation_bit(c);
        }
      }
    }
    if (named == 0) {
      bad = std::string(name);
      return false;
    }
    result = take_out ? result & ~named : result | named;
  }
  claim = result;
  return true;
}

inline std::string claim_names(notation_set claim) {
  std::string names;
  for (unsigned c = 0; c != notation_class_count; ++c) {
    if (claim & notation_bit(c)) {
      names += (names.empty() ? "" : ",") + std::string(notation_classes[c].name);
    }
  }
  return names;
}

// A text of every form classes_of tells apart, each a price to the reference but "x": each class
// set a text can have is among theirs.
inline std::vector<std::string> texts_of_every_form() {
  std::vector<std::string> bodies = {"1", "0", "1.5", "0.5", ".5", "1.", "1.5e2", ".5e2", "1.e2"};
  for (char const* whole : {"1", "0"}) {
    for (char const* separator : {" ", ""}) {
      for (char const* numerator_sign : {"", "-", "+"}) {
        if (*separator == '\0' && *numerator_sign == '\0') {
          continue;  // 11/2: no form
        }
        for (char const* denominator_sign : {"", "-", "+"}) {
          bodies.push_back(std::string(whole) + separator + numerator_sign + "1/" + denominator_sign + "2");
        }
      }
    }
  }
  std::vector<std::string> texts = {"x"};
  for (char const* before : {"", " "}) {
    for (char const* sign : {"", "-", "+"}) {
      for (std::string const& body : bodies) {
        for (char const* after : {"", " "}) {
          texts.push_back(before + (sign + body) + after);
        }
      }
    }
  }
  return texts;
}

// A class of the claim that holds no text wholly inside the claim (every text of it has an
// unclaimed class too, as every exponent is a decimal): a claim that would excuse any refusal of
// it. `completions` are the smallest sets of classes whose claim would give it a text.
struct claim_gap {
  unsigned missing;
  std::vector<notation_set> completions;
};

inline std::vector<claim_gap> claim_gaps(notation_set claim) {
  std::vector<notation_set> forms;
  for (std::string const& text : texts_of_every_form()) {
    forms.push_back(classes_of(text));
  }
  std::vector<claim_gap> gaps;
  for (unsigned c = 0; c != notation_class_count; ++c) {
    if (!(claim & notation_bit(c))) {
      continue;
    }
    claim_gap gap{c, {}};
    bool held = false;
    std::size_t fewest = notation_class_count;
    for (notation_set const form : forms) {
      if (!(form & notation_bit(c))) {
        continue;
      }
      notation_set const lacking = form & ~claim;
      held = held || lacking == 0;
      std::size_t count = 0;
      for (notation_set rest = lacking; rest != 0; rest &= rest - 1) {
        ++count;
      }
      if (count < fewest) {
        fewest = count;
        gap.completions.clear();
      }
      bool const known =
          std::find(gap.completions.begin(), gap.completions.end(), lacking) != gap.completions.end();
      if (count == fewest && !known) {
        gap.completions.push_back(lacking);
      }
    }
    if (!held) {
      gaps.push_back(gap);
    }
  }
  return gaps;
}

// The refusal of a claim with gaps, one sentence: which classes hold no text and what completes
// them, the classes that one completion would mend named together.
inline std::string claim_gaps_message(std::vector<claim_gap> const& gaps) {
  auto const listed = [](std::vector<std::string> const& items, char const* last) {
    std::string out;
    for (std::size_t i = 0; i != items.size(); ++i) {
      out += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    }
    return out;
  };
  std::string message;
  std::vector<bool> said(gaps.size(), false);
  for (std::size_t i = 0; i != gaps.size(); ++i) {
    if (said[i]) {
      continue;
    }
    std::vector<std::string> names;
    for (std::size_t j = i; j != gaps.size(); ++j) {
      if (!said[j] && gaps[j].completions == gaps[i].completions) {
        said[j] = true;
        names.emplace_back(notation_classes[gaps[j].missing].name);
      }
    }
    std::vector<std::string> ways;
    for (notation_set const completion : gaps[i].completions) {
      ways.push_back(claim_names(completion));
    }
    bool const one = names.size() == 1;
    message += std::string(message.empty() ? "" : "; ") + listed(names, " and ") +
               (one ? " holds no text on its own (each of its texts has another class too): claim "
                    : " hold no text on their own (each of their texts has another class too): claim ") +
               listed(ways, " or ") + (one ? " with it, or leave it out" : " with them, or leave them out");
  }
  return message;
}

// The refusal of a claim, or "" for a claim that holds a text in each of its classes.
inline std::string claim_refusal(notation_set claim) {
  if (claim == 0) {
    return "it claims no notation class";
  }
  return claim_gaps_message(claim_gaps(claim));
}

// What the row made of a text beside the reference.
enum outcome_kind : unsigned {
  ok_alike,            // the same price, or both none
  ok_documented,       // a documented difference of a correctly rounded or exact reader
  ok_reference_limit,  // the exact price where the reference's arithmetic overflows and refuses
  ok_outside,          // refused, outside the claim
  ok_refused,          // refused within the claim
  ok_one_unit,         // another price, one unit away
  ok_more,             // another price, further
  ok_read_refused,     // a price where the reference reads none
  ok_threw,            // an exception
  outcome_kind_count
};

inline constexpr char const* outcome_names[outcome_kind_count] = {
    "alike",   "documented",          "reference_limit", "outside_claim",
    "refused", "misread_by_one_unit", "misread_by_more", "read_where_refused",
    "threw"};

inline bool is_difference(outcome_kind kind) { return kind >= ok_refused; }

inline outcome_kind difference_kind(answer row, answer reference, bool threw) {
  if (threw) {
    return ok_threw;
  }
  if (!row.accepted) {
    return ok_refused;
  }
  if (!reference.accepted) {
    return ok_read_refused;
  }
  // The distance in unsigned arithmetic: two prices far apart (a whole 64-bit range) would
  // overflow a signed subtraction.
  auto const high = static_cast<std::uint64_t>(std::max(row.value, reference.value));
  auto const low = static_cast<std::uint64_t>(std::min(row.value, reference.value));
  return high - low == 1 ? ok_one_unit : ok_more;
}

// Printable ASCII as it is, every other byte (and the backslash) as \xNN.
inline std::string escaped_text(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

inline std::string json_quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

// Texts counted by class and outcome, a few examples of each kept (the first met, each distinct
// text once), so that every fault shows, not only the first.
class notation_tally {
 public:
  static constexpr std::size_t examples_kept = 3;

  // Counts a text in each of its classes; returns true when it is a new example.
  bool add(std::string_view text, notation_set classes, outcome_kind kind, answer row, answer reference) {
    bool kept = false;
    for (unsigned c = 0; c != notation_class_count; ++c) {
      if (!(classes & notation_bit(c))) {
        continue;
      }
      cell& at = cells_[c][kind];
      ++at.count;
      if (kind != ok_alike && at.examples.size() < examples_kept) {
        std::string shown = escaped_text(text.substr(0, 200));
        bool fresh = true;
        for (auto const& e : at.examples) {
          fresh = fresh && e.first != shown;
        }
        if (fresh) {
          at.examples.emplace_back(std::move(shown), example_answers(text.size(), row, reference));
          kept = true;
        }
      }
    }
    ++totals_[kind];
    return kept;
  }

  std::size_t total(outcome_kind kind) const { return totals_[kind]; }
  std::size_t differences() const {
    std::size_t sum = 0;
    for (unsigned k = ok_refused; k != outcome_kind_count; ++k) {
      sum += totals_[k];
    }
    return sum;
  }

  // {"class": {"kind": {"count": N, "examples": [...]}, ...}, ...}, empty cells left out.
  std::string json() const {
    std::string out = "{";
    bool first_class = true;
    for (unsigned c = 0; c != notation_class_count; ++c) {
      std::string kinds;
      for (unsigned k = 0; k != outcome_kind_count; ++k) {
        cell const& at = cells_[c][k];
        if (at.count == 0) {
          continue;
        }
        kinds += (kinds.empty() ? "" : ", ") + json_quoted(outcome_names[k]) +
                 ": {\"count\": " + std::to_string(at.count) + ", \"examples\": [";
        for (std::size_t i = 0; i != at.examples.size(); ++i) {
          kinds += (i == 0 ? "" : ", ") + std::string("{\"text\": ") + json_quoted(at.examples[i].first) +
                   ", " + at.examples[i].second + "}";
        }
        kinds += "]}";
      }
      if (!kinds.empty()) {
        out += (first_class ? "\n    " : ",\n    ") + json_quoted(notation_classes[c].name) + ": {" + kinds +
               "}";
        first_class = false;
      }
    }
    return out + (first_class ? "}" : "\n  }");
  }

 private:
  struct cell {
    std::size_t count = 0;
    std::vector<std::pair<std::string, std::string>> examples;
  };

  static std::string answer_json(answer a) {
    return a.accepted ? "{\"accepted\": true, \"units\": " + std::to_string(a.value) + "}"
                      : "{\"accepted\": false}";
  }
  static std::string example_answers(std::size_t bytes, answer row, answer reference) {
    return "\"bytes\": " + std::to_string(bytes) + ", \"row\": " + answer_json(row) +
           ", \"reference\": " + answer_json(reference);
  }

  cell cells_[notation_class_count][outcome_kind_count];
  std::size_t totals_[outcome_kind_count] = {};
};

inline std::string notation_classes_json() {
  std::string out = "[";
  for (unsigned c = 0; c != notation_class_count; ++c) {
    out += (c == 0 ? "\n    " : ",\n    ") + std::string("{\"name\": ") +
           json_quoted(notation_classes[c].name) +
           ", \"example\": " + json_quoted(notation_classes[c].example) +
           ", \"what\": " + json_quoted(notation_classes[c].what) +
           ", \"odd\": " + (notation_classes[c].odd ? "true" : "false") + "}";
  }
  return out + "\n  ]";
}
