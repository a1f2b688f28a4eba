#include "workloads/tally_lines.hpp"

#include <array>
#include <cstdio>

#include "shared/escaped_bytes.hpp"

namespace {

constexpr std::array<finding_kind, 4> kinds{finding_kind::refused, finding_kind::differs, finding_kind::accepted,
                                            finding_kind::threw};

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
      return "reads " + std::to_string(finding.value) + ", the reference " + std::to_string(finding.reference);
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

void print_findings(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                    text_agreement const& agreement, line_numbering const& lines, std::size_t per_kind) {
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
  if (!agreement.rounded.empty()) {
    out << agreement.rounded.size() << " of the texts the reference reads carry more decimals than a unit of 1/160000"
        << " holds and are rounded by every technique, at lines";
    for (std::size_t i = 0; i != agreement.rounded.size() && i != per_kind; ++i) {
      out << (i == 0 ? " " : ", ") << line_of(lines, agreement.rounded[i]);
    }
    out << (agreement.rounded.size() > per_kind ? ", ...\n" : "\n");
  }
}
