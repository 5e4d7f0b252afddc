// Text on surface DCs: the engine fonts of logical fonts, strings drawn
// with alignment, opaque boxes, clipping and character advances, strings
// turned by the font's escapement, and their measurement.
#include <cmath>
#include <map>
#include <mutex>

#include "platform/eng/blt.h"
#include "platform/eng/clip.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/font.h"
#include "platform/eng/pixels.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/screen/paint.h"
#include "platform/win/wstr.h"

namespace gdi::screen {
namespace {

constexpr MIX kCopyPen = R2_COPYPEN | R2_COPYPEN << 8;
constexpr size_t kMaxText = 0x10000;

struct FontEntry {
  FONTOBJ* fo;
  LONG em;  // the pixel size the face was set to
};

// The engine font file for a logical font: a face name naming a
// monospaced or serif face counts as that pitch and family.
std::string fontFile(const LOGFONTW& lf) {
  std::u16string face = wstr::Upper(wstr::View(lf.lfFaceName));
  BYTE pf = lf.lfPitchAndFamily;
  if (face.find(u"MONO") != std::u16string::npos || face.find(u"COURIER") != std::u16string::npos)
    pf = 0x31;
  else if (face.find(u"SERIF") != std::u16string::npos &&
           face.find(u"SANS") == std::u16string::npos)
    pf = 0x12;
  return eng::FontFileFor(pf, lf.lfWeight, lf.lfItalic != 0);
}

// The font of a logical font, kept for the process: lfHeight below 0 is the
// character height, above 0 the cell height (ascent plus descent).
const FontEntry* fontFor(const LOGFONTW& lf) {
  static std::mutex m;
  static auto* made = new std::map<std::pair<std::string, LONG>, FontEntry>;
  std::string file = fontFile(lf);
  std::lock_guard g(m);
  auto key = std::make_pair(file, lf.lfHeight);
  auto it = made->find(key);
  if (it != made->end()) return &it->second;
  LONG h = lf.lfHeight == 0 ? 12 : std::abs(lf.lfHeight);
  FONTOBJ* f = eng::CreateFont(file, h);
  LONG em = h;
  if (f && lf.lfHeight > 0) {
    LONG ascent = 0, descent = 0;
    eng::FontMetrics(f, &ascent, &descent);
    if (ascent + descent > h) {
      em = std::max<LONG>(1, LONG(LONGLONG(h) * h / (ascent + descent)));
      eng::DeleteFont(f);
      f = eng::CreateFont(file, em);
    }
  }
  if (!f) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  FontEntry& e = (*made)[key];
  e = FontEntry{f, em};
  return &e;
}

struct StringDel {
  void operator()(STROBJ* p) const { eng::DeleteString(p); }
};
using String = std::unique_ptr<STROBJ, StringDel>;

// A horizontal string with its first origin at origin (surface
// coordinates, on the baseline); dx, when given, are the advances.
String layout(FONTOBJ* fo, const std::u16string& text, POINTL origin, const INT* dx) {
  String s(eng::CreateString(fo, text, origin));
  if (!s || !dx) return s;
  LONG x = origin.x;
  for (ULONG i = 0; i < s->cGlyphs; ++i) {
    s->pgp[i].ptl.x = x;
    x += dx[i];
  }
  s->rclBkGround.right = x;
  return s;
}

LONG advance(FONTOBJ* fo, const std::u16string& text, const INT* dx) {
  if (text.empty()) return 0;
  String s = layout(fo, text, POINTL{0, 0}, dx);
  return s ? s->rclBkGround.right - s->rclBkGround.left : 0;
}

struct TempMask {
  HBITMAP hbm = nullptr;
  SURFOBJ* so = nullptr;
  explicit TempMask(SIZEL size) {
    hbm = EngCreateBitmap(size, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    if (hbm) so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  }
  ~TempMask() {
    if (so) EngUnlockSurface(so);
    if (hbm) EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  }
};

// A string turned by angle tenths of a degree about its baseline origin
// (surface coordinates): drawn upright into a mask, the mask turned, then
// filled through with the text colour.
BOOL drawTurned(const SurfaceDc& dc, const FontEntry& f, const std::u16string& text, const INT* dx,
                double ox, double oy, int angle, const Clip& clip) {
  LONG ascent = 0, descent = 0;
  eng::FontMetrics(f.fo, &ascent, &descent);
  LONG width = advance(f.fo, text, dx);
  const LONG pad = 2 + LONG(f.em / 4);  // ink beyond the advances (italics, overhangs)
  SIZEL up{width + 2 * pad, ascent + descent};
  if (up.cx <= 0 || up.cy <= 0) return TRUE;
  TempMask upright(up);
  if (!upright.so) return FALSE;
  {
    String s = layout(f.fo, text, POINTL{pad, ascent}, dx);
    if (!s) return FALSE;
    Brush one(eng::CreateSolidBrush(upright.so, 1));
    RECTL all{0, 0, up.cx, up.cy};
    Clip whole(eng::CreateRegionClip(&all, 1));
    POINTL org{0, 0};
    if (!eng::TextOut(upright.so, s.get(), f.fo, whole.get(), nullptr, nullptr, one.get(), nullptr,
                      &org, kCopyPen))
      return FALSE;
  }
  const double a = angle * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
  // Mask (u, v), with the baseline origin at (pad, ascent), lands on the
  // surface at (ox + (u - pad) c + (v - ascent) s, oy - (u - pad) s + (v - ascent) c).
  auto toSurface = [&](double u, double v) {
    double du = u - pad, dv = v - ascent;
    return std::pair<double, double>{ox + du * c + dv * s, oy - du * s + dv * c};
  };
  double xs[4], ys[4];
  const double us[4] = {0, double(up.cx), double(up.cx), 0},
               vs[4] = {0, 0, double(up.cy), double(up.cy)};
  for (int i = 0; i < 4; ++i) std::tie(xs[i], ys[i]) = toSurface(us[i], vs[i]);
  RECTL box{LONG(std::floor(*std::min_element(xs, xs + 4))),
            LONG(std::floor(*std::min_element(ys, ys + 4))),
            LONG(std::ceil(*std::max_element(xs, xs + 4))) + 1,
            LONG(std::ceil(*std::max_element(ys, ys + 4))) + 1};
  RECTL vis = eng::Intersect(box, clip->rclBounds);
  if (eng::RectEmpty(vis)) return TRUE;
  SIZEL ts{vis.right - vis.left, vis.bottom - vis.top};
  TempMask turned(ts);
  if (!turned.so) return FALSE;
  for (LONG y = 0; y < ts.cy; ++y) {
    for (LONG x = 0; x < ts.cx; ++x) {
      // The inverse turn of the pixel centre back into the upright mask.
      double px = vis.left + x + 0.5 - ox, py = vis.top + y + 0.5 - oy;
      double du = px * c - py * s, dv = px * s + py * c;
      LONG u = LONG(std::floor(du + pad)), v = LONG(std::floor(dv + ascent));
      if (u >= 0 && v >= 0 && u < up.cx && v < up.cy && eng::GetPixel(upright.so, u, v))
        eng::PutPixel(turned.so, x, y, 1);
    }
  }
  Brush fore = MakeSolid(dc, dc.st.textColor);
  POINTL org = BrushOrigin(dc), at{0, 0};
  return eng::MaskFill(dc.pso, clip.get(), vis, turned.so, at, fore.get(), org, 0xAAF0);
}

}  // namespace

// Draws a string with the DC's font, colours and alignment; options and
// rect as ExtTextOutW takes them.
BOOL DrawString(SurfaceDc& dc, int x, int y, UINT options, const RECTL* rect,
                const std::u16string& text, const INT* dx) {
  const LOGFONTW& lf = dc.st.font.obj.font;
  const FontEntry* f = fontFor(lf);
  if (!f) return FALSE;
  LONG ascent = 0, descent = 0;
  eng::FontMetrics(f->fo, &ascent, &descent);
  Brush back;
  if ((options & ETO_OPAQUE) && rect) {
    RECTL r = eng::Ordered(*rect);
    Object solid{};
    solid.color = dc.st.bkColor;
    if (!eng::RectEmpty(r) && !FillArea(dc, {r}, solid, eng::MixToRop4(R2_COPYPEN))) return FALSE;
  }
  if (text.empty()) return TRUE;
  LONG width = advance(f->fo, text, dx);
  // The baseline origin from the reference point and the alignment.
  const UINT align = dc.st.textAlign;
  double h = (align & TA_CENTER) == TA_CENTER ? width / 2.0 : (align & TA_RIGHT) ? width : 0;
  double v = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -descent : ascent;
  const int angle = ((lf.lfEscapement % 3600) + 3600) % 3600;
  const double a = angle * M_PI / 1800.0, c = std::cos(a), s = std::sin(a);
  double ox = x + dc.origin.x - h * c + v * s, oy = y + dc.origin.y + h * s + v * c;
  RECTL reach{LONG(ox) - width - ascent - descent - 8, LONG(oy) - width - ascent - descent - 8,
              LONG(ox) + width + ascent + descent + 8, LONG(oy) + width + ascent + descent + 8};
  Clip clip = (options & ETO_CLIPPED) && rect
                  ? MakeClipWithin(dc, {eng::Intersect(ToSurface(dc, eng::Ordered(*rect)), reach)})
                  : MakeClip(dc, reach);
  if (!clip) return TRUE;
  if (angle != 0) {
    if (dc.st.bkMode == OPAQUE) {
      // The turned background box, as the polygon of its four corners.
      std::vector<POINTL> box;
      const double us[4] = {0, double(width), double(width), 0};
      const double vs[4] = {double(-ascent), double(-ascent), double(descent), double(descent)};
      for (int i = 0; i < 4; ++i)
        box.push_back(POINTL{LONG(std::lround(ox + us[i] * c + vs[i] * s - dc.origin.x)),
                             LONG(std::lround(oy - us[i] * s + vs[i] * c - dc.origin.y))});
      Object solid{};
      solid.color = dc.st.bkColor;
      FillArea(dc, rgn::Polygon(box.data(), box.size(), false), solid, eng::MixToRop4(R2_COPYPEN));
    }
    return drawTurned(dc, *f, text, dx, ox, oy, angle, clip);
  }
  String str = layout(f->fo, text, POINTL{LONG(std::lround(ox)), LONG(std::lround(oy))}, dx);
  if (!str) return FALSE;
  RECTL box = str->rclBkGround;
  Brush fore = MakeSolid(dc, dc.st.textColor);
  RECTL* opaque = nullptr;
  if (dc.st.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
    back = MakeSolid(dc, dc.st.bkColor);
    opaque = &box;
  }
  POINTL org = BrushOrigin(dc);
  return eng::TextOut(dc.pso, str.get(), f->fo, clip.get(), nullptr, opaque, fore.get(), back.get(),
                      &org, kCopyPen);
}

BOOL TextOutW(SurfaceDc& dc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0 || size_t(c) > kMaxText || (c > 0 && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return DrawString(dc, x, y, 0, nullptr, std::u16string(lpString ? lpString : u"", size_t(c)),
                    nullptr);
}

bool MeasureString(const LOGFONTW& lf, const std::u16string& text, const INT* dx, SIZEL* size);

BOOL GetTextExtentPoint32W(SurfaceDc& dc, LPCWSTR lpString, int c, SIZEL* psizl) {
  if (!psizl || c < 0 || size_t(c) > kMaxText || (c > 0 && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return MeasureString(dc.st.font.obj.font, std::u16string(lpString ? lpString : u"", size_t(c)),
                       nullptr, psizl);
}

// The advance width and cell height of a string in a logical font.
bool MeasureString(const LOGFONTW& lf, const std::u16string& text, const INT* dx, SIZEL* size) {
  const FontEntry* f = fontFor(lf);
  if (!f) return false;
  LONG ascent = 0, descent = 0;
  eng::FontMetrics(f->fo, &ascent, &descent);
  *size = SIZEL{advance(f->fo, text, dx), ascent + descent};
  return true;
}

}  // namespace gdi::screen

using gdi::screen::SurfaceDc;

namespace {

// The logical font selected into any DC, printer or surface.
const LOGFONTW* selectedFont(HDC hdc) {
  if (SurfaceDc* dc = gdi::screen::Find(hdc)) return &dc->st.font.obj.font;
  if (gdi::Dc* dc = gdi::LookupDc(hdc)) return &dc->font.obj.font;
  return nullptr;
}

}  // namespace

extern "C" {

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECTL* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx) {
  SurfaceDc* dc = gdi::screen::Lookup(hdc);
  if (!dc) return FALSE;
  if (c > gdi::screen::kMaxText || (c > 0 && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Glyph indexes are the characters themselves (see GetCharacterPlacementW).
  return gdi::screen::DrawString(*dc, x, y, options, lprect,
                                 std::u16string(lpString ? lpString : u"", c), lpDx);
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm) {
  const LOGFONTW* lf = selectedFont(hdc);
  if (!lf) return FALSE;
  if (!lptm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const gdi::screen::FontEntry* f = gdi::screen::fontFor(*lf);
  if (!f) return FALSE;
  LONG ascent = 0, descent = 0;
  eng::FontMetrics(f->fo, &ascent, &descent);
  TEXTMETRICW tm{};
  tm.tmHeight = ascent + descent;
  tm.tmAscent = ascent;
  tm.tmDescent = descent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - f->em);
  tm.tmAveCharWidth = gdi::screen::advance(f->fo, u"x", nullptr);
  tm.tmMaxCharWidth = LONG(f->fo->cxMax);
  tm.tmWeight = lf->lfWeight ? lf->lfWeight : 400;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = lf->lfItalic;
  tm.tmUnderlined = lf->lfUnderline;
  tm.tmStruckOut = lf->lfStrikeOut;
  // The pitch bit set means a variable pitch, as the system reports it.
  bool fixed = gdi::screen::fontFile(*lf).find("Mono") != std::string::npos;
  tm.tmPitchAndFamily = BYTE((lf->lfPitchAndFamily & 0xF0) | (fixed ? 0x6 : 0x7));
  tm.tmCharSet = lf->lfCharSet;
  *lptm = tm;
  return TRUE;
}

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  const LOGFONTW* lf = selectedFont(hdc);
  if (!lf) return 0;
  std::u16string_view face = wstr::View(lf->lfFaceName);
  if (!lpName) return int(face.size()) + 1;
  if (c <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = std::min(face.size(), size_t(c - 1));
  std::copy(face.begin(), face.begin() + LONG_PTR(n), lpName);
  lpName[n] = 0;
  return int(n) + 1;
}

DWORD GetCharacterPlacementW(HDC hdc, LPCWSTR lpString, int nCount, int nMexExtent,
                             GCP_RESULTSW* lpResults, DWORD dwFlags) {
  (void)nMexExtent;
  (void)dwFlags;
  const LOGFONTW* lf = selectedFont(hdc);
  if (!lf) return 0;
  if (nCount < 0 || size_t(nCount) > gdi::screen::kMaxText || (nCount > 0 && !lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string text(lpString ? lpString : u"", size_t(nCount));
  SIZEL size{};
  if (!gdi::screen::MeasureString(*lf, text, nullptr, &size)) return 0;
  if (lpResults) {
    // The glyph indexes of this system are the characters.
    UINT n = std::min<UINT>(lpResults->nGlyphs, UINT(nCount));
    if (lpResults->lpGlyphs) std::copy(text.begin(), text.begin() + n, lpResults->lpGlyphs);
    lpResults->nGlyphs = n;
    lpResults->nMaxFit = int(n);
  }
  return DWORD(MAKELONG(WORD(size.cx), WORD(size.cy)));
}

}  // extern "C"
