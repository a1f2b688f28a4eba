#include "workloads/price_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace {

struct file_closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string cannot_read(std::string const& path, int error) {
  return "cannot read the prices file \"" + path + "\": " + std::strerror(error);
}

// Adds `line`, without its CR if the LF that ended it followed one, unless nothing is left.
void add_line(text_store& texts, std::string_view line, bool ended_by_lf) {
  if (ended_by_lf && !line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  if (!line.empty()) {
    texts.add(line);
  }
}

}  // namespace

text_store read_price_file(std::string const& path) {
  // Binary, so that a CR reaches us on every platform and is taken off only before an LF.
  errno = 0;
  std::unique_ptr<std::FILE, file_closer> const file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    throw price_file_error(cannot_read(path, errno != 0 ? errno : ENOENT));
  }
  std::error_code size_error;
  auto const size = std::filesystem::file_size(path, size_error);
  return read_price_lines(file.get(), path, price_file_block_size,
                          size_error ? 0 : static_cast<std::size_t>(size));
}

text_store read_price_lines(std::FILE* file, std::string const& path, std::size_t block_size,
                            std::size_t size_hint) {
  text_store texts;
  // The texts and their NULs take at most the file's size and one NUL for a last line without
  // an LF: the buffer is sized once, not moved as it grows.
  if (size_hint != 0) {
    texts.reserve(0, size_hint + 1);
  }

  // Read in blocks; a line that runs past a block's end waits in `pending` for the rest.
  std::string block(block_size != 0 ? block_size : 1, '\0');
  std::string pending;
  errno = 0;
  for (;;) {
    std::size_t const got = std::fread(block.data(), 1, block.size(), file);
    std::string_view rest(block.data(), got);
    for (std::size_t lf = rest.find('\n'); lf != std::string_view::npos; lf = rest.find('\n')) {
      if (pending.empty()) {
        add_line(texts, rest.substr(0, lf), true);
      } else {
        pending.append(rest.substr(0, lf));
        add_line(texts, pending, true);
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
  add_line(texts, pending, false);
  if (texts.size() == 0) {
    throw price_file_error("the prices file \"" + path +
                           "\" holds no text: it is empty, or every line of it is");
  }
  return texts;
}

std::optional<std::string> take_file_option(std::vector<char*>& arguments, std::string_view option) {
  std::string const with_equals = std::string(option) + '=';
  std::optional<std::string> file;
  auto kept = arguments.begin();
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    std::string_view const text(*argument);
    if (text == option || text == with_equals) {
      throw price_file_error(std::string(option) + " needs a file: " + with_equals + "FILE");
    }
    if (argument != arguments.begin() && text.substr(0, with_equals.size()) == with_equals) {
      file = std::string(text.substr(with_equals.size()));
    } else {
      *kept++ = *argument;
    }
  }
  arguments.erase(kept, arguments.end());
  return file;
}

std::optional<std::string> take_prices_option(std::vector<char*>& arguments) {
  return take_file_option(arguments, "--prices");
}
