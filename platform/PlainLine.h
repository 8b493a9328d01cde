// The reader's fast path: plain lines read many at a time, beside the exact
// pass (ReadInt, ReadInt, ReadLn) that reads any line byte by byte;
// TTextFile::ReadPairs decides which one reads the next lines.
//
// A plain line is: blanks (space or tab), 1 to 5 decimal digits, blanks (at
// least one), 1 to 5 decimal digits, blanks, an optional CR, LF. On such a
// line the exact pass gives the two numbers, records no error and leaves the
// cursor just past the LF; TakeLines gives the same numbers and leaves the
// cursor at the same byte. Any other line (and a plain one it cannot see
// whole) is left to the exact pass untouched.
//
// The 64 bytes at the cursor are classified at once (digits, blanks, CR, LF,
// all else) into bit masks, as a structural first stage; every plain line
// wholly among them is then taken from the masks without looking at its
// bytes again but for its digits, and the next block starts after the last
// LF taken. The lines stop at the first byte of another class: that line
// goes to the exact pass.
//
// What it assumes:
// - The line, its LF included, lies within the 64 bytes at the cursor when
//   the block is classified (kBlock); a longer one takes the exact pass.
// - The cursor rests on the first byte of a line: a block's first run of
//   digits starts a number.
// - kLoadsPast bytes after the sentinel can be loaded: the reader's buffer is
//   allocated that much longer, and so is the sentinel the cursor rests on
//   before the first read. Those bytes and any after the sentinel may hold
//   anything from an earlier read; the sentinel, a Ctrl-Z, is in no class a
//   plain line takes, so a line that reaches it or the real end of data is
//   never plain.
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

constexpr int kBlock = 64;
// The block loads 63 bytes past the cursor, the digit words up to 70 (a
// number's first digit at most 58 bytes in, before its line's LF).
constexpr int kLoadsPast = kBlock + 8;
constexpr int kLane = 16;  // bytes classified by one vector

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

// The classes of the 64 bytes at p, bit i for p[i].
struct TBlockClasses {
  uint64_t Digit, Blank, Cr, Lf;
};

inline TBlockClasses ClassifyBlock(const unsigned char* p) {
  TBlockClasses c{};
  for (int i = 0; i < kBlock / kLane; ++i) {
    const TClasses lane = Classify(p + kLane * i);
    const int shift = kLane * i;
    c.Digit |= uint64_t{lane.Digit} << shift;
    c.Blank |= uint64_t{lane.Blank} << shift;
    c.Cr |= uint64_t{lane.Cr} << shift;
    c.Lf |= uint64_t{lane.Lf} << shift;
  }
  return c;
}

// The index of the lowest set bit of x, which is not 0: no test for 0, which
// std::countr_zero makes where the machine's instruction is undefined for it.
inline int LowestBit(uint64_t x) { return __builtin_ctzll(x); }

// A pair of numbers as a plain line gives it.
struct TPair {
  int32_t A, B;
};

// Takes plain lines from cursor on, block after block, into out: stores the
// numbers of each, moves cursor past its LF, and stops after at most room
// lines, after a line with a number outside 1..largest (so that the caller,
// who refuses such a pair, finds the cursor where the exact pass would leave
// it), or before the first line that is not plain or not wholly read in.
// Returns how many it took: each one as ReadInt, ReadInt, ReadLn would have
// read it.
inline int TakeLines(const unsigned char*& cursor, TPair* out, int room, int32_t largest) {
  const unsigned char* p = cursor;
  int taken = 0;
  while (taken < room) {
    const unsigned char* const base = p;
    const TBlockClasses c = ClassifyBlock(base);
    const uint64_t lastCr = c.Cr & (c.Lf >> 1);  // a CR just before an LF
    const uint64_t other = ~(c.Digit | c.Blank | lastCr | c.Lf);
    uint64_t lfs = c.Lf & ((other & (0 - other)) - 1);  // the LFs before the first other byte
    uint64_t starts = c.Digit & ~(c.Digit << 1);        // the first digit of each run
    uint64_t ends = c.Digit & ~(c.Digit >> 1);          // the last digit of each run
    while (lfs != 0) {
      const uint64_t lf = lfs & (0 - lfs);
      const uint64_t line = lf - 1;  // the line's bytes before its LF, the lines taken cleared
      // Exactly two runs of digits, with blanks between them.
      const uint64_t lineStarts = starts & line;
      const uint64_t second = lineStarts & (lineStarts - 1);
      if (second == 0 || (second & (second - 1)) != 0) break;
      const uint64_t lineEnds = ends & line;
      const int first = LowestBit(lineStarts), last = LowestBit(second);
      const int firstLength = LowestBit(lineEnds) - first + 1;
      const int lastLength = LowestBit(lineEnds & (lineEnds - 1)) - last + 1;
      int32_t a, b;
      if (firstLength < 5 && lastLength < 5) {
        TwoShortNumbers(base + first, firstLength, base + last, lastLength, a, b);
      } else {
        if (firstLength > 5 || lastLength > 5) break;
        a = Digits(base + first, firstLength);
        b = Digits(base + last, lastLength);
      }
      out[taken++] = {a, b};
      p = base + LowestBit(lf) + 1;
      if (static_cast<uint32_t>(a - 1) >= static_cast<uint32_t>(largest) ||
          static_cast<uint32_t>(b - 1) >= static_cast<uint32_t>(largest) || taken == room) {
        cursor = p;
        return taken;
      }
      const uint64_t ahead = 0 - (lf << 1);  // the bits after the LF; none after bit 63
      lfs &= ahead;
      starts &= ahead;
      ends &= ahead;
    }
    if (p == base) break;  // not one line taken: the line at p is not plain
    if (lfs != 0) break;   // a line of this block was not plain
  }
  cursor = p;
  return taken;
}

}  // namespace plain_line
