// The driver's own stroked lines against a bit-per-pixel line model:
// rounding, clipping, thickening, styles, mixes and turned pages.
#include "render/draw/lines.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/eng/clip.h"
#include "platform/eng/memory.h"
#include "platform/eng/path.h"
#include "render/draw/mix.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/draw_fixture.h"

namespace {

constexpr ULONG kOrange = 0x1E80FF;
constexpr MIX kCopy = 0x0D0D;

using Pixels = std::set<std::pair<LONG, LONG>>;  // (x, y)

// The pixels of a line from a to b, both ends included: one per step along
// the major axis, the other coordinate nearest the exact line, halves up.
Pixels ModelLine(POINTL a, POINTL b) {
  Pixels px;
  const int64_t dx = b.x - a.x, dy = b.y - a.y;
  const bool xMajor = std::llabs(dx) > std::llabs(dy);
  const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
  if (n == 0) return px;
  for (int64_t i = 0; i <= n; ++i) {
    // Along the major axis i steps; the minor offset is i * d / n exactly.
    const int64_t num = i * (xMajor ? dy : dx);
    const int64_t minor =
        (2 * num + n) >= 0 ? (2 * num + n) / (2 * n) : -((-(2 * num + n) + 2 * n - 1) / (2 * n));
    const int64_t major = (xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1)) * i;
    if (xMajor)
      px.insert({LONG(a.x + major), LONG(a.y + minor)});
    else
      px.insert({LONG(a.x + minor), LONG(a.y + major)});
  }
  return px;
}

POINTFIX Fx(LONG x, LONG y) {
  return eng::Fix(x, y);
}

class LinesTest : public DrawTest {
 protected:
  // New planes of w x h pixels (the dither sets stay); the page is the
  // same size unless set otherwise.
  void Resize(LONG w, LONG h) {
    PDEV& p = *pdev();
    for (BYTE*& pl : p.sheet.plane) EngFreeMem(pl), pl = nullptr;
    p.device.planeWidth = ULONG(w);
    p.device.planeBytes = ULONG(w / 8);
    p.device.planeHeight = ULONG(h);
    p.sheet.pageHeight = Is600x1200(&p) ? h / 2 : h;
    for (BYTE*& pl : p.sheet.plane) {
      pl = static_cast<BYTE*>(
          EngAllocMem(FL_ZERO_MEMORY, p.device.planeBytes * p.device.planeHeight, RENDER_POOL_TAG));
      ASSERT_NE(pl, nullptr);
    }
    p.device.pageSize = SIZEL{w, h};
    surf_.sizlBitmap = SIZEL{w, h};
  }
  void Clear() {
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
  }

  BOOL Stroke(const std::vector<POINTFIX>& pts, CLIPOBJ* pco = nullptr, LINEATTRS* la = nullptr,
              MIX mix = kCopy, ULONG color = 0, bool close = false, ULONG batch = 64) {
    PATHOBJ* ppo = eng::CreatePath(batch);
    eng::PathMoveTo(ppo, pts[0]);
    if (pts.size() > 1) eng::PathLineTo(ppo, pts.data() + 1, ULONG(pts.size() - 1));
    if (close) eng::PathClose(ppo);
    BRUSHOBJ bo{};
    bo.iSolidColor = color;
    const BOOL ok = DrvStrokePath(&surf_, ppo, pco, nullptr, &bo, nullptr, la, mix);
    EXPECT_EQ(bo.iSolidColor, color) << "the brush colour is put back";
    eng::DeletePath(ppo);
    return ok;
  }
  // A path of page pixels.
  BOOL StrokePx(const std::vector<POINTL>& pts, CLIPOBJ* pco = nullptr, LINEATTRS* la = nullptr,
                MIX mix = kCopy, ULONG color = 0, ULONG batch = 64) {
    std::vector<POINTFIX> f;
    for (const POINTL& p : pts) f.push_back(Fx(p.x, p.y));
    return Stroke(f, pco, la, mix, color, false, batch);
  }

  Pixels Ink(int plane) const {
    Pixels px;
    for (LONG y = 0; y < LONG(pdev_->device.planeHeight); ++y)
      for (LONG x = 0; x < LONG(pdev_->device.planeBytes * 8); ++x)
        if (Bit(plane, x, y)) px.insert({x, y});
    return px;
  }
};

// Monochrome page: a black line inks every one of its pixels in K.
class MonoLinesTest : public LinesTest {
 protected:
  void SetUp() override { MakePage(600, 0, 8); }
};

TEST_F(MonoLinesTest, PathPointsRoundFromFixedPoint) {
  // (v >> 3) + 1) >> 1: halves round up.
  const std::pair<FIX, LONG> cases[] = {{24, 2}, {23, 1}, {8, 1}, {7, 0}, {40, 3}, {39, 2}};
  for (auto [fix, pixel] : cases) {
    Clear();
    ASSERT_TRUE(Stroke({POINTFIX{fix, 5 * 16}, Fx(50, 5)}));
    const Pixels ink = Ink(3);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.begin()->first, pixel) << fix;
    EXPECT_EQ(ink, ModelLine({pixel, 5}, {50, 5})) << fix;
  }
}

TEST_F(MonoLinesTest, LinesMatchTheModelAtEverySlope) {
  const POINTL c{48, 20};
  const POINTL ends[] = {{95, 20}, {95, 27}, {95, 39}, {70, 39}, {59, 39}, {48, 39},
                         {30, 39}, {0, 39},  {0, 30},  {0, 20},  {0, 3},   {20, 0},
                         {48, 0},  {67, 0},  {90, 0},  {95, 1},  {68, 0},  {28, 40 - 1}};
  for (const POINTL& e : ends) {
    for (bool backwards : {false, true}) {
      Clear();
      const POINTL a = backwards ? e : c, b = backwards ? c : e;
      ASSERT_TRUE(StrokePx({a, b}));
      EXPECT_EQ(Ink(3), ModelLine(a, b)) << e.x << "," << e.y << (backwards ? " back" : "");
    }
  }
}

TEST_F(MonoLinesTest, ClippedSegmentsStartAtTheEdgeAndStopBeforeRightAndBottom) {
  struct Case {
    POINTL a, b;
    RECTL clip;
    POINTL from, to;  // the part drawn
  };
  const Case cases[] = {
      // Entering through the top-left corner region: cut at x = 10 (y 5,
      // above the clip), then at the top edge.
      {{-10, -5}, {30, 15}, {10, 6, 60, 40}, {12, 6}, {30, 15}},
      // Leaving through the right edge: column 59 is the last.
      {{40, 20}, {100, 26}, {10, 6, 60, 40}, {40, 20}, {59, 21}},
      // Leaving through the bottom edge: row 39 of a clip ending at 40.
      {{20, 10}, {30, 50}, {0, 0, 96, 30}, {20, 10}, {24, 29}},
      // A vertical line along the clip's right edge is outside it.
      {{60, 0}, {60, 39}, {10, 6, 60, 40}, {0, 0}, {0, 0}},
      {{59, 0}, {59, 39}, {10, 6, 60, 40}, {59, 6}, {59, 39}},
  };
  for (const Case& c : cases) {
    Clear();
    CLIPOBJ* pco = eng::CreateRegionClip(&c.clip, 1);
    ASSERT_TRUE(StrokePx({c.a, c.b}, pco));
    EngDeleteClip(pco);
    const Pixels ink = Ink(3);
    for (auto [x, y] : ink) {
      EXPECT_TRUE(x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom)
          << x << "," << y;
    }
    EXPECT_EQ(ink, ModelLine(c.from, c.to)) << c.a.x << "," << c.a.y;
  }
}

TEST_F(MonoLinesTest, ClipCheckKeepsFarPointsOnTheLineInside) {
  const RECTL r{10, 6, 60, 40};
  const POINTL cases[][2] = {
      {{-0x7FFFFFFF, -0x7FFFFFFF}, {0x7FFFFFFF, 0x7FFFFFFF}},
      {{LONG(-0x80000000LL), 20}, {0x7FFFFFFF, 21}},
      {{30, LONG(-0x80000000LL)}, {31, 0x7FFFFFFF}},
      {{35 - 0x3FFFFFFF, 20 + 0x3FFFFFFF}, {35 + 0x3FFFFFFF, 20 - 0x3FFFFFFF}}};
  for (const auto& c : cases) {
    POINTL a = c[0], b = c[1];
    ASSERT_EQ(VyrMyLineTo_Check(&r, &a, &b), 1);
    for (const POINTL& p : {a, b}) {
      EXPECT_GE(p.x, r.left);
      EXPECT_LT(p.x, r.right);
      EXPECT_GE(p.y, r.top);
      EXPECT_LT(p.y, r.bottom);
    }
  }
  // Wholly outside, beside a corner, or an empty rectangle: nothing.
  POINTL a{-5, 0}, b{9, 5};
  EXPECT_EQ(VyrMyLineTo_Check(&r, &a, &b), 0);
  a = {0, 30}, b = {30, 100};  // passes below-left of the corner (10, 39)
  EXPECT_EQ(VyrMyLineTo_Check(&r, &a, &b), 0);
  const RECTL empty{10, 10, 10, 20};
  a = {0, 15}, b = {40, 15};
  EXPECT_EQ(VyrMyLineTo_Check(&empty, &a, &b), 0);
}

TEST_F(LinesTest, FarOffPagePointsDrawOnlyInsideTheClip) {
  std::mt19937 rng(12);
  std::uniform_int_distribution<LONG> far(-0x7FFFFFF0, 0x7FFFFFF0);
  std::uniform_int_distribution<LONG> near(-200 * 16, 300 * 16);
  auto segment = [&](int i) {
    auto coord = [&] { return i % 3 ? far(rng) : near(rng); };
    const POINTFIX a{coord(), coord()}, b{coord(), coord()};
    return std::vector<POINTFIX>{a, b};
  };
  const RECTL clip{20, 8, 70, 30};
  Scramble(3);
  std::vector<BYTE> before[4];
  for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
  CLIPOBJ* pco = eng::CreateRegionClip(&clip, 1);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Stroke(segment(i), pco, nullptr, kCopy, kOrange));
  EngDeleteClip(pco);
  const LONG bytes = LONG(pdev()->device.planeBytes);
  for (int p = 0; p < 4; ++p)
    for (LONG y = 0; y < kHeight; ++y)
      for (LONG x = 0; x < kWidth; ++x)
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
          ASSERT_EQ(Bit(p, x, y), SnapBit(before[p], bytes, x, y)) << p << ":" << x << "," << y;
        }
  // Without a clip object the planes bound the lines (the sanitisers watch
  // every write).
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Stroke(segment(i), nullptr, nullptr, kCopy, kOrange));
}

// Style {1, 1}: one unit of dash, one of gap; a unit is 1/25 inch, 24
// pixels at 600 dpi along either axis.
TEST_F(MonoLinesTest, DashPhaseCarriesAcrossJoins) {
  FLOAT_LONG style[2];
  style[0].l = 1;
  style[1].l = 1;
  struct Case {
    FLONG fl;
    bool (*on)(LONG i);  // i: index of the pixel along the path
  };
  const Case cases[] = {
      {LA_STYLED, [](LONG i) { return (i / 24) % 2 == 0; }},
      {LA_STYLED | LA_STARTGAP, [](LONG i) { return (i / 24) % 2 == 1; }},
      {LA_ALTERNATE, [](LONG i) { return i % 2 == 0; }},
  };
  // Down the left side, along the bottom, up again: the corners are joins.
  const std::vector<POINTL> path{{2, 1}, {2, 38}, {93, 38}, {93, 10}};
  std::vector<POINTL> along;  // the path's pixels in order, corners once
  for (LONG y = 1; y <= 38; ++y) along.push_back({2, y});
  for (LONG x = 3; x <= 93; ++x) along.push_back({x, 38});
  for (LONG y = 37; y >= 10; --y) along.push_back({93, y});
  for (const Case& c : cases) {
    for (ULONG batch : {64u, 2u}) {
      Clear();
      LINEATTRS la{};
      la.fl = c.fl;
      la.cstyle = (c.fl & LA_STYLED) ? 2 : 0;
      la.pstyle = (c.fl & LA_STYLED) ? style : nullptr;
      ASSERT_TRUE(StrokePx(path, nullptr, &la, kCopy, 0, batch));
      Pixels want;
      for (size_t i = 0; i < along.size(); ++i)
        if (c.on(LONG(i))) want.insert({along[i].x, along[i].y});
      EXPECT_EQ(Ink(3), want) << std::hex << c.fl << " batch " << batch;
    }
  }
  // A line split into collinear pieces is dashed as the whole line.
  LINEATTRS la{};
  la.fl = LA_STYLED;
  la.cstyle = 2;
  la.pstyle = style;
  Clear();
  ASSERT_TRUE(StrokePx({{0, 5}, {95, 5}}, nullptr, &la));
  const Pixels whole = Ink(3);
  Clear();
  ASSERT_TRUE(StrokePx({{0, 5}, {17, 5}, {30, 5}, {49, 5}, {95, 5}}, nullptr, &la));
  EXPECT_EQ(Ink(3), whole);
}

TEST_F(MonoLinesTest, DegenerateStylesDrawWithoutFaults) {
  FLOAT_LONG zeros[3] = {};
  FLOAT_LONG negative[2];
  negative[0].l = -5;
  negative[1].l = 0;
  FLOAT_LONG reals[2];
  reals[0].e = std::numeric_limits<FLOATL>::quiet_NaN();
  reals[1].e = -1.0f;
  FLOAT_LONG huge[2];
  huge[0].l = 0x7FFFFFFF;
  huge[1].l = 0x7FFFFFFF;
  struct Case {
    FLONG fl;
    ULONG count;
    FLOAT_LONG* style;
  };
  const Case cases[] = {{LA_STYLED, 0, zeros},
                        {LA_STYLED, 2, nullptr},
                        {LA_STYLED, 3, zeros},
                        {LA_STYLED, 2, negative},
                        {LA_STYLED | LA_GEOMETRIC, 2, reals},
                        {LA_STYLED, 2, huge}};
  const std::vector<POINTL> path{{3, 3}, {90, 30}, {90, 4}};
  Clear();
  ASSERT_TRUE(StrokePx(path));
  const Pixels solid = Ink(3);
  for (const Case& c : cases) {
    Clear();
    LINEATTRS la{};
    la.fl = c.fl;
    la.cstyle = c.count;
    la.pstyle = c.style;
    ASSERT_TRUE(StrokePx(path, nullptr, &la));
    EXPECT_EQ(Ink(3), solid) << c.count;  // no usable style: solid (huge: one long dash)
  }
  // In 600 x 1200 mode a one-row styled step halves to no length.
  MakePage(600, 1, 8);
  FLOAT_LONG dash[2];
  dash[0].l = 1;
  dash[1].l = 1;
  LINEATTRS la{};
  la.fl = LA_STYLED;
  la.cstyle = 2;
  la.pstyle = dash;
  // Device rows 8 and 9: dy 1 halves to 0, a step of no length.
  LineStyleState state{0, 1, 0, 0};
  BRUSHOBJ bo{};
  const RECTL all{0, 0, kWidth, kHeight};
  EXPECT_TRUE(VyrMyLineTo(pdev(), &surf_, &bo, &all, {10, 8}, {10, 9}, &la, &state, kCopy));
  EXPECT_EQ(state.unitPixels, 24);
  EXPECT_TRUE(Bit(3, 10, 8) && Bit(3, 10, 9));
}

TEST_F(MonoLinesTest, HairlinesAreThickenedIn600x1200ModeAndWithLineAdjustment) {
  struct Case {
    SHORT resOption;
    bool adjust;
    POINTL a, b;             // page pixels
    std::vector<LONG> rows;  // device rows (horizontal) or columns (vertical) inked
    bool horizontal;
  };
  const Case cases[] = {
      {1, false, {4, 5}, {80, 5}, {9, 10}, true},
      {1, true, {4, 5}, {80, 5}, {7, 8, 9, 10}, true},
      {1, false, {4, 0}, {80, 0}, {0, 1}, true},
      {1, true, {4, 0}, {80, 0}, {0, 1, 2, 3}, true},
      {1, true, {4, 1}, {80, 1}, {0, 1, 2, 5}, true},  // row 2: up one and two, down three
      {1, false, {30, 2}, {30, 15}, {30}, false},
      {1, true, {30, 2}, {30, 15}, {29, 30}, false},
      {0, true, {4, 5}, {80, 5}, {4, 5}, true},
      {0, true, {4, 0}, {80, 0}, {0, 1}, true},
      {0, true, {30, 2}, {30, 15}, {29, 30}, false},
      {0, true, {0, 2}, {0, 15}, {0, 1}, false},
      {0, false, {4, 5}, {80, 5}, {5}, true},
  };
  for (const Case& c : cases) {
    MakePage(600, c.resOption, 8);
    if (c.adjust) pdev()->dm.ex.fDriverOption |= VLDRVOPT_ADJLINE;
    ASSERT_TRUE(StrokePx({c.a, c.b}));
    std::set<LONG> lines;
    for (auto [x, y] : Ink(3)) lines.insert(c.horizontal ? y : x);
    EXPECT_EQ(lines, std::set<LONG>(c.rows.begin(), c.rows.end()))
        << c.resOption << c.adjust << " " << c.a.x << "," << c.a.y;
  }
}

TEST_F(LinesTest, MixesDrawAsTheirRop2s) {
  const LONG y = 7;
  for (MIX fg = 1; fg <= 16; ++fg) {
    for (bool diagonal : {false, true}) {
      Scramble(fg);
      std::vector<BYTE> before[4];
      for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
      const POINTL a{3, y}, b{90, diagonal ? 30 : y};
      ASSERT_TRUE(StrokePx({a, b}, nullptr, nullptr, MIX(fg | fg << 8), kOrange));
      const Pixels line = ModelLine(a, b);
      const auto* rb = static_cast<const RealizedBrush*>(pdev()->scratch.pBrushCache);
      if (fg != R2_NOP) {
        ASSERT_NE(rb, nullptr);
      }
      const LONG bytes = LONG(pdev()->device.planeBytes);
      for (int p = 0; p < 4; ++p)
        for (LONG py = 0; py < kHeight; ++py)
          for (LONG px = 0; px < kWidth; ++px) {
            const bool d = SnapBit(before[p], bytes, px, py);
            bool want = d;
            if (line.count({px, py}) && fg != R2_NOP) {
              const bool pen = BrushInk(rb, p, px, py);
              // Black and white set the pen's colour and replace the page's ink.
              want = (fg == R2_BLACK || fg == R2_WHITE)
                         ? pen
                         : InkRop3(Rop2ToRop3[fg & 0xF], pen, pen, d);
            }
            ASSERT_EQ(Bit(p, px, py), want) << "mix " << fg << " plane " << p << " at " << px << ","
                                            << py << (diagonal ? " diagonal" : "");
          }
    }
  }
  // R2_BLACK draws black whatever the brush; R2_WHITE leaves no ink.
  Clear();
  ASSERT_TRUE(StrokePx({{3, y}, {90, y}}, nullptr, nullptr, 0x0101, kOrange));
  EXPECT_EQ(pdev()->scratch.brushCacheKey, 0);
  ASSERT_TRUE(StrokePx({{3, y}, {90, y}}, nullptr, nullptr, 0x1010, 0));
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(Ink(p).empty()) << p;
}

TEST_F(LinesTest, TurnedPagesDrawTheUprightStrokeTurned) {
  // Odd major extents: no line passes exactly between two pixels, so the
  // rounding cannot lean differently once the page is mirrored.
  const std::vector<std::vector<POINTL>> paths{{{0, 20}, {95, 20}},
                                               {{30, 0}, {30, 39}},
                                               {{12, 7}, {59, 26}, {40, 9}},
                                               {{11, 29}, {58, 6}},
                                               {{55, 6}, {56, 29}}};
  const RECTL clip{10, 5, 60, 30};
  auto draw = [&] {
    for (const auto& path : paths) {
      CLIPOBJ* pco = eng::CreateRegionClip(&clip, 1);
      ASSERT_TRUE(StrokePx(path, pco, nullptr, kCopy, 0));
      EngDeleteClip(pco);
    }
  };
  draw();
  std::vector<Pixels> upright;
  for (int p = 0; p < 4; ++p) upright.push_back(Ink(p));
  ASSERT_FALSE(upright[0].empty() && upright[3].empty());

  struct Turn {
    LONG sheetTurned;
    ULONG flip;
    std::pair<LONG, LONG> (*map)(LONG x, LONG y);
  };
  const Turn turns[] = {
      {0, 3,
       [](LONG x, LONG y) {
         return std::pair{95 - x, 39 - y};
       }},
      {1, 0,
       [](LONG x, LONG y) {
         return std::pair{y, 95 - x};
       }},
      {1, 3,
       [](LONG x, LONG y) {
         return std::pair{39 - y, x};
       }},
  };
  for (const Turn& t : turns) {
    if (t.sheetTurned) {
      Resize(40, 96);
      pdev()->device.pageSize = SIZEL{96, 40};  // the page as drawn, before turning
      surf_.sizlBitmap = SIZEL{96, 40};
    } else {
      Resize(96, 40);
    }
    pdev()->device.sheetTurned = t.sheetTurned;
    pdev()->dm.ex.flipFlags = t.flip;
    draw();
    for (int p = 0; p < 4; ++p) {
      Pixels want;
      for (auto [x, y] : upright[p]) want.insert(t.map(x, y));
      EXPECT_EQ(Ink(p), want) << "turned " << t.sheetTurned << " flip " << t.flip << " plane " << p;
    }
  }
}

TEST_F(MonoLinesTest, ComplexClipsDrawWithinEachRectangle) {
  const RECTL rects[] = {{5, 2, 30, 20}, {40, 10, 70, 38}, {80, 0, 96, 40}};
  CLIPOBJ* pco = eng::CreateRegionClip(rects, 3);
  ASSERT_EQ(pco->iDComplexity, DC_COMPLEX);
  ASSERT_TRUE(StrokePx({{0, 15}, {95, 15}}, pco));
  ASSERT_TRUE(StrokePx({{0, 0}, {95, 39}}, pco));
  EngDeleteClip(pco);
  Pixels want;
  for (const RECTL& r : rects)
    for (auto [x, y] : ModelLine({0, 15}, {95, 15}))
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) want.insert({x, y});
  const Pixels ink = Ink(3);
  for (auto [x, y] : ink) {
    bool inside = false;
    for (const RECTL& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    EXPECT_TRUE(inside) << x << "," << y;
  }
  for (const auto& px : want) EXPECT_TRUE(ink.count(px)) << px.first << "," << px.second;
}

TEST_F(LinesTest, RefusalsAndFailures) {
  PATHOBJ* ppo = eng::CreatePath();
  eng::PathMoveTo(ppo, Fx(1, 1));
  const POINTFIX to = Fx(80, 30);
  eng::PathLineTo(ppo, &to, 1);
  // No brush: refused.
  EXPECT_FALSE(DrvStrokePath(&surf_, ppo, nullptr, nullptr, nullptr, nullptr, nullptr, kCopy));
  // R2_NOP: nothing drawn, nothing realised.
  BRUSHOBJ bo{};
  bo.iSolidColor = kOrange;
  EXPECT_TRUE(DrvStrokePath(&surf_, ppo, nullptr, nullptr, &bo, nullptr, nullptr, 0x0B0B));
  EXPECT_EQ(pdev()->scratch.pBrushCache, nullptr);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(Ink(p).empty());
  // The brush cannot be realised: the stroke fails, the colour is kept.
  eng::MemFailAt(1);
  EXPECT_FALSE(DrvStrokePath(&surf_, ppo, nullptr, nullptr, &bo, nullptr, nullptr, kCopy));
  eng::MemFailAt(0);
  EXPECT_EQ(bo.iSolidColor, kOrange);
  EXPECT_EQ(pdev()->scratch.brushCacheKey, -1);
  // A later stroke realises it and draws.
  EXPECT_TRUE(DrvStrokePath(&surf_, ppo, nullptr, nullptr, &bo, nullptr, nullptr, kCopy));
  EXPECT_EQ(pdev()->scratch.brushCacheKey, LONG(kOrange));
  eng::DeletePath(ppo);
}

// An A3 sheet at 1200 dpi: a diagonal from far outside one corner to far
// outside the other crosses every row once and stays inside the planes.
TEST_F(MonoLinesTest, DiagonalAcrossAnA3SheetAt1200DpiStaysInside) {
  MakePage(1200, 0, 8);
  const LONG w = 14032, h = 19843;  // 297 x 420 mm
  Resize(w, 19968);
  pdev()->device.pageSize = SIZEL{w, h};
  surf_.sizlBitmap = SIZEL{w, h};
  // Through both corners of the sheet, from a sheet's size beyond each.
  ASSERT_TRUE(Stroke({Fx(-(w - 1), -(h - 1)), Fx(2 * (w - 1), 2 * (h - 1))}));
  const BYTE* k = pdev()->sheet.plane[3];
  const LONG bytes = LONG(pdev()->device.planeBytes);
  LONG lastX = -1;
  for (LONG y = 0; y < LONG(pdev()->device.planeHeight); ++y) {
    LONG count = 0, x = -1;
    for (LONG i = 0; i < bytes; ++i)
      if (BYTE b = k[int64_t(y) * bytes + i])
        for (int j = 0; j < 8; ++j)
          if (b & (0x80 >> j)) ++count, x = i * 8 + j;
    if (y >= h) {
      ASSERT_EQ(count, 0) << y;
      continue;
    }
    ASSERT_EQ(count, 1) << y;
    ASSERT_GE(x, lastX) << y;
    lastX = x;
  }
  EXPECT_EQ(lastX, w - 1);
}

}  // namespace
