// EngBitBlt, EngCopyBits and EngStretchBlt on engine bitmaps of 1 to 32
// bits per pixel: full ROP4s over source, pattern, destination and mask,
// clipping, brush origin and colour translation. A device surface is read
// and written through its driver's DrvCopyBits; a stretch onto one goes to
// the driver's DrvBitBlt as a masked copy, so the page under it is kept.
#include "platform/eng/blt.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/pixels.h"
#include "platform/eng/reference_path.h"
#include "platform/eng/shuffle_gather.h"
#include "platform/eng/spans.h"

namespace eng {
namespace {

// Nesting of device reads and writes, so a driver that hands a device
// surface straight back to the engine does not loop.
thread_local int tPuntDepth = 0;

LONG floorMod(LONG a, LONG m) {
  LONG r = a % m;
  return r < 0 ? r + m : r;
}

struct PatternFetch {
  BrushView view;
  POINTL org{0, 0};
  ULONG at(LONG x, LONG y) const {
    if (view.solid) return view.color;
    const SURFOBJ* p = view.pattern;
    LONG px = floorMod(x - org.x, p->sizlBitmap.cx), py = floorMod(y - org.y, p->sizlBitmap.cy);
    return XLATEOBJ_iXlate(view.xlo, GetPixel(p, px, py));
  }
};

// A locked engine bitmap for a scratch copy; unlocked and deleted at scope end.
struct TempBitmap {
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  bool make(SIZEL size, ULONG format) {
    HBITMAP hbm = EngCreateBitmap(size, 0, format, BMF_TOPDOWN, nullptr);
    if (!hbm) return false;
    h = reinterpret_cast<HSURF>(hbm);
    so = EngLockSurface(h);
    return so != nullptr;
  }
  ~TempBitmap() {
    if (so) EngUnlockSurface(so);
    if (h) EngDeleteSurface(h);
  }
};

// Copies rect of from to the top-left of to, a bitmap of the same format.
void snapshot(SURFOBJ* to, const SURFOBJ* from, const RECTL& rect) {
  const ULONG bpp = BitsPerPixel(from->iBitmapFormat);
  const LONG n = rect.right - rect.left;
  for (LONG y = rect.top; y < rect.bottom; ++y) {
    BYTE* out = RowPointer(to, y - rect.top);
    const BYTE* in = RowPointer(from, y);
    if (bpp % 8 == 0) {
      std::memcpy(out, in + LONG_PTR(rect.left) * (bpp / 8), size_t(n) * (bpp / 8));
    } else if (bpp == 1) {
      CopyMaskBits(in, rect.left, n, out);
    } else {
      for (LONG x = rect.left; x < rect.right; ++x)
        PutPixel(to, x - rect.left, y - rect.top, GetPixel(from, x, y));
    }
  }
}

bool isDevice(const SURFOBJ* so) {
  return so && (so->iType != STYPE_BITMAP || !so->pvScan0);
}

PFN_DrvCopyBits deviceCopyBits(const SURFOBJ* so) {
  return FromPfn<PFN_DrvCopyBits>(DeviceFunction(so->hdev, INDEX_DrvCopyBits));
}

// Reads rect of a device surface into a scratch bitmap through DrvCopyBits.
bool readDevice(SURFOBJ* dev, const RECTL& rect, TempBitmap* tmp) {
  auto copy = deviceCopyBits(dev);
  if (!copy || tPuntDepth > 0) return false;
  ULONG format = BitsPerPixel(dev->iBitmapFormat) ? dev->iBitmapFormat : BMF_24BPP;
  if (!tmp->make(SIZEL{rect.right - rect.left, rect.bottom - rect.top}, format)) return false;
  RECTL all{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  POINTL at{rect.left, rect.top};
  ++tPuntDepth;
  BOOL ok = copy(tmp->so, dev, nullptr, nullptr, &all, &at);
  --tPuntDepth;
  return ok;
}

bool writeDevice(SURFOBJ* dev, CLIPOBJ* pco, const RECTL& rect, TempBitmap* tmp) {
  auto copy = deviceCopyBits(dev);
  if (!copy) return false;
  RECTL r = rect;
  POINTL zero{0, 0};
  ++tPuntDepth;
  BOOL ok = copy(dev, tmp->so, pco, nullptr, &r, &zero);
  --tPuntDepth;
  return ok;
}

RECTL surfaceRect(const SURFOBJ* so) {
  return RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy};
}

PFN_DrvBitBlt deviceBitBlt(const SURFOBJ* so) {
  return FromPfn<PFN_DrvBitBlt>(DeviceFunction(so->hdev, INDEX_DrvBitBlt));
}

struct Blt {
  SURFOBJ* dst;
  LONG ox = 0, oy = 0;  // destination coordinates minus these address dst
  SURFOBJ* src = nullptr;
  POINTL srcAt{0, 0};  // source pixel of the target's top-left
  XLATEOBJ* xlo = nullptr;
  SURFOBJ* mask = nullptr;
  POINTL maskAt{0, 0};  // mask pixel of the target's top-left, or the brush origin
  bool maskTiled = false;
  PatternFetch pat;
  ULONG fg = 0xCC, bg = 0xCC;
  RECTL trg{};
};

// The mask bits of row y from x for n pixels, aligned to bit 7 of out[0].
void maskRow(const Blt& b, LONG x, LONG y, LONG n, BYTE* out) {
  const SURFOBJ* m = b.mask;
  if (!b.maskTiled) {
    CopyMaskBits(RowPointer(m, b.maskAt.y + (y - b.trg.top)), b.maskAt.x + (x - b.trg.left), n,
                 out);
    return;
  }
  const LONG cx = m->sizlBitmap.cx;
  const BYTE* row = RowPointer(m, floorMod(y - b.maskAt.y, m->sizlBitmap.cy));
  std::memset(out, 0, size_t(n + 7) / 8);
  for (LONG i = 0, mx = floorMod(x - b.maskAt.x, cx); i < n; ++i) {
    if ((row[mx >> 3] >> (7 - (mx & 7))) & 1) out[i >> 3] |= BYTE(0x80 >> (i & 7));
    if (++mx == cx) mx = 0;
  }
}

// The end of the run of mask bits equal to on that starts at i: eight bytes
// at a time over long runs, then the first differing bit of a byte.
LONG runEnd(const BYTE* bits, LONG i, LONG n, bool on) {
  const BYTE flip = on ? 0xFF : 0x00;
  const std::uint64_t flip8 = on ? ~std::uint64_t(0) : 0;
  LONG j = i;
  while (j < n) {
    if ((j & 63) == 0 && j + 64 <= n) {
      std::uint64_t w;
      std::memcpy(&w, bits + (j >> 3), sizeof w);
      if (w == flip8) {
        j += 64;
        continue;
      }
    }
    // The bits that differ from on, from bit j to the end of its byte, at the top.
    const unsigned v = BYTE((bits[j >> 3] ^ flip) << (j & 7));
    if (v) return std::min(n, j + LONG(__builtin_clz(v << 24)));
    j = (j | 7) + 1;
  }
  return n;
}

// n bits of in moved lead bits to the right into out ((lead + n + 7) / 8 bytes).
void shiftBits(const BYTE* in, LONG n, unsigned lead, BYTE* out) {
  const LONG inBytes = (n + 7) / 8, outBytes = (LONG(lead) + n + 7) / 8;
  if (lead == 0) {
    std::memcpy(out, in, size_t(inBytes));
    return;
  }
  for (LONG i = 0; i < outBytes; ++i) {
    unsigned v = i < inBytes ? unsigned(in[i]) >> lead : 0;
    if (i > 0) v |= unsigned(in[i - 1]) << (8 - lead);
    out[i] = BYTE(v);
  }
}

// The result byte of an operation of SolidOp constants over 1-bit pixels.
inline BYTE bitsOp(const BYTE t[4], BYTE s, BYTE d) {
  return BYTE((t[0] & ~s & ~d) | (t[1] & ~s & d) | (t[2] & s & ~d) | (t[3] & s & d));
}

// Blits onto 1-bit bitmaps whose pattern is absent or solid, a byte of eight
// pixels at a time: the source (1-bit only, its two colours through the
// translation), the mask and the destination are lined up bit for bit.
bool fastBlt1(const Blt& b, const std::vector<RECTL>& rects, bool masked, bool needS, ULONG p) {
  BYTE zero = 0x00, one = 0xFF;  // what source bits 0 and 1 become
  if (needS) {
    if (BitsPerPixel(b.src->iBitmapFormat) != 1) return false;
    zero = (XLATEOBJ_iXlate(b.xlo, 0) & 1) ? 0xFF : 0x00;
    one = (XLATEOBJ_iXlate(b.xlo, 1) & 1) ? 0xFF : 0x00;
  }
  const SolidOp fg = MakeSolidOp(b.fg, p, 1);
  const SolidOp bg = masked ? MakeSolidOp(b.bg, p, 1) : fg;
  if (fg.kind == SolidOp::kKeep && bg.kind == SolidOp::kKeep) return true;
  BYTE tf[4], tb[4];
  for (int j = 0; j < 4; ++j) {
    tf[j] = fg.t[j] ? 0xFF : 0x00;
    tb[j] = bg.t[j] ? 0xFF : 0x00;
  }
  LONG widest = 0;
  for (const RECTL& r : rects) widest = std::max(widest, r.right - r.left);
  const size_t room = size_t(widest + 7) / 8 + 2;
  std::vector<BYTE> tmp(room), sbits(room), mbits(room);
  for (const RECTL& r : rects) {
    const LONG x0 = r.left - b.ox, n = r.right - r.left;
    const unsigned lead = unsigned(x0 & 7);
    const LONG total = LONG(lead) + n, count = (total + 7) / 8;
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* d = RowPointer(b.dst, y - b.oy) + (x0 >> 3);
      if (needS) {
        CopyMaskBits(RowPointer(b.src, b.srcAt.y + (y - b.trg.top)),
                     b.srcAt.x + (r.left - b.trg.left), n, tmp.data());
        for (LONG i = 0; i < (n + 7) / 8; ++i)
          tmp[size_t(i)] = BYTE((tmp[size_t(i)] & one) | (~tmp[size_t(i)] & zero));
        shiftBits(tmp.data(), n, lead, sbits.data());
      }
      if (masked) {
        maskRow(b, r.left, y, n, tmp.data());
        shiftBits(tmp.data(), n, lead, mbits.data());
      }
      for (LONG k = 0; k < count; ++k) {
        BYTE edge = 0xFF;
        if (k == 0) edge &= BYTE(0xFF >> lead);
        if (k == count - 1 && (total & 7)) edge &= BYTE(0xFF00 >> (total & 7));
        const BYTE sv = needS ? sbits[size_t(k)] : 0, dv = d[k];
        BYTE v = bitsOp(tf, sv, dv);
        if (masked) {
          const BYTE m = mbits[size_t(k)];
          v = BYTE((v & m) | (bitsOp(tb, sv, dv) & ~m));
        }
        d[k] = BYTE((dv & ~edge) | (v & edge));
      }
    }
  }
  return true;
}

// The rows of a brush pattern translated into the target's pixels, each
// repeated along a row long enough for any span of up to width pixels.
class PatternRows {
 public:
  bool Make(const BrushView& v, unsigned bytes, LONG width) {
    cx_ = v.pattern->sizlBitmap.cx;
    cy_ = v.pattern->sizlBitmap.cy;
    if (cx_ <= 0 || cy_ <= 0) return false;
    bytes_ = bytes;
    row_ = size_t(cx_ + width) * bytes;
    if (row_ * size_t(cy_) > kMaxBytes) return false;
    rows_.resize(row_ * size_t(cy_));
    for (LONG py = 0; py < cy_; ++py) {
      BYTE* r = rows_.data() + size_t(py) * row_;
      for (LONG px = 0; px < cx_; ++px)
        StorePixel(r + size_t(px) * bytes, bytes,
                   XLATEOBJ_iXlate(v.xlo, GetPixel(v.pattern, px, py)));
      for (size_t done = size_t(cx_) * bytes; done < row_;) {
        const size_t k = std::min(done, row_ - done);
        std::memcpy(r + done, r, k);
        done += k;
      }
    }
    return true;
  }
  // The pattern pixels of target pixels (x, y) onwards, brush origin org.
  const BYTE* At(LONG x, LONG y, POINTL org) const {
    return rows_.data() + size_t(floorMod(y - org.y, cy_)) * row_ +
           size_t(floorMod(x - org.x, cx_)) * bytes_;
  }

 private:
  static constexpr size_t kMaxBytes = size_t(16) << 20;
  LONG cx_ = 0, cy_ = 0;
  unsigned bytes_ = 0;
  size_t row_ = 0;
  std::vector<BYTE> rows_;
};

// Blits onto bitmaps of whole-byte pixels whose pattern is absent, solid or
// a brush's bitmap, a run at a time: the raster operation reduces to a
// bitwise function of source and destination (one for pattern bits 0 and
// one for 1 when the pattern varies), the mask splits each row into runs of
// one operation, and the source and the pattern are read a row at a time
// through translations made once. FALSE leaves the blit to the per-pixel path.
bool fastBlt(const Blt& b, const std::vector<RECTL>& rects) {
  const ULONG bpp = BitsPerPixel(b.dst->iBitmapFormat);
  if (bpp != 1 && bpp < 8) return false;
  const bool masked = b.fg != b.bg;
  const bool needS = RopUsesSource(b.fg) || (masked && RopUsesSource(b.bg));
  const bool needP = RopUsesPattern(b.fg) || (masked && RopUsesPattern(b.bg));
  const bool patterned = needP && !b.pat.view.solid;
  const ULONG p = needP && !patterned ? b.pat.view.color : 0;
  if (bpp == 1) return !patterned && fastBlt1(b, rects, masked, needS, p);
  const ULONG pm = bpp == 32 ? ~0u : (1u << bpp) - 1;
  const unsigned bytes = unsigned(bpp / 8);
  LONG widest = 0;
  for (const RECTL& r : rects) widest = std::max(widest, r.right - r.left);
  PatternRows pattern;
  if (patterned && !pattern.Make(b.pat.view, bytes, widest)) return false;
  const PatternOp fg = MakePatternOp(b.fg, p, patterned, pm);
  const PatternOp bg = masked ? MakePatternOp(b.bg, p, patterned, pm) : fg;
  if (fg.Keeps() && bg.Keeps()) return true;
  std::optional<PixelReader> reader;
  if (needS) reader.emplace(b.src, b.xlo, bytes);
  std::vector<BYTE> srcRow, bits;
  if (needS && !reader->Direct()) srcRow.resize(size_t(widest) * bytes);
  // A copy through a translation needs no row of its own, unless the
  // source is the target, whose rows it may overlap.
  const bool copyRead = needS && !masked && !patterned && !reader->Direct() &&
                        fg.zero.kind == SolidOp::kCopy && b.src != b.dst;
  if (masked) bits.resize(size_t(widest + 7) / 8);
  for (const RECTL& r : rects) {
    const LONG w = r.right - r.left;
    const size_t span = size_t(w) * bytes;
    for (LONG y = r.top; y < r.bottom; ++y) {
      BYTE* d = RowPointer(b.dst, y - b.oy) + LONG_PTR(r.left - b.ox) * bytes;
      if (!masked && !needS && !patterned && fg.zero.kind == SolidOp::kConst && y > r.top) {
        // A solid fill: every row is the first one.
        std::memcpy(d, RowPointer(b.dst, r.top - b.oy) + LONG_PTR(r.left - b.ox) * bytes, span);
        continue;
      }
      const BYTE* s = nullptr;
      if (needS) {
        const LONG sx = b.srcAt.x + (r.left - b.trg.left), sy = b.srcAt.y + (y - b.trg.top);
        if (copyRead) {
          // A translated copy: read straight into the target row.
          reader->ReadRow(sx, sy, size_t(w), d);
          continue;
        }
        if (reader->Direct()) {
          s = reader->DirectRow(sx, sy);
        } else {
          reader->ReadRow(sx, sy, size_t(w), srcRow.data());
          s = srcRow.data();
        }
      }
      const BYTE* pat = patterned ? pattern.At(r.left, y, b.pat.org) : nullptr;
      if (!masked) {
        ApplyPatternRun(fg, d, s, pat, size_t(w), bytes);
        continue;
      }
      maskRow(b, r.left, y, w, bits.data());
      for (LONG i = 0; i < w;) {
        const bool on = (bits[size_t(i) >> 3] >> (7 - (i & 7))) & 1;
        const LONG j = runEnd(bits.data(), i, w, on);
        const size_t at = size_t(i) * bytes;
        ApplyPatternRun(on ? fg : bg, d + at, s ? s + at : nullptr, pat ? pat + at : nullptr,
                        size_t(j - i), bytes);
        i = j;
      }
    }
  }
  return true;
}

void runBlt(const Blt& b, const std::vector<RECTL>& rects) {
  if (!UseReferencePath(FastPath::BltRuns) && fastBlt(b, rects)) return;
  bool masked = b.fg != b.bg;
  bool needS = RopUsesSource(b.fg) || RopUsesSource(b.bg);
  bool needP = RopUsesPattern(b.fg) || RopUsesPattern(b.bg);
  bool needD = RopUsesDest(b.fg) || RopUsesDest(b.bg);
  for (const RECTL& r : rects) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) {
        ULONG rop = b.fg;
        if (masked) {
          LONG mx, my;
          if (b.maskTiled) {
            mx = floorMod(x - b.maskAt.x, b.mask->sizlBitmap.cx);
            my = floorMod(y - b.maskAt.y, b.mask->sizlBitmap.cy);
          } else {
            mx = b.maskAt.x + (x - b.trg.left);
            my = b.maskAt.y + (y - b.trg.top);
          }
          rop = GetPixel(b.mask, mx, my) ? b.fg : b.bg;
        }
        ULONG s = 0, p = 0, d = 0;
        if (needS)
          s = XLATEOBJ_iXlate(
              b.xlo, GetPixel(b.src, b.srcAt.x + (x - b.trg.left), b.srcAt.y + (y - b.trg.top)));
        if (needP) p = b.pat.at(x, y);
        if (needD) d = GetPixel(b.dst, x - b.ox, y - b.oy);
        PutPixel(b.dst, x - b.ox, y - b.oy, Rop3(rop, p, s, d));
      }
    }
  }
}

// The part of the target whose source (or mask) pixels lie inside it.
RECTL withinSource(const RECTL& trg, const SURFOBJ* so, POINTL at) {
  return RECTL{trg.left - at.x, trg.top - at.y, trg.left - at.x + so->sizlBitmap.cx,
               trg.top - at.y + so->sizlBitmap.cy};
}

std::vector<RECTL> clipTo(const std::vector<RECTL>& rects, const RECTL& limit) {
  std::vector<RECTL> out;
  for (const RECTL& r : rects) {
    RECTL x = Intersect(r, limit);
    if (!RectEmpty(x)) out.push_back(x);
  }
  return out;
}

// The target rectangles: the clip's within the target, or within each
// rectangle of a region when one is given.
std::vector<RECTL> targets(const CLIPOBJ* pco, const RECTL& trg, const std::vector<RECTL>* region) {
  if (!region) return ClipRectangles(pco, trg);
  std::vector<RECTL> out;
  for (const RECTL& r : *region) {
    RECTL x = Intersect(r, trg);
    if (RectEmpty(x)) continue;
    for (const RECTL& c : ClipRectangles(pco, x)) out.push_back(c);
  }
  return out;
}

BOOL bitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
            const RECTL* prclTrg, const POINTL* pptlSrc, const POINTL* pptlMask, BRUSHOBJ* pbo,
            const POINTL* pptlBrush, ROP4 rop4, const std::vector<RECTL>* region = nullptr) {
  if (!psoTrg || !prclTrg) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Blt b;
  b.fg = rop4 & 0xFF;
  b.bg = (rop4 >> 8) & 0xFF;
  b.trg = Ordered(*prclTrg);
  bool needS = RopUsesSource(b.fg) || RopUsesSource(b.bg);
  bool needP = RopUsesPattern(b.fg) || RopUsesPattern(b.bg);
  if (needS && (!psoSrc || !pptlSrc)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (needP) {
    if (!ViewBrush(pbo, &b.pat.view)) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (pptlBrush) b.pat.org = *pptlBrush;
  }
  if (b.fg != b.bg) {
    if (psoMask) {
      b.mask = psoMask;
      b.maskAt = pptlMask ? *pptlMask : POINTL{0, 0};
    } else {
      // Without a mask of its own the blit takes the brush's, laid like its pattern.
      BrushView v;
      if (ViewBrush(pbo, &v)) b.mask = v.mask;
      b.maskTiled = true;
      if (pptlBrush) b.maskAt = *pptlBrush;
    }
    if (!b.mask || b.mask->iBitmapFormat != BMF_1BPP || !b.mask->pvScan0) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  RECTL limit = b.trg;
  std::vector<RECTL> rects;
  TempBitmap srcCopy, dstCopy;
  if (needS) {
    b.src = psoSrc;
    b.srcAt = *pptlSrc;
    b.xlo = pxlo;
    RECTL need = Intersect(withinSource(b.trg, psoSrc, b.srcAt), b.trg);
    if (RectEmpty(need)) return TRUE;
    RECTL srcRect{b.srcAt.x + need.left - b.trg.left, b.srcAt.y + need.top - b.trg.top, 0, 0};
    srcRect.right = srcRect.left + (need.right - need.left);
    srcRect.bottom = srcRect.top + (need.bottom - need.top);
    if (isDevice(psoSrc)) {
      if (!readDevice(psoSrc, srcRect, &srcCopy)) return FALSE;
    } else if (psoSrc == psoTrg) {
      // Overlapping source and target on one bitmap: read from a copy.
      if (!srcCopy.make(SIZEL{srcRect.right - srcRect.left, srcRect.bottom - srcRect.top},
                        psoSrc->iBitmapFormat))
        return FALSE;
      snapshot(srcCopy.so, psoSrc, srcRect);
    }
    if (srcCopy.so) {
      b.src = srcCopy.so;
      b.srcAt = POINTL{b.srcAt.x - srcRect.left, b.srcAt.y - srcRect.top};
    }
    limit = need;
  }
  if (b.mask && !b.maskTiled) limit = Intersect(limit, withinSource(b.trg, b.mask, b.maskAt));
  if (isDevice(psoTrg)) {
    RECTL area = Intersect(limit, surfaceRect(psoTrg));
    if (RectEmpty(area)) return TRUE;
    if (!readDevice(psoTrg, area, &dstCopy)) return FALSE;
    b.dst = dstCopy.so;
    b.ox = area.left;
    b.oy = area.top;
    runBlt(b, clipTo(targets(pco, b.trg, region), area));
    return writeDevice(psoTrg, pco, area, &dstCopy);
  }
  if (BitsPerPixel(psoTrg->iBitmapFormat) == 0) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  b.dst = psoTrg;
  limit = Intersect(limit, surfaceRect(psoTrg));
  runBlt(b, clipTo(targets(pco, b.trg, region), limit));
  return TRUE;
}

}  // namespace

BOOL FillRects(SURFOBJ* pso, CLIPOBJ* pco, const std::vector<RECTL>& rects, BRUSHOBJ* pbo,
               POINTL org, ROP4 rop4) {
  if (rects.empty()) return TRUE;
  RECTL b = rects[0];
  for (const RECTL& r : rects)
    b = RECTL{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right),
              std::max(b.bottom, r.bottom)};
  return bitBlt(pso, nullptr, nullptr, pco, nullptr, &b, nullptr, nullptr, pbo, &org, rop4, &rects);
}

BOOL MaskFill(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rcl, SURFOBJ* mask, POINTL maskAt,
              BRUSHOBJ* pbo, POINTL org, ROP4 rop4) {
  RECTL r = rcl;
  return bitBlt(pso, nullptr, mask, pco, nullptr, &r, nullptr, &maskAt, pbo, &org, rop4);
}

BOOL FillRect(SURFOBJ* pso, CLIPOBJ* pco, const RECTL& rcl, BRUSHOBJ* pbo, POINTL org, ROP4 rop4) {
  RECTL r = rcl;
  return bitBlt(pso, nullptr, nullptr, pco, nullptr, &r, nullptr, nullptr, pbo, &org, rop4);
}

}  // namespace eng

extern "C" {

BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
               ROP4 rop4) {
  return eng::bitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                     rop4);
}

BOOL EngCopyBits(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                 POINTL* pptlSrc) {
  return eng::bitBlt(psoDst, psoSrc, nullptr, pco, pxlo, prclDst, pptlSrc, nullptr, nullptr,
                     nullptr, 0xCCCC);
}

BOOL EngStretchBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT*, POINTL*, RECTL* prclDst, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG) {
  if (!psoDst || !psoSrc || !prclDst || !prclSrc) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (psoMask && (psoMask->iBitmapFormat != BMF_1BPP || !psoMask->pvScan0)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL d = eng::Ordered(*prclDst), s = eng::Ordered(*prclSrc);
  LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return TRUE;
  // A rectangle given right to left (or bottom to top) mirrors the image.
  bool flipX = (prclDst->right < prclDst->left) != (prclSrc->right < prclSrc->left);
  bool flipY = (prclDst->bottom < prclDst->top) != (prclSrc->bottom < prclSrc->top);
  eng::TempBitmap srcCopy, dstCopy;
  SURFOBJ* src = psoSrc;
  POINTL srcOrg{0, 0};  // source coordinates minus these address src
  if (eng::isDevice(psoSrc) || psoSrc == psoDst) {
    RECTL need = eng::Intersect(s, eng::surfaceRect(psoSrc));
    if (eng::RectEmpty(need)) return TRUE;
    if (eng::isDevice(psoSrc)) {
      if (!eng::readDevice(psoSrc, need, &srcCopy)) return FALSE;
    } else {
      if (!srcCopy.make(SIZEL{need.right - need.left, need.bottom - need.top},
                        psoSrc->iBitmapFormat))
        return FALSE;
      eng::snapshot(srcCopy.so, psoSrc, need);
    }
    src = srcCopy.so;
    srcOrg = POINTL{need.left, need.top};
  }
  SURFOBJ* dst = psoDst;
  RECTL area = eng::Intersect(d, eng::surfaceRect(psoDst));
  if (eng::RectEmpty(area)) return TRUE;
  // A device surface cannot be read back: the image (and its mask) is
  // stretched into engine bitmaps of the target's size and handed to the
  // driver as one blit that keeps the page wherever nothing is drawn.
  if (eng::isDevice(psoDst) && eng::tPuntDepth == 0) {
    if (auto blt = eng::deviceBitBlt(psoDst)) {
      RECTL part = area;
      if (pco && pco->iDComplexity != DC_TRIVIAL) part = eng::Intersect(area, pco->rclBounds);
      if (eng::RectEmpty(part)) return TRUE;
      const SIZEL size{part.right - part.left, part.bottom - part.top};
      eng::TempBitmap image, keep;
      if (image.make(size, src->iBitmapFormat) && keep.make(size, BMF_1BPP)) {
        POINTL maskAt = pptlMask ? *pptlMask : POINTL{0, 0};
        bool partial = false;  // some target pixel draws nothing
        for (LONG y = part.top; y < part.bottom; ++y) {
          LONG iy = LONG((LONGLONG(2 * (y - d.top) + 1) * sh) / (2LL * dh));
          if (flipY) iy = sh - 1 - iy;
          const LONG sy = s.top + iy;
          for (LONG x = part.left; x < part.right; ++x) {
            LONG ix = LONG((LONGLONG(2 * (x - d.left) + 1) * sw) / (2LL * dw));
            if (flipX) ix = sw - 1 - ix;
            const LONG sx = s.left + ix;
            bool draw =
                sx >= 0 && sy >= 0 && sx < psoSrc->sizlBitmap.cx && sy < psoSrc->sizlBitmap.cy;
            if (draw && psoMask) {
              const LONG mx = maskAt.x + ix, my = maskAt.y + iy;
              draw = mx >= 0 && my >= 0 && mx < psoMask->sizlBitmap.cx &&
                     my < psoMask->sizlBitmap.cy && eng::GetPixel(psoMask, mx, my);
            }
            if (!draw) {
              partial = true;
              continue;
            }
            eng::PutPixel(keep.so, x - part.left, y - part.top, 1);
            eng::PutPixel(image.so, x - part.left, y - part.top,
                          eng::GetPixel(src, sx - srcOrg.x, sy - srcOrg.y));
          }
        }
        RECTL to = part;
        POINTL zero{0, 0}, maskZero{0, 0};
        ++eng::tPuntDepth;
        // 0xAACC: the image where the mask is 1, the page where it is 0.
        const BOOL ok =
            blt(psoDst, image.so, partial ? keep.so : nullptr, pco, pxlo, &to, &zero,
                partial ? &maskZero : nullptr, nullptr, nullptr, partial ? 0xAACC : 0xCCCC);
        --eng::tPuntDepth;
        if (ok) return TRUE;
      }
    }
  }
  if (eng::isDevice(psoDst)) {
    if (!eng::readDevice(psoDst, area, &dstCopy)) return FALSE;
    dst = dstCopy.so;
  }
  LONG ox = dst == psoDst ? 0 : area.left, oy = dst == psoDst ? 0 : area.top;
  POINTL maskAt = pptlMask ? *pptlMask : POINTL{0, 0};
  // Whole-byte pixels let a target row that reads the same source row as
  // the one above it be copied from that row.
  const ULONG dstBits = eng::BitsPerPixel(dst->iBitmapFormat);
  const bool rowCopy = !psoMask && dstBits >= 8 && dstBits % 8 == 0;
  // Whole-byte targets read each source row once, through a translation made once.
  const bool fast =
      dstBits >= 8 && dstBits % 8 == 0 && !eng::UseReferencePath(eng::FastPath::BltRuns);
  const unsigned px = unsigned(dstBits / 8);
  std::optional<eng::PixelReader> reader;
  if (fast) reader.emplace(src, pxlo, px);
  // Nearest source column of each target pixel's centre, -1 outside the source.
  std::vector<LONG> cols(size_t(area.right - area.left), -1);
  for (LONG x = area.left; x < area.right; ++x) {
    LONG ix = LONG((LONGLONG(2 * (x - d.left) + 1) * sw) / (2LL * dw));
    if (flipX) ix = sw - 1 - ix;
    const LONG sx = s.left + ix;
    if (sx >= 0 && sx < psoSrc->sizlBitmap.cx) cols[size_t(x - area.left)] = ix;
  }
  std::vector<BYTE> converted;
  std::vector<LONG> maskedCols;
  eng::SwapGatherPlan plan;
  bool haveLast = false;
  ULONG lastIn = 0, lastOut = 0;
  for (const RECTL& r : eng::ClipRectangles(pco, area)) {
    const LONG* rc = cols.data() + (r.left - area.left);
    const LONG n = r.right - r.left;
    bool allCols = true;
    LONG lo = sw, hi = -1;  // the source columns the rectangle reads
    for (LONG i = 0; i < n; ++i) {
      if (rc[i] < 0) {
        allCols = false;
        continue;
      }
      lo = std::min(lo, rc[i]);
      hi = std::max(hi, rc[i]);
    }
    if (hi < lo) continue;
    // An enlarging stretch converts the source span once and picks from it;
    // 24-bit pictures onto R, G, B rows through a plan made once for every
    // row of a rectangle with enough of them.
    const bool gather = fast && hi - lo < n;
    const bool planned = gather && reader->SwapsRedBlue24() && !psoMask && allCols &&
                         r.bottom - r.top >= 4 && plan.Make(rc, size_t(n), lo, hi);
    if (gather && !reader->Direct()) converted.resize(size_t(hi - lo + 1) * px);
    LONG prevSy = -1, prevY = 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Nearest source pixel of each target pixel's centre.
      LONG iy = LONG((LONGLONG(2 * (y - d.top) + 1) * sh) / (2LL * dh));
      if (flipY) iy = sh - 1 - iy;
      LONG sy = s.top + iy;
      if (sy < 0 || sy >= psoSrc->sizlBitmap.cy) continue;
      BYTE* to = eng::RowPointer(dst, y - oy) + size_t(r.left - ox) * px;
      if (rowCopy && sy == prevSy) {
        const BYTE* from = eng::RowPointer(dst, prevY - oy) + size_t(r.left - ox) * px;
        if (allCols) {
          std::memcpy(to, from, size_t(n) * px);
        } else {
          for (LONG i = 0; i < n; ++i)
            if (rc[i] >= 0) std::memcpy(to + size_t(i) * px, from + size_t(i) * px, px);
        }
        continue;
      }
      prevSy = sy;
      prevY = y;
      const LONG* use = rc;  // the columns drawn in this row
      if (fast && psoMask) {
        // Only where the mask, laid over the source, is set.
        maskedCols.resize(size_t(n));
        const LONG my = maskAt.y + iy;
        const BYTE* mrow =
            my >= 0 && my < psoMask->sizlBitmap.cy ? eng::RowPointer(psoMask, my) : nullptr;
        for (LONG i = 0; i < n; ++i) {
          const LONG mx = rc[i] < 0 ? -1 : maskAt.x + rc[i];
          const bool on = mrow && mx >= 0 && mx < psoMask->sizlBitmap.cx &&
                          ((mrow[mx >> 3] >> (7 - (mx & 7))) & 1);
          maskedCols[size_t(i)] = on ? rc[i] : -1;
        }
        use = maskedCols.data();
      }
      if (planned) {
        plan.Gather(to, reader->SourceRow(s.left + lo - srcOrg.x, sy - srcOrg.y));
        continue;
      }
      if (gather && reader->SwapsRedBlue24()) {
        // A picture's B, G, R onto the band's R, G, B: picked and swapped in one pass.
        eng::GatherSwapped24(to, reader->SourceRow(s.left + lo - srcOrg.x, sy - srcOrg.y), use,
                             size_t(n), lo);
        continue;
      }
      if (gather) {
        const BYTE* row;
        if (reader->Direct()) {
          row = reader->DirectRow(s.left + lo - srcOrg.x, sy - srcOrg.y);
        } else {
          reader->ReadRow(s.left + lo - srcOrg.x, sy - srcOrg.y, size_t(hi - lo + 1),
                          converted.data());
          row = converted.data();
        }
        eng::GatherPixels(to, row, use, size_t(n), lo, px);
        continue;
      }
      if (fast) {
        for (LONG i = 0; i < n; ++i)
          if (use[i] >= 0)
            eng::StorePixel(to + size_t(i) * px, px,
                            reader->Read(s.left + use[i] - srcOrg.x, sy - srcOrg.y));
        continue;
      }
      for (LONG x = r.left; x < r.right; ++x) {
        const LONG ix = rc[x - r.left];
        if (ix < 0) continue;
        const LONG sx = s.left + ix;
        if (psoMask) {
          LONG mx = maskAt.x + ix, my = maskAt.y + iy;
          if (mx < 0 || my < 0 || mx >= psoMask->sizlBitmap.cx || my >= psoMask->sizlBitmap.cy ||
              !eng::GetPixel(psoMask, mx, my))
            continue;
        }
        // Neighbouring target pixels often share a source colour.
        const ULONG v = eng::GetPixel(src, sx - srcOrg.x, sy - srcOrg.y);
        if (!haveLast || v != lastIn) {
          lastIn = v;
          lastOut = XLATEOBJ_iXlate(pxlo, v);
          haveLast = true;
        }
        eng::PutPixel(dst, x - ox, y - oy, lastOut);
      }
    }
  }
  if (dst != psoDst) return eng::writeDevice(psoDst, pco, area, &dstCopy);
  return TRUE;
}

}  // extern "C"
