// Holds read_price_file to a plain model of it: the file is split at every LF, a CR is taken off
// a line only when the LF follows it, a UTF-8 byte-order mark at the start is dropped, empty
// lines are dropped and counted, a last line needs no LF, and a file with a NUL is binary. The
// input is the file; it is written to a temporary file and read as the benchmark reads it, in
// 64 KiB blocks, and read again from that file in small blocks (1 to 64 bytes, chosen by the
// input's length), so that lines, CRLFs and NULs fall across block ends in every way a short
// input allows. A file without text, or with a NUL, must be an error. The file's sample (1 to 7 texts, seeded
// by the input's length) must be texts of the model at their own lines, and the tally of the file's texts by
// three techniques of known answers must give the model's counts, findings and lines.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workloads/price_file.hpp"
#include "workloads/tally_lines.hpp"
#include "workloads/text_agreement.hpp"
#include "workloads/text_store.hpp"

namespace {

// What the model says reading the file skipped.
struct model_notes {
  std::uint64_t empty_lines = 0;
  bool byte_order_mark = false;
};

// The texts of the model and the number of each one's line, from 1; none for a binary file.
std::vector<std::string> model_of(std::string_view file, std::vector<std::uint64_t>& lines,
                                  model_notes& notes) {
  std::vector<std::string> texts;
  if (file.find('\0') != std::string_view::npos) {
    return texts;
  }
  if (file.substr(0, 3) == "\xEF\xBB\xBF") {
    notes.byte_order_mark = true;
    file.remove_prefix(3);
  }
  for (std::uint64_t number = 1;; ++number) {
    std::size_t const lf = file.find('\n');
    std::string_view line = file.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty()) {
      texts.emplace_back(line);
      lines.push_back(number);
    } else if (lf != std::string_view::npos) {
      ++notes.empty_lines;
    }
    if (lf == std::string_view::npos) {
      return texts;
    }
    file.remove_prefix(lf + 1);
  }
}

// The file of the input being read, made anew for every input and removed after it, also when a
// check fails: libFuzzer ends a run with _Exit, so nothing registered with atexit would remove a
// file made once for the whole run.
std::string scratch;

void remove_scratch() {
  if (!scratch.empty()) {
    std::remove(scratch.c_str());
    scratch.clear();
  }
}

// In $TMPDIR when it is set, so that a run stopped in the middle of an input (a signal ends it
// at once) leaves its file where the caller chose.
std::string const& make_scratch() {
  char const* const folder = std::getenv("TMPDIR");
  std::string name = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  name += "/price_file_fuzzer_XXXXXX";
  int const descriptor = mkstemp(name.data());
  if (descriptor < 0) {
    std::perror("price_file_fuzzer: mkstemp");
    std::abort();
  }
  close(descriptor);
  scratch = std::move(name);
  return scratch;
}

struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void fail(char const* what, std::size_t block_size, std::size_t size) {
  std::fprintf(stderr, "price_file_fuzzer: %s (a file of %zu bytes read in blocks of %zu bytes)\n", what,
               size, block_size);
  remove_scratch();
  std::abort();
}

[[noreturn]] void fail_on(char const* what, std::size_t size) {
  std::fprintf(stderr, "price_file_fuzzer: %s (a file of %zu bytes)\n", what, size);
  remove_scratch();
  std::abort();
}

// Reads the scratch file as read_price_file, or in blocks of `block_size` bytes, and compares.
template <class Read>
void check(Read const& read, std::vector<std::string> const& expected, std::size_t block_size,
           std::size_t size) {
  try {
    text_store const store = read();
    if (expected.empty()) {
      fail("a file without text was read without an error", block_size, size);
    }
    std::vector<text_range> const ranges = store.ranges();
    if (ranges.size() != expected.size()) {
      fail("another number of texts than the model's", block_size, size);
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      if (ranges[i].text() != expected[i]) {
        std::fprintf(stderr, "text %zu differs\n", i);
        fail("a text differs from the model's", block_size, size);
      }
      if (*ranges[i].last != '\0') {
        fail("a text without the NUL after it", block_size, size);
      }
    }
  } catch (price_file_error const&) {
    if (!expected.empty()) {
      fail("an error on a file that holds text", block_size, size);
    }
  }
}

// The sample of `count` texts drawn with `seed`: as many as there are, at most `count`, each the
// model's text of its line, in the file's order, drawn from all the file's texts.
void check_sample(std::string const& path, std::vector<std::string> const& expected,
                  std::vector<std::uint64_t> const& lines, std::size_t count, std::uint64_t seed,
                  std::size_t size) {
  try {
    price_sample const sample = read_price_sample(path, count, seed);
    if (expected.empty()) {
      fail_on("a sample of a file without text was drawn without an error", size);
    }
    if (sample.texts_in_file != expected.size()) {
      fail_on("a sample drawn from another number of texts than the model's", size);
    }
    std::vector<text_range> const ranges = sample.texts.ranges();
    if (ranges.size() != std::min(count, expected.size())) {
      fail_on("a sample of another size than the count asked, or the texts there are", size);
    }
    std::size_t at = 0;  // the model's index of the line the sample's text must be
    for (std::size_t i = 0; i != ranges.size(); ++i) {
      while (at != lines.size() && lines[at] < sample.texts.line(i)) {
        ++at;
      }
      if (at == lines.size() || lines[at] != sample.texts.line(i)) {
        fail_on("a sample's line number that is no text's of the model, or out of the file's order", size);
      }
      if (ranges[i].text() != expected[at] || *ranges[i].last != '\0') {
        fail_on("a sample's text that is not the model's text of its line", size);
      }
      ++at;
    }
  } catch (price_file_error const&) {
    if (!expected.empty()) {
      fail_on("an error drawing a sample of a file that holds text", size);
    }
  }
}

// The tally's techniques, each reading a text by its first byte, so that the model knows every
// answer: the reference reads a text that begins with a digit and holds no '.' as the price of its
// length; "odd" throws on a '3', refuses a '7', reads a '5' one unit higher and an 'x' as 0; "short"
// (one thread at a time) refuses texts over 8 bytes.
answer reference_reading(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '9' || text.find('.') != std::string_view::npos) {
    return {};
  }
  return {true, static_cast<price>(text.size())};
}

enum class odd_reading { as_reference, throws, refuses, one_higher, zero };

odd_reading odd_of(std::string_view text) {
  switch (text[0]) {
    case '3':
      return odd_reading::throws;
    case '7':
      return odd_reading::refuses;
    case '5':
      return odd_reading::one_higher;
    case 'x':
      return odd_reading::zero;
    default:
      return odd_reading::as_reference;
  }
}

answer odd_answer(std::string_view text) {
  answer const reference = reference_reading(text);
  switch (odd_of(text)) {
    case odd_reading::throws:
      throw std::runtime_error("odd on 3");
    case odd_reading::refuses:
      return {};
    case odd_reading::one_higher:
      return {reference.accepted, reference.value + 1};
    case odd_reading::zero:
      return {true, 0};
    case odd_reading::as_reference:
      break;
  }
  return reference;
}

answer short_answer(std::string_view text) { return text.size() > 8 ? answer{} : reference_reading(text); }

technique tally_row(char const* name, answer (*read)(std::string_view), char const* not_reentrant) {
  technique row{};
  row.name = name;
  row.parse = [read](text_range const& text) { return read(text.text()); };
  row.not_reentrant = not_reentrant;
  return row;
}

std::vector<technique> tally_rows() {
  return {tally_row("reference", reference_reading, nullptr), tally_row("odd", odd_answer, nullptr),
          tally_row("short", short_answer, "the model's row that runs on one thread at a time")};
}

// The tally of the file's texts, spread over three threads, against the model's answers: the
// counts, the findings (by text, then technique, each with its kind, prices and the line the
// console names), the common texts, and the console's lines, the first three of a kind.
void check_tally(std::string const& path, text_store const& store, std::vector<std::string> const& expected,
                 std::vector<std::uint64_t> const& lines, std::size_t size) {
  std::vector<technique> const rows = tally_rows();
  text_agreement const agreement = tally_agreement(rows, 0, store.ranges(), tally_spread{3, tally_rows, {}});
  std::vector<technique_tally> tallies(rows.size());
  std::vector<tally_finding> findings;
  std::vector<std::string> common;
  for (std::size_t t = 0; t != expected.size(); ++t) {
    std::string_view const text = expected[t];
    answer const reference = reference_reading(text);
    bool all_alike = reference.accepted;
    for (std::size_t row = 0; row != rows.size(); ++row) {
      tally_finding finding{t, {}, row, finding_kind::refused, 0, reference.value, {}};
      answer got = reference;
      if (row == 1 && odd_of(text) == odd_reading::throws) {
        ++tallies[row].threw;
        finding.kind = finding_kind::threw;
        finding.reference = 0;
        finding.thrown = "odd on 3";
        findings.push_back(finding);
        all_alike = false;
        continue;
      }
      got = row == 0 ? reference : row == 1 ? odd_answer(text) : short_answer(text);
      if (!got.accepted) {
        all_alike = false;
        if (reference.accepted) {
          findings.push_back(finding);
        }
        continue;
      }
      ++tallies[row].accepted;
      if (!reference.accepted || got.value != reference.value) {
        all_alike = false;
        tallies[row].differing += reference.accepted;
        finding.kind = reference.accepted ? finding_kind::differs : finding_kind::accepted;
        finding.value = got.value;
        findings.push_back(finding);
      }
    }
    if (all_alike) {
      common.emplace_back(text);
    }
  }
  for (std::size_t row = 0; row != rows.size(); ++row) {
    technique_tally const& got = agreement.tallies[row];
    if (got.accepted != tallies[row].accepted || got.threw != tallies[row].threw ||
        got.differing != tallies[row].differing) {
      fail_on("a technique's tally differs from the model's", size);
    }
  }
  if (agreement.texts != expected.size() || agreement.findings.size() != findings.size() ||
      agreement.common.size() != common.size()) {
    fail_on("another number of texts, findings or common texts than the model's", size);
  }
  for (std::size_t i = 0; i != findings.size(); ++i) {
    tally_finding const& got = agreement.findings[i];
    tally_finding const& want = findings[i];
    if (got.text != want.text || got.technique != want.technique || got.kind != want.kind ||
        got.value != want.value || (want.kind != finding_kind::threw && got.reference != want.reference) ||
        got.thrown != want.thrown || got.range.text() != expected[want.text] ||
        store.line(got.text) != lines[want.text]) {
      fail_on("a finding differs from the model's, or names another text or line", size);
    }
  }
  for (std::size_t i = 0; i != common.size(); ++i) {
    if (agreement.common[i].text() != common[i]) {
      fail_on("a common text differs from the model's", size);
    }
  }
  std::ostringstream printed;
  print_findings(printed, path, rows, agreement, [&store](std::size_t i) { return store.line(i); });
  std::string model;
  for (std::size_t row = 0; row != rows.size(); ++row) {
    for (finding_kind const kind :
         {finding_kind::refused, finding_kind::differs, finding_kind::accepted, finding_kind::threw}) {
      std::size_t seen = 0;
      for (tally_finding const& finding : findings) {
        if (finding.technique == row && finding.kind == kind && seen++ < 3) {
          model += path + ':' + std::to_string(lines[finding.text]) + ": " + rows[row].name + ": " +
                   finding_words(finding) + ": " + shown_text(expected[finding.text]) + '\n';
        }
      }
      if (seen > 3) {
        model += path + ": " + rows[row].name + ": " + std::to_string(seen - 3) + " more like these\n";
      }
    }
  }
  // No row reads a text the reference does not and "odd" does not read as 0.
  std::size_t unread = 0;
  for (std::size_t t = 0; t != expected.size(); ++t) {
    if (!reference_reading(expected[t]).accepted && odd_of(expected[t]) != odd_reading::zero &&
        unread++ < 3) {
      model += path + ':' + std::to_string(lines[t]) + ": no technique reads it: " + shown_text(expected[t]) +
               '\n';
    }
  }
  if (unread > 3) {
    model += path + ": " + std::to_string(unread - 3) + (unread == 4 ? " more line" : " more lines") +
             " that no technique reads\n";
  }
  if (printed.str() != model) {
    std::fprintf(stderr, "printed:\n%s\nthe model's:\n%s", printed.str().c_str(), model.c_str());
    fail_on("the findings' lines differ from the model's", size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::string_view const file(reinterpret_cast<char const*>(data), size);
  std::string const& path = make_scratch();
  {
    std::unique_ptr<std::FILE, file_closer> const out(std::fopen(path.c_str(), "wb"));
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) {
      std::perror("price_file_fuzzer: cannot write the scratch file");
      remove_scratch();
      std::abort();
    }
  }
  std::vector<std::uint64_t> lines;
  model_notes wanted;
  std::vector<std::string> const expected = model_of(file, lines, wanted);

  check([&] { return read_price_file(path); }, expected, price_file_block_size, size);
  if (!expected.empty()) {
    price_file_notes notes;
    read_price_file(path, &notes);
    if (notes.empty_lines != wanted.empty_lines || notes.byte_order_mark != wanted.byte_order_mark) {
      fail_on("another count of empty lines, or another byte-order mark, than the model's", size);
    }
  }
  check_sample(path, expected, lines, 1 + size % 7, size, size);
  if (!expected.empty()) {
    check_tally(path, read_price_file(path), expected, lines, size);
  }

  std::size_t const small_block = 1 + size % 64;
  check(
      [&] {
        std::unique_ptr<std::FILE, file_closer> const in(std::fopen(path.c_str(), "rb"));
        return read_price_lines(in.get(), path, small_block, 0);
      },
      expected, small_block, size);
  remove_scratch();
  return 0;
}
