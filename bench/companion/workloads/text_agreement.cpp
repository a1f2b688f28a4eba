#include "workloads/text_agreement.hpp"

#include <boost/core/demangle.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iomanip>
#include <utility>

namespace {

std::string quoted(std::string_view text) { return '"' + std::string(text) + '"'; }

// How many bytes the UTF-8 sequence at `at` holds, or 0 when it is not one: no overlong form, no
// surrogate, nothing above U+10FFFF.
std::size_t utf8_length(std::string const& text, std::size_t at) {
  auto const byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char const lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() - at < length) {
    return 0;
  }
  for (std::size_t i = 1; i != length; ++i) {
    unsigned char const next = byte(at + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
      return 0;
    }
  }
  return length;
}

}  // namespace

reading read_text(technique const& row, text_range const& text) {
  try {
    return {row.parse(text), false, nullptr};
  } catch (std::exception const& error) {
    return {{}, true, &typeid(error)};
  } catch (...) {
    return {{}, true, nullptr};
  }
}

agreement_check::agreement_check(technique const& reference, std::vector<text_range> const& texts)
    : reference_(reference), texts_(texts) {
  expected_.reserve(texts.size());
  for (text_range const& text : texts) {
    expected_.push_back(read_text(reference, text).result);
  }
}

std::string agreement_check::first_disagreement(technique const& row) const {
  for (std::size_t i = 0; i != texts_.size(); ++i) {
    answer const& expected = expected_[i];
    if (!expected.accepted) {
      return std::string(reference_.name) + ", the reference, reads no price from " + quoted(texts_[i].text());
    }
    reading const got = read_text(row, texts_[i]);
    if (reads_alike(got.result, expected)) {
      continue;
    }
    std::string const text = quoted(texts_[i].text());
    std::string const name = row.name;
    if (got.threw) {
      return got.exception != nullptr
                 ? name + " throws " + boost::core::demangle(got.exception->name()) + " on " + text
                 : name + " throws on " + text;
    }
    if (!got.result.accepted) {
      return name + " rejects " + text;
    }
    return name + " gives " + std::to_string(got.result.value) + " for " + text + ", " + reference_.name + ' ' +
           std::to_string(expected.value);
  }
  return {};
}

text_agreement tally_agreement(std::vector<technique> const& techniques, std::size_t reference,
                               std::vector<text_range> texts) {
  text_agreement agreement;
  agreement.texts = texts.size();
  agreement.tallies.resize(techniques.size());
  std::size_t kept = 0;
  for (text_range const& text : texts) {
    reading const expected = read_text(techniques[reference], text);
    bool all_agree = true;
    for (std::size_t i = 0; i != techniques.size(); ++i) {
      technique_tally& tally = agreement.tallies[i];
      reading const got = i == reference ? expected : read_text(techniques[i], text);
      tally.threw += got.threw;
      if (!got.result.accepted) {
        all_agree = false;
        continue;
      }
      ++tally.accepted;
      if (!reads_alike(got.result, expected.result)) {
        all_agree = false;
        // A price where the reference reads none is not a different price.
        tally.differing += expected.result.accepted;
      }
    }
    if (all_agree) {
      texts[kept++] = text;
    }
  }
  texts.resize(kept);
  agreement.common = std::move(texts);
  return agreement;
}

void print_agreement(std::ostream& out, std::vector<technique> const& techniques, std::size_t reference,
                     text_agreement const& agreement) {
  std::size_t width = std::strlen("technique");
  for (technique const& row : techniques) {
    width = std::max(width, std::strlen(row.name));
  }
  out << agreement.texts << " texts; per technique, how many it reads as a price, and how many of those "
      << "differ from " << techniques[reference].name << "'s price:\n";
  out << std::left << std::setw(static_cast<int>(width)) << "technique" << std::right << std::setw(12)
      << "accepted" << std::setw(12) << "differing" << std::setw(12) << "threw" << '\n';
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    technique_tally const& tally = agreement.tallies[i];
    out << std::left << std::setw(static_cast<int>(width)) << techniques[i].name << std::right
        << std::setw(12) << tally.accepted << std::setw(12) << tally.differing << std::setw(12) << tally.threw
        << '\n';
  }
  out << agreement.common.size() << " of the " << agreement.texts
      << " texts are read to the same price by every technique; each is timed on those.\n";
}

std::string json_string(std::string const& text) {
  std::string json = "\"";
  for (std::size_t i = 0; i != text.size();) {
    char const c = text[i];
    std::size_t const length = utf8_length(text, i);
    if (length == 0) {
      json += "\\ufffd";
      ++i;
      continue;
    }
    if (length > 1) {
      json.append(text, i, length);
    } else if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c == '\b') {
      json += "\\b";
    } else if (c == '\f') {
      json += "\\f";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
      json += code;
    } else {
      json += c;
    }
    i += length;
  }
  return json + '"';
}

void write_agreement_json(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                          std::size_t reference, text_agreement const& agreement) {
  out << "{\n  \"file\": " << json_string(path) << ",\n  \"texts\": " << agreement.texts
      << ",\n  \"reference\": " << json_string(techniques[reference].name) << ",\n  \"techniques\": [";
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    technique_tally const& tally = agreement.tallies[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\n      \"name\": " << json_string(techniques[i].name)
        << ",\n      \"accepted\": " << tally.accepted << ",\n      \"differing\": " << tally.differing
        << ",\n      \"threw\": " << tally.threw << "\n    }";
  }
  out << (techniques.empty() ? "]" : "\n  ]") << ",\n  \"common\": " << agreement.common.size() << "\n}\n";
}
