// Text reaching the page planes, checked against the engine's own text
// drawing of the same string onto an 8-bit engine bitmap.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/eng/clip.h"
#include "platform/eng/font.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/black_generation.h"
#include "tests/render/draw_fixture.h"

namespace {

// The engine's rendering of a text call: an 8-bit bitmap of the page's size
// where the foreground is index 1 and the opaque box index 2.
struct EngineText {
  std::vector<BYTE> px;
  LONG w, h;
  EngineText(LONG width, LONG height) : px(size_t(width) * height), w(width), h(height) {}
  void Draw(STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque) {
    HBITMAP hbm = EngCreateBitmap(SIZEL{w, h}, w, BMF_8BPP, BMF_TOPDOWN, px.data());
    ASSERT_NE(hbm, nullptr);
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
    BRUSHOBJ fore{}, opaque{};
    fore.iSolidColor = 1;
    opaque.iSolidColor = 2;
    EXPECT_TRUE(EngTextOut(so, pstro, pfo, pco, prclExtra, prclOpaque, &fore,
                           prclOpaque ? &opaque : nullptr, nullptr, 0x0D0D));
    EngUnlockSurface(so);
    EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  }
  BYTE At(LONG x, LONG y) const { return px[size_t(y) * w + x]; }
};

class TextDrawTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    UseBlackGeneration();
    pfo_ = eng::CreateFont(eng::DefaultFontFile(), 18);
    ASSERT_NE(pfo_, nullptr);
  }
  void TearDown() override {
    for (STROBJ* s : strings_) eng::DeleteString(s);
    eng::DeleteFont(pfo_);
    DrawTest::TearDown();
  }
  void UseBlackGeneration() { ::UseBlackGeneration(pdev()); }
  STROBJ* String(const std::u16string& text, POINTL origin, const eng::StringOptions& o = {}) {
    STROBJ* s = eng::CreateString(pfo_, text, origin, o);
    if (s) strings_.push_back(s);
    return s;
  }
  // Lays the glyph positions out in the string's direction by a fixed
  // advance, or (inc 0 with SO_CHAR_INC_EQUAL_BM_BASE) by each glyph
  // bitmap's width and height, as the engine hands such strings over.
  static void Layout(STROBJ* s, FLONG accel, LONG inc) {
    s->flAccel = accel;
    s->ulCharInc = ULONG(inc);
    const LONG sx = (accel & SO_HORIZONTAL) ? 1 : 0, sy = (accel & SO_VERTICAL) ? 1 : 0;
    const LONG dir = (accel & SO_REVERSED) ? -1 : 1;
    for (ULONG i = 1; i < s->cGlyphs; ++i) {
      const SIZEL b = s->pgp[i - 1].pgdf->pgb->sizlBitmap;
      const POINTL prev = s->pgp[i - 1].ptl;
      s->pgp[i].ptl =
          POINTL{prev.x + (inc ? inc : b.cx) * sx * dir, prev.y + (inc ? inc : b.cy) * sy * dir};
    }
    const POINTL o = s->pgp[0].ptl;
    RECTL box{o.x, o.y, o.x, o.y};
    for (ULONG i = 0; i < s->cGlyphs; ++i) {
      const GLYPHBITS* gb = s->pgp[i].pgdf->pgb;
      const POINTL p{s->pgp[i].ptl.x + gb->ptlOrigin.x, s->pgp[i].ptl.y + gb->ptlOrigin.y};
      box = RECTL{std::min(box.left, p.x), std::min(box.top, p.y),
                  std::max(box.right, p.x + gb->sizlBitmap.cx),
                  std::max(box.bottom, p.y + gb->sizlBitmap.cy)};
    }
    s->rclBkGround = box;
  }

  FONTOBJ* pfo_ = nullptr;
  std::vector<STROBJ*> strings_;
};

struct StringCase {
  const char* what;
  std::u16string text;
  POINTL origin;
  FLONG accel;  // 0: the engine's own horizontal placement
  LONG inc;
  eng::StringOptions options;
  std::vector<RECTL> clip;
  bool mono;
};

// Black text inks K exactly where the engine draws the string, for strings
// running right, down and left, taken from the glyph array or enumerated in
// batches, cut by rectangle and region clips, underlined, on colour and
// monochrome pages; C, M and Y take no ink.
TEST_F(TextDrawTest, BlackTextInksWhereTheEngineDrawsIt) {
  const FLONG H = SO_HORIZONTAL, V = SO_VERTICAL, R = SO_REVERSED;
  const StringCase cases[] = {
      {"placed by the engine", u"Wg1", {5, 22}, 0, 0, {}, {}, false},
      {"fixed advance", u"ab%", {3, 25}, H, 13, {}, {}, false},
      {"vertical", u"MjQ", {40, 14}, V, 12, {}, {}, false},
      {"reversed", u"Tyk", {75, 24}, H | R, 14, {}, {}, false},
      {"vertical reversed", u"AgB", {20, 36}, V | R, 11, {}, {}, false},
      {"advance by the glyph bitmaps",
       u"mix",
       {4, 24},
       H | SO_CHAR_INC_EQUAL_BM_BASE,
       0,
       {},
       {},
       false},
      {"enumerated in batches", u"Hello", {2, 20}, 0, 0, {0, false, 2}, {}, false},
      {"rectangle clip", u"Wg1", {5, 22}, 0, 0, {}, {{0, 0, 17, 19}}, false},
      {"region clip", u"Wavy", {1, 24}, 0, 0, {}, {{0, 0, 20, 16}, {25, 10, 60, 40}}, false},
      {"round region of many rows",
       u"Wavy",
       {1, 24},
       0,
       0,
       {},
       {{20, 8, 30, 12}, {12, 12, 38, 18}, {6, 18, 44, 26}, {12, 26, 38, 32}, {20, 32, 30, 36}},
       false},
      {"monochrome", u"Wg1", {5, 22}, 0, 0, {}, {}, true},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    MakePage(600, 0, c.mono ? 8 : 1);
    UseBlackGeneration();
    STROBJ* s = String(c.text, c.origin, c.options);
    ASSERT_NE(s, nullptr);
    if (c.accel) Layout(s, c.accel, c.inc);
    CLIPOBJ* pco = c.clip.empty() ? nullptr : eng::CreateRegionClip(c.clip.data(), c.clip.size());
    EngineText ref(kWidth, kHeight);
    ref.Draw(s, pfo_, pco, nullptr, nullptr);
    // With a fixed or bitmap advance the driver follows the pen from the
    // first glyph; the later positions must not matter.
    if (c.accel)
      for (ULONG i = 1; i < s->cGlyphs; ++i) s->pgp[i].ptl = POINTL{-500, 900};
    BRUSHOBJ bo{};
    bo.iSolidColor = 0;
    EXPECT_TRUE(DrvTextOut(&surf_, s, pfo_, pco, nullptr, nullptr, &bo, nullptr, nullptr, 0x0D0D));
    LONG inked = 0;
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) {
        ASSERT_EQ(Bit(3, x, y), ref.At(x, y) == 1) << "pixel " << x << "," << y;
        inked += Bit(3, x, y);
        if (!c.mono) {
          for (int p = 0; p < 3; ++p) ASSERT_FALSE(Bit(p, x, y)) << "plane " << p;
        }
      }
    EXPECT_GT(inked, 40);
    if (pco) EngDeleteClip(pco);
  }
}

// An underline and a strike-out (prclExtra, ended by an all-zero rectangle)
// are inked with the glyphs, also where they reach past the string's box.
TEST_F(TextDrawTest, UnderlineAndStrikeOutAreInked) {
  STROBJ* s = String(u"Under", {4, 24});
  ASSERT_NE(s, nullptr);
  RECTL extra[] = {{2, 27, 70, 29}, {4, 17, 50, 18}, {0, 0, 0, 0}};
  ASSERT_GT(extra[0].right, s->rclBkGround.right);
  EngineText ref(kWidth, kHeight);
  ref.Draw(s, pfo_, nullptr, extra, nullptr);
  BRUSHOBJ bo{};
  EXPECT_TRUE(DrvTextOut(&surf_, s, pfo_, nullptr, extra, nullptr, &bo, nullptr, nullptr, 0x0D0D));
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      ASSERT_EQ(Bit(3, x, y), ref.At(x, y) == 1) << "pixel " << x << "," << y;
  EXPECT_TRUE(Bit(3, 69, 28));
}

// An opaque box is painted first and the glyphs over it; outside the box
// and the glyphs the planes keep what they held.
TEST_F(TextDrawTest, OpaqueBoxUnderTheGlyphs) {
  Scramble(7);
  std::vector<BYTE> before[4];
  for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
  STROBJ* s = String(u"Box", {10, 26});
  ASSERT_NE(s, nullptr);
  RECTL opaque{6, 4, 60, 33};
  EngineText ref(kWidth, kHeight);
  ref.Draw(s, pfo_, nullptr, nullptr, &opaque);
  BRUSHOBJ fore{}, white{};
  white.iSolidColor = 0xFFFFFF;
  EXPECT_TRUE(
      DrvTextOut(&surf_, s, pfo_, nullptr, nullptr, &opaque, &fore, &white, nullptr, 0x0D0D));
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      for (int p = 0; p < 4; ++p) {
        const BYTE e = ref.At(x, y);
        const bool want =
            e == 0 ? SnapBit(before[p], LONG(pdev()->device.planeBytes), x, y) : (e == 1 && p == 3);
        ASSERT_EQ(Bit(p, x, y), want) << "plane " << p << " pixel " << x << "," << y;
      }
}

// Black text in overprint adds K and keeps the colours under the glyphs;
// without overprint the glyphs knock the colours out. A coloured brush
// paints its own ink under the glyphs either way.
TEST_F(TextDrawTest, OverprintKeepsTheColoursUnderBlackText) {
  struct Case {
    ULONG color;
    BYTE overprint;
  };
  for (const Case c : {Case{0, 1}, Case{0, 0}, Case{0x2060E0, 1}}) {
    SCOPED_TRACE(testing::Message() << "colour " << c.color << " overprint " << int(c.overprint));
    MakePage(600, 0, 1);
    UseBlackGeneration();
    pdev()->dm.ex.fOverPrint = c.overprint;
    Scramble(11);
    std::vector<BYTE> before[4];
    for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
    STROBJ* s = String(u"Ink", {8, 26});
    ASSERT_NE(s, nullptr);
    EngineText ref(kWidth, kHeight);
    ref.Draw(s, pfo_, nullptr, nullptr, nullptr);
    BRUSHOBJ bo{};
    bo.iSolidColor = c.color;
    EXPECT_TRUE(
        DrvTextOut(&surf_, s, pfo_, nullptr, nullptr, nullptr, &bo, nullptr, nullptr, 0x0D0D));
    const RealizedBrush* rb = static_cast<const RealizedBrush*>(pdev()->scratch.pBrushCache);
    ASSERT_NE(rb, nullptr);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x)
        for (int p = 0; p < 4; ++p) {
          const bool old = SnapBit(before[p], LONG(pdev()->device.planeBytes), x, y);
          bool want = old;
          if (ref.At(x, y) == 1) {
            const bool ink = BrushInk(rb, p, x, y);
            want = c.color == 0 && c.overprint ? (old || ink) : ink;
          }
          ASSERT_EQ(Bit(p, x, y), want) << "plane " << p << " pixel " << x << "," << y;
        }
  }
}

// Without a colour transform black falls back to the plain complement
// (C, M and Y, no K), and the text still inks exactly under the glyphs.
TEST_F(TextDrawTest, WithoutATransformBlackTextInksTheComplement) {
  pdev()->colour.TranslateColors = nullptr;
  pdev()->colour.hXformGraphics = nullptr;
  STROBJ* s = String(u"Wg1", {5, 22});
  ASSERT_NE(s, nullptr);
  EngineText ref(kWidth, kHeight);
  ref.Draw(s, pfo_, nullptr, nullptr, nullptr);
  BRUSHOBJ bo{};
  EXPECT_TRUE(
      DrvTextOut(&surf_, s, pfo_, nullptr, nullptr, nullptr, &bo, nullptr, nullptr, 0x0D0D));
  for (LONG y = 0; y < kHeight; ++y)
    for (LONG x = 0; x < kWidth; ++x)
      for (int p = 0; p < 4; ++p)
        ASSERT_EQ(Bit(p, x, y), p < 3 && ref.At(x, y) == 1)
            << "plane " << p << " pixel " << x << "," << y;
}

// On a landscape page the text blit turns its mask into a block of its own.
// Whichever allocation fails, the call either fails or draws the whole
// string, and leaves no block behind.
TEST_F(TextDrawTest, AllocationFailuresOnALandscapePageFailTheCall) {
  auto landscape = [&] {
    MakePage(600, 0, 1);
    UseBlackGeneration();
    PDEV* p = pdev();
    p->device.sheetTurned = 1;
    p->device.planeWidth = kHeight;
    p->device.planeBytes = ULONG(kHeight / 8);
    p->device.planeHeight = ULONG(kWidth);  // the same bytes as the upright planes
    p->sheet.pageHeight = kWidth;
    surf_.sizlBitmap = SIZEL{kHeight, kWidth};
  };
  STROBJ* s = String(u"Wg1", {5, 22});
  ASSERT_NE(s, nullptr);
  BRUSHOBJ bo{};
  auto draw = [&] {
    return DrvTextOut(&surf_, s, pfo_, nullptr, nullptr, nullptr, &bo, nullptr, nullptr, 0x0D0D);
  };
  landscape();
  eng::MemResetAllocCount();
  ASSERT_TRUE(draw());
  const SIZE_T allocations = eng::MemAllocCount();
  ASSERT_GE(allocations, 2u);
  const std::vector<BYTE> drawn = Snapshot(3);
  for (SIZE_T n = 1; n <= allocations; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    landscape();
    const SIZE_T live = eng::MemUsage(RENDER_POOL_TAG).blocks;
    eng::MemFailAt(n);
    const BOOL ok = draw();
    eng::MemFailAt(0);
    if (ok)
      EXPECT_EQ(Snapshot(3), drawn);
    else
      EXPECT_NE(Snapshot(3), drawn);
    EXPECT_LE(eng::MemUsage(RENDER_POOL_TAG).blocks, live + 1);  // at most the brush cache
  }
}

}  // namespace
