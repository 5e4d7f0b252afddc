// Kernels over runs of pixels in one row of a bitmap whose pixels are whole
// bytes (8, 16, 24 or 32 bits): fills, raster operations with a constant
// pattern, and reading pixels of any format through a colour translation.
#pragma once

#include "platform/eng/ddi.h"

namespace eng {

// A raster operation of three operands with the pattern fixed, taken
// bitwise as a function of source and destination: t[s << 1 | d] holds the
// result bits for source bits s and destination bits d.
struct SolidOp {
  enum Kind { kGeneral, kKeep, kConst, kCopy };
  ULONG t[4];
  Kind kind;
};
// The operation rop3 with pattern p on pixels of the bits in pixelMask.
SolidOp MakeSolidOp(ULONG rop3, ULONG p, ULONG pixelMask);

// A raster operation whose pattern is fixed (zero alone) or varies per
// pixel (zero for pattern bits 0, ones for pattern bits 1).
struct PatternOp {
  SolidOp zero, ones;
  bool varies;
  bool Keeps() const {
    return zero.kind == SolidOp::kKeep && (!varies || ones.kind == SolidOp::kKeep);
  }
};
// rop3 with pattern p, or with a pattern that varies when varies is set.
PatternOp MakePatternOp(ULONG rop3, ULONG p, bool varies, ULONG pixelMask);

// Fills n pixels of the given byte size at row with colour c (low byte first).
void FillRun(BYTE* row, size_t n, unsigned bytes, ULONG c);
// Applies op to n pixels of dst; src holds n pixels laid out like dst (it
// may be null when op does not read the source, which then counts as 0).
void ApplyRun(const SolidOp& op, BYTE* dst, const BYTE* src, size_t n, unsigned bytes);
// Applies op to n pixels of dst with the source as in ApplyRun and, when
// the op's pattern varies, the pattern's pixels pat laid out like dst.
void ApplyPatternRun(const PatternOp& op, BYTE* dst, const BYTE* src, const BYTE* pat, size_t n,
                     unsigned bytes);
// Copies n bits of a 1-bit row starting at bit from (bit 7 of byte 0 is
// bit 0) to out, from bit 7 of out[0]; bits after the last are cleared.
void CopyMaskBits(const BYTE* row, LONG from, LONG n, BYTE* out);

// Reads pixels of a bitmap of any uncompressed format and translates them
// into pixels of a target format of whole bytes. Sources of up to 8 bits
// translate through a table made once; others remember the last colour.
class PixelReader {
 public:
  PixelReader(const SURFOBJ* src, XLATEOBJ* xlo, unsigned dstBytes);
  // True when source pixels are already the target's bytes; DirectRow then
  // addresses pixel x of source row y in place.
  bool Direct() const { return direct_; }
  const BYTE* DirectRow(LONG x, LONG y) const;
  // True when the translation only exchanges red and blue between 24-bit
  // pixels; SourceRow then addresses source pixel x of row y in place.
  bool SwapsRedBlue24() const { return swap_ && bpp_ == 24 && dstBytes_ == 3; }
  const BYTE* SourceRow(LONG x, LONG y) const;
  // Pixel x of source row y, translated.
  ULONG Read(LONG x, LONG y);
  // n pixels from (x, y) translated into out, laid out like the target.
  void ReadRow(LONG x, LONG y, size_t n, BYTE* out);

 private:
  ULONG raw(const BYTE* row, LONG x) const;
  ULONG translate(ULONG v);
  template <unsigned B>
  void readDeep(const BYTE* from, size_t n, BYTE* out);

  const SURFOBJ* src_;
  XLATEOBJ* xlo_;
  unsigned bpp_, dstBytes_;
  bool direct_, trivial_, swap_;
  bool haveLast_ = false;
  ULONG lastIn_ = 0, lastOut_ = 0;
  ULONG table_[256];
};

// Copies n pixels to out, pixel i from pixel cols[i] - lo of row (none where
// cols[i] is negative).
void GatherPixels(BYTE* out, const BYTE* row, const LONG* cols, size_t n, LONG lo, unsigned bytes);
// GatherPixels of 24-bit pixels with the first and third byte of each exchanged.
void GatherSwapped24(BYTE* out, const BYTE* row, const LONG* cols, size_t n, LONG lo);
// n 24-bit pixels copied with the first and third byte of each exchanged
// (red and blue), four pixels at a time.
void SwapRedBlue24(const BYTE* from, size_t n, BYTE* out);

inline void StorePixel(BYTE* p, unsigned bytes, ULONG c) {
  for (unsigned k = 0; k < bytes; ++k) p[k] = BYTE(c >> (8 * k));
}

}  // namespace eng
