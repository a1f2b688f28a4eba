#include "workloads/tally_json.hpp"

#include "shared/json_writer.hpp"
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

void write_agreement_json(std::ostream& out, std::string const& path,
                          std::vector<technique> const& techniques, std::size_t reference,
                          text_agreement const& agreement, line_numbering const& lines,
                          std::uint64_t texts_in_file, price_file_notes const& notes) {
  using layout = json_writer::layout;
  json_writer json(out);
  json.object().field("file", path).field("texts", agreement.texts);
  if (texts_in_file > agreement.texts) {
    json.field("sampled_from", texts_in_file);
  }
  json.field("reference", techniques[reference].name).key("techniques").array();
  for (std::size_t i = 0; i != techniques.size(); ++i) {
    technique_tally const& tally = agreement.tallies[i];
    json.object()
        .field("name", techniques[i].name)
        .field("accepted", tally.accepted)
        .field("differing", tally.differing)
        .field("threw", tally.threw)
        .end();
  }
  json.end().field("common", agreement.common.size()).key("findings").array();
  // One finding a line: a file of many is still read line by line.
  for (tally_finding const& finding : agreement.findings) {
    json.object(layout::one_line)
        .field("line", line_of(lines, finding.text))
        .field("technique", techniques[finding.technique].name)
        .field("kind", kind_name(finding.kind))
        .field("text", finding.range.text());
    if (finding.kind == finding_kind::differs || finding.kind == finding_kind::accepted) {
      json.field("price", finding.value);
    }
    if (finding.kind == finding_kind::differs) {
      json.field("reference_price", finding.reference);
    }
    if (finding.kind == finding_kind::threw) {
      json.field("thrown", finding.thrown);
    }
    json.field("says", finding_words(finding)).end();
  }
  json.end().field("rounded", agreement.rounded.size()).key("rounded_lines").array(layout::wrapped, 16);
  for (std::size_t const text : agreement.rounded) {
    json.number(line_of(lines, text));
  }
  json.end().key("unread_lines").array(layout::wrapped, 16);
  for (tally_text const& text : agreement.unread) {
    json.number(line_of(lines, text.text));
  }
  json.end().key("negative_mixed").object().key("lines").array(layout::wrapped, 16);
  for (tally_text const& text : agreement.negative_mixed) {
    json.number(line_of(lines, text.text));
  }
  json.end().key("read_otherwise").array(layout::one_line);
  for (std::size_t const row : negative_mixed_read_otherwise(agreement)) {
    json.string(techniques[row].name);
  }
  json.end()
      .end()
      .field("empty_lines", notes.empty_lines)
      .key("byte_order_mark")
      .boolean(notes.byte_order_mark)
      .end();
}
