#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "workloads/text_store.hpp"

// Why a file of prices gives nothing to time; the message names the file.
class price_file_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What reading a file skipped, for the tally to say: a tool on Windows saves a UTF-8 file with
// a byte-order mark, which no parser reads as part of line 1.
struct price_file_notes {
  std::uint64_t empty_lines = 0;  // skipped, a CR alone counting as empty
  bool byte_order_mark = false;   // a UTF-8 byte-order mark at the start, skipped
};

// The texts of a file, one a line, each without its line end (LF or CRLF; a last line may have
// none), with the number of its line (from 1). Empty lines are skipped and counted, a UTF-8
// byte-order mark at the start is skipped (both in `notes`, when given); any other line is a
// text, whatever it holds. Throws price_file_error when the file cannot be opened or read, holds
// no text, or holds a NUL byte: a binary file, of which nothing is read.
text_store read_price_file(std::string const& path, price_file_notes* notes = nullptr);

// A sample of a file's texts: `count` of them drawn uniformly from all of it in one pass (reservoir
// sampling, seeded with `seed`, drawn with seeded_draws: the same lines on every platform), kept in
// the file's order with their line numbers, so that a file larger than memory costs the sample
// only. The whole file when it holds no more.
struct price_sample {
  text_store texts;
  std::uint64_t texts_in_file = 0;  // how many texts the sample was drawn from
  price_file_notes notes;           // of the whole file
};
price_sample read_price_sample(std::string const& path, std::size_t count, std::uint64_t seed);

// The seed of the sample the benchmark draws: every run, and every row of a run, times one sample.
constexpr std::uint64_t price_sample_seed = 20240601;

// The bytes read_price_file reads at a time; a line may run across any number of blocks.
constexpr std::size_t price_file_block_size = std::size_t{1} << 16;

// What read_price_file does once the file is open: reads `file` to its end in blocks of
// `block_size` bytes (0 reads as 1) and splits it into texts. `path` names the file in an error;
// `size_hint` is the file's size if known, to size the buffer once (0: unknown). Does not close
// the file.
text_store read_price_lines(std::FILE* file, std::string const& path, std::size_t block_size,
                            std::size_t size_hint, price_file_notes* notes = nullptr);
