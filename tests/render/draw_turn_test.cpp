// Drawing on a turned page equals drawing upright and moving every pixel by
// the page geometry's own map.
#include <random>
#include <vector>

#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/font.h"
#include "platform/eng/xlate.h"
#include "render/driver/ddi_entry.h"
#include "render/geometry/translate.h"
#include "render/page/geometry.h"
#include "tests/render/black_generation.h"
#include "tests/render/draw_fixture.h"
#include "tests/render/image_fixture.h"

namespace {

// A random 1-bit mask with DWORD-aligned rows.
// A tile converter standing in for the colour module: black pattern pixels
// (1-bit patterns, colour-table entry 0) ink K, whatever the page position.
ULONG BlackToK(HCOLORXFORM, const BYTE* bits, const BITMAPINFOHEADER* h, const RECTL* src,
               const RECTL* dst, const CMYKPlaneDesc* planes, const RECTL*, const ColorDither*,
               ULONG) {
  const ULONG* table = reinterpret_cast<const ULONG*>(h + 1);
  const LONG stride = (h->biWidth + 31) / 32 * 4;
  ULONG inked = 0;
  for (LONG j = 0; j < dst->bottom - dst->top; ++j)
    for (LONG i = 0; i < dst->right - dst->left; ++i) {
      const LONG sx = src->left + i, sy = src->top + j;
      const LONG row = h->biHeight < 0 ? sy : h->biHeight - 1 - sy;
      if (table[(bits[row * stride + sx / 8] >> (7 - sx % 8)) & 1] != 0) continue;
      const LONG x = dst->left + i, y = dst->top + j;
      planes->planeK[y * planes->bytesPerLine + x / 8] |= BYTE(0x80 >> (x & 7));
      inked = 0x10;
    }
  return 1 | inked;
}

// An asymmetric 8 x 8 pattern: no turn or mirror of it equals another.
constexpr BYTE kPattern[8] = {0xF0, 0x80, 0xC0, 0x00, 0x0C, 0x01, 0x07, 0x60};

struct Case {
  LONG kind;
  bool doubled;
};
// Every turn at 600 dpi and every turn, upright too, in 600 x 1200 mode.
constexpr Case kCases[] = {{1, false}, {2, false}, {3, false}, {0, true},
                           {1, true},  {2, true},  {3, true}};

// The logical page: 96 x 40, the draw fixture's planes.
constexpr LONG kPageW = 96, kPageH = 40;

// Turns the page; quarter turns lay it on 40 x 96 planes, and 600 x 1200
// mode doubles the planes' rows.
void TurnPage(PDEV* p, SURFOBJ* surf, LONG kind, bool doubled) {
  p->device.sheetTurned = (kind == 1 || kind == 3) ? 1 : 0;
  p->dm.ex.flipFlags = (kind == 2 || kind == 3) ? 3 : 0;
  const bool quarter = p->device.sheetTurned != 0;
  p->device.planeWidth = quarter ? kPageH : kPageW;
  p->device.planeBytes = ULONG(p->device.planeWidth / 8);
  p->device.planeHeight = ULONG(quarter ? kPageW : kPageH) * (doubled ? 2 : 1);
  p->sheet.pageHeight = quarter ? kPageW : kPageH;
  for (BYTE*& pl : p->sheet.plane) {
    EngFreeMem(pl);
    pl = static_cast<BYTE*>(
        EngAllocMem(FL_ZERO_MEMORY, p->device.planeBytes * p->device.planeHeight, RENDER_POOL_TAG));
  }
  surf->sizlBitmap = SIZEL{LONG(p->device.planeWidth), LONG(p->device.planeHeight)};
  ASSERT_EQ(PageTurnKind(p), kind);
}

bool PlaneBit(const PDEV* p, int plane, LONG x, LONG y) {
  return (p->sheet.plane[plane][size_t(y) * p->device.planeBytes + size_t(x >> 3)] >>
          (7 - (x & 7))) &
         1;
}
bool UprightBit(const std::vector<BYTE>& s, LONG x, LONG y) {
  return (s[size_t(y) * (kPageW / 8) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

// Every page pixel of the upright planes is found at its device pixel by
// the rectangle map (both rows in 600 x 1200 mode), and nothing is inked
// beyond the mapped pixels.
void ExpectMoved(const PDEV* p, const std::vector<BYTE> (&upright)[4], bool doubled,
                 LONG uprightInk) {
  const LONG w = LONG(p->device.planeWidth), h = LONG(p->device.planeHeight);
  LONG matched = 0, inked = 0;
  for (int pl = 0; pl < 4; ++pl) {
    for (LONG y = 0; y < kPageH; ++y)
      for (LONG x = 0; x < kPageW; ++x)
        for (LONG row = 0; row < (doubled ? 2 : 1); ++row) {
          RECTL r{x, y, x + 1, y + 1};
          TranslateCoordinatesForRECTLEnableMinus(p, &r);
          const POINTL d{r.left, r.top + row};
          if (d.x < 0 || d.y < 0 || d.x >= w || d.y >= h) continue;
          const bool want = UprightBit(upright[pl], x, y);
          ASSERT_EQ(PlaneBit(p, pl, d.x, d.y), want) << "plane " << pl << " page pixel " << x << ","
                                                     << y << " device " << d.x << "," << d.y;
          matched += want;
        }
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) inked += PlaneBit(p, pl, x, y);
  }
  EXPECT_EQ(inked, matched);
  EXPECT_GT(matched, uprightInk * (doubled ? 18 : 9) / 10);
}

class TurnTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    pfo_ = eng::CreateFont(eng::DefaultFontFile(), 16);
    ASSERT_NE(pfo_, nullptr);
  }
  void TearDown() override {
    eng::DeleteFont(pfo_);
    DrawTest::TearDown();
  }

  void Turn(LONG kind, bool doubled) {
    MakePage(600, doubled ? 1 : 0, 1);
    TurnPage(pdev(), &surf_, kind, doubled);
  }

  // Asymmetric drawing in page coordinates: a colour rectangle, masked
  // black fills (one touching the page's right and bottom edges, one a
  // single byte wide), a masked fill under a region clip, and text.
  void Draw() {
    UseBlackGeneration(pdev());
    BRUSHOBJ red{}, black{};
    red.iSolidColor = 0x0000FF;
    RECTL r1{3, 2, 29, 17};
    ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, nullptr, nullptr, nullptr, &r1, nullptr, nullptr, &red,
                          nullptr, 0xF0F0));
    RandomMask m(41, 27, 5);
    struct Fill {
      RECTL r;
      POINTL at;
    };
    for (Fill f : {Fill{{30, 5, 71, 32}, {0, 0}}, Fill{{70, 20, 96, 40}, {3, 1}},
                   Fill{{81, 2, 86, 12}, {9, 4}}}) {
      ASSERT_TRUE(DrvBitBlt(&surf_, nullptr, &m.so, nullptr, nullptr, &f.r, nullptr, &f.at, &black,
                            nullptr, 0xAAF0));
    }
    const RECTL parts[] = {{0, 20, 12, 30}, {14, 24, 40, 40}};
    CLIPOBJ* pco = eng::CreateRegionClip(parts, 2);
    RECTL r2{2, 18, 38, 40};
    POINTL at{1, 0};
    ASSERT_TRUE(
        DrvBitBlt(&surf_, nullptr, &m.so, pco, nullptr, &r2, nullptr, &at, &red, nullptr, 0xAAF0));
    EngDeleteClip(pco);
    STROBJ* s = eng::CreateString(pfo_, u"Fy7", POINTL{48, 37});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(
        DrvTextOut(&surf_, s, pfo_, nullptr, nullptr, nullptr, &black, nullptr, nullptr, 0x0D0D));
    eng::DeleteString(s);
    STROBJ* edge = eng::CreateString(pfo_, u"Jq", POINTL{80, 14});
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(DrvTextOut(&surf_, edge, pfo_, nullptr, nullptr, nullptr, &black, nullptr, nullptr,
                           0x0D0D));
    eng::DeleteString(edge);
  }

  // The whole page filled with a pattern brush from a brush origin, black
  // where the pattern bit is 0.
  void DrawPattern() {
    pdev()->colour.TranslateStretchRGBBitmapToBinary = BlackToK;
    HSURF h =
        reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{8, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    SURFOBJ* pat = EngLockSurface(h);
    for (LONG y = 0; y < 8; ++y) static_cast<BYTE*>(pat->pvScan0)[y * pat->lDelta] = kPattern[y];
    BRUSHOBJ* pbo = eng::CreatePatternBrush(&surf_, pat, nullptr);
    eng::BrushView view;
    ASSERT_TRUE(eng::ViewBrush(pbo, &view));
    const ULONG colours[2] = {0x000000, 0xFFFFFF};
    XLATEOBJ* xlo = eng::CreateTableXlate(colours, 2);
    ASSERT_TRUE(DrvRealizeBrush(pbo, &surf_, view.pattern, view.mask, xlo, HS_DDI_MAX));
    RECTL r3{0, 0, kWidth, kHeight};
    POINTL org{3, 5};
    EXPECT_TRUE(DrvBitBlt(&surf_, nullptr, nullptr, nullptr, nullptr, &r3, nullptr, nullptr, pbo,
                          &org, 0xF0F0));
    eng::DeleteXlate(xlo);
    eng::DeleteBrush(pbo);
    EngUnlockSurface(pat);
    EngDeleteSurface(h);
  }

  FONTOBJ* pfo_ = nullptr;
};

TEST_F(TurnTest, TurnedPagesEqualTheUprightPageMoved) {
  Draw();
  std::vector<BYTE> upright[4];
  for (int p = 0; p < 4; ++p) upright[p] = Snapshot(p);
  LONG uprightInk = 0;
  for (int p = 0; p < 4; ++p)
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) uprightInk += SnapBit(upright[p], kWidth / 8, x, y);
  ASSERT_GT(uprightInk, 500);
  for (const Case c : kCases) {
    SCOPED_TRACE(testing::Message() << "turn kind " << c.kind << (c.doubled ? ", 600 x 1200" : ""));
    Turn(c.kind, c.doubled);
    Draw();
    ExpectMoved(pdev(), upright, c.doubled, uprightInk);
  }
}

// Pattern tiles are turned and phased by the point map (the one stroked
// lines use), which puts a page pixel where the rectangle map puts it;
// compared by the point map, turned pattern fills equal the upright one.
TEST_F(TurnTest, TurnedPatternsFollowThePointMap) {
  DrawPattern();
  const std::vector<BYTE> upright = Snapshot(3);
  // The page sizes enter the turned phase: one that is a multiple of the
  // pattern and one that is not.
  for (const SIZEL page : {SIZEL{kWidth, kHeight}, SIZEL{91, 37}})
    for (const Case c : kCases) {
      SCOPED_TRACE(testing::Message() << "turn kind " << c.kind << (c.doubled ? ", 600 x 1200" : "")
                                      << ", page " << page.cx << " x " << page.cy);
      Turn(c.kind, c.doubled);
      pdev()->device.pageSize = page;
      DrawPattern();
      RECTL filled{0, 0, kWidth, kHeight};
      TranslateCoordinatesForRECTL(pdev(), &filled);
      LONG compared = 0;
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
          POINTL d{x, y};
          TranslateCoordinatesForPOINTL(pdev(), &d);
          for (LONG row = 0; row < (c.doubled ? 2 : 1); ++row) {
            const LONG dy = d.y + row;
            if (d.x < filled.left || dy < filled.top || d.x >= filled.right || dy >= filled.bottom)
              continue;
            ASSERT_EQ(Bit(3, d.x, dy), SnapBit(upright, kWidth / 8, x, y))
                << "page pixel " << x << "," << y << " device " << d.x << "," << dy;
            ++compared;
          }
        }
      EXPECT_GT(compared, page.cx * page.cy * 8 / 10);
    }
}

// Images on turned pages, through the colour module with flat thresholds so
// every plane bit follows the source pixel alone: a 24-bit image stretched
// up from odd sizes (no sampling ties, so a mirrored sampling picks the
// same pixels), one mirrored in y, and an 8-bit image copied under a mask.
class ImageTurnTest : public ImageTest {
 protected:
  void Draw() {
    TestImage rgb(BMF_24BPP, 13, 9);
    TestImage idx(BMF_8BPP, 11, 7);
    static constexpr ULONG kRgb[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    for (LONG y = 0; y < 9; ++y)
      for (LONG x = 0; x < 13; ++x) rgb.Set(x, y, kRgb[(x * x + 3 * y) % 6]);
    for (LONG y = 0; y < 7; ++y)
      for (LONG x = 0; x < 11; ++x) idx.Set(x, y, ULONG(x + 2 * y) % 5);
    XLATEOBJ* rgbXlo = Default(BMF_24BPP);
    XLATEOBJ* idxXlo = Indexed({0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000});
    RECTL src{0, 0, 13, 9};
    RECTL up{5, 20, 34, 37};
    ASSERT_TRUE(DrvStretchBlt(&surf_, &rgb.so, nullptr, nullptr, rgbXlo, nullptr, nullptr, &up,
                              &src, nullptr, 3));
    RECTL mirrored{40, 39, 67, 22};
    RECTL part{2, 1, 11, 8};
    ASSERT_TRUE(DrvStretchBlt(&surf_, &rgb.so, nullptr, nullptr, rgbXlo, nullptr, nullptr,
                              &mirrored, &part, nullptr, 3));
    RandomMask m(16, 12, 9);
    RECTL copy{72, 2, 83, 9};
    POINTL at{0, 0}, maskAt{2, 1};
    ASSERT_TRUE(DrvBitBlt(&surf_, &idx.so, &m.so, nullptr, idxXlo, &copy, &at, &maskAt, nullptr,
                          nullptr, 0xAACC));
  }
};

TEST_F(ImageTurnTest, TurnedImagesEqualTheUprightPageMoved) {
  Draw();
  std::vector<BYTE> upright[4];
  LONG uprightInk = 0;
  for (int p = 0; p < 4; ++p) {
    upright[p] = Snapshot(p);
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x) uprightInk += SnapBit(upright[p], kWidth / 8, x, y);
  }
  ASSERT_GT(uprightInk, 500);
  // 600 dpi only: in 600 x 1200 mode the stretch samples the doubled device
  // rows, which lie along page y upright and along page x on quarter turns.
  for (LONG kind : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "turn kind " << kind);
    Page(600, 0, 1);
    TurnPage(pdev(), &surf_, kind, false);
    Draw();
    ExpectMoved(pdev(), upright, false, uprightInk);
  }
}

}  // namespace
