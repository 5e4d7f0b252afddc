/*
 * Reads spans of bitmap rows of different depths into 4-byte pixels. The pixel form is a template
 * argument of ReadSpan, so PickSpanReader settles it once and the loop over the columns does not
 * test it again. Indexed forms copy entries of the Source's table as they are, while the others
 * write three channels and a zero fourth byte. The table, or for masked forms the fields from
 * MakeField, must therefore be filled in before the first read.
 */
#include "colour/span_readers.h"

#include <cstring>

namespace stretch {

// 0xF800 gives shift 11 and 5 bits. A zero mask returns early, as the search for its lowest set
// bit would find none.
Field MakeField(DWORD mask) {
  Field f{mask, 0, 0};
  if (!mask) return f;
  while (!(mask & (1u << f.shift))) ++f.shift;
  while (f.shift + f.bits < 32 && (mask & (1u << (f.shift + f.bits)))) ++f.bits;
  return f;
}

namespace {

// A zero mask gives 0; wider fields keep their top 8 bits; set bits above the
// first run are dropped.
inline BYTE FieldValue(DWORD px, const Field& f) {
  if (!f.bits) return 0;
  // 64-bit arithmetic, because a field may be 32 bits wide and a 32-bit shift by 32 is undefined.
  ULONGLONG v = (ULONGLONG(px & f.mask) >> f.shift) & ((1ull << f.bits) - 1);
  // Narrow fields are not stretched to the full range: a 5-bit 31 becomes 248. A 10-bit 1023
  // becomes 255.
  return BYTE(f.bits > 8 ? v >> (f.bits - 8) : v << (8 - f.bits));
}

inline void Masked(const Source& s, DWORD px, BYTE* q) {
  q[0] = FieldValue(px, s.field[0]);
  q[1] = FieldValue(px, s.field[1]);
  q[2] = FieldValue(px, s.field[2]);
  q[3] = 0;
}

// The pixel forms a span reader knows.
enum class Form { Index1, Index4, Index8, Rgb555, Masked16, Bgr24, Rgb24, Xrgb32, Masked32 };

// Reads image column x of the line into the 4-byte pixel q.
template <Form F>
inline void ReadPixel(const Source& s, const BYTE* line, ULONG x, BYTE* q) {
  if constexpr (F == Form::Index1) {
    // The leftmost pixel is the highest bit: column 9 is bit 6 of byte 1.
    std::memcpy(q, s.table + 4 * ((line[x / 8] >> (7 - x % 8)) & 1), 4);
  } else if constexpr (F == Form::Index4) {
    // Even columns sit in the high half of the byte.
    std::memcpy(q, s.table + 4 * ((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF), 4);
  } else if constexpr (F == Form::Index8) {
    std::memcpy(q, s.table + 4 * line[x], 4);
  } else if constexpr (F == Form::Rgb555) {
    const DWORD px = DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8;
    q[0] = BYTE((px & 0x7C00) >> 7);
    q[1] = BYTE((px & 0x3E0) >> 2);
    q[2] = BYTE((px & 0x1F) << 3);
    q[3] = 0;
  } else if constexpr (F == Form::Masked16) {
    Masked(s, DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8, q);
  } else if constexpr (F == Form::Bgr24) {
    const BYTE* p = line + 3 * x;
    q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
  } else if constexpr (F == Form::Rgb24) {
    const BYTE* p = line + 3 * x;
    q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
  } else if constexpr (F == Form::Xrgb32) {
    DWORD px;
    std::memcpy(&px, line + 4 * x, 4);
    // Blue comes first in memory and so is the low byte of the word; the output starts with red.
    q[0] = BYTE(px >> 16), q[1] = BYTE(px >> 8), q[2] = BYTE(px), q[3] = 0;
  } else {
    DWORD px;
    std::memcpy(&px, line + 4 * x, 4);
    Masked(s, px, q);
  }
}

// c0 and c1 are both included and count from the rectangle's edge, while out starts at c0.
// Mirrored with left 10 and sw 4, column 0 reads image column 13 and column 3 reads 10.
template <Form F>
void ReadSpan(const Source& s, const BYTE* line, LONG left, LONG sw, bool mirror, LONG c0, LONG c1,
              BYTE* out) {
  if (mirror)
    for (LONG c = c0; c <= c1; ++c)
      ReadPixel<F>(s, line, ULONG(left + sw - 1 - c), out + 4 * (c - c0));
  else
    for (LONG c = c0; c <= c1; ++c) ReadPixel<F>(s, line, ULONG(left + c), out + 4 * (c - c0));
}

struct ReaderEntry {
  ULONG bitCount;
  DWORD compression;  // kAnyCompression: every compression of the depth
  SpanReader read;
};

constexpr DWORD kAnyCompression = 0xFFFFFFFFu;

// The first entry of the depth whose compression matches.
constexpr ReaderEntry kReaders[] = {
    {1, kAnyCompression, ReadSpan<Form::Index1>},  {4, kAnyCompression, ReadSpan<Form::Index4>},
    {8, kAnyCompression, ReadSpan<Form::Index8>},  {16, BI_BITFIELDS, ReadSpan<Form::Masked16>},
    {16, kAnyCompression, ReadSpan<Form::Rgb555>}, {24, BI_BGR, ReadSpan<Form::Rgb24>},
    {24, kAnyCompression, ReadSpan<Form::Bgr24>},  {32, BI_BITFIELDS, ReadSpan<Form::Masked32>},
    {32, kAnyCompression, ReadSpan<Form::Xrgb32>},
};

}  // namespace

// The first match wins, so the entry for a specific compression must stand before the catch-all of
// its depth.
SpanReader PickSpanReader(ULONG bitCount, DWORD compression) {
  for (const ReaderEntry& e : kReaders)
    if (e.bitCount == bitCount &&
        (e.compression == kAnyCompression || e.compression == compression))
      return e.read;
  return compression == BI_BITFIELDS ? ReadSpan<Form::Masked32> : ReadSpan<Form::Xrgb32>;
}

}  // namespace stretch
