// Page placement on the sheet: N-up cell order, binding areas, duplex sides,
// the four rotation mappings and booklet offsets.
#include "render/page/geometry.h"

#include <utility>
#include <vector>

#include "platform/win/devmode.h"
#include "render/geometry/translate.h"
#include "tests/render/pdev_fixture.h"

namespace {

using Cells = std::vector<std::pair<LONG, LONG>>;

Cells Order(ULONG code, LONG c, LONG r) {
  Cells out;
  for (LONG b = 0; b < c * r; ++b) {
    LONG x = -1, y = -1;
    NupCell(code, b, c, r, &x, &y);
    out.push_back({x, y});
  }
  return out;
}

TEST(NupCells, EveryOrderCodeOnTwoByTwoAndThreeByTwo) {
  struct Case {
    ULONG code;
    LONG c, r;
    Cells cells;
  } cases[] = {
      {1, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {2, 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {4, 2, 2, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
      {8, 2, 2, {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
      {16, 2, 2, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
      {32, 2, 2, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
      {48, 2, 2, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      {64, 2, 2, {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
      {1, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {0x20000, 3, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}},
      {0x40000, 3, 2, {{2, 0}, {1, 0}, {0, 0}, {2, 1}, {1, 1}, {0, 1}}},
      {0x80000, 3, 2, {{2, 0}, {2, 1}, {1, 0}, {1, 1}, {0, 0}, {0, 1}}},
      {0x100000, 3, 2, {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
      {0x200000, 3, 2, {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}}},
      {0x300000, 3, 2, {{2, 1}, {1, 1}, {0, 1}, {2, 0}, {1, 0}, {0, 0}}},
      {0x400000, 3, 2, {{2, 1}, {2, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}}},
      {99, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Order(c.code, c.c, c.r), c.cells) << std::hex << c.code << " " << c.c << "x" << c.r;
}

class GeometryTest : public PdevTest {};

TEST_F(GeometryTest, BandAreaPerBindingSideAndPageParity) {
  PDEV& p = *pdev();
  p.device.bindingPixels = 40;
  p.device.centerShift = 7;
  struct Case {
    SHORT duplex;
    DWORD finishing;
    LONG side;
    POINTL odd, even;
  } cases[] = {
      {1, 0, 1, {40, 7}, {40, 7}}, {1, 0, 2, {7, 40}, {7, 40}}, {1, 0, 3, {0, 7}, {0, 7}},
      {1, 0, 4, {7, 0}, {7, 0}},   {1, 0, 0, {0, 0}, {0, 0}},   {2, 0, 1, {40, 7}, {40, 7}},
      {2, 0, 2, {7, 40}, {7, 0}},  {2, 0, 3, {0, 7}, {0, 7}},   {2, 0, 4, {7, 0}, {7, 40}},
      {3, 0, 0, {0, 0}, {0, 0}},   {1, 1, 3, {7, 40}, {7, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.duplex << " " << c.finishing << " " << c.side);
    p.dm.dm.dmDuplex = c.duplex;
    p.dm.ex.dwFinishingMode = c.finishing;
    p.device.bindingSide = c.side;
    GetBandWidth(&p, 1);
    EXPECT_EQ(p.sheet.bandArea.x, c.odd.x);
    EXPECT_EQ(p.sheet.bandArea.y, c.odd.y);
    GetBandWidth(&p, 2);
    EXPECT_EQ(p.sheet.bandArea.x, c.even.x);
    EXPECT_EQ(p.sheet.bandArea.y, c.even.y);
  }
}

TEST_F(GeometryTest, BindingSideSwapsOnDuplexAndMarginScales) {
  PDEV& p = *pdev();
  p.dm.ex.bindingMargin = 127;  // 12.7 mm: 300 pixels at 600 dpi
  p.dm.ex.bindingEdge = 0x12;
  EXPECT_EQ(GetBandInfo(&p), 300);
  EXPECT_EQ(p.device.bindingSide, 2);
  p.dm.ex.bindingEdgeSwap = 1;
  p.dm.dm.dmDuplex = 2;
  EXPECT_EQ(GetBandInfo(&p), 300);
  EXPECT_EQ(p.device.bindingSide, 4);
  p.dm.ex.dwFinishingMode = 1;
  EXPECT_EQ(GetBandInfo(&p), 600);
  p.dm.ex.bindingEdge = 0x07;
  EXPECT_EQ(GetBandInfo(&p), 0);
  EXPECT_EQ(p.device.bindingSide, 0);
}

TEST_F(GeometryTest, DuplexSidesAlternateFromTheFront) {
  PDEV& p = *pdev();
  p.dm.dm.dmFields = DM_DUPLEX;
  p.dm.dm.dmDuplex = 2;
  p.dm.ex.PortDirect = 0;  // portrait pages upright
  std::vector<ULONG> sides;
  std::vector<int> turns;
  for (int i = 0; i < 4; ++i) {
    SetDuplexSurfaceAndRotation(&p);
    sides.push_back(p.coding.sideCode);
    turns.push_back(p.dm.ex.flipFlags & 3);
  }
  EXPECT_EQ(sides, (std::vector<ULONG>{SIDE_FRONT, SIDE_BACK, SIDE_FRONT, SIDE_BACK}));
  // Long-edge duplex turns the back side.
  EXPECT_EQ(turns, (std::vector<int>{0, 3, 0, 3}));
  p.dm.dm.dmDuplex = 1;
  p.coding.sideCode = 0;
  SetDuplexSurfaceAndRotation(&p);
  EXPECT_EQ(p.coding.sideCode, 0u);
}

TEST_F(GeometryTest, RectanglesMapForEachTurn) {
  PDEV& p = *pdev();
  p.device.pageSize = {1000, 2000};
  struct Case {
    LONG sheetTurned;
    WORD flip;
    RECTL in, out;
  } cases[] = {
      {0, 0, {0, 0, 10, 10}, {0, 0, 10, 10}},
      // Far edges are exclusive: the first ten pixels become the last ten.
      {0, 3, {0, 0, 10, 10}, {990, 1990, 1000, 2000}},
      // Turned sheet: the cell is 2000 x 1000.
      {1, 0, {0, 0, 10, 10}, {0, 990, 10, 1000}},
      {1, 3, {0, 0, 10, 10}, {1990, 0, 2000, 10}},
      // Near edges past the cell are limited at 0.
      {0, 3, {0, 0, 1200, 2100}, {0, 0, 1000, 2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sheetTurned << " " << c.flip << " " << c.in.right);
    p.device.sheetTurned = c.sheetTurned;
    p.dm.ex.flipFlags = c.flip;
    RECTL r = c.in;
    TranslateCoordinatesForRECTL(&p, &r);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
  // Without the limits, and with the offset and the tall resolution.
  p.device.sheetTurned = 0;
  p.dm.ex.flipFlags = 3;
  RECTL r{0, 0, 1200, 10};
  TranslateCoordinatesForRECTLEnableMinus(&p, &r);
  EXPECT_EQ(r.left, -200);
  p.dm.ex.flipFlags = 0;
  p.sheet.multiOffset = {5, 6};
  p.device.resOption = 1;
  r = {1, 2, 3, 4};
  TranslateCoordinatesForRECTL(&p, &r);
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 20);
}

TEST_F(GeometryTest, NupOffsetsFollowTheCellOrder) {
  PDEV& p = *pdev();
  p.device.nupMode = 1;  // square grid, portrait
  p.dm.ex.nupColumns = p.dm.ex.nupRows = 2;
  p.dm.ex.nupOrder = 1;
  p.sheet.gridSize = {1000, 1400};
  p.sheet.bandArea = {10, 20};
  std::vector<std::pair<LONG, LONG>> got;
  for (LONG b = 0; b < 4; ++b) {
    p.sheet.nupIndex = b;
    SetMultiPageOffset(&p);
    got.push_back({p.sheet.multiOffset.x, p.sheet.multiOffset.y});
  }
  EXPECT_EQ(got, (Cells{{10, 20}, {510, 20}, {10, 720}, {510, 720}}));
  // The back of a long-edge duplex sheet takes the back order (48 for 1).
  EXPECT_EQ(p.nup.nupLayout[0], 1);
  EXPECT_EQ(p.nup.nupLayout[1], 48);
  p.dm.dm.dmDuplex = 2;
  p.coding.sideCode = SIDE_BACK;
  p.sheet.nupIndex = 0;
  SetMultiPageOffset(&p);
  EXPECT_EQ(p.sheet.multiOffset.x, 510);
  EXPECT_EQ(p.sheet.multiOffset.y, 720);
}

TEST_F(GeometryTest, BookletOffsetsOfTwoPagesPerSide) {
  PDEV& p = *pdev();
  p.device.nupMode = 3;
  p.dm.ex.dwFinishingMode = 1;
  p.dm.ex.nupColumns = 1;
  p.dm.ex.nupRows = 2;
  p.sheet.pageWidth = 4000;
  p.sheet.pageHeight = 6000;
  p.sheet.gridSize = {3000, 5000};
  p.device.sheetArea = {100, 200};
  p.sheet.bandArea = {60, 300};
  p.device.bookletOffset[0] = 50;  // 2 x 50 below a.y: the formulas apply
  // C = (4000 - 120 - 100) / 2 = 1890; x = a.x + C unturned left-to-right.
  // Odd t: (6000 - 400 - 300) / 2 = 2650 >= C -> y = a.y / 2 = 150.
  // Even t: y = 3000 - 150 - 200 = 2650. Rows are 2500 apart.
  const std::pair<LONG, LONG> want[2] = {{1950, 2650}, {1950, 2500 + 150}};
  for (LONG b = 0; b < 2; ++b) {
    p.sheet.nupIndex = b;
    SetMultiPageOffset(&p);
    EXPECT_EQ(p.sheet.multiOffset.x, want[b].first) << b;
    EXPECT_EQ(p.sheet.multiOffset.y, want[b].second) << b;
  }
  // Right to left: mirrored down the sheet and x on the other side.
  p.dm.ex.bookletFlags = 0x2;
  p.nup.nupLayout[0] = 0;
  p.sheet.nupIndex = 0;
  SetMultiPageOffset(&p);
  EXPECT_EQ(p.sheet.multiOffset.x, 60 - 1890);
  EXPECT_EQ(p.sheet.multiOffset.y, 6000 - 5000 - 2650);
}

// Four pages per side on a 2 x 2 grid, order code 1 (landscape: 0x200000).
// Cell pitch is half the grid; the origin inside the cell comes from the
// sheet's proportions (a = band area, o, n = sheet area, W, H = page size).
TEST_F(GeometryTest, BookletOffsetsOfFourPagesPerSide) {
  struct Case {
    const char* name;
    ULONG nupMode;
    WORD flags;
    BOOL turned;
    LONG W, H;
    SIZEL grid;
    POINTL a;
    Cells want;
  } cases[] = {
      // (4000 - 120 - 200) / 2 = 1840 is not below (6000 - 400 - 300) / 4 = 1325:
      // y = a.y on the lower row (bit 1 of b), else 0; x = a.x / 2 (3 a.x / 2 on
      // odd pages) + (3000 - 200) / 4.
      {"wide sheet",
       1,
       0x20,
       FALSE,
       4000,
       6000,
       {3000, 5000},
       {60, 300},
       {{730, 0}, {1500 + 790, 0}, {730, 2500 + 300}, {1500 + 790, 2500 + 300}}},
      // 840 < (8000 - 400 - 3900) / 4 = 925, C = 7600 / 4 = 1900, a.y / 2 = 1950
      // is not near: upper row 2C - a.y / 2 = 1850, lower (3900 + 8000 - 7000) / 2.
      {"tall sheet, far band",
       1,
       0x20,
       FALSE,
       2000,
       8000,
       {1800, 7000},
       {60, 3900},
       {{430, 1850}, {900 + 490, 1850}, {430, 3500 + 2450}, {900 + 490, 3500 + 2450}}},
      // Turned, right to left: o and n exchanged, pages taken 3 - b, y = -C with
      // C = (8000 - 200) / 4; x = 30 or 90 + (1800 - 400) / 4.
      {"turned right to left",
       1,
       0x22,
       TRUE,
       2000,
       8000,
       {1800, 7000},
       {60, 300},
       {{900 + 440, 3500 - 1950}, {380, 3500 - 1950}, {900 + 440, -1950}, {380, -1950}}},
      // Landscape first page: the cells run 0x200000 ((0,1), (0,0), (1,1), (1,0))
      // and B = b + 1 moves the 3 a.x / 2 onto even pages.
      {"landscape first page",
       5,
       0x20,
       FALSE,
       4000,
       6000,
       {3000, 5000},
       {60, 300},
       {{790, 2500}, {730, 0}, {1500 + 790, 2500 + 300}, {1500 + 730, 300}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PDEV& p = *pdev();
    p.device.nupMode = c.nupMode;
    p.dm.ex.dwFinishingMode = 1;
    p.dm.ex.bookletFlags = c.flags;
    p.dm.ex.nupColumns = p.dm.ex.nupRows = 2;
    p.dm.ex.nupOrder = 0x10001;
    p.dm.ex.flipFlags = 0;
    p.nup.nupLayout[0] = p.nup.nupLayout[1] = 0;
    p.device.sheetTurned = c.turned;
    p.sheet.pageWidth = c.W;
    p.sheet.pageHeight = c.H;
    p.sheet.gridSize = c.grid;
    p.device.sheetArea = {100, 200};
    p.sheet.bandArea = c.a;
    Cells got;
    for (LONG b = 0; b < 4; ++b) {
      p.sheet.nupIndex = b;
      SetMultiPageOffset(&p);
      got.push_back({p.sheet.multiOffset.x, p.sheet.multiOffset.y});
    }
    EXPECT_EQ(got, c.want);
  }
}

TEST_F(GeometryTest, FrameLinesAroundEveryCell) {
  PDEV& p = *pdev();
  p.device.dpi = 300;
  p.device.planeBytes = 4;
  p.dm.ex.nupColumns = 2;
  p.dm.ex.nupRows = 1;
  p.sheet.gridSize = {32, 8};
  p.sheet.bandArea = {0, 0};
  std::vector<BYTE> k(4 * 8, 0);
  DrwMltFrmForBlackPlane(&p, k.data(), 32, 8);
  // Top and bottom lines full; verticals at 0, 15 (end of cell 1) and 31.
  EXPECT_EQ(k[0], 0xFF);
  EXPECT_EQ(k[3], 0xFF);
  EXPECT_EQ(k[7 * 4 + 2], 0xFF);
  for (int y = 1; y < 7; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(k[size_t(y) * 4 + 0], 0x80);
    EXPECT_EQ(k[size_t(y) * 4 + 1], 0x01);
    EXPECT_EQ(k[size_t(y) * 4 + 2], 0x00);
    EXPECT_EQ(k[size_t(y) * 4 + 3], 0x01);
  }
  // Dashed at 300 dpi: 48 pixels of ink, 32 of gap along x.
  p.dm.ex.dwPageBorder = 2;
  p.device.planeBytes = 16;
  p.sheet.gridSize = {128, 4};
  p.dm.ex.nupColumns = 1;
  std::vector<BYTE> d(16 * 4, 0);
  DrwMltFrmForBlackPlane(&p, d.data(), 128, 4);
  EXPECT_EQ(std::vector<BYTE>(d.begin(), d.begin() + 16),
            (std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF}));
}

TEST_F(GeometryTest, BitmapCellsAndErase) {
  PDEV& p = *pdev();
  p.device.nupMode = 1;
  p.dm.ex.nupColumns = p.dm.ex.nupRows = 2;
  p.dm.ex.nupPages = 4;
  p.dm.ex.nupOrder = 0x10 | (0x4u << 16);
  p.device.pageSize = {2, 2};
  POINTL pt{};
  SetPosBmp(&p, 1, &pt);  // order 16: bottom row first
  EXPECT_EQ(pt.x, 0);
  EXPECT_EQ(pt.y, 2);
  SetPosBmp(&p, 0, &pt);  // the sheet's last
  EXPECT_EQ(pt.x, 2);
  EXPECT_EQ(pt.y, 0);
  p.dm.dm.dmOrientation = 2;
  SetPosBmp(&p, 1, &pt);  // landscape half: order 4, right to left
  EXPECT_EQ(pt.x, 2);
  EXPECT_EQ(pt.y, 0);

  p.band.bandSize = {4, 4};
  std::vector<BYTE> bits(4 * 4 * 3, 0);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(&p);
  so.sizlBitmap = {4, 4};
  so.pvScan0 = bits.data();
  so.lDelta = 12;
  RECTL r{0, 0, 2, 2};
  MyEraseSurface(&so, &r, 1);
  EXPECT_EQ(bits[0], 0xFF);
  EXPECT_EQ(bits[12 + 5], 0xFF);
  EXPECT_EQ(bits[6], 0);
  const POINTL to{2, 2}, from{0, 0};
  CopyBitmap24(&so, &to, &from);
  EXPECT_EQ(bits[0], 0);
  EXPECT_EQ(bits[2 * 12 + 6], 0xFF);
  EXPECT_EQ(bits[3 * 12 + 11], 0xFF);
  // A cell reaching out of the bitmap is not moved.
  const POINTL out{3, 3};
  CopyBitmap24(&so, &out, &to);
  EXPECT_EQ(bits[2 * 12 + 6], 0xFF);
}

}  // namespace
