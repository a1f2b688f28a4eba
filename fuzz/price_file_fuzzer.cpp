// Holds read_price_file to a plain model of it: the file is split at every LF, a CR is taken off
// a line only when the LF follows it, empty lines are dropped, and a last line needs no LF. The
// input is the file; it is written to a temporary file and read as the benchmark reads it, in
// 64 KiB blocks, and read again from that file in small blocks (1 to 64 bytes, chosen by the
// input's length), so that lines, CRLFs and NULs fall across block ends in every way a short
// input allows. A file without text must be an error.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workloads/price_file.hpp"
#include "workloads/text_store.hpp"

namespace {

std::vector<std::string> model_of(std::string_view file) {
  std::vector<std::string> texts;
  for (;;) {
    std::size_t const lf = file.find('\n');
    std::string_view line = file.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (!line.empty()) {
      texts.emplace_back(line);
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
  std::fprintf(stderr, "price_file_fuzzer: %s (a file of %zu bytes read in blocks of %zu bytes)\n", what, size,
               block_size);
  remove_scratch();
  std::abort();
}

// Reads the scratch file as read_price_file, or in blocks of `block_size` bytes, and compares.
template <class Read>
void check(Read const& read, std::vector<std::string> const& expected, std::size_t block_size, std::size_t size) {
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
  std::vector<std::string> const expected = model_of(file);

  check([&] { return read_price_file(path); }, expected, price_file_block_size, size);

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
