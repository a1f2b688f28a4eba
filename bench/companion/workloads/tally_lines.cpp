#include "workloads/tally_lines.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "shared/escaped_bytes.hpp"

namespace {

constexpr std::array<finding_kind, 4> kinds{finding_kind::refused, finding_kind::differs,
                                            finding_kind::accepted, finding_kind::threw};

}  // namespace

std::string shown_text(std::string_view text, std::size_t limit) {
  std::string shown = '"' + c_escaped(text.substr(0, limit)) + '"';
  if (text.size() > limit) {
    shown += " and " + std::to_string(text.size() - limit) + " characters more";
  }
  return shown;
}

std::string finding_words(tally_finding const& finding) {
  switch (finding.kind) {
    case finding_kind::refused:
      return "refused";
    case finding_kind::differs:
      return "reads " + std::to_string(finding.value) + ", the reference " +
             std::to_string(finding.reference);
    case finding_kind::accepted:
      return "reads " + std::to_string(finding.value) + ", the reference none";
    case finding_kind::threw:
      return "threw " + shown_text(finding.thrown, 80);
  }
  return {};
}

std::uint64_t line_of(line_numbering const& lines, std::size_t index) {
  return lines ? lines(index) : index + std::uint64_t{1};
}

std::string price_as_decimal(price units) {
  std::uint64_t const magnitude =
      units < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::string text = (units < 0 ? "-" : "") + std::to_string(magnitude / price_scale);
  // 160000 = 2^8 * 5^4: every fraction of a unit ends within eight decimal places.
  std::uint64_t rest = magnitude % price_scale;
  if (rest != 0) {
    text += '.';
    while (rest != 0) {
      rest *= 10;
      text += static_cast<char>('0' + rest / price_scale);
      rest %= price_scale;
    }
  }
  return text;
}

std::vector<std::size_t> negative_mixed_read_otherwise(text_agreement const& agreement) {
  std::vector<std::size_t> texts;
  for (tally_text const& text : agreement.negative_mixed) {
    texts.push_back(text.text);
  }
  std::vector<std::size_t> techniques;
  for (tally_finding const& finding : agreement.findings) {
    if (std::binary_search(texts.begin(), texts.end(), finding.text) &&
        std::find(techniques.begin(), techniques.end(), finding.technique) == techniques.end()) {
      techniques.push_back(finding.technique);
    }
  }
  std::sort(techniques.begin(), techniques.end());
  return techniques;
}

std::string skipped_words(price_file_notes const& notes) {
  std::string words;
  if (notes.empty_lines != 0) {
    words = std::to_string(notes.empty_lines) + (notes.empty_lines == 1 ? " empty line" : " empty lines") +
            " skipped";
  }
  if (notes.byte_order_mark) {
    words += (words.empty() ? "" : "; ") + std::string("a UTF-8 byte-order mark at the start skipped");
  }
  return words;
}

void print_findings(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                    text_agreement const& agreement, line_numbering const& lines, std::size_t per_kind,
                    price_file_notes const& notes) {
  std::string const skipped = skipped_words(notes);
  if (!skipped.empty()) {
    out << path << ": " << skipped << '\n';
  }
  for (std::size_t row = 0; row != techniques.size(); ++row) {
    for (finding_kind const kind : kinds) {
      std::size_t seen = 0;
      for (tally_finding const& finding : agreement.findings) {
        if (finding.technique != row || finding.kind != kind) {
          continue;
        }
        if (seen++ < per_kind) {
          out << path << ':' << line_of(lines, finding.text) << ": " << techniques[row].name << ": "
              << finding_words(finding) << ": " << shown_text(finding.range.text()) << '\n';
        }
      }
      if (seen > per_kind) {
        out << path << ": " << techniques[row].name << ": " << seen - per_kind << " more like these\n";
      }
    }
  }
  for (std::size_t i = 0; i != agreement.unread.size() && i != per_kind; ++i) {
    tally_text const& text = agreement.unread[i];
    out << path << ':' << line_of(lines, text.text)
        << ": no technique reads it: " << shown_text(text.range.text()) << '\n';
  }
  if (agreement.unread.size() > per_kind) {
    std::size_t const more = agreement.unread.size() - per_kind;
    out << path << ": " << more << (more == 1 ? " more line" : " more lines") << " that no technique reads\n";
  }
  if (!agreement.negative_mixed.empty()) {
    tally_text const& first = agreement.negative_mixed.front();
    out << path << ':' << line_of(lines, first.text) << ": " << shown_text(first.range.text())
        << ": a negative mixed number, which the reference reads as " << price_as_decimal(first.reference)
        << ", the sign belonging to the whole number; " << agreement.negative_mixed.size()
        << (agreement.negative_mixed.size() == 1 ? " such text" : " such texts");
    std::vector<std::size_t> const otherwise = negative_mixed_read_otherwise(agreement);
    if (otherwise.empty()) {
      out << ", every technique reading them so\n";
    } else {
      out << ", read otherwise by";
      for (std::size_t i = 0; i != otherwise.size(); ++i) {
        out << (i == 0 ? " " : ", ") << techniques[otherwise[i]].name;
        // Its reading of the first such text, when it reads that one otherwise.
        for (tally_finding const& finding : agreement.findings) {
          if (finding.text == first.text && finding.technique == otherwise[i]) {
            out << " ("
                << (finding.kind == finding_kind::differs ? price_as_decimal(finding.value)
                                                          : finding_words(finding))
                << ')';
          }
        }
      }
      out << '\n';
    }
  }
  if (!agreement.rounded.empty()) {
    out << agreement.rounded.size()
        << " of the texts the reference reads carry more decimals than a unit of 1/160000"
        << " holds and are rounded by every technique, at lines";
    for (std::size_t i = 0; i != agreement.rounded.size() && i != per_kind; ++i) {
      out << (i == 0 ? " " : ", ") << line_of(lines, agreement.rounded[i]);
    }
    out << (agreement.rounded.size() > per_kind ? ", ...\n" : "\n");
  }
}
