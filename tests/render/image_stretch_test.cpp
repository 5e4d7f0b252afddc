// Images of every depth stretched, copied, clipped and turned into the
// page planes, checked pixel by pixel against the source.
#include <string>

#include "platform/eng/clip.h"
#include "platform/eng/eng.h"
#include "platform/eng/objects.h"
#include "render/draw/brush_blt.h"
#include "render/driver/ddi_entry.h"
#include "render/driver/globals.h"
#include "render/trace.h"
#include "tests/render/image_fixture.h"

namespace {

// Draws small images with known colours into the four page planes through DrvStretchBlt, DrvBitBlt
// or RasPnStretchBlt, then compares the planes bit by bit with ink worked out from the same
// colours. A test builds its picture and colour translation, sets the page state in pdev(), draws,
// and gives CheckPage a function that says what each plane pixel must hold. Because the whole page
// is compared, stray ink outside the target fails just as wrong ink inside it does. Some tests
// also read the driver's debug trace, to check how a drawing was split up as well as what it left
// on the page.
constexpr ULONG kColorOnColor = 3;
// Colours (0x00BBGGRR) whose channels are all 0 or full.
constexpr ULONG kColors[] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};

// A source image with a colour per pixel and the translation the engine
// would give it.
struct Source {
  TestImage img;
  XLATEOBJ* xlo;
  // Gives the colour from the coordinates alone, so expectations never read back the packed bits
  // that the driver is given.
  ULONG (*colorAt)(LONG x, LONG y);
};

// Index 2 + 0 is red and 2 + 3 is yellow, so neighbouring pixels always differ. The two colours
// must match the palette Make builds from Pattern2(0, 0) and Pattern2(1, 0).
ULONG Pattern2(LONG x, LONG y) {
  return kColors[2 + ((x + y) & 1) * 3];  // red and yellow
}
// One step down moves to the next of the six colours and one step right moves three on, so a
// sample taken one row or column off shows up as another colour. For example, (2, 1) gives 7 % 6 =
// 1, black.
ULONG Pattern6(LONG x, LONG y) {
  return kColors[(3 * x + y) % 6];
}

// CheckPage looks at the whole page, so a test that draws repeatedly clears the planes or takes a
// new snapshot before each round.
class ImageStretchTest : public ImageTest {
 protected:
  // Fills a source of format fmt with its pattern.
  Source Make(ULONG fmt, LONG cx, LONG cy, bool bottomUp = false, LONG extra = 0) {
    Source s{TestImage(fmt, cx, cy, bottomUp, extra), nullptr,
             fmt == BMF_1BPP ? Pattern2 : Pattern6};
    std::vector<ULONG> pal(kColors, kColors + 6);
    // Entry 0 is the colour where x + y is even and entry 1 where it is odd, which is the same
    // parity that is stored as the pixel's bit below.
    if (fmt == BMF_1BPP) s.xlo = Indexed({Pattern2(0, 0), Pattern2(1, 0)});
    if (fmt == BMF_4BPP || fmt == BMF_8BPP) s.xlo = Indexed(pal);
    if (fmt >= BMF_16BPP) s.xlo = Default(fmt);
    for (LONG y = 0; y < cy; ++y)
      for (LONG x = 0; x < cx; ++x) {
        const ULONG c = s.colorAt(x, y);
        const ULONG r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        ULONG v;
        switch (fmt) {
          case BMF_1BPP:
            v = (x + y) & 1;
            break;
          case BMF_4BPP:
          case BMF_8BPP:
            // Must stay the same formula as Pattern6: the palette is kColors in order, so the
            // stored index and colorAt then name the same colour.
            v = (3 * x + y) % 6;
            break;
          case BMF_16BPP:
            // Five bits a channel with red on top. The channels are only 0 or 255, which become 0
            // or 31, so the narrowing never merges two colours; red is stored as 0x7C00.
            v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
            break;
          default:
            // kColors keeps red in the low byte while these pixels keep it in the third, so red
            // 0x0000FF is stored as 0xFF0000.
            v = r << 16 | g << 8 | b;
        }
        s.img.Set(x, y, v);
      }
    return s;
  }
  // The expected ink of page pixel (x, y) for a stretch of src onto dst.
  bool Expect(const Source& s, const RECTL& src, const RECTL& dst, LONG x, LONG y, int p,
              bool* inside) const {
    // A mirrored destination has its edges swapped; ordering them first lets the inside test and
    // the extents below work for both directions.
    const RECTL d{std::min(dst.left, dst.right), std::min(dst.top, dst.bottom),
                  std::max(dst.left, dst.right), std::max(dst.top, dst.bottom)};
    *inside = x >= d.left && x < d.right && y >= d.top && y < d.bottom;
    // The false returned here means only "not drawn"; callers that need to tell it from a drawn
    // pixel without ink must look at *inside.
    if (!*inside) return false;
    // Only top-to-bottom mirroring is followed; columns are sampled left to right, so dst.left
    // must be less than dst.right. With dst running from 30 up to 21, page row 21 gives j = 30 - 1
    // - 21 = 8, the last row, and page row 29 gives j = 0.
    const LONG j = dst.top > dst.bottom ? d.bottom - 1 - y : y - d.top;
    const LONG sx = src.left + Sample(x - d.left, src.right - src.left, d.right - d.left);
    const LONG sy = src.top + Sample(j, src.bottom - src.top, d.bottom - d.top);
    return Ink(s.colorAt(sx, sy), p);
  }
  // Takes the rectangles by value because the driver wants pointers to writable ones, while
  // callers go on using theirs for Expect. There is no mask here, so masked stretches call
  // DrvStretchBlt themselves.
  BOOL Stretch(Source& s, RECTL dst, RECTL src, CLIPOBJ* pco = nullptr) {
    return DrvStretchBlt(&surf_, &s.img.so, nullptr, pco, s.xlo, nullptr, nullptr, &dst, &src,
                         nullptr, kColorOnColor);
  }
  // Every plane pixel of the page against the expectation, where `keep`
  // says a pixel must hold the snapshot instead.
  template <class F>
  void CheckPage(F expected) {
    // A mismatch ends CheckPage at the first wrong pixel but not the calling test, which goes on
    // with its next case.
    for (int p = 0; p < 4; ++p)
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x)
          ASSERT_EQ(Bit(p, x, y), expected(p, x, y)) << p << " " << x << "," << y;
  }
};

TEST_F(ImageStretchTest, EveryDepthStretchedUpDownAndMirrored) {
  struct Case {
    ULONG fmt;
    bool bottomUp;
    LONG extra;  // unpacked rows take the copy path
  } cases[] = {{BMF_1BPP, false, 0}, {BMF_4BPP, false, 0},  {BMF_8BPP, true, 0},
               {BMF_8BPP, false, 4}, {BMF_16BPP, false, 0}, {BMF_24BPP, false, 0},
               {BMF_24BPP, true, 4}, {BMF_32BPP, true, 0}};
  // Pairs with dsts by index: 5 x 3 grows to 11 x 7, 7 x 5 shrinks to 3 x 2, and 7 x 5 grows to 9
  // x 9 with top and bottom swapped.
  const RECTL srcs[] = {{1, 1, 6, 4}, {0, 0, 7, 5}, {0, 0, 7, 5}};
  const RECTL dsts[] = {{10, 4, 21, 11}, {30, 20, 33, 22}, {50, 30, 59, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << c.fmt << " bottom-up " << c.bottomUp << " extra " << c.extra);
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    Source s = Make(c.fmt, 7, 5, c.bottomUp, c.extra);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Stretch(s, dsts[i], srcs[i]));
    CheckPage([&](int p, LONG x, LONG y) {
      // The three targets do not overlap, so the first one that contains the pixel decides it and
      // drawing order plays no part.
      for (int i = 0; i < 3; ++i) {
        bool in;
        const bool ink = Expect(s, srcs[i], dsts[i], x, y, p, &in);
        if (in) return ink;
      }
      return false;
    });
  }
}

TEST_F(ImageStretchTest, ClipsCutTheImage) {
  Source s = Make(BMF_24BPP, 7, 5);
  const RECTL src{0, 0, 7, 5}, dst{4, 2, 81, 37};
  // The first and last rectangles reach past the image, so the clip alone must not cause ink
  // there; the second and third touch at column 61, where no column may be lost or drawn wrongly.
  const RECTL rects[] = {{0, 0, 20, 10}, {25, 5, 61, 18}, {61, 5, 70, 30}, {10, 30, 96, 40}};
  for (size_t n : {size_t(1), size_t(4)}) {
    SCOPED_TRACE(n);
    for (BYTE* pl : pdev()->sheet.plane)
      std::memset(pl, 0, pdev()->device.planeBytes * pdev()->device.planeHeight);
    // With n = 1 the clip is the second rectangle, which lies wholly inside the image; with n = 4
    // it is the whole list. The check below picks its rectangles by the same rule.
    CLIPOBJ* pco = eng::CreateRegionClip(rects + (n == 1 ? 1 : 0), n);
    ASSERT_TRUE(Stretch(s, dst, src, pco));
    EngDeleteClip(pco);
    CheckPage([&](int p, LONG x, LONG y) {
      bool in, clipped = false;
      for (size_t i = 0; i < n; ++i) {
        const RECTL& r = rects[(n == 1 ? 1 : 0) + i];
        clipped |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      }
      return Expect(s, src, dst, x, y, p, &in) && clipped;
    });
  }
}

// A turned page holds what the upright drawing holds, each pixel moved by
// the page's map: stretches (source turned first), plain and masked blits
// (planes turned after conversion), also with doubled lines in 600 x 1200
// mode, where each page pixel covers two device rows.
TEST_F(ImageStretchTest, TurnedPagesEqualTheUprightResultMoved) {
  struct Turn {
    LONG sheetTurned;
    WORD flip;
  } turns[] = {{0, 0}, {1, 0}, {1, 3}, {0, 3}};
  TestImage mask(BMF_1BPP, 16, 9);
  for (LONG y = 0; y < 9; ++y)
    for (LONG x = 0; x < 16; ++x) mask.Set(x, y, (x * 7 + y * 3) % 5 < 3);
  const RECTL src{0, 0, 7, 5}, blt{8, 12, 19, 19};
  POINTL at{0, 0}, maskAt{2, 1};
  for (SHORT res : {0, 1}) {
    // Doubled lines resample a stretch at the device's resolution, which
    // equals doubling the page's pixels only for whole scale factors.
    const RECTL dst = res ? RECTL{3, 0, 17, 10} : RECTL{3, 2, 14, 9};
    Page(600, res, 1);
    Source s = Make(BMF_24BPP, 7, 5);
    Source s8 = Make(BMF_8BPP, 11, 7);
    const LONG lines = res ? kHeight / 2 : kHeight;
    for (const Turn& t : turns) {
      SCOPED_TRACE(testing::Message()
                   << "600x1200 " << res << " turned " << t.sheetTurned << " flip " << t.flip);
      pdev()->device.sheetTurned = t.sheetTurned;
      pdev()->dm.ex.flipFlags = t.flip;
      // pageSize is in the page's own directions, so a turned page swaps the two extents. In 600 x
      // 1200 mode the page has half as many lines as the planes have rows.
      pdev()->device.pageSize = t.sheetTurned ? SIZEL{lines, kWidth} : SIZEL{kWidth, lines};
      Scramble(7);
      std::vector<BYTE> before[4];
      for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
      RECTL d = dst, b = blt;
      ASSERT_TRUE(Stretch(s, d, src));
      // In 0xAACC the low byte, copy the source, applies where the mask is 1, and the high byte,
      // keep the destination, where it is 0.
      ASSERT_TRUE(DrvBitBlt(&surf_, &s8.img.so, &mask.so, nullptr, s8.xlo, &b, &at, &maskAt,
                            nullptr, nullptr, 0xAACC));
      // Expected device planes: the snapshot, then each drawn page pixel moved.
      std::vector<std::vector<int>> want(4, std::vector<int>(kWidth * kHeight, -1));
      for (LONG y = 0; y < pdev()->device.pageSize.cy; ++y)
        for (LONG x = 0; x < pdev()->device.pageSize.cx; ++x) {
          // -1 means neither drawing touched this page pixel. It must stay apart from 0, which
          // means drawn without ink and has to clear the scrambled bit.
          int ink[4] = {-1, -1, -1, -1};
          for (int p = 0; p < 4; ++p) {
            bool in;
            const bool v = Expect(s, src, dst, x, y, p, &in);
            if (in) ink[p] = v;
            if (x >= blt.left && x < blt.right && y >= blt.top && y < blt.bottom) {
              // The mask is read from maskAt onwards, with the leftmost pixel in a byte's top bit.
              // Page pixel (8, 12) reads mask (2, 1), where 17 % 5 = 2 is below 3, so it is drawn;
              // (9, 12) reads (3, 1), where 24 % 5 = 4, so the old page stays.
              const LONG mx = maskAt.x + x - blt.left, my = maskAt.y + y - blt.top;
              if ((mask.Row(my)[mx >> 3] >> (7 - (mx & 7))) & 1)
                ink[p] = Ink(s8.colorAt(at.x + x - blt.left, at.y + y - blt.top), p);
            }
          }
          // One page pixel may cover several device rows, so the whole rectangle is filled, cut to
          // the planes' edges.
          const RECTL m = Map(x, y);
          for (LONG dy = std::max(m.top, LONG(0)); dy < std::min(m.bottom, kHeight); ++dy)
            for (LONG dx = std::max(m.left, LONG(0)); dx < std::min(m.right, kWidth); ++dx)
              for (int p = 0; p < 4; ++p)
                if (ink[p] >= 0) want[p][dy * kWidth + dx] = ink[p];
        }
      CheckPage([&](int p, LONG x, LONG y) {
        const int w = want[p][y * kWidth + x];
        return w < 0 ? SnapBit(before[p], LONG(pdev()->device.planeBytes), x, y) : w == 1;
      });
    }
  }
}

TEST_F(ImageStretchTest, QuarterTurnedComplexClipDrawsOneCallPerColumnRun) {
  pdev()->device.sheetTurned = 1;
  pdev()->device.pageSize = SIZEL{kHeight, kWidth};
  Source s = Make(BMF_24BPP, 7, 5);
  const RECTL src{0, 0, 7, 5}, dst{2, 2, 30, 40};
  // Columns 4..9 run through two touching rectangles, then a gap, then one more.
  const RECTL rects[] = {{4, 3, 10, 10}, {4, 10, 10, 20}, {4, 25, 10, 30}, {12, 3, 15, 8}};
  CLIPOBJ* pco = eng::CreateRegionClip(rects, 4);
  const ULONG debug = Debug;
  // The trace is turned on only for this stretch and the sink emptied first, so the calls counted
  // below belong to it alone.
  Debug = DEBUG_BLT;
  eng::ClearDebugSink();
  ASSERT_TRUE(Stretch(s, dst, src, pco));
  Debug = debug;
  EngDeleteClip(pco);
  const std::string trace = eng::DebugSink();
  size_t calls = 0;
  for (size_t at = trace.find("RasPnStretchBlt : BMF_24BPP"); at != std::string::npos;
       at = trace.find("RasPnStretchBlt : BMF_24BPP", at + 1))
    ++calls;
  // Columns 4 to 9 see rows 3 to 19 as one run, since two rectangles meet at row 10, and rows 25
  // to 29 as another; columns 12 to 14 have one run each. That makes 12 + 3 runs and 16 trace
  // lines.
  EXPECT_EQ(calls, 1u + 6 * 2 + 3);  // the format check, then one call per run
  std::vector<std::vector<int>> want(4, std::vector<int>(kWidth * kHeight, 0));
  for (LONG py = 0; py < 96; ++py)
    for (LONG px = 0; px < 40; ++px) {
      const RECTL mr = Map(px, py);
      const POINTL m{mr.left, mr.top};
      // The loops cover every page pixel the image can reach; those that the map puts outside the
      // planes have nothing to compare.
      if (m.x < 0 || m.y < 0 || m.x >= kWidth || m.y >= kHeight) continue;
      bool in, clipped = false;
      for (const RECTL& r : rects)
        clipped |= px >= r.left && px < r.right && py >= r.top && py < r.bottom;
      for (int p = 0; p < 4; ++p)
        want[p][m.y * kWidth + m.x] = Expect(s, src, dst, px, py, p, &in) && clipped;
    }
  CheckPage([&](int p, LONG x, LONG y) { return want[p][y * kWidth + x] == 1; });
}

// A masked or mirrored stretch goes to the engine, which cannot read the
// page back: the ink already on the page survives wherever the mask is 0.
TEST_F(ImageStretchTest, EngineStretchWithAMaskKeepsThePageUnderIt) {
  // The engine's device offers just these two entry points, and surf_ is tied to it below so that
  // the engine's stretch can come back into the driver.
  DRVFN fns[] = {{INDEX_DrvBitBlt, AsPfn(&DrvBitBlt)}, {INDEX_DrvCopyBits, AsPfn(&DrvCopyBits)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 2, fns};
  HDEV hdev = eng::CreateDevice(ded);
  ASSERT_NE(hdev, nullptr);
  surf_.hdev = hdev;
  // Left half black, right half white; the mask draws the top half only.
  TestImage img(BMF_24BPP, 8, 8), mask(BMF_1BPP, 8, 8);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 8; ++x) {
      img.Set(x, y, x < 4 ? 0 : 0xFFFFFF);
      mask.Set(x, y, y < 4);
    }
  XLATEOBJ* xlo = Default(BMF_24BPP);
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "right to left" : "left to right");
    // Starting from full ink makes both errors visible: a kept pixel must still be set, while the
    // white half must clear the bits under the mask.
    for (int p = 0; p < 4; ++p)
      std::memset(pdev()->sheet.plane[p], 0xFF,
                  pdev()->device.planeBytes * pdev()->device.planeHeight);
    RECTL dst = mirrored ? RECTL{36, 10, 20, 26} : RECTL{20, 10, 36, 26}, src{0, 0, 8, 8};
    POINTL maskAt{0, 0};
    ASSERT_TRUE(DrvStretchBlt(&surf_, &img.so, &mask.so, nullptr, xlo, nullptr, nullptr, &dst, &src,
                              &maskAt, kColorOnColor));
    CheckPage([&](int p, LONG x, LONG y) {
      // The 8 rows are doubled, so the mask's upper four cover page rows 10 to 17; from row 18 on
      // the old ink must remain.
      if (x < 20 || x >= 36 || y < 10 || y >= 26 || y >= 18) return true;
      LONG ix = (x - 20) / 2;
      // Mirrored, page column 20 shows image column 7, which is white, and column 35 shows column
      // 0, which is black.
      if (mirrored) ix = 7 - ix;
      return Ink(ix < 4 ? 0 : 0xFFFFFF, p);
    });
  }
  surf_.hdev = nullptr;
  eng::DeleteDevice(hdev);
}

TEST_F(ImageStretchTest, LargeMaskedStretchIsTiledUnderTheBudget) {
  TestImage img(BMF_24BPP, 3000, 3000);
  TestImage mask(BMF_1BPP, 3000, 3000);
  XLATEOBJ* xlo = Default(BMF_24BPP);
  // Off the page, so the engine draws nothing and every tile succeeds.
  RECTL dst{10000, 10000, 13000, 13000}, src{0, 0, 3000, 3000};
  POINTL maskAt{0, 0};
  const ULONG debug = Debug;
  Debug = DEBUG_BLT;
  eng::ClearDebugSink();
  ASSERT_TRUE(DrvStretchBlt(&surf_, &img.so, &mask.so, nullptr, xlo, nullptr, nullptr, &dst, &src,
                            &maskAt, kColorOnColor));
  Debug = debug;
  const std::string trace = eng::DebugSink();
  EXPECT_NE(trace.find("(idx, idy) = (7, 8)"), std::string::npos);
  size_t tiles = 0;
  for (size_t at = trace.find("(jx, jy)"); at != std::string::npos;
       at = trace.find("(jx, jy)", at + 1))
    ++tiles;
  // 7 tiles across times 8 down.
  EXPECT_EQ(tiles, 56u);
  EXPECT_EQ(pdev()->scratch.cbTempBuf, 0x80000u);
  // The last tile ends on the caller's corner.
  EXPECT_NE(trace.find("prclDst = (12571,12625,13000,13000)"), std::string::npos)
      << trace.substr(trace.size() - 400);
}

// On a turned page the source is turned through the work buffer; a small
// budget splits it into tiles, and tiles outside the clip are no failure.
TEST_F(ImageStretchTest, TurnedSourceSplitUnderASmallBudgetDrawsWhatTheClipShows) {
  const ULONG division = Division;
  // A 160 x 160 image at 3 bytes a pixel is 76800 bytes, more than these 65536, so it cannot be
  // turned in one piece.
  Division = 0x10000;
  pdev()->device.sheetTurned = 1;
  pdev()->device.pageSize = SIZEL{kHeight, kWidth};
  Source s = Make(BMF_24BPP, 160, 160);
  const RECTL src{0, 0, 160, 160}, dst{0, 0, 160, 160}, clip{5, 5, 30, 50};
  CLIPOBJ* pco = eng::CreateRegionClip(&clip, 1);
  const ULONG debug = Debug;
  Debug = DEBUG_BLT;
  eng::ClearDebugSink();
  const BOOL ok = Stretch(s, dst, src, pco);
  Debug = debug;
  Division = division;
  EngDeleteClip(pco);
  // Checked only after Debug and Division are restored, so that a failed stretch does not leave
  // the small budget to later tests.
  ASSERT_TRUE(ok);
  EXPECT_EQ(eng::DebugSink().find("(idx, idy) = (1, 1)"), std::string::npos);
  EXPECT_EQ(pdev()->scratch.cbTempBuf, 0x10000u);
  std::vector<std::vector<int>> want(4, std::vector<int>(kWidth * kHeight, 0));
  for (LONG y = clip.top; y < clip.bottom; ++y)
    for (LONG x = clip.left; x < clip.right; ++x) {
      const RECTL m = Map(x, y);
      if (m.left < 0 || m.top < 0 || m.left >= kWidth || m.top >= kHeight) continue;
      // The stretch is one to one from the origin, so the page coordinates are also the source
      // coordinates.
      for (int p = 0; p < 4; ++p) want[p][m.top * kWidth + m.left] = Ink(s.colorAt(x, y), p);
    }
  CheckPage([&](int p, LONG x, LONG y) { return want[p][y * kWidth + x] == 1; });
}

TEST_F(ImageStretchTest, NoOperandPairsClearKeepOrInvert) {
  Source s = Make(BMF_24BPP, 16, 8);
  struct Case {
    ULONG pair;
    // Takes only the old bit, since for these pairs the result must not depend on the source
    // image.
    int (*f)(bool d);
  } cases[] = {{0x0C0C, [](bool) { return 0; }},
               {0x0A0A, [](bool d) { return int(d); }},
               {0x0D0D, [](bool d) { return int(!d); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    Scramble(3);
    std::vector<BYTE> before[4];
    for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
    // The clip is smaller than the target, so pixels inside dst but outside the clip must keep
    // their old bits, even for the pairs that clear or invert.
    RECTL dst{9, 3, 25, 11}, src{0, 0, 16, 8}, clip{11, 4, 25, 9};
    ASSERT_TRUE(RasPnStretchBlt(&surf_, &s.img.so, nullptr, s.xlo, &dst, &src, &clip, nullptr,
                                nullptr, c.pair, 0, 0));
    CheckPage([&](int p, LONG x, LONG y) {
      const bool d = SnapBit(before[p], LONG(pdev()->device.planeBytes), x, y);
      const bool in = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
      return in ? c.f(d) == 1 : d;
    });
  }
}

TEST_F(ImageStretchTest, SrcPaintOfAllBlackMonoSourceKeepsThePage) {
  TestImage img(BMF_1BPP, 16, 8);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x) img.Set(x, y, (x ^ y) & 1);
  // Both palette entries are black, so the varied bits make no difference once translated, and OR
  // with black leaves the destination alone. Deciding by the raw bits instead of the translated
  // colours would change the page.
  XLATEOBJ* xlo = Indexed({0x000000, 0x000000});
  Scramble(5);
  std::vector<BYTE> before[4];
  for (int p = 0; p < 4; ++p) before[p] = Snapshot(p);
  RECTL dst{5, 5, 21, 13};
  POINTL at{0, 0};
  ASSERT_TRUE(DrvBitBlt(&surf_, &img.so, nullptr, nullptr, xlo, &dst, &at, nullptr, nullptr,
                        nullptr, 0xEEEE));
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Snapshot(p), before[p]) << p;
}

TEST_F(ImageStretchTest, BlackAndWhiteSrcAndInksAllPlanesAlike) {
  pdev()->dm.ex.fDriverOption2 = VLDRVOPT2_BLACKFINISH1;
  TestImage img(BMF_1BPP, 16, 8);
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x) img.Set(x, y, (x + 2 * y) % 3 == 0);
  XLATEOBJ* xlo = Indexed({0xFFFFFF, 0x000000});  // index 1 black
  RECTL dst{5, 5, 21, 13};
  POINTL at{0, 0};
  ASSERT_TRUE(DrvBitBlt(&surf_, &img.so, nullptr, nullptr, xlo, &dst, &at, nullptr, nullptr,
                        nullptr, 0x8888));
  EXPECT_TRUE(pdev()->sheet.blackTextSeen);
  // The plane number is ignored because black must set the same bits in all four planes, and white
  // under AND must leave the empty page as it is. At (5, 5) the sum is 0, so it is inked; at (6,
  // 5) it is 1, so it is not.
  CheckPage([&](int, LONG x, LONG y) {
    const bool in = x >= dst.left && x < dst.right && y >= dst.top && y < dst.bottom;
    return in && (x - dst.left + 2 * (y - dst.top)) % 3 == 0;
  });
}

TEST_F(ImageStretchTest, MonochromePageNeverWritesColourPlanes) {
  Page(600, 0, 8);
  // A mixed bit pattern shows up both clearing and setting, which a plane of all zeros or all ones
  // would not.
  for (int p = 0; p < 3; ++p)
    std::memset(pdev()->sheet.plane[p], 0x5A,
                pdev()->device.planeBytes * pdev()->device.planeHeight);
  Source s = Make(BMF_24BPP, 7, 5);
  Source s4 = Make(BMF_4BPP, 9, 9);
  const RECTL src{0, 0, 7, 5}, dst{3, 2, 40, 20}, blt{50, 10, 59, 19};
  ASSERT_TRUE(Stretch(s, dst, src));
  RECTL b = blt;
  POINTL at{0, 0};
  // The blit falls on empty page away from the stretch, so AND with white gives the source's own
  // colours and the check below can use their ink directly.
  ASSERT_TRUE(DrvBitBlt(&surf_, &s4.img.so, nullptr, nullptr, s4.xlo, &b, &at, nullptr, nullptr,
                        nullptr, 0x8888));
  EXPECT_EQ(pdev()->sheet.planesTouched, 0u);
  CheckPage([&](int p, LONG x, LONG y) {
    if (p < 3) return bool((0x5A >> (7 - (x & 7))) & 1);
    bool in;
    const bool ink = Expect(s, src, dst, x, y, p, &in);
    if (in) return ink;
    if (x >= blt.left && x < blt.right && y >= blt.top && y < blt.bottom)
      return Ink(s4.colorAt(x - blt.left, y - blt.top), 3);
    return false;
  });
}

TEST_F(ImageStretchTest, RefusalsAndFailuresReportFalseAndLeakNothing) {
  Source s = Make(BMF_24BPP, 7, 5, false, 4);
  const RECTL src{0, 0, 7, 5};
  // Empty extents draw nothing and succeed.
  EXPECT_TRUE(Stretch(s, RECTL{5, 5, 5, 20}, src));
  EXPECT_TRUE(Stretch(s, RECTL{5, 5, 20, 20}, RECTL{3, 0, 3, 5}));
  // Formats the colour module cannot read are refused.
  TestImage rle(BMF_4RLE, 8, 8);
  RECTL d{0, 0, 8, 8}, r{0, 0, 8, 8};
  EXPECT_FALSE(DrvStretchBlt(&surf_, &rle.so, nullptr, nullptr, nullptr, nullptr, nullptr, &d, &r,
                             nullptr, kColorOnColor));
  // Every allocation of a turned, copied, masked blit failing in turn.
  pdev()->device.sheetTurned = 1;
  pdev()->device.pageSize = SIZEL{kHeight, kWidth};
  TestImage mask(BMF_1BPP, 16, 16);
  // An all-ones mask lets every pixel of the blit through.
  std::memset(mask.bits.data(), 0xFF, mask.bits.size());
  POINTL at{0, 0};
  bool failed = false;
  // Each round must return to this block count, whether its blit succeeded or failed partway.
  const SIZE_T live = eng::MemUsage(RENDER_POOL_TAG).blocks;
  for (int n = 1; n < 12; ++n) {
    eng::MemFailAt(n);
    RECTL b{3, 3, 10, 8};
    const BOOL ok = DrvBitBlt(&surf_, &s.img.so, &mask.so, nullptr, s.xlo, &b, &at, &at, nullptr,
                              nullptr, 0xAACC);
    // Switches the failure off before anything else runs, so that it hits the blit alone.
    eng::MemFailAt(0);
    failed |= !ok;
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, live) << n;
  }
  // A round whose n lies beyond the blit's last allocation succeeds, so not every round has to
  // fail; at least one must, or the loop would have tested no failure at all.
  EXPECT_TRUE(failed);
}

}  // namespace
