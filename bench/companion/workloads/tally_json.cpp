#include "workloads/tally_json.hpp"

#include "shared/json_text.hpp"
#include "workloads/tally_lines.hpp"

namespace {

char const* kind_name(finding_kind kind) {
  switch (kind) {
    case finding_kind::refused:
      return "refused";
    case finding_kind::differs:
      return "differs";
    case finding_kind::accepted:
      return "accepted";
    case finding_kind::threw:
      return "threw";
  }
  return "";
}

}  // namespace

void write_agreement_json(std::ostream& out, std::string const& path, std::vector<technique> const& techniques,
                          std::size_t reference, text_agreement const& agreement,
                          line_numbering const& lines, std::uint64_t texts_in_file) {
  out << "{\n  \"file\": " << json_string(path) << ",\n  \"texts\": " << agreement.texts;
  if (texts_in_file > agreement.texts) {
    out << ",\n  \"sampled_from\": " << texts_in_file;
  }
  out << ",\n  \"reference\": " << json_string(techniques[reference].name) << ",\n  \"techniques\": [";
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    technique_tally const& tally = agreement.tallies[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\n      \"name\": " << json_string(techniques[i].name)
        << ",\n      \"accepted\": " << tally.accepted << ",\n      \"differing\": " << tally.differing
        << ",\n      \"threw\": " << tally.threw << "\n    }";
  }
  out << (techniques.empty() ? "]" : "\n  ]") << ",\n  \"common\": " << agreement.common.size()
      << ",\n  \"findings\": [";
  // One finding a line: a file of many is still read line by line.
  for (std::size_t i = 0; i != agreement.findings.size(); ++i) {
    tally_finding const& finding = agreement.findings[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\"line\": " << line_of(lines, finding.text)
        << ", \"technique\": " << json_string(techniques[finding.technique].name)
        << ", \"kind\": \"" << kind_name(finding.kind) << "\", \"text\": " << json_string(std::string(finding.range.text()));
    if (finding.kind == finding_kind::differs || finding.kind == finding_kind::accepted) {
      out << ", \"price\": " << finding.value;
    }
    if (finding.kind == finding_kind::differs) {
      out << ", \"reference_price\": " << finding.reference;
    }
    if (finding.kind == finding_kind::threw) {
      out << ", \"thrown\": " << json_string(finding.thrown);
    }
    out << ", \"says\": " << json_string(finding_words(finding)) << '}';
  }
  out << (agreement.findings.empty() ? "]" : "\n  ]") << ",\n  \"rounded\": " << agreement.rounded.size()
      << ",\n  \"rounded_lines\": [";
  for (std::size_t i = 0; i != agreement.rounded.size(); ++i) {
    out << (i == 0 ? "" : i % 16 == 0 ? ",\n    " : ", ") << line_of(lines, agreement.rounded[i]);
  }
  out << "]\n}\n";
}
