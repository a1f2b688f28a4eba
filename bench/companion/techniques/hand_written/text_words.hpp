#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A text's bytes in 64-bit words, its first byte in a word's lowest byte, read without a byte
// outside [first, last) ever being loaded: a text of up to 16 bytes takes at most two loads of
// one size, which overlap where its length is not a multiple of that size. Shared by the floor row,
// which reads the bytes and parses nothing, and the ablation's word path of the hand-written parser.
// Inlined into their callers whatever the compiler's estimate of their size: each is a few
// instructions once its loads are known, and a call would cost more than the loads.
#if defined(__GNUC__) || defined(__clang__)
#define TEXT_WORDS_INLINE inline __attribute__((always_inline))
#else
#define TEXT_WORDS_INLINE inline
#endif

namespace text_words {

// One unaligned load through memcpy. It puts the first byte in the lowest byte of the word on a
// little-endian machine only.
struct word_loads {
  template <class Word>
  TEXT_WORDS_INLINE static Word load(char const* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }
};

// Byte by byte: the same word on a machine of either byte order. A big-endian build takes it, and
// the bounds test runs it beside the word loads.
struct byte_loads {
  template <class Word>
  TEXT_WORDS_INLINE static Word load(char const* p) {
    Word word = 0;
    for (std::size_t i = 0; i != sizeof word; ++i) {
      word |= static_cast<Word>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    return word;
  }
};

#if (defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) || defined(_M_X64) || \
    defined(_M_IX86) || defined(_M_ARM64)
using native_loads = word_loads;
#else
using native_loads = byte_loads;
#endif

// The first 16 bytes of a text; for a shorter one its bytes, zeros after them.
struct sixteen {
  std::uint64_t low;   // bytes 0 to 7
  std::uint64_t high;  // bytes 8 to 15
};

template <class Loads>
TEXT_WORDS_INLINE sixteen load_sixteen(char const* p, std::size_t size) {
  if (size > 16) {
    return {Loads::template load<std::uint64_t>(p), Loads::template load<std::uint64_t>(p + 8)};
  }
  if (size > 8) {
    return {Loads::template load<std::uint64_t>(p),
            Loads::template load<std::uint64_t>(p + size - 8) >> (8 * (16 - size))};
  }
  if (size >= 4) {
    std::uint64_t const first = Loads::template load<std::uint32_t>(p);
    std::uint64_t const last = Loads::template load<std::uint32_t>(p + size - 4);
    return {first | last << (8 * (size - 4)), 0};
  }
  if (size != 0) {
    // Bytes 0, size / 2 and size - 1: every byte of a text of 1 to 3 bytes.
    std::uint64_t const middle = static_cast<unsigned char>(p[size / 2]);
    std::uint64_t const last = static_cast<unsigned char>(p[size - 1]);
    return {static_cast<unsigned char>(p[0]) | middle << (8 * (size / 2)) | last << (8 * (size - 1)), 0};
  }
  return {0, 0};
}

// Every byte of [first, last) folded into one word, by the loads above and, beyond 16 bytes,
// eight at a time, the last word overlapping the one before it.
template <class Loads>
TEXT_WORDS_INLINE std::uint64_t fold_bytes(char const* first, char const* last) {
  auto const size = static_cast<std::size_t>(last - first);
  if (size <= 16) {
    sixteen const words = load_sixteen<Loads>(first, size);
    return words.low ^ words.high;
  }
  std::uint64_t folded = 0;
  for (; last - first > 8; first += 8) {
    folded ^= Loads::template load<std::uint64_t>(first);
  }
  return folded ^ Loads::template load<std::uint64_t>(last - 8);
}

}  // namespace text_words
