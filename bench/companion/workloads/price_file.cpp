#include "workloads/price_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "shared/seeded_draws.hpp"

namespace {

struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string cannot_read(std::string const& path, int error) {
  return "cannot read the prices file \"" + path + "\": " + std::strerror(error);
}

// `line` without the CR before the LF that ended it, if there is one.
std::string_view without_cr(std::string_view line, bool ended_by_lf) {
  if (ended_by_lf && !line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// A UTF-8 byte-order mark, which a Windows tool writes at the start of a text file.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Calls `text(line, number)` for every line of `file` that holds a text, read in blocks of
// `block_size` bytes; a line that runs past a block's end waits in `pending` for the rest. A
// byte-order mark at the start is skipped and empty lines counted, in `notes`; a NUL byte makes
// the file binary, refused at its line before a text of the file is tallied.
template <class OnText>
void read_texts(std::FILE* file, std::string const& path, std::size_t block_size, price_file_notes& notes,
                OnText const& text) {
  std::string block(block_size != 0 ? block_size : 1, '\0');
  std::string pending;
  std::uint64_t number = 0;
  auto const line = [&](std::string_view bytes, bool ended_by_lf) {
    ++number;
    if (number == 1 && bytes.substr(0, byte_order_mark.size()) == byte_order_mark) {
      notes.byte_order_mark = true;
      bytes.remove_prefix(byte_order_mark.size());
    }
    if (bytes.find('\0') != std::string_view::npos) {
      throw price_file_error("the prices file \"" + path + "\" is binary: line " + std::to_string(number) +
                             " holds a NUL byte; nothing of it is tallied");
    }
    bytes = without_cr(bytes, ended_by_lf);
    if (!bytes.empty()) {
      text(bytes, number);
    } else if (ended_by_lf) {
      ++notes.empty_lines;
    }
  };
  errno = 0;
  for (;;) {
    std::size_t const got = std::fread(block.data(), 1, block.size(), file);
    std::string_view rest(block.data(), got);
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
      if (pending.empty()) {
        line(rest.substr(0, lf), true);
      } else {
        pending.append(rest.substr(0, lf));
        line(pending, true);
        pending.clear();
      }
      rest.remove_prefix(lf + 1);
    }
    pending.append(rest);
    if (got < block.size()) {
      break;
    }
  }
  if (std::ferror(file)) {
    throw price_file_error(cannot_read(path, errno != 0 ? errno : EIO));
  }
  line(pending, false);
}

void throw_if_empty(std::string const& path, std::size_t texts) {
  if (texts == 0) {
    throw price_file_error("the prices file \"" + path +
                           "\" holds no text: it is empty, or every line of it is empty");
  }
}

using open_file = std::unique_ptr<std::FILE, file_closer>;

// Binary, so that a CR reaches us on every platform and is taken off only before an LF.
open_file open_prices(std::string const& path) {
  errno = 0;
  open_file file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    throw price_file_error(cannot_read(path, errno != 0 ? errno : ENOENT));
  }
  return file;
}

}  // namespace

text_store read_price_file(std::string const& path, price_file_notes* notes) {
  open_file const file = open_prices(path);
  std::error_code size_error;
  auto const size = std::filesystem::file_size(path, size_error);
  return read_price_lines(file.get(), path, price_file_block_size,
                          size_error ? 0 : static_cast<std::size_t>(size), notes);
}

text_store read_price_lines(std::FILE* file, std::string const& path, std::size_t block_size,
                            std::size_t size_hint, price_file_notes* notes) {
  price_file_notes skipped;
  text_store texts;
  // The texts and their NULs take at most the file's size and one NUL for a last line without
  // an LF: the buffer is sized once, not moved as it grows.
  if (size_hint != 0) {
    texts.reserve(0, size_hint + 1);
  }
  read_texts(file, path, block_size, skipped,
             [&](std::string_view text, std::uint64_t number) { texts.add(text, number); });
  if (notes != nullptr) {
    *notes = skipped;
  }
  throw_if_empty(path, texts.size());
  texts.shrink_to_fit();
  return texts;
}

price_sample read_price_sample(std::string const& path, std::size_t count, std::uint64_t seed) {
  open_file const file = open_prices(path);
  // Algorithm R: the first `count` texts fill the reservoir; the n-th after them replaces a
  // random one with probability count / n, so that every text is kept with the same chance.
  std::vector<std::pair<std::uint64_t, std::string>> kept;
  kept.reserve(std::min<std::size_t>(count, std::size_t{1} << 20));
  seeded_draws random(seed);
  std::uint64_t seen = 0;
  price_file_notes notes;
  read_texts(file.get(), path, price_file_block_size, notes,
             [&](std::string_view text, std::uint64_t number) {
               std::uint64_t const line = number;
               ++seen;
               if (kept.size() < count) {
                 kept.emplace_back(line, text);
                 return;
               }
               std::uint64_t const slot = random.below(seen);
               if (slot < count) {
                 kept[static_cast<std::size_t>(slot)].first = line;
                 kept[static_cast<std::size_t>(slot)].second.assign(text);
               }
             });
  throw_if_empty(path, kept.size());
  std::sort(kept.begin(), kept.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
  price_sample sample;
  std::size_t characters = 0;
  for (auto const& text : kept) {
    characters += text.second.size();
  }
  sample.texts.reserve(kept.size(), characters);
  for (auto const& text : kept) {
    sample.texts.add(text.second, text.first);
  }
  sample.texts_in_file = seen;
  sample.notes = notes;
  return sample;
}
