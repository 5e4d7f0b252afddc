/*
 * Replays recorded drawing calls onto a device surface, whole or band by band, and takes a
 * document through its start, pages and end. PrintDocument runs PrintPage page after page; for a
 * banding device, PrintPage feeds the bands to one Replay, which measures a call once through
 * Extent, skips it where it misses the band and otherwise draws it through Player. Player builds
 * brushes, clips, paths and strings in an Objects that lasts for that one call, shifting page
 * coordinates by the band's origin. Fonts belong to the Replay and outlast the calls that use
 * them.
 */
#include "platform/eng/page.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/font.h"
#include "platform/eng/memory.h"
#include "platform/eng/path.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"

namespace eng {

std::shared_ptr<Image> Image::Make(ULONG format, LONG width, LONG height) {
  auto img = std::make_shared<Image>();
  img->format = format;
  img->width = std::max<LONG>(width, 0);
  img->height = std::max<LONG>(height, 0);
  img->palette = DefaultPalette(format);
  // stride() reads format and width, so both must be set by now. Negative sizes were raised to 0
  // above and give an empty buffer instead of a huge unsigned size.
  img->bits.assign(size_t(img->stride()) * size_t(img->height), 0);
  return img;
}

// Takes a private copy of the surface's pixels. Without pal the image keeps the default palette
// that Make chose for the format.
std::shared_ptr<Image> Image::FromSurface(const SURFOBJ* so, const Palette* pal) {
  auto img = Make(so->iBitmapFormat, so->sizlBitmap.cx, so->sizlBitmap.cy);
  if (pal) img->palette = *pal;
  size_t row = size_t(RowBytes(so->iBitmapFormat, so->sizlBitmap.cx));
  for (LONG y = 0; y < img->height; ++y) std::memcpy(img->row(y), RowPointer(so, y), row);
  return img;
}

// Returns a top-down copy of the bitmap that owns its bits, or null with ERROR_INVALID_PARAMETER
// set. The header is checked before any arithmetic relies on it.
std::shared_ptr<Image> Image::FromDib(const BITMAPINFOHEADER& bih, const void* colors,
                                      size_t colorBytes, const void* bits, size_t bitsBytes) {
  auto refuse = [] {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return std::shared_ptr<Image>();
  };
  ULONG format;
  switch (bih.biBitCount) {
    case 1:
      format = BMF_1BPP;
      break;
    case 4:
      format = BMF_4BPP;
      break;
    case 8:
      format = BMF_8BPP;
      break;
    case 16:
      format = BMF_16BPP;
      break;
    case 24:
      format = BMF_24BPP;
      break;
    case 32:
      format = BMF_32BPP;
      break;
    default:
      return refuse();
  }
  bool fields = bih.biCompression == BI_BITFIELDS;
  // A height of 0x80000000 has no positive counterpart, so it must be refused before the negation
  // below. Colour masks are accepted for 16 and 32 bits alone.
  if (bih.biSize < sizeof(BITMAPINFOHEADER) || bih.biPlanes != 1 || bih.biWidth <= 0 ||
      bih.biHeight == 0 || bih.biHeight == LONG(0x80000000) ||
      (bih.biCompression != BI_RGB && !(fields && (bih.biBitCount == 16 || bih.biBitCount == 32))))
    return refuse();
  LONG height = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
  // At most 2^28 pixels, so 16384 by 16384 just passes. At 32 bits that is 2^30 bytes, which keeps
  // the stride within a LONG.
  if (ULONGLONG(bih.biWidth) * ULONGLONG(height) > (1ull << 28)) return refuse();
  ULONGLONG stride = AlignedRowBytes(format, bih.biWidth);
  if (!bits || bitsBytes < stride * ULONGLONG(height)) return refuse();
  Palette pal = DefaultPalette(format);
  const auto* table = static_cast<const BYTE*>(colors);
  if (fields) {
    // The three masks are 12 bytes and are copied out because colors need not be aligned for a
    // ULONG. A zero mask would leave a channel without bits.
    if (!table || colorBytes < 12) return refuse();
    ULONG m[3];
    std::memcpy(m, table, 12);
    if (!m[0] || !m[1] || !m[2]) return refuse();
    pal = Palette{};
    pal.iMode = PAL_BITFIELDS;
    pal.flRed = m[0];
    pal.flGreen = m[1];
    pal.flBlue = m[2];
  } else if (bih.biBitCount <= 8) {
    // A biClrUsed of 0 stands for the full table: at 4 bits that is 16 entries, so colors must
    // hold 64 bytes. A larger count than the depth can index is refused.
    ULONG n = bih.biClrUsed ? bih.biClrUsed : 1u << bih.biBitCount;
    if (n > (1u << bih.biBitCount) || !table || colorBytes < size_t(n) * sizeof(RGBQUAD))
      return refuse();
    pal.colors.clear();
    for (ULONG i = 0; i < n; ++i) {
      const BYTE* q = table + i * sizeof(RGBQUAD);  // blue, green, red, reserved
      // Red moves to the low byte: the bytes 10 20 30 (hex) become 0x00102030, with blue 10 on top
      // and red 30 at the bottom.
      pal.colors.push_back(ULONG(q[2]) | ULONG(q[1]) << 8 | ULONG(q[0]) << 16);
    }
  }
  auto img = Make(format, bih.biWidth, height);
  img->palette = pal;
  const auto* src = static_cast<const BYTE*>(bits);
  for (LONG y = 0; y < height; ++y) {
    // A positive biHeight means the bottom row comes first: with 3 rows, image row 0 is read from
    // source row 2.
    LONG from = bih.biHeight > 0 ? height - 1 - y : y;  // rows kept top-down
    std::memcpy(img->row(y), src + size_t(from) * size_t(stride), size_t(stride));
  }
  return img;
}

// Computed on each call, so format and width must stay as they were when bits was sized.
LONG Image::stride() const {
  return LONG(AlignedRowBytes(format, width));
}

namespace {

// An engine bitmap over an image's bits, for the length of one call.
struct ImageSurface {
  HSURF h = nullptr;
  SURFOBJ* so = nullptr;
  explicit ImageSurface(const Image* img) {
    // so stays null for a missing or empty image and when a step below fails; users test so before
    // drawing.
    if (!img || img->width <= 0 || img->height <= 0) return;
    // The bitmap is laid over the image's own bits, so the image must outlive this object. The
    // cast drops const for the API; images serve here as sources, masks and patterns, not as
    // targets.
    HBITMAP hbm = EngCreateBitmap(SIZEL{img->width, img->height}, img->stride(), img->format,
                                  BMF_TOPDOWN, const_cast<BYTE*>(img->bits.data()));
    if (!hbm) return;
    h = reinterpret_cast<HSURF>(hbm);
    so = EngLockSurface(h);
  }
  ~ImageSurface() {
    // Unlock first: the surface must not be deleted while this lock is still held.
    if (so) EngUnlockSurface(so);
    if (h) EngDeleteSurface(h);
  }
  ImageSurface(const ImageSurface&) = delete;
  ImageSurface& operator=(const ImageSurface&) = delete;
};

// Calls are left out of bands they cannot reach unless a test turns this off.
std::atomic<bool> gCulling{true};

// The fonts of one replay, kept until the replay ends, so a glyph used on
// every band is rasterised once rather than once per band.
class FontTable {
 public:
  FontTable() = default;
  ~FontTable() {
    for (auto& [k, f] : fonts_) DeleteFont(f);
  }
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;

  FONTOBJ* Get(const std::string& file, LONG height) {
    // The default file is resolved before the key is made, so an empty name and the default's own
    // name share one font. The table owns what it returns, and a failed creation is not
    // remembered, so it is tried again next time.
    auto key = std::make_pair(file.empty() ? DefaultFontFile() : file, height);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    FONTOBJ* f = CreateFont(key.first, height);
    if (f) fonts_[key] = f;
    return f;
  }

 private:
  std::map<std::pair<std::string, LONG>, FONTOBJ*> fonts_;
};

// Where the calls of one band land: the target, the page point at its
// pixel (0, 0), the band in page coordinates and the target's colours,
// looked up once for all the band's calls.
struct Band {
  SURFOBJ* target;
  POINTL origin;
  RECTL rect;
  const Palette* palette;
  Band(SURFOBJ* pso, POINTL at, const RECTL& band) : target(pso), origin(at), rect(band) {
    // Falls back to the format's default colours when the surface has no live palette, so palette
    // is never null for Index and Xlate.
    palette = LookupPalette(SurfacePalette(pso));
    if (!palette) palette = &DefaultPalette(pso->iBitmapFormat);
  }
};

// What a call needs made for one target, freed when the call is done.
class Objects {
 public:
  // Keeps a reference, so the band must outlive this object.
  explicit Objects(const Band& band) : band_(band) {}
  ~Objects() {
    for (BRUSHOBJ* b : brushes_) DeleteBrush(b);
    for (XLATEOBJ* x : xlates_) DeleteXlate(x);
    for (CLIPOBJ* c : clips_) EngDeleteClip(c);
    for (PATHOBJ* p : paths_) DeletePath(p);
    for (STROBJ* s : strings_) DeleteString(s);
  }
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;

  ULONG Index(ULONG rgb) const { return PaletteIndex(*band_.palette, rgb); }
  // Page to target coordinates: with a band origin of (0, 1000), a page top of 1200 becomes 200.
  // What lies above the band turns negative and is left to the clip.
  RECTL Move(const RECTL& r) const {
    POINTL o = band_.origin;
    return RECTL{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
  }
  POINTL Move(POINTL p) const { return POINTL{p.x - band_.origin.x, p.y - band_.origin.y}; }

  BRUSHOBJ* Brush(const BrushSpec& desc) {
    BRUSHOBJ* b = nullptr;
    switch (desc.kind) {
      case BrushSpec::Solid:
        b = CreateSolidBrush(target(), Index(desc.color));
        break;
      case BrushSpec::Hatch:
        b = CreateHatchBrush(target(), desc.hatch, Index(desc.color), Index(desc.background));
        break;
      case BrushSpec::Pattern: {
        // A missing or empty pattern image leaves pat.so null; Brush then returns null and nothing
        // is tracked.
        ImageSurface pat(desc.pattern.get()), mask(desc.patternMask.get());
        if (pat.so)
          b = CreatePatternBrush(target(), pat.so, &desc.pattern->palette,
                                 desc.patternMask ? mask.so : nullptr);
        break;
      }
    }
    if (b) brushes_.push_back(b);
    return b;
  }

  XLATEOBJ* Xlate(const Image& img) {
    XLATEOBJ* x = CreateXlate(&img.palette, band_.palette);
    xlates_.push_back(x);
    return x;
  }

  // The call's clip in target coordinates, cut to the band; NULL when
  // nothing of the call can reach the band.
  CLIPOBJ* Clip(const ClipSpec& desc) {
    RECTL band = Move(band_.rect);
    std::vector<RECTL> rects;
    auto add = [&](const RECTL& r) {
      RECTL x = Intersect(Ordered(Move(r)), band);
      if (!RectEmpty(x)) rects.push_back(x);
    };
    // No clip at all means the whole band, whereas a clip with no rectangles leaves rects empty,
    // so the call is skipped.
    if (desc) {
      for (const RECTL& r : *desc) add(r);
    } else {
      add(band_.rect);
    }
    if (rects.empty()) return nullptr;
    CLIPOBJ* c = CreateRegionClip(rects.data(), rects.size());
    clips_.push_back(c);
    return c;
  }

  PATHOBJ* Path(const PathSpec& desc) {
    PATHOBJ* p = CreatePath();
    paths_.push_back(p);
    // Path points are in 28.4 fixed point, 16 units to a pixel. With an origin y of 1000, dy is
    // 16000 and a point at 16080 (pixel 1005) lands on 80 (pixel 5).
    FIX dx = band_.origin.x * 16, dy = band_.origin.y * 16;
    std::vector<POINTFIX> pts;
    for (const PathSpec::Step& s : desc.steps) {
      // Shifts a copy, because the recorded path is played again for later bands with other
      // origins.
      pts.assign(s.pts.begin(), s.pts.end());
      for (POINTFIX& pt : pts) pt = POINTFIX{pt.x - dx, pt.y - dy};
      switch (s.op) {
        case PathSpec::Op::Move:
          if (!pts.empty()) PathMoveTo(p, pts[0]);
          break;
        case PathSpec::Op::Line:
          PathLineTo(p, pts.data(), ULONG(pts.size()));
          break;
        case PathSpec::Op::Bezier:
          PathBezierTo(p, pts.data(), ULONG(pts.size()));
          break;
        case PathSpec::Op::Close:
          PathClose(p);
          break;
      }
    }
    return p;
  }

  void Track(STROBJ* s) { strings_.push_back(s); }
  SURFOBJ* target() const { return band_.target; }

 private:
  const Band& band_;
  std::vector<BRUSHOBJ*> brushes_;
  std::vector<XLATEOBJ*> xlates_;
  std::vector<CLIPOBJ*> clips_;
  std::vector<PATHOBJ*> paths_;
  std::vector<STROBJ*> strings_;
};

struct LineAttrs {
  LINEATTRS la{};
  std::vector<FLOAT_LONG> style;
  explicit LineAttrs(const LineSpec& s) {
    la.fl = s.fl;
    la.iJoin = s.iJoin;
    la.iEndCap = s.iEndCap;
    // elWidth is a union: geometric lines read the float, cosmetic ones the integer. A cosmetic
    // line is one pixel wide whatever width says, and the style lengths below follow the same
    // split.
    if (s.fl & LA_GEOMETRIC)
      la.elWidth.e = s.width;
    else
      la.elWidth.l = 1;
    for (LONG v : s.style) {
      FLOAT_LONG e{};
      if (s.fl & LA_GEOMETRIC)
        e.e = float(v);
      else
        e.l = v;
      style.push_back(e);
    }
    if (!style.empty()) {
      la.fl |= LA_STYLED;
      la.cstyle = ULONG(style.size());
      // Set after the last push_back, which may move the storage. It points into this object's own
      // vector, so a copied LineAttrs would still refer to the original.
      la.pstyle = style.data();
    }
  }
};

// One call; -1 when it cannot reach the band (not a call), else its result.
struct Player {
  Objects& o;
  FontTable& fonts;

  int operator()(const BitBltCall& c) {
    // The clip comes first, so a call that misses the band costs no surfaces or brushes.
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    ImageSurface src(c.src.get()), mask(c.mask.get());
    // A source or mask that was recorded but cannot be made into a surface fails the call, rather
    // than drawing without it.
    if ((c.src && !src.so) || (c.mask && !mask.so)) return 0;
    BRUSHOBJ* pbo = c.brush ? o.Brush(*c.brush) : nullptr;
    if (c.brush && !pbo) return 0;
    RECTL trg = o.Move(c.trg);
    // srcAt and maskAt count from the corner of their own images and are not shifted; the target
    // rectangle and brush origin are page positions and are.
    POINTL srcAt = c.srcAt, maskAt = c.maskAt, org = o.Move(c.brushOrg);
    return BitBlt(o.target(), src.so, mask.so, clip, c.src ? o.Xlate(*c.src) : nullptr, &trg,
                  c.src ? &srcAt : nullptr, c.mask ? &maskAt : nullptr, pbo, &org, c.rop4);
  }
  int operator()(const CopyBitsCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    ImageSurface src(c.src.get());
    // Also catches a null c.src, which is dereferenced below.
    if (!src.so) return 0;
    RECTL dst = o.Move(c.dst);
    POINTL at = c.srcAt;
    return CopyBits(o.target(), src.so, clip, o.Xlate(*c.src), &dst, &at);
  }
  int operator()(const StretchBltCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    ImageSurface src(c.src.get()), mask(c.mask.get());
    if (!src.so || (c.mask && !mask.so)) return 0;
    RECTL dst = o.Move(c.dst), srcRect = c.srcRect;
    POINTL maskAt = c.maskAt, htOrg{0, 0};
    COLORADJUSTMENT ca{};
    ca.caSize = sizeof ca;
    return StretchBlt(o.target(), src.so, mask.so, clip, o.Xlate(*c.src), &ca, &htOrg, &dst,
                      &srcRect, c.mask ? &maskAt : nullptr, c.mode);
  }
  int operator()(const TextOutCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    FONTOBJ* pfo = fonts.Get(c.fontFile, c.pixelHeight);
    if (!pfo) return 0;
    StringOptions so;
    so.charInc = c.charInc;
    STROBJ* str = CreateString(pfo, c.text, o.Move(c.origin), so);
    if (!str) return 0;
    // From here Objects owns the string and frees it once the call is done.
    o.Track(str);
    BRUSHOBJ* fore = o.Brush(c.fore);
    BRUSHOBJ* back = c.opaque ? o.Brush(*c.opaque) : nullptr;
    RECTL opaque = str->rclBkGround;
    std::vector<RECTL> extra;
    for (const RECTL& r : c.extra) extra.push_back(o.Move(r));
    // The extra rectangles go over as a list without a count, ended by an empty rectangle.
    extra.push_back(RECTL{0, 0, 0, 0});
    POINTL org = o.Move(POINTL{0, 0});  // patterns stay anchored to the page
    return TextOut(o.target(), str, pfo, clip, c.extra.empty() ? nullptr : extra.data(),
                   back ? &opaque : nullptr, fore, back, &org, c.mix);
  }
  int operator()(const StrokePathCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    LineAttrs la(c.line);
    BRUSHOBJ* pbo = o.Brush(c.brush);
    POINTL org = o.Move(POINTL{0, 0});  // patterns stay anchored to the page
    // Without a brush the && gives 0, a failed call, and draws nothing. It also turns the result
    // into 0 or 1, so it cannot be mistaken for the -1 of a skipped call.
    return pbo && StrokePath(o.target(), o.Path(c.path), clip, nullptr, pbo, &org, &la.la, c.mix);
  }
  int operator()(const FillPathCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    BRUSHOBJ* pbo = o.Brush(c.brush);
    POINTL org = o.Move(POINTL{0, 0});  // patterns stay anchored to the page
    return pbo && FillPath(o.target(), o.Path(c.path), clip, pbo, &org, c.mix, c.flOptions);
  }
  int operator()(const StrokeAndFillPathCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    LineAttrs la(c.line);
    BRUSHOBJ* stroke = o.Brush(c.stroke);
    BRUSHOBJ* fill = o.Brush(c.fill);
    POINTL org = o.Move(POINTL{0, 0});  // patterns stay anchored to the page
    return stroke && fill &&
           StrokeAndFillPath(o.target(), o.Path(c.path), clip, nullptr, stroke, &la.la, fill, &org,
                             c.mix, c.flOptions);
  }
  int operator()(const PaintCall& c) {
    CLIPOBJ* clip = o.Clip(c.clip);
    if (!clip) return -1;
    BRUSHOBJ* pbo = o.Brush(c.brush);
    POINTL org = o.Move(POINTL{0, 0});  // patterns stay anchored to the page
    return pbo && Paint(o.target(), clip, pbo, &org, c.mix);
  }
};

// Grows a rectangle to take in another; empty ones add nothing.
void Take(RECTL& into, const RECTL& r) {
  if (RectEmpty(r)) return;
  // Without this case a starting rectangle of all zeros would stretch the result to the page's
  // corner.
  if (RectEmpty(into)) {
    into = r;
    return;
  }
  into = RECTL{std::min(into.left, r.left), std::min(into.top, r.top),
               std::max(into.right, r.right), std::max(into.bottom, r.bottom)};
}

// Farther than any page reaches.
constexpr LONG kFar = 1 << 30;
// Do not compute its width: right - left is 2^31, one more than a LONG can hold.
constexpr RECTL kWholePage{-kFar, -kFar, kFar, kFar};

LONG Clamp(LONGLONG v) {
  return LONG(std::clamp<LONGLONG>(v, -kFar, kFar));
}

// The pixels a path's control points span (a curve stays inside its
// control points), grown by reach on every side.
RECTL PathBounds(const PathSpec& path, LONG reach) {
  bool any = false;
  FIX x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const PathSpec::Step& s : path.steps)
    for (const POINTFIX& p : s.pts) {
      // The first point seeds all four edges; starting from zero would pull the bounds to the page
      // origin.
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  // An empty rectangle rather than "unknown": a path without points is culled from all bands.
  if (!any) return RECTL{0, 0, 0, 0};
  // Pixel p covers [16p, 16p + 16) in 28.4; one pixel more for rounding.
  LONGLONG r = LONGLONG(reach) + 1;
  // Right and bottom are exclusive. With x from 40 to 100 and a reach of 0, r is 1, so left is 2 -
  // 1 = 1 and right is 6 + 1 + 1 = 8.
  return RECTL{Clamp((x0 >> 4) - r), Clamp((y0 >> 4) - r), Clamp((x1 >> 4) + 1 + r),
               Clamp((y1 >> 4) + 1 + r)};
}

// The miter limit the engine strokes with when the line names none.
constexpr double kMiterLimit = 10;

// How far a pen's ink may stand off its path, in whole pixels; none when
// the width makes no sense.
std::optional<LONG> PenReach(const LineSpec& line) {
  if (!(line.fl & LA_GEOMETRIC) || line.width <= 1.5f) return 1;  // drawn one pixel wide
  double half = double(line.width) / 2;
  // Written as a negated test so that a NaN width ends up here too, along with widths of two
  // million and more.
  if (!(half < 1e6)) return std::nullopt;
  double reach = half;
  // A miter tip may stand ten half-widths off the path: a width of 4 gives 20, returned as 21. The
  // corner of a square cap lies half a width times the square root of 2 from the line's end.
  if (line.iJoin == JOIN_MITER) reach = half * kMiterLimit;
  if (line.iEndCap == ENDCAP_SQUARE) reach = std::max(reach, half * 1.4143);
  return LONG(std::ceil(reach)) + 1;
}

// A conservative rectangle, in page coordinates, of the pixels a call may
// change; none when that cannot be told, and the call is played everywhere.
struct Extent {
  FontTable& fonts;

  std::optional<RECTL> operator()(const BitBltCall& c) { return Clipped(Ordered(c.trg), c.clip); }
  std::optional<RECTL> operator()(const CopyBitsCall& c) { return Clipped(Ordered(c.dst), c.clip); }
  std::optional<RECTL> operator()(const StretchBltCall& c) {
    return Clipped(Ordered(c.dst), c.clip);
  }
  std::optional<RECTL> operator()(const TextOutCall& c) {
    FONTOBJ* pfo = fonts.Get(c.fontFile, c.pixelHeight);
    if (!pfo) return std::nullopt;
    StringOptions so;
    so.charInc = c.charInc;
    // Laid out at the page origin of the text, not a band's, so one measurement holds for all
    // bands.
    STROBJ* str = CreateString(pfo, c.text, c.origin, so);
    if (!str) return std::nullopt;
    RECTL ink{0, 0, 0, 0};
    bool known = true;
    for (ULONG i = 0; i < str->cGlyphs; ++i) {
      const GLYPHPOS& gp = str->pgp[i];
      const GLYPHBITS* gb = gp.pgdf ? gp.pgdf->pgb : nullptr;
      // A glyph without a bitmap has no known ink, so the text is played in every band. The loop
      // breaks instead of returning so that the string is still deleted.
      if (!gb) {
        known = false;
        break;
      }
      LONG left = gp.ptl.x + gb->ptlOrigin.x, top = gp.ptl.y + gb->ptlOrigin.y;
      Take(ink, RECTL{left, top, left + gb->sizlBitmap.cx, top + gb->sizlBitmap.cy});
    }
    if (c.opaque) Take(ink, str->rclBkGround);
    DeleteString(str);
    if (!known) return std::nullopt;
    for (const RECTL& r : c.extra) Take(ink, Ordered(r));
    return Clipped(ink, c.clip);
  }
  std::optional<RECTL> operator()(const StrokePathCall& c) {
    return Stroke(c.path, c.line, c.clip);
  }
  std::optional<RECTL> operator()(const FillPathCall& c) {
    // Filling does not spread beyond the outline, so the reach is 0; PathBounds still adds its
    // pixel for rounding.
    return Clipped(PathBounds(c.path, 0), c.clip);
  }
  std::optional<RECTL> operator()(const StrokeAndFillPathCall& c) {
    return Stroke(c.path, c.line, c.clip);
  }
  std::optional<RECTL> operator()(const PaintCall& c) {
    if (!c.clip) return std::nullopt;  // the whole page
    return Clipped(kWholePage, c.clip);
  }

  static std::optional<RECTL> Stroke(const PathSpec& path, const LineSpec& line,
                                     const ClipSpec& clip) {
    std::optional<LONG> reach = PenReach(line);
    // Even when the pen's reach is unknown, the call's clip can still rule out bands.
    if (!reach) return Clipped(kWholePage, clip);
    return Clipped(PathBounds(path, *reach), clip);
  }
  // The extent cut to the bounds of the call's clip, if it has one.
  static RECTL Clipped(const RECTL& r, const ClipSpec& clip) {
    if (!clip) return r;
    RECTL bounds{0, 0, 0, 0};
    // Uses the box around all clip rectangles, so gaps between them count as touched. That errs
    // towards playing the call, and Objects::Clip then tests the rectangles one by one. A clip
    // with no rectangles gives an empty extent.
    for (const RECTL& c : *clip) Take(bounds, Ordered(c));
    return Intersect(r, bounds);
  }
};

// One page's replay: its fonts, kept for all its bands, and each call's
// extent, worked out the first time the call comes up.
class Replay {
 public:
  // Keeps a reference to the page and one extent slot per call, matched by index, so the page must
  // outlive the replay and its calls must not change meanwhile.
  explicit Replay(const RecordedPage& page) : page_(page), extents_(page.calls.size()) {}

  // Plays the calls into one band; with cull, only those that can reach it.
  PlayResult Play(SURFOBJ* pso, POINTL origin, const RECTL& rect, bool cull) {
    PlayResult r;
    if (!pso) return r;
    Band band(pso, origin, rect);
    for (size_t i = 0; i < page_.calls.size(); ++i) {
      const DrawCall& call = page_.calls[i];
      if (cull) {
        Measured& m = extents_[i];
        if (!m.done) {
          m.extent = std::visit(Extent{fonts_}, call);
          m.done = true;
        }
        // An unknown extent falls through and is played; a known one must overlap the band.
        if (m.extent && RectEmpty(Intersect(*m.extent, rect))) continue;
      }
      // Made afresh for each call and destroyed at the end of the turn, so its strings are gone
      // before the fonts they were made from.
      Objects o(band);
      int result = std::visit(Player{o, fonts_}, call);
      // Skipped calls are not counted. A call that reaches three bands is counted three times,
      // once per playing.
      if (result < 0) continue;
      ++r.calls;
      if (result == 0) ++r.failed;
    }
    return r;
  }

 private:
  struct Measured {
    bool done = false;
    std::optional<RECTL> extent;
  };
  const RecordedPage& page_;
  FontTable fonts_;
  std::vector<Measured> extents_;
};

// Bands a driver may name for one page before the engine gives up on it.
constexpr ULONG kMaxBands = 1u << 16;

}  // namespace

void SetBandCulling(bool on) {
  gCulling = on;
}

PlayResult PlayCalls(const RecordedPage& page, SURFOBJ* pso, POINTL origin, const RECTL& band) {
  // With a single band an extent would be used once at most, so nothing is measured; Objects::Clip
  // still drops calls outside the band. The temporary Replay frees its fonts on return.
  return Replay(page).Play(pso, origin, band, false);
}

// Runs StartPage, the drawing, then SendPage if the device reported no failure. Drawing calls that
// fail are counted in result but do not stop the page. result is filled in on failure too.
BOOL PrintPage(Device& dev, const RecordedPage& page, PlayResult* result) {
  PlayResult total;
  SURFOBJ* pso = dev.surface();
  BOOL ok = FALSE;
  if (pso && dev.StartPage()) {
    LONG cx = pso->sizlBitmap.cx, cy = pso->sizlBitmap.cy;
    if (dev.banding()) {
      Replay replay(page);
      // Read once per page, so a switch made during a page takes effect from the next one.
      bool cull = gCulling;
      POINTL pt{};
      ok = dev.StartBanding(&pt);
      // The driver names (-1, -1) as the band position when the page has no more bands.
      while (ok && !(pt.x == -1 && pt.y == -1)) {
        // Ends the loop for a driver that never signals the end: 65536 bands are played and the
        // next one fails the page.
        if (++total.bands > kMaxBands) {
          ok = FALSE;
          break;
        }
        // All bands are drawn on the same surface; its size, placed at pt, is the part of the page
        // the band covers.
        PlayResult r = replay.Play(pso, pt, RECTL{pt.x, pt.y, pt.x + cx, pt.y + cy}, cull);
        total.calls += r.calls;
        total.failed += r.failed;
        ok = dev.NextBand(&pt);
      }
    } else {
      total = PlayCalls(page, pso, POINTL{0, 0}, RECTL{0, 0, cx, cy});
      ok = TRUE;
    }
    if (ok) ok = dev.SendPage();
  }
  if (result) *result = total;
  return ok;
}

BOOL PrintDocument(Device& dev, const std::u16string& docName, DWORD jobId,
                   const std::vector<RecordedPage>& pages, PlayResult* result) {
  PlayResult total;
  BOOL ok = dev.StartDoc(docName, jobId);
  // A document that did not start gets no EndDoc. Once StartDoc succeeds, EndDoc is called exactly
  // once, on either way out below.
  if (!ok) {
    if (result) *result = total;
    return FALSE;
  }
  for (const RecordedPage& page : pages) {
    PlayResult r;
    ok = PrintPage(dev, page, &r);
    // Added before ok is tested, so the totals include what was drawn of a page that failed.
    total.calls += r.calls;
    total.failed += r.failed;
    total.bands += r.bands;
    if (!ok) break;
  }
  if (result) *result = total;
  if (!ok) {
    dev.EndDoc(ED_ABORTDOC);
    return FALSE;
  }
  return dev.EndDoc(0);
}

}  // namespace eng
