/*
 * Applies raster operations to runs of pixels and reads source rows in the destination's colour
 * form. MakeSolidOp and MakePatternOp reduce a ROP3 to result constants and a kind, so ApplyRun
 * and ApplyPatternRun can turn simple cases into fills and copies and evaluate the rest a word at
 * a time. PixelReader sets up its translation in the constructor, and Read and ReadRow then use a
 * copy, a table, a byte swap or a cached XLATEOBJ lookup. The remaining functions shift mask bits,
 * pick columns and swap red and blue within a row.
 */
#include "platform/eng/spans.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/eng/blt.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"

namespace eng {

// op.t[i] is the result for source bit i >> 1 and destination bit i & 1, worked out for all pixel
// bits at once with the pattern fixed at p. Source copy (0xCC) gives 0, 0, m, m and so kCopy;
// pattern copy (0xF0) gives four equal values and so kConst.
SolidOp MakeSolidOp(ULONG rop3, ULONG p, ULONG pixelMask) {
  SolidOp op{};
  for (int i = 0; i < 4; ++i)
    op.t[i] = Rop3(rop3, p, (i & 2) ? ~0u : 0u, (i & 1) ? ~0u : 0u) & pixelMask;
  const ULONG m = pixelMask;
  if (op.t[0] == op.t[1] && op.t[1] == op.t[2] && op.t[2] == op.t[3])
    op.kind = SolidOp::kConst;
  else if (op.t[0] == 0 && op.t[2] == 0 && op.t[1] == m && op.t[3] == m)
    op.kind = SolidOp::kKeep;
  else if (op.t[0] == 0 && op.t[1] == 0 && op.t[2] == m && op.t[3] == m)
    op.kind = SolidOp::kCopy;
  else
    op.kind = SolidOp::kGeneral;
  return op;
}

void FillRun(BYTE* row, size_t n, unsigned bytes, ULONG c) {
  if (n == 0) return;
  bool same = true;
  for (unsigned k = 1; k < bytes; ++k) same = same && BYTE(c >> (8 * k)) == BYTE(c);
  if (same) {
    std::memset(row, BYTE(c), n * bytes);
    return;
  }
  const size_t lead = std::min<size_t>(n, 8);
  for (size_t i = 0; i < lead; ++i) StorePixel(row + i * bytes, bytes, c);
  // Double the filled part until the run is full.
  const size_t total = n * bytes;
  // Each copy starts at the row's first pixel and does not overlap its source. For 100 pixels of 3
  // bytes the filled part grows 24, 48, 96, 192, 300.
  for (size_t done = lead * bytes; done < total;) {
    const size_t k = std::min(done, total - done);
    std::memcpy(row + done, row, k);
    done += k;
  }
}

void ApplyRun(const SolidOp& op, BYTE* dst, const BYTE* src, size_t n, unsigned bytes) {
  switch (op.kind) {
    case SolidOp::kKeep:
      return;
    case SolidOp::kConst:
      FillRun(dst, n, bytes, op.t[0]);
      return;
    case SolidOp::kCopy:
      if (src) {
        std::memmove(dst, src, n * bytes);
      } else {
        FillRun(dst, n, bytes, 0);
      }
      return;
    case SolidOp::kGeneral:
      break;
  }
  // The constants laid out over 24 bytes (whole pixels of every size, whole
  // 64-bit words), so long runs go a word at a time.
  constexpr size_t kPeriod = 24;
  // 24 is a multiple of 1, 2, 3 and 4, so byte i of the run pairs with byte i % 24 of the layout.
  std::uint64_t w[4][kPeriod / 8];
  BYTE t[4][kPeriod];
  for (int j = 0; j < 4; ++j) {
    for (size_t i = 0; i < kPeriod; ++i) t[j][i] = BYTE(op.t[j] >> (8 * (i % bytes)));
    std::memcpy(w[j], t[j], kPeriod);
  }
  const size_t total = n * bytes;
  size_t i = 0;
  if (!src) {
    // With the source 0 each bit is a ^ (d & m).
    for (; i + kPeriod <= total; i += kPeriod) {
      for (size_t k = 0; k < kPeriod / 8; ++k) {
        std::uint64_t d;
        std::memcpy(&d, dst + i + 8 * k, 8);
        // A destination bit of 0 gives w[0], and a bit of 1 gives w[0] ^ w[0] ^ w[1] = w[1].
        d = w[0][k] ^ (d & (w[0][k] ^ w[1][k]));
        std::memcpy(dst + i + 8 * k, &d, 8);
      }
    }
    for (; i < total; ++i) {
      const size_t k = i % kPeriod;
      dst[i] = BYTE(t[0][k] ^ (dst[i] & (t[0][k] ^ t[1][k])));
    }
    return;
  }
  for (; i + kPeriod <= total; i += kPeriod) {
    for (size_t k = 0; k < kPeriod / 8; ++k) {
      std::uint64_t d, v;
      std::memcpy(&d, dst + i + 8 * k, 8);
      std::memcpy(&v, src + i + 8 * k, 8);
      // Each term keeps the bits where source and destination have one of the four combinations,
      // so exactly one constant decides each bit.
      d = (w[0][k] & ~v & ~d) | (w[1][k] & ~v & d) | (w[2][k] & v & ~d) | (w[3][k] & v & d);
      std::memcpy(dst + i + 8 * k, &d, 8);
    }
  }
  // i is a multiple of 24 here, so the leftover bytes keep the pixel phase.
  for (; i < total; ++i) {
    const size_t k = i % kPeriod;
    const BYTE v = src[i], d = dst[i];
    dst[i] =
        BYTE((t[0][k] & ~v & ~d) | (t[1][k] & ~v & d) | (t[2][k] & v & ~d) | (t[3][k] & v & d));
  }
}

// For a pattern that varies, zero is the operation where the pattern bit is 0 and ones where it is
// 1; otherwise zero alone holds it, made with the solid p.
PatternOp MakePatternOp(ULONG rop3, ULONG p, bool varies, ULONG pixelMask) {
  PatternOp op{};
  op.varies = varies;
  op.zero = MakeSolidOp(rop3, varies ? 0u : p, pixelMask);
  if (varies) op.ones = MakeSolidOp(rop3, ~0u, pixelMask);
  return op;
}

void ApplyPatternRun(const PatternOp& op, BYTE* dst, const BYTE* src, const BYTE* pat, size_t n,
                     unsigned bytes) {
  if (!op.varies) {
    ApplyRun(op.zero, dst, src, n, bytes);
    return;
  }
  if (op.Keeps()) return;
  // With the pattern all 0 or all 1 every constant is 0x00 or 0xFF in each byte.
  const bool copyPattern = op.zero.kind == SolidOp::kConst && op.zero.t[0] == 0 &&
                           op.ones.kind == SolidOp::kConst && op.ones.t[0] != 0;
  // A result of 0 under pattern 0 and of ones under pattern 1, whatever source and destination
  // hold, is the pattern itself.
  if (copyPattern) {
    std::memcpy(dst, pat, n * bytes);
    return;
  }
  std::uint64_t z[4], o[4];
  for (int j = 0; j < 4; ++j) {
    z[j] = op.zero.t[j] ? ~std::uint64_t(0) : 0;
    o[j] = op.ones.t[j] ? ~std::uint64_t(0) : 0;
  }
  // Every constant is the same in each byte, so whole words go at once.
  auto apply = [&](auto s, auto d, auto p) {
    using W = decltype(d);
    // f0 is the result if the pattern bit is 0 and f1 if it is 1; p then picks between them bit by
    // bit.
    const W f0 =
        W((W(z[0]) & ~s & ~d) | (W(z[1]) & ~s & d) | (W(z[2]) & s & ~d) | (W(z[3]) & s & d));
    const W f1 =
        W((W(o[0]) & ~s & ~d) | (W(o[1]) & ~s & d) | (W(o[2]) & s & ~d) | (W(o[3]) & s & d));
    return W((p & f1) | (~p & f0));
  };
  const size_t total = n * bytes;
  size_t i = 0;
  for (; i + 8 <= total; i += 8) {
    std::uint64_t s = 0, d, p;
    if (src) std::memcpy(&s, src + i, 8);
    std::memcpy(&d, dst + i, 8);
    std::memcpy(&p, pat + i, 8);
    d = apply(s, d, p);
    std::memcpy(dst + i, &d, 8);
  }
  for (; i < total; ++i)
    dst[i] = BYTE(apply(unsigned(src ? src[i] : 0), unsigned(dst[i]), unsigned(pat[i])));
}

// Moves n bits starting at bit from to the high end of out, clearing the bits after them in the
// last byte. With from = 5 and n = 6, out[0] is p[0] << 5 | p[1] >> 3, masked with 0xFC.
void CopyMaskBits(const BYTE* row, LONG from, LONG n, BYTE* out) {
  if (n <= 0) return;
  const BYTE* p = row + (from >> 3);
  const unsigned shift = unsigned(from & 7);
  const LONG bytes = (n + 7) / 8;
  // The last source byte that holds a wanted bit, so nothing past it is read.
  const LONG last = ((from + n - 1) >> 3) - (from >> 3);
  if (shift == 0) {
    std::memcpy(out, p, size_t(bytes));
  } else {
    for (LONG i = 0; i < bytes; ++i) {
      unsigned v = unsigned(p[i]) << shift;
      if (i + 1 <= last) v |= unsigned(p[i + 1]) >> (8 - shift);
      out[i] = BYTE(v);
    }
  }
  if (n & 7) out[bytes - 1] &= BYTE(0xFF00 >> (n & 7));
}

// A negative column leaves its output pixel as it was; the others index a row whose first pixel is
// column lo.
void GatherPixels(BYTE* out, const BYTE* row, const LONG* cols, size_t n, LONG lo, unsigned bytes) {
  switch (bytes) {
    case 3:
      for (size_t i = 0; i < n; ++i, out += 3) {
        if (cols[i] < 0) continue;
        const BYTE* p = row + size_t(cols[i] - lo) * 3;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
      }
      return;
    case 4:
      for (size_t i = 0; i < n; ++i, out += 4)
        if (cols[i] >= 0) std::memcpy(out, row + size_t(cols[i] - lo) * 4, 4);
      return;
    default:
      for (size_t i = 0; i < n; ++i, out += bytes)
        if (cols[i] >= 0) std::memcpy(out, row + size_t(cols[i] - lo) * bytes, bytes);
      return;
  }
}

// Skips output pixels with a negative column, where SwapGatherPlan writes every pixel of the row
// it planned.
void GatherSwapped24(BYTE* out, const BYTE* row, const LONG* cols, size_t n, LONG lo) {
  for (size_t i = 0; i < n; ++i, out += 3) {
    if (cols[i] < 0) continue;
    const BYTE* p = row + size_t(cols[i] - lo) * 3;
    out[0] = p[2];
    out[1] = p[1];
    out[2] = p[0];
  }
}

void SwapRedBlue24(const BYTE* from, size_t n, BYTE* out) {
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen pixels (48 bytes) at a time, once the first pixel is done. The
  // first byte of each pixel takes the byte two after it, the last byte the
  // byte two before it, the middle byte its own: sixteen output bytes are
  // three unaligned loads, each masked to the places it serves. Rows that
  // overlap keep the word loop, since a store could change bytes a later
  // load still reads.
  const uintptr_t f = reinterpret_cast<uintptr_t>(from), o = reinterpret_cast<uintptr_t>(out);
  const bool apart = o + 3 * n <= f || f + 3 * n <= o;
  // 18 pixels are the fewest that fill one group: 3 bytes done by hand, 48 in the group and 2 read
  // past it make 53 of 54.
  if (apart && n >= 18) {
    auto place = [](int first) {  // bytes whose place in the triple is 0
      alignas(16) BYTE m[16];
      for (int j = 0; j < 16; ++j) m[j] = (first + j) % 3 == 0 ? 0xFF : 0;
      return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
    };
    static const __m128i kAt[3][3] = {{place(0), place(2), place(1)},
                                      {place(1), place(0), place(2)},
                                      {place(2), place(1), place(0)}};
    // Without this pixel done first, the load at at - 2 would start before the row.
    out[0] = from[2], out[1] = from[1], out[2] = from[0];
    size_t group = 3;  // the byte offset of the next group of sixteen pixels
    for (; group + 48 + 2 <= 3 * n; group += 48)
      for (int v = 0; v < 3; ++v) {
        const size_t at = group + 16 * size_t(v);
        auto load = [from](size_t b) {
          return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + b));
        };
        // kAt[v]: the masks of places 0, 1 and 2 for the vector starting at
        // place v (16 = 1 mod 3).
        const __m128i r = _mm_or_si128(_mm_or_si128(_mm_and_si128(load(at + 2), kAt[v][0]),
                                                    _mm_and_si128(load(at), kAt[v][1])),
                                       _mm_and_si128(load(at - 2), kAt[v][2]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), r);
      }
    // The offset is whole pixels: after one group it is 51, so i is 17 and the loops below finish
    // the row.
    i = group / 3;
    from += group, out += group;
  }
#endif
  // Pixels p0..p3 as bytes b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3 in three
  // little-endian words a, b, c; out r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3.
  for (; i + 4 <= n; i += 4, from += 12, out += 12) {
    // All twelve bytes are loaded before a store, so a row may be swapped in place.
    uint32_t a, b, c;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + 4, 4);
    std::memcpy(&c, from + 8, 4);
    const uint32_t oa = (a >> 16 & 0xFF) | (a & 0xFF00) | (a & 0xFF) << 16 | (b >> 8 & 0xFF) << 24;
    const uint32_t ob = (b & 0xFF) | (a >> 24) << 8 | (c & 0xFF) << 16 | (b & 0xFF000000);
    const uint32_t oc = (b >> 16 & 0xFF) | (c >> 24) << 8 | (c & 0xFF0000) | (c >> 8 & 0xFF) << 24;
    std::memcpy(out, &oa, 4);
    std::memcpy(out + 4, &ob, 4);
    std::memcpy(out + 8, &oc, 4);
  }
  for (; i < n; ++i, from += 3, out += 3) {
    const BYTE b0 = from[0], g = from[1], r = from[2];
    out[0] = r;
    out[1] = g;
    out[2] = b0;
  }
}

PixelReader::PixelReader(const SURFOBJ* src, XLATEOBJ* xlo, unsigned dstBytes)
    : src_(src), xlo_(xlo), bpp_(BitsPerPixel(src->iBitmapFormat)), dstBytes_(dstBytes) {
  // Without an XLATEOBJ, or with a trivial one, source indexes pass unchanged; if the pixel size
  // matches as well, rows can be copied as they are.
  trivial_ = !xlo || (xlo->flXlate & XO_TRIVIAL);
  direct_ = trivial_ && bpp_ == dstBytes * 8;
  swap_ = !trivial_ && bpp_ > 8 && XlateSwapsRedAndBlue(xlo);
  // Up to 256 source values are translated in advance, and a trivial translation fills in the
  // identity, so lookups need no test for it.
  if (bpp_ <= 8)
    for (ULONG i = 0; i < (1u << bpp_); ++i) table_[i] = trivial_ ? i : XLATEOBJ_iXlate(xlo, i);
}

const BYTE* PixelReader::DirectRow(LONG x, LONG y) const {
  return RowPointer(src_, y) + LONG_PTR(x) * dstBytes_;
}

// For sources of 8 bits and more; below that bpp_ / 8 is 0 and x has no effect.
const BYTE* PixelReader::SourceRow(LONG x, LONG y) const {
  return RowPointer(src_, y) + LONG_PTR(x) * (bpp_ / 8);
}

ULONG PixelReader::raw(const BYTE* row, LONG x) const {
  switch (bpp_) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
      return row[x];
    case 16:
      return ULONG(row[2 * x]) | ULONG(row[2 * x + 1]) << 8;
    case 24: {
      const BYTE* p = row + 3 * LONG_PTR(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16;
    }
    case 32: {
      const BYTE* p = row + 4 * LONG_PTR(x);
      return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24;
    }
    default:
      return 0;
  }
}

ULONG PixelReader::translate(ULONG v) {
  if (bpp_ <= 8) return table_[v];
  if (trivial_) return v;
  // 0x112233 becomes 0x332211; bits 24 to 31 are dropped.
  if (swap_) return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
  // Neighbouring pixels often share a colour.
  if (!haveLast_ || v != lastIn_) {
    lastIn_ = v;
    lastOut_ = XLATEOBJ_iXlate(xlo_, v);
    haveLast_ = true;
  }
  return lastOut_;
}

// Reads pixels of B bytes, low byte first, with the steps of translate() written into the loop.
// Both use lastIn_ and lastOut_, so a cached colour carries over between rows and calls.
template <unsigned B>
void PixelReader::readDeep(const BYTE* from, size_t n, BYTE* out) {
  const unsigned db = dstBytes_;
  for (size_t i = 0; i < n; ++i, from += B, out += db) {
    ULONG v = 0;
    for (unsigned k = 0; k < B; ++k) v |= ULONG(from[k]) << (8 * k);
    if (swap_) {
      v = (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
    } else if (!trivial_ && (!haveLast_ || v != lastIn_)) {
      lastIn_ = v;
      lastOut_ = XLATEOBJ_iXlate(xlo_, v);
      haveLast_ = true;
    }
    const ULONG c = trivial_ || swap_ ? v : lastOut_;
    if (db == 3) {
      out[0] = BYTE(c);
      out[1] = BYTE(c >> 8);
      out[2] = BYTE(c >> 16);
    } else {
      StorePixel(out, db, c);
    }
  }
}

ULONG PixelReader::Read(LONG x, LONG y) {
  return translate(raw(RowPointer(src_, y), x));
}

// Writes n pixels of dstBytes_ each to out, one after another. Choosing the loop by pixel size
// once keeps the switch in raw() out of the loops for 1, 8, 16, 24 and 32 bits.
void PixelReader::ReadRow(LONG x, LONG y, size_t n, BYTE* out) {
  const BYTE* row = RowPointer(src_, y);
  if (direct_) {
    std::memcpy(out, row + LONG_PTR(x) * dstBytes_, n * dstBytes_);
    return;
  }
  const unsigned db = dstBytes_;
  switch (bpp_) {
    case 1:
      for (size_t i = 0; i < n; ++i, ++x, out += db)
        StorePixel(out, db, table_[(row[x >> 3] >> (7 - (x & 7))) & 1]);
      return;
    case 8:
      for (size_t i = 0; i < n; ++i, out += db) StorePixel(out, db, table_[row[x + LONG(i)]]);
      return;
    case 16:
      return readDeep<2>(row + LONG_PTR(x) * 2, n, out);
    case 24:
      if (SwapsRedBlue24()) return SwapRedBlue24(row + LONG_PTR(x) * 3, n, out);
      return readDeep<3>(row + LONG_PTR(x) * 3, n, out);
    case 32:
      return readDeep<4>(row + LONG_PTR(x) * 4, n, out);
    default:
      // 4-bit sources take this general route, each pixel through raw() and then table_.
      for (size_t i = 0; i < n; ++i, ++x, out += db) StorePixel(out, db, translate(raw(row, x)));
      return;
  }
}

}  // namespace eng
