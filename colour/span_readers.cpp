#include "colour/span_readers.h"

#include <cstring>

namespace stretch {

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
  ULONGLONG v = (ULONGLONG(px & f.mask) >> f.shift) & ((1ull << f.bits) - 1);
  return BYTE(f.bits > 8 ? v >> (f.bits - 8) : v << (8 - f.bits));
}

// Calls read(x, out) for source columns [c0, c1] of the normalised rectangle,
// x being the image column; a mirrored source fills the span right to left.
template <typename Read>
inline void ForSpan(LONG left, LONG sw, bool mirror, LONG c0, LONG c1, BYTE* out, Read read) {
  if (mirror)
    for (LONG c = c0; c <= c1; ++c) read(ULONG(left + sw - 1 - c), out + 4 * (c - c0));
  else
    for (LONG c = c0; c <= c1; ++c) read(ULONG(left + c), out + 4 * (c - c0));
}

}  // namespace

void ReadSpan(const Source& s, const BYTE* line, LONG left, LONG sw, bool mirror, LONG c0, LONG c1,
              BYTE* out) {
  auto span = [&](auto read) { ForSpan(left, sw, mirror, c0, c1, out, read); };
  const bool fields = s.compression == BI_BITFIELDS;
  auto masked = [&s](DWORD px, BYTE* q) {
    q[0] = FieldValue(px, s.field[0]);
    q[1] = FieldValue(px, s.field[1]);
    q[2] = FieldValue(px, s.field[2]);
    q[3] = 0;
  };
  switch (s.bitCount) {
    case 1:
      span([&](ULONG x, BYTE* q) {
        std::memcpy(q, s.table + 4 * ((line[x / 8] >> (7 - x % 8)) & 1), 4);
      });
      break;
    case 4:
      span([&](ULONG x, BYTE* q) {
        std::memcpy(q, s.table + 4 * ((line[x / 2] >> (x % 2 ? 0 : 4)) & 0xF), 4);
      });
      break;
    case 8:
      span([&](ULONG x, BYTE* q) { std::memcpy(q, s.table + 4 * line[x], 4); });
      break;
    case 16:
      if (fields) {
        span(
            [&](ULONG x, BYTE* q) { masked(DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8, q); });
      } else {
        span([&](ULONG x, BYTE* q) {
          const DWORD px = DWORD(line[2 * x]) | DWORD(line[2 * x + 1]) << 8;
          q[0] = BYTE((px & 0x7C00) >> 7);
          q[1] = BYTE((px & 0x3E0) >> 2);
          q[2] = BYTE((px & 0x1F) << 3);
          q[3] = 0;
        });
      }
      break;
    case 24:
      if (s.compression == BI_BGR) {
        span([&](ULONG x, BYTE* q) {
          const BYTE* p = line + 3 * x;
          q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 0;
        });
      } else {
        span([&](ULONG x, BYTE* q) {
          const BYTE* p = line + 3 * x;
          q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 0;
        });
      }
      break;
    default:  // 32
      if (fields) {
        span([&](ULONG x, BYTE* q) {
          DWORD px;
          std::memcpy(&px, line + 4 * x, 4);
          masked(px, q);
        });
      } else {
        span([&](ULONG x, BYTE* q) {
          DWORD px;
          std::memcpy(&px, line + 4 * x, 4);
          q[0] = BYTE(px >> 16), q[1] = BYTE(px >> 8), q[2] = BYTE(px), q[3] = 0;
        });
      }
      break;
  }
}

}  // namespace stretch
