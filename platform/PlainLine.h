// The reader's fast path: one plain line read in a few steps, beside the
// exact pass (ReadInt, ReadInt, ReadLn) that reads any line byte by byte;
// TTextFile::ReadPair decides which one reads a line.
//
// A plain line is: blanks (space or tab), 1 to 5 decimal digits, blanks (at
// least one), 1 to 5 decimal digits, blanks, an optional CR, LF. On such a
// line the exact pass gives the two numbers, records no error and leaves the
// cursor just past the LF; Take gives the same numbers and leaves the cursor
// at the same byte. Any other line (and a plain one it cannot see whole) is
// left to the exact pass untouched.
//
// What it assumes:
// - The line, its LF included, lies within the 16 bytes at the cursor
//   (kBlock); a longer one takes the exact pass.
// - kLoadsPast bytes after the sentinel can be loaded: the reader's buffer is
//   allocated that much longer (TTextFile::kPadding), and so is the sentinel
//   the cursor rests on before the first read. Those bytes and any after the
//   sentinel may hold anything from an earlier read; the sentinel, a Ctrl-Z,
//   is in no class a plain line takes, so a line that reaches it or the real
//   end of data is never plain.
// - At most 5 digits a number: no overflow, no range to check here; the
//   caller checks the vertex range as after the exact pass.
// - Numbers are read from 8-byte words taken in little-endian order, the
//   order of x86-64, WebAssembly and ARM as they are used; another order swaps
//   the bytes first.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KOMPONENS_PLAIN_SSE2 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define KOMPONENS_PLAIN_WASM 1
#endif

namespace plain_line {

constexpr int kBlock = 16;
// The digit words load up to 22 bytes past the cursor.
constexpr int kLoadsPast = kBlock + 8;

// One bit a byte of the 16 at p (bit i for p[i]), by class.
struct TClasses {
  uint32_t Digit;  // '0'..'9'
  uint32_t Blank;  // space or tab: the blanks a plain line may hold
  uint32_t Cr;
  uint32_t Lf;
};

// The same classes eight bytes at a time in plain integer arithmetic, for
// machines without the vector instructions below. Each helper sets the high
// bit of the bytes it matches, exactly (no carry crosses a byte).
constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080, kLow7 = 0x7F7F7F7F7F7F7F7F;

inline uint64_t ZeroBytes(uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHigh; }
inline uint64_t BytesEqual(uint64_t x, unsigned char c) { return ZeroBytes(x ^ (kOnes * c)); }
inline uint64_t DigitBytes(uint64_t x) {
  const uint64_t low = x & kLow7;
  // The high bit of low + 0x50 is low >= '0', of low + 0x46 low >= ':'.
  return (low + kOnes * 0x50) & ~(low + kOnes * 0x46) & ~x & kHigh;
}
// The high bits of the eight bytes gathered into bits 0..7.
inline uint32_t HighBits(uint64_t m) { return static_cast<uint32_t>(((m >> 7) * 0x0102040810204080) >> 56); }

inline uint64_t LoadWord(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) {
    uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped |= (w >> (8 * i) & 0xFF) << (56 - 8 * i);
    w = swapped;
  }
  return w;
}

inline TClasses ClassifyPortable(const unsigned char* p) {
  TClasses c{};
  for (int half = 0; half < 2; ++half) {
    const uint64_t w = LoadWord(p + 8 * half);
    const int shift = 8 * half;
    c.Digit |= HighBits(DigitBytes(w)) << shift;
    c.Blank |= HighBits(BytesEqual(w, ' ') | BytesEqual(w, '\t')) << shift;
    c.Cr |= HighBits(BytesEqual(w, '\r')) << shift;
    c.Lf |= HighBits(BytesEqual(w, '\n')) << shift;
  }
  return c;
}

#if KOMPONENS_PLAIN_SSE2
inline TClasses Classify(const unsigned char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto bits = [](__m128i m) { return static_cast<uint32_t>(_mm_movemask_epi8(m)); };
  // x - '0' is a digit's value; unsigned, it is at most 9 only for a digit.
  const __m128i value = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(value, _mm_set1_epi8(9)), value);
  const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
  return {bits(digit), bits(blank), bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r'))),
          bits(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n')))};
}
#elif KOMPONENS_PLAIN_WASM
inline TClasses Classify(const unsigned char* p) {
  const v128_t x = wasm_v128_load(p);
  const auto bits = [](v128_t m) { return static_cast<uint32_t>(wasm_i8x16_bitmask(m)); };
  const v128_t digit = wasm_u8x16_lt(wasm_i8x16_sub(x, wasm_i8x16_splat('0')), wasm_i8x16_splat(10));
  const v128_t blank = wasm_v128_or(wasm_i8x16_eq(x, wasm_i8x16_splat(' ')), wasm_i8x16_eq(x, wasm_i8x16_splat('\t')));
  return {bits(digit), bits(blank), bits(wasm_i8x16_eq(x, wasm_i8x16_splat('\r'))),
          bits(wasm_i8x16_eq(x, wasm_i8x16_splat('\n')))};
}
#else
inline TClasses Classify(const unsigned char* p) { return ClassifyPortable(p); }
#endif

// The number of the length digits at p (1..5): the word is shifted so that
// they are its last bytes, with zeros before them, and its eight digits are
// combined pairwise, then in fours, then all eight.
inline int32_t Digits(const unsigned char* p, int length) {
  uint64_t w = (LoadWord(p) << (8 * (8 - length))) & (kOnes * 0x0F);
  w = w * 10 + (w >> 8);
  constexpr uint64_t kPairs = 0x000000FF000000FF;
  w = ((w & kPairs) * (100 + (UINT64_C(1000000) << 32)) + ((w >> 16) & kPairs) * (1 + (UINT64_C(10000) << 32))) >> 32;
  return static_cast<int32_t>(w);
}

// Two numbers of at most 4 digits each at once, the first number's digits in
// the word's low half and the second's in its high half, each half combined
// as Digits combines a word.
inline void TwoShortNumbers(const unsigned char* p, int m, const unsigned char* q, int n, int32_t& a, int32_t& b) {
  const auto half = [](const unsigned char* digits, int length) {
    return static_cast<uint32_t>(LoadWord(digits)) << (8 * (4 - length));
  };
  uint64_t w = (half(p, m) | uint64_t{half(q, n)} << 32) & (kOnes * 0x0F);
  w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FF;
  w += w * 100 << 16;
  a = static_cast<int32_t>(w >> 16 & 0xFFFF);
  b = static_cast<int32_t>(w >> 48);
}

// Reads the plain line at cursor: stores its numbers, moves cursor past its
// LF and returns true, as ReadInt, ReadInt, ReadLn would have. Otherwise
// returns false and leaves cursor where it is.
inline bool Take(const unsigned char*& cursor, int32_t& a, int32_t& b) {
  const TClasses c = Classify(cursor);
  if (c.Lf == 0) return false;
  const int lf = std::countr_zero(c.Lf);
  const uint32_t line = (uint32_t{1} << lf) - 1;  // the bytes before the LF
  const uint32_t lastCr = c.Cr & (line ^ line >> 1);  // a CR just before it
  if ((line & ~(c.Digit | c.Blank | lastCr)) != 0) return false;
  // Exactly two runs of digits, with blanks between them.
  const uint32_t digits = c.Digit & line;
  const uint32_t starts = digits & ~(digits << 1);
  const uint32_t second = starts & (starts - 1);
  if (second == 0 || (second & (second - 1)) != 0) return false;
  const int first = std::countr_zero(starts), last = std::countr_zero(second);
  const int firstLength = std::countr_one(digits >> first), lastLength = std::countr_one(digits >> last);
  if (firstLength < 5 && lastLength < 5) {
    TwoShortNumbers(cursor + first, firstLength, cursor + last, lastLength, a, b);
  } else {
    if (firstLength > 5 || lastLength > 5) return false;
    a = Digits(cursor + first, firstLength);
    b = Digits(cursor + last, lastLength);
  }
  cursor += lf + 1;
  return true;
}

}  // namespace plain_line
