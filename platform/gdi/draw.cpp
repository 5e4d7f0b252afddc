// The drawing calls: each takes a snapshot of the DC's state and becomes the
// engine's objects (clip, brush, colour translation, path and line
// attributes, font and string) and one routed DDI call on the target.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/eng/blt.h"
#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/font.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/pixels.h"
#include "platform/eng/xlate.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib_reader.h"
#include "platform/gdi/figure.h"
#include "platform/gdi/journal.h"
#include "platform/gdi/screen.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/region.h"
#include "platform/win/wstr.h"

namespace gdi {
namespace {

constexpr MIX kCopyPen = R2_COPYPEN | R2_COPYPEN << 8;

// ---------------------------------------------------------------------------
// Engine objects with their clean-up

struct XlateDel {
  void operator()(XLATEOBJ* p) const { eng::DeleteXlate(p); }
};
struct FontDel {
  void operator()(FONTOBJ* p) const { eng::DeleteFont(p); }
};
struct StringDel {
  void operator()(STROBJ* p) const { eng::DeleteString(p); }
};
struct SurfaceDel {
  void operator()(SURFOBJ* p) const {
    HSURF h = p->hsurf;
    EngUnlockSurface(p);
    EngDeleteSurface(h);
  }
};
using Clip = EngClip;
using Brush = EngBrush;
using Xlate = std::unique_ptr<XLATEOBJ, XlateDel>;
using Font = std::unique_ptr<FONTOBJ, FontDel>;
using String = std::unique_ptr<STROBJ, StringDel>;
using Surface = std::unique_ptr<SURFOBJ, SurfaceDel>;

RECTL shifted(const RECTL& r, POINTL o) {
  return RECTL{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

bool contains(const RECTL& outer, const RECTL& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Page coordinates of a recorded page on the driver's page the target shows.
RECTL mapped(const Target& t, const RECTL& r) {
  return t.map ? t.map->Rect(r) : r;
}
POINTL mapped(const Target& t, POINTL p) {
  return t.map ? t.map->Point(p) : p;
}
std::vector<POINTL> mapped(const Target& t, const std::vector<POINTL>& pts) {
  if (!t.map) return pts;
  std::vector<POINTL> out;
  out.reserve(pts.size());
  for (const POINTL& p : pts) out.push_back(t.map->Point(p));
  return out;
}

// The clip of the page (page coordinates of the driver's page): the DC's,
// placed as the page is, within the clip the page is played into.
std::optional<RECTL> pageClip(const Target& t, const std::optional<RECTL>& dcClip) {
  if (!t.map) return dcClip;
  std::optional<RECTL> c = dcClip ? std::optional<RECTL>(t.map->Rect(*dcClip)) : std::nullopt;
  if (t.map->clip) c = c ? eng::Intersect(*c, *t.map->clip) : *t.map->clip;
  return c;
}

// The pixels of the target a call may touch (surface coordinates): the
// selected clip cut to the surface, or the whole surface without one.
RECTL visibleRect(const Target& t, const std::optional<RECTL>& c) {
  RECTL surface{0, 0, t.pso->sizlBitmap.cx, t.pso->sizlBitmap.cy};
  return c ? eng::Intersect(shifted(*c, t.origin), surface) : surface;
}

// The clip of a call whose pixels lie within bounds (surface coordinates):
// trivial when no clip is selected and the call stays on the surface,
// else the selected clip cut to the surface. NULL when nothing is visible.
Clip makeClip(const Target& t, const std::optional<RECTL>& dcClip, const RECTL& bounds) {
  const std::optional<RECTL> c = pageClip(t, dcClip);
  RECTL surface{0, 0, t.pso->sizlBitmap.cx, t.pso->sizlBitmap.cy};
  RECTL visible = visibleRect(t, c);
  if (eng::RectEmpty(visible) || eng::RectEmpty(eng::Intersect(visible, bounds))) return nullptr;
  bool trivial = !c && contains(surface, bounds);
  return Clip(eng::CreateRegionClip(&visible, 1, trivial));
}

const eng::Palette* targetPalette(SURFOBJ* pso) {
  return eng::LookupPalette(eng::SurfacePalette(pso));
}

ULONG colorIndex(SURFOBJ* pso, COLORREF c) {
  const eng::Palette* p = targetPalette(pso);
  return eng::PaletteIndex(p ? *p : eng::DefaultPalette(pso->iBitmapFormat), c & 0xFFFFFF);
}

// The brush as an engine brush for the target, or NULL for the null brush.
Brush makeBrush(SURFOBJ* pso, const Object& b, COLORREF text, COLORREF bk) {
  return figure::MakeBrush(pso, b,
                           figure::BrushColours{colorIndex(pso, b.color), colorIndex(pso, bk),
                                                text & 0xFFFFFF, bk & 0xFFFFFF});
}

// The brush origin: the page's (0, 0), so patterns stay put across bands.
POINTL brushOrigin(const Target& t) {
  return POINTL{-t.origin.x, -t.origin.y};
}

struct Snapshot {
  Object brush;
  Object pen;
  Object font;
  COLORREF textColor, bkColor;
  int bkMode;
  UINT textAlign;
  std::optional<RECTL> clip;
};

Snapshot snap(const Dc* dc) {
  return Snapshot{dc->brush.obj, dc->pen.obj, dc->font.obj,  dc->textColor,
                  dc->bkColor,   dc->bkMode,  dc->textAlign, dc->clip};
}

Brush snapshotBrush(const Target& t, const Snapshot& s, const Object& brush) {
  return makeBrush(t.pso, brush, s.textColor, s.bkColor);
}

// ---------------------------------------------------------------------------
// Figures

// The pen as it draws on the target: a pen of some width is as wide as the
// page is scaled; the thinnest stays one pixel.
Object targetPen(const Target& t, const Object& pen) {
  Object p = pen;
  if (t.map && p.width >= 1) p.width = std::max<int>(1, t.map->Length(p.width));
  return p;
}

// A figure's parts (page coordinates of the driver's page) on one target:
// areas as brush blits, polygons as path fills, outlines as stroked paths,
// all within the snapshot's clip.
class TargetCanvas : public figure::Canvas {
 public:
  TargetCanvas(const Target& t, const Snapshot& s) : t_(t), s_(s) {}

  BOOL FillRects(const figure::Rects& rects, const Object& brush) override {
    Brush b = snapshotBrush(t_, s_, brush);
    if (!b) return TRUE;
    POINTL org = brushOrigin(t_);
    if (rects.size() == 1) {
      RECTL dst = shifted(rects[0], t_.origin);
      Clip clip = makeClip(t_, s_.clip, dst);
      if (!clip) return TRUE;
      return eng::BitBlt(t_.pso, nullptr, nullptr, clip.get(), nullptr, &dst, nullptr, nullptr,
                         b.get(), &org, eng::MixToRop4(R2_COPYPEN));
    }
    // Several rectangles: their bounds, clipped to them.
    rgn::Rects on = rgn::Offset(rects, -t_.origin.x, -t_.origin.y);
    on = rgn::Combine(on, {visibleRect(t_, pageClip(t_, s_.clip))}, RGN_AND);
    if (on.empty()) return TRUE;
    Clip clip(eng::CreateRegionClip(on.data(), on.size()));
    RECTL dst = clip->rclBounds;
    return eng::BitBlt(t_.pso, nullptr, nullptr, clip.get(), nullptr, &dst, nullptr, nullptr,
                       b.get(), &org, eng::MixToRop4(R2_COPYPEN));
  }

  BOOL FillPolygon(const figure::Points& pts, bool winding, const Object& brush) override {
    Clip clip = makeClip(t_, s_.clip, shifted(figure::Bounds(pts, 0), t_.origin));
    if (!clip) return TRUE;
    Brush b = snapshotBrush(t_, s_, brush);
    if (!b) return TRUE;
    EngPath path = figure::MakePath(pts, POINTL{-t_.origin.x, -t_.origin.y}, true);
    POINTL org = brushOrigin(t_);
    return eng::FillPath(t_.pso, path.get(), clip.get(), b.get(), &org, kCopyPen,
                         winding ? FP_WINDINGMODE : FP_ALTERNATEMODE);
  }

  BOOL Stroke(const figure::Points& pts, bool closed, const Object& pen) override {
    Clip clip =
        makeClip(t_, s_.clip, shifted(figure::Bounds(pts, figure::PenReach(pen)), t_.origin));
    if (!clip) return TRUE;
    EngPath path = figure::MakePath(pts, POINTL{-t_.origin.x, -t_.origin.y}, closed);
    Brush b(eng::CreateSolidBrush(t_.pso, colorIndex(t_.pso, pen.color)));
    LINEATTRS la = figure::LineAttrs(pen);
    POINTL org = brushOrigin(t_);
    return eng::StrokePath(t_.pso, path.get(), clip.get(), nullptr, b.get(), &org, &la, kCopyPen);
  }

 private:
  const Target& t_;
  const Snapshot& s_;
};

// Draws the plan that plan() makes of the figure on the target, with the
// snapshot's brush and the pen scaled to the target.
template <typename MakePlan>
BOOL drawFigure(const Target& t, const Snapshot& s, MakePlan plan) {
  const Object pen = targetPen(t, s.pen);
  TargetCanvas canvas(t, s);
  return figure::Draw(plan(pen), pen, s.brush, canvas);
}

// A figure that fills a box (page coordinates), planned for each target.
using BoxPlan = figure::Plan (*)(const RECTL& box, const Object& pen, const Object& brush);
BOOL drawBox(Dc* dc, const RECTL& box, BoxPlan plan) {
  Snapshot s = snap(dc);
  return Draw(dc, [s, box, plan](const Target& t) -> BOOL {
    return drawFigure(t, s, [&](const Object& pen) { return plan(mapped(t, box), pen, s.brush); });
  });
}

// ---------------------------------------------------------------------------
// Fonts

// The engine font file for a logical font: a face name naming a
// monospaced or serif face counts as that pitch and family.
std::string fontFile(const LOGFONTW& lf) {
  std::u16string face = wstr::Upper(wstr::View(lf.lfFaceName));
  BYTE pf = lf.lfPitchAndFamily;
  if (face.find(u"MONO") != std::u16string::npos || face.find(u"COURIER") != std::u16string::npos)
    pf = 0x31;  // fixed pitch, modern
  else if (face.find(u"SERIF") != std::u16string::npos &&
           face.find(u"SANS") == std::u16string::npos)
    pf = 0x12;  // variable pitch, roman
  return eng::FontFileFor(pf, lf.lfWeight, lf.lfItalic != 0);
}

// A font at the logical font's height: the character height for lfHeight
// below 0, the cell height (ascent plus descent) above 0.
Font makeFont(const LOGFONTW& lf) {
  std::string file = fontFile(lf);
  LONG h = lf.lfHeight == 0 ? 12 : std::abs(lf.lfHeight);
  Font f(eng::CreateFont(file, h));
  if (!f || lf.lfHeight <= 0) return f;
  LONG ascent = 0, descent = 0;
  eng::FontMetrics(f.get(), &ascent, &descent);
  if (ascent + descent > h) {
    LONG em = std::max<LONG>(1, LONG(LONGLONG(h) * h / (ascent + descent)));
    f.reset(eng::CreateFont(file, em));
  }
  return f;
}

// The page's font for a logical font, made the first time the page asks
// for it; NULL when it cannot be made.
FONTOBJ* pageFont(PageFonts& fonts, const LOGFONTW& lf) {
  auto key = std::make_pair(fontFile(lf), lf.lfHeight);
  auto it = fonts.made.find(key);
  if (it != fonts.made.end()) return it->second;
  Font f = makeFont(lf);
  if (!f) return nullptr;
  return fonts.made[key] = f.release();
}

// What a string may change: its background box and the ink of its glyphs,
// which can stand out of the box (accents above capitals, marks below).
RECTL stringBounds(const STROBJ* str) {
  RECTL b = str->rclBkGround;
  for (ULONG i = 0; str->pgp && i < str->cGlyphs; ++i) {
    const GLYPHPOS& gp = str->pgp[i];
    const GLYPHBITS* gb = gp.pgdf ? gp.pgdf->pgb : nullptr;
    if (!gb) continue;
    LONG left = gp.ptl.x + gb->ptlOrigin.x, top = gp.ptl.y + gb->ptlOrigin.y;
    b = RECTL{std::min(b.left, left), std::min(b.top, top),
              std::max(b.right, left + gb->sizlBitmap.cx),
              std::max(b.bottom, top + gb->sizlBitmap.cy)};
  }
  return b;
}

// ---------------------------------------------------------------------------
// Device-independent bitmaps

struct StretchCall {
  DibFormat dib;
  std::shared_ptr<const BYTE> bits;  // the whole bitmap in memory, or
  JournalRows journal;               // the source rows in the page's journal
  RECTL dst;                         // page coordinates, possibly mirrored
  RECTL src;                         // top-down surface coordinates of the DIB
  ULONG rop3;
};

// Source rows beyond those a stretch maps the target rows to that its
// sampling, and the driver's cutting of a large stretch into tiles, can reach.
constexpr LONG kStretchReach = 2;

// The top-down source rows [*r0, *r1) that target rows [top, bottom) of dst
// (target coordinates, possibly mirrored) read.
void sourceRows(const StretchCall& c, const RECTL& dst, LONG top, LONG bottom, bool sameSize,
                LONG* r0, LONG* r1) {
  const RECTL od = eng::Ordered(dst);
  const LONG dh = od.bottom - od.top, sh = c.src.bottom - c.src.top;
  const bool flipY = dst.bottom < dst.top;
  // The source row of a target row's centre, as the stretch samples it.
  auto at = [&](LONG y) {
    LONG iy = LONG((LONGLONG(2 * (y - od.top) + 1) * sh) / (2LL * dh));
    return flipY ? sh - 1 - iy : iy;
  };
  LONG a = at(top), b = at(bottom - 1);
  if (a > b) std::swap(a, b);
  const LONG reach = sameSize ? 0 : kStretchReach;
  *r0 = c.src.top + std::max<LONG>(0, a - reach);
  *r1 = c.src.top + std::min<LONG>(sh, b + 1 + reach);
}

// Journalled rows are read back this many bytes at a time (at least a row)
// when the call copies them same size, so that each piece is still in the
// cache when it is drawn.
constexpr LONG kJournalPieceBytes = LONG(256) << 10;

BOOL drawDib(const Target& t, const Snapshot& s, const StretchCall& c) {
  RECTL dst = shifted(mapped(t, c.dst), t.origin);
  Clip clip = makeClip(t, s.clip, eng::Ordered(dst));
  if (!clip) return TRUE;
  // What the call can change on this target.
  const RECTL part = eng::Intersect(eng::Ordered(dst), clip->rclBounds);
  if (eng::RectEmpty(part)) return TRUE;
  LONG dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  LONG sw = c.src.right - c.src.left, sh = c.src.bottom - c.src.top;
  const bool sameSize = dw == sw && dh == sh;
  Xlate xlo(eng::CreateXlate(&c.dib.palette, targetPalette(t.pso)));
  ROP4 rop4 = c.rop3 | c.rop3 << 8;
  bool usesPattern = eng::RopUsesPattern(c.rop3);
  Brush brush = usesPattern ? snapshotBrush(t, s, s.brush) : nullptr;
  if (usesPattern && !brush) return TRUE;  // a pattern operation with the null brush draws nothing
  POINTL org = brushOrigin(t);
  // A surface over `rows` source rows at bits.
  auto sourceSurface = [&c](const BYTE* bits, LONG rows) -> Surface {
    FLONG fl = c.dib.topDown ? BMF_TOPDOWN : 0;
    HBITMAP hbm = EngCreateBitmap(SIZEL{c.dib.width, rows}, c.dib.stride, c.dib.format, fl,
                                  const_cast<BYTE*>(bits));
    if (!hbm) return nullptr;
    Surface src(EngLockSurface(reinterpret_cast<HSURF>(hbm)));
    if (!src) EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
    return src;
  };
  // Same size: target row y shows source row c.src.top + (y - dst.top).
  // Rows read back cover only the part this target shows, a piece at a
  // time; rows in memory are copied at once.
  if (sameSize) {
    const LONG top = c.bits ? dst.top : part.top, end = c.bits ? dst.bottom : part.bottom;
    const LONG step =
        c.bits
            ? end - top
            : std::clamp<LONG>(kJournalPieceBytes / std::max<LONG>(1, c.dib.stride), 1, end - top);
    for (LONG y0 = top; y0 < end; y0 += step) {
      const LONG y1 = std::min(end, y0 + step);
      const BYTE* bits = c.bits.get();
      LONG rows = c.dib.height, first = 0;
      if (!bits) {
        first = c.src.top + (y0 - dst.top);
        rows = y1 - y0;
        bits = c.journal.Read(c.dib.topDown ? first : c.dib.height - first - rows, rows);
        if (!bits) return FALSE;
      }
      Surface src = sourceSurface(bits, rows);
      if (!src) return FALSE;
      RECTL trg{dst.left, y0, dst.right, y1};
      POINTL sp{c.src.left, c.src.top - first + (y0 - dst.top)};
      if (!eng::BitBlt(t.pso, src.get(), nullptr, clip.get(), xlo.get(), &trg, &sp, nullptr,
                       brush.get(), &org, rop4))
        return FALSE;
    }
    return TRUE;
  }
  // Stretched: the source rows the target reads, from memory or back from
  // the journal; first is the top-down row they start at.
  const BYTE* bits = c.bits.get();
  LONG rows = c.dib.height, first = 0;
  if (!bits) {
    LONG r0, r1;
    sourceRows(c, dst, part.top, part.bottom, sameSize, &r0, &r1);
    const LONG from = c.dib.topDown ? r0 : c.dib.height - r1;  // rows as they lie in memory
    bits = c.journal.Read(from, r1 - r0);
    if (!bits) return FALSE;
    rows = r1 - r0;
    first = r0;
  }
  Surface src = sourceSurface(bits, rows);
  if (!src) return FALSE;
  RECTL srcRect{c.src.left, c.src.top - first, c.src.right, c.src.bottom - first};
  if (c.rop3 == 0xCC) {
    POINTL ht{0, 0};
    return eng::StretchBlt(t.pso, src.get(), nullptr, clip.get(), xlo.get(), nullptr, &ht, &dst,
                           &srcRect, nullptr, COLORONCOLOR);
  }
  // Another operation on a stretched image: stretch the part the target
  // shows into a bitmap of the target's format first, then combine it with
  // the target.
  HBITMAP htmp = EngCreateBitmap(SIZEL{part.right - part.left, part.bottom - part.top}, 0,
                                 t.pso->iBitmapFormat, BMF_TOPDOWN, nullptr);
  if (!htmp) return FALSE;
  Surface tmp(EngLockSurface(reinterpret_cast<HSURF>(htmp)));
  RECTL tmpRect{dst.left - part.left, dst.top - part.top, dst.right - part.left,
                dst.bottom - part.top};
  if (!EngStretchBlt(tmp.get(), src.get(), nullptr, nullptr, xlo.get(), nullptr, nullptr, &tmpRect,
                     &srcRect, nullptr, COLORONCOLOR))
    return FALSE;
  POINTL zero{0, 0};
  RECTL to = part;
  return eng::BitBlt(t.pso, tmp.get(), nullptr, clip.get(), nullptr, &to, &zero, nullptr,
                     brush.get(), &org, rop4);
}

}  // namespace
}  // namespace gdi

using gdi::Dc;
using gdi::Snapshot;
using gdi::Target;

extern "C" {

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::PatBlt(*sdc, x, y, w, h, rop);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return FALSE;
  ULONG rop3 = (rop >> 16) & 0xFF;
  if (eng::RopUsesSource(rop3)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RECTL r = eng::Ordered(RECTL{x, y, LONG(LONGLONG(x) + w), LONG(LONGLONG(y) + h)});
  Snapshot s = gdi::snap(dc);
  return gdi::Draw(dc, [s, r, rop3](const Target& t) -> BOOL {
    RECTL dst = gdi::shifted(gdi::mapped(t, r), t.origin);
    if (eng::RectEmpty(dst)) return TRUE;
    gdi::Clip clip = gdi::makeClip(t, s.clip, dst);
    if (!clip) return TRUE;
    gdi::Brush brush = eng::RopUsesPattern(rop3) ? gdi::snapshotBrush(t, s, s.brush) : nullptr;
    if (eng::RopUsesPattern(rop3) && !brush) return TRUE;
    POINTL org = gdi::brushOrigin(t);
    return eng::BitBlt(t.pso, nullptr, nullptr, clip.get(), nullptr, &dst, nullptr, nullptr,
                       brush.get(), &org, rop3 | rop3 << 8);
  });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::Rectangle(*sdc, left, top, right, bottom);
  Dc* dc = gdi::LookupDc(hdc);
  return dc && gdi::drawBox(dc, RECTL{left, top, right, bottom}, gdi::figure::RectanglePlan);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::Ellipse(*sdc, left, top, right, bottom);
  Dc* dc = gdi::LookupDc(hdc);
  return dc && gdi::drawBox(dc, RECTL{left, top, right, bottom}, gdi::figure::EllipsePlan);
}

BOOL Polygon(HDC hdc, const POINTL* apt, int cpt) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::Polygon(*sdc, apt, cpt);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc || !gdi::figure::CheckPoints(apt, cpt)) return FALSE;
  std::vector<POINTL> pts(apt, apt + cpt);
  Snapshot s = gdi::snap(dc);
  return gdi::Draw(dc, [s, pts](const Target& t) -> BOOL {
    return gdi::drawFigure(t, s, [&](const gdi::Object& pen) {
      return gdi::figure::PolygonPlan(gdi::mapped(t, pts), false, pen, s.brush);
    });
  });
}

BOOL MoveToEx(HDC hdc, int x, int y, POINTL* pptOld) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::MoveToEx(*sdc, x, y, pptOld);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return FALSE;
  if (pptOld) *pptOld = dc->current;
  dc->current = POINTL{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc)) return gdi::screen::LineTo(*sdc, x, y);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return FALSE;
  std::vector<POINTL> pts{dc->current, POINTL{x, y}};
  Snapshot s = gdi::snap(dc);
  BOOL ok = gdi::Draw(dc, [s, pts](const Target& t) -> BOOL {
    return gdi::drawFigure(t, s, [&](const gdi::Object& pen) {
      return gdi::figure::LinePlan(gdi::mapped(t, pts), pen);
    });
  });
  if (ok) dc->current = POINTL{x, y};
  return ok;
}

BOOL Polyline(HDC hdc, const POINTL* apt, int cpt) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::Polyline(*sdc, apt, cpt);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc || !gdi::figure::CheckPoints(apt, cpt)) return FALSE;
  std::vector<POINTL> pts(apt, apt + cpt);
  Snapshot s = gdi::snap(dc);
  return gdi::Draw(dc, [s, pts](const Target& t) -> BOOL {
    return gdi::drawFigure(t, s, [&](const gdi::Object& pen) {
      return gdi::figure::LinePlan(gdi::mapped(t, pts), pen);
    });
  });
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::TextOutW(*sdc, x, y, lpString, c);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return FALSE;
  if (c < 0 || (c > 0 && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string text(lpString ? lpString : u"", size_t(c));
  Snapshot s = gdi::snap(dc);
  // The string's extent on the page, found when it is first drawn, lets
  // later bands it cannot reach pass it by without laying it out again; it
  // holds for the placement of the page it was found for.
  std::optional<RECTL> extent;
  std::optional<gdi::PageMap> extentMap;
  return gdi::Draw(dc, [s, text, x, y, extent, extentMap](const Target& t) mutable -> BOOL {
    if (text.empty()) return TRUE;
    const bool sameMap = t.map ? extentMap && extentMap->SameScale(*t.map) : !extentMap;
    if (!sameMap) extent.reset();
    if (extent) {
      RECTL band{t.origin.x, t.origin.y, t.origin.x + t.pso->sizlBitmap.cx,
                 t.origin.y + t.pso->sizlBitmap.cy};
      if (eng::RectEmpty(eng::Intersect(*extent, band))) return TRUE;
    }
    // A page played scaled draws its strings in a font scaled alike.
    LOGFONTW lf = s.font.font;
    if (t.map) {
      const LONG h = lf.lfHeight == 0 ? -12 : lf.lfHeight;
      const LONG scaledHeight = std::max<LONG>(1, t.map->Length(std::abs(h)));
      lf.lfHeight = h < 0 ? -scaledHeight : scaledHeight;
    }
    FONTOBJ* font = gdi::pageFont(*t.fonts, lf);
    if (!font) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return FALSE;
    }
    LONG ascent = 0, descent = 0;
    eng::FontMetrics(font, &ascent, &descent);
    const POINTL at = gdi::mapped(t, POINTL{x, y});
    POINTL origin{at.x - t.origin.x,
                  (s.textAlign == TA_BASELINE ? at.y : at.y + ascent) - t.origin.y};
    gdi::String str(eng::CreateString(font, text, origin));
    if (!str) return FALSE;
    RECTL box = str->rclBkGround;
    RECTL bounds = gdi::stringBounds(str.get());
    if (!extent) {
      extent = gdi::shifted(bounds, POINTL{-t.origin.x, -t.origin.y});
      extentMap = t.map ? std::optional<gdi::PageMap>(*t.map) : std::nullopt;
    }
    gdi::Clip clip = gdi::makeClip(t, s.clip, bounds);
    if (!clip) return TRUE;
    gdi::Brush fore(eng::CreateSolidBrush(t.pso, gdi::colorIndex(t.pso, s.textColor)));
    gdi::Brush back;
    RECTL* opaque = nullptr;
    if (s.bkMode == OPAQUE) {
      back.reset(eng::CreateSolidBrush(t.pso, gdi::colorIndex(t.pso, s.bkColor)));
      opaque = &box;
    }
    POINTL org = gdi::brushOrigin(t);
    return eng::TextOut(t.pso, str.get(), font, clip.get(), nullptr, opaque, fore.get(), back.get(),
                        &org, gdi::kCopyPen);
  });
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, SIZEL* lpSize) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::GetTextExtentPoint32W(*sdc, lpString, c, lpSize);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return FALSE;
  if (c < 0 || (c > 0 && !lpString) || !lpSize) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The font TextOutW draws the string in, and the advances of its glyphs.
  FONTOBJ* font = gdi::pageFont(dc->fonts, dc->font.obj.font);
  if (!font) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  LONG ascent = 0, descent = 0;
  eng::FontMetrics(font, &ascent, &descent);
  LONG width = 0;
  if (c > 0) {
    gdi::String str(eng::CreateString(font, std::u16string(lpString, size_t(c)), POINTL{0, 0}));
    if (!str) return FALSE;
    width = str->rclBkGround.right - str->rclBkGround.left;
  }
  *lpSize = SIZEL{width, ascent + descent};
  return TRUE;
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi,
                  UINT iUsage, DWORD rop) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::StretchDIBits(*sdc, xDest, yDest, DestWidth, DestHeight, xSrc, ySrc,
                                      SrcWidth, SrcHeight, lpBits, lpbmi, iUsage, rop);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return 0;
  gdi::StretchCall call{};
  ULONG rop3 = (rop >> 16) & 0xFF;
  if (!lpBits || !gdi::ReadDib(lpbmi, iUsage, &call.dib) || SrcWidth <= 0 || SrcHeight <= 0 ||
      xSrc < 0 || ySrc < 0 || LONGLONG(xSrc) + SrcWidth > call.dib.width ||
      LONGLONG(ySrc) + SrcHeight > call.dib.height || DestWidth == 0 || DestHeight == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  call.rop3 = rop3;
  // A bottom-up DIB counts its source rows from the bottom.
  LONG top = call.dib.topDown ? ySrc : call.dib.height - ySrc - SrcHeight;
  call.src = RECTL{xSrc, top, xSrc + SrcWidth, top + SrcHeight};
  call.dst =
      RECTL{xDest, yDest, LONG(LONGLONG(xDest) + DestWidth), LONG(LONGLONG(yDest) + DestHeight)};
  const size_t bytes = size_t(call.dib.Bytes());
  auto* p = static_cast<const BYTE*>(lpBits);
  if (gdi::Recording(dc) && (dc->state == gdi::DocState::InPage || dc->playingPage)) {
    // The page is drawn later (band by band, or when the print processor
    // plays it) and the caller may free its bits on return: keep a copy in
    // memory while the page's copies stay small, else only the rows the call
    // reads, written to the page's journal.
    const LONG from = call.dib.topDown ? top : call.dib.height - top - SrcHeight;
    const size_t used = size_t(call.dib.stride) * size_t(SrcHeight);
    if (bytes > gdi::JournalThreshold() || dc->pictureBytes > gdi::JournalThreshold() - bytes) {
      if (!dc->journal) dc->journal = gdi::Journal::Create();
      uint64_t offset = 0;
      if (!dc->journal) return 0;
      if (!dc->journal->Append(p + size_t(from) * size_t(call.dib.stride), used, &offset)) {
        if (dc->journal->size() == 0) dc->journal.reset();
        return 0;
      }
      call.journal = gdi::JournalRows{dc->journal, offset, from, SrcHeight, call.dib.stride};
    } else {
      // A large copy takes 2 MB pages: a fault every 4 KB would cost more
      // than the copy itself.
      auto* copy = static_cast<BYTE*>(eng::AllocHugePages(bytes ? bytes : 1));
      if (!copy) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
      }
      std::memcpy(copy, p, bytes);
      call.bits =
          std::shared_ptr<const BYTE>(copy, [](const BYTE* b) { std::free(const_cast<BYTE*>(b)); });
      dc->pictureBytes += bytes;
    }
  } else {
    // Drawn before the call returns: the caller's bits as they stand.
    call.bits = std::shared_ptr<const BYTE>(p, [](const BYTE*) {});
  }
  Snapshot s = gdi::snap(dc);
  BOOL ok = gdi::Draw(dc, [s, call](const Target& t) -> BOOL { return gdi::drawDib(t, s, call); });
  return ok ? SrcHeight : 0;
}

}  // extern "C"
