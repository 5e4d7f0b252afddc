/*
 * Checks what the printer device reports to GDI about its page: sizes, resolution, margins,
 * capability flags, default font and dither table. Tests write their settings into the PDEV's
 * devmode first, then call Caps for a paper, resolution and orientation, and compare both the
 * returned GDIINFO and the layout left in the PDEV's device and sheet fields. The PDEV keeps its
 * state between calls within one test, so tests that call more than once reset the fields they
 * depend on. Expected pixel counts are truncated, not rounded, and so depend on the order of the
 * divisions.
 */
#include <gtest/gtest.h>

#include "render/device/forms.h"
#include "tests/render/device_fixture.h"

namespace {

// One row per paper, dpi and orientation (1 upright, 2 turned). The size fields are whole
// millimetres, cut off: 4900 pixels at 600 dpi are 207.4 mm, listed as 207. In each row the
// resolution plus twice the offset gives the physical size, as in 4724 + 2 x 118 = 4960.
struct CapsCase {
  SHORT paper, dpi, orientation;
  ULONG horzSize, vertSize, horzRes, vertRes;
  LONG offX, offY, physX, physY;
  ULONG logPixels;
};

// Plain layout: the page fills the printable area; offsets and the physical
// size are the margins and the paper at the device resolution.
const CapsCase kPlain[] = {
    {DeviceTest::kA4, 600, 1, 199, 287, 4724, 6780, 118, 118, 4960, 7016, 600},
    {DeviceTest::kA4, 600, 2, 287, 199, 6780, 4724, 118, 118, 7016, 4960, 600},
    {DeviceTest::kA4, 300, 1, 199, 287, 2362, 3390, 59, 59, 2480, 3508, 300},
    {DeviceTest::kA4, 1200, 2, 287, 199, 13560, 9448, 236, 236, 14032, 9920, 1200},
    {DeviceTest::kLetter, 600, 1, 207, 270, 4900, 6400, 100, 100, 5100, 6600, 600},
    {DeviceTest::kLetter, 300, 2, 270, 207, 3200, 2450, 50, 50, 3300, 2550, 300},
    {DeviceTest::kLetter, 1200, 1, 207, 270, 9800, 12800, 200, 200, 10200, 13200, 1200},
};

TEST_F(DeviceTest, GdiInfoOfPlainPagesFollowsTheForm) {
  for (const CapsCase& c : kPlain) {
    SCOPED_TRACE(testing::Message()
                 << "paper " << c.paper << " dpi " << c.dpi << " orientation " << c.orientation);
    // The same PDEV serves all rows, so the turn left by a landscape row is cleared before the
    // next one.
    pdev()->device.sheetTurned = 0;
    GDIINFO g = Caps(c.paper, c.dpi, c.orientation);
    EXPECT_EQ(g.ulVersion, 0x400u);
    EXPECT_EQ(g.ulTechnology, DT_RASPRINTER);
    EXPECT_EQ(g.ulHorzSize, c.horzSize);
    EXPECT_EQ(g.ulVertSize, c.vertSize);
    EXPECT_EQ(g.ulHorzRes, c.horzRes);
    EXPECT_EQ(g.ulVertRes, c.vertRes);
    EXPECT_EQ(g.ptlPhysOffset.x, c.offX);
    EXPECT_EQ(g.ptlPhysOffset.y, c.offY);
    EXPECT_EQ(g.szlPhysSize.cx, c.physX);
    EXPECT_EQ(g.szlPhysSize.cy, c.physY);
    EXPECT_EQ(g.ulLogPixelsX, c.logPixels);
    EXPECT_EQ(g.ulLogPixelsY, c.logPixels);
    EXPECT_EQ(g.denStyleStep, c.dpi / 25);
    EXPECT_EQ(pdev()->device.sheetTurned, c.orientation == 2 ? 1 : 0);
    EXPECT_EQ(pdev()->device.pageSize.cx, LONG(c.horzRes));
    EXPECT_EQ(pdev()->device.sheetArea.cx, LONG(c.horzRes));
    // The grid stays in upright sheet orientation while pageSize and sheetArea follow the page: A4
    // landscape at 600 dpi has a page 6780 wide but a grid 4724 wide.
    EXPECT_EQ(pdev()->sheet.gridSize.cx, c.orientation == 2 ? LONG(c.vertRes) : LONG(c.horzRes));
    EXPECT_EQ(pdev()->device.scale, 1000);
  }
}

TEST_F(DeviceTest, GdiInfoFixedFields) {
  GDIINFO g = Caps(kA4, 600, 1);
  EXPECT_EQ(g.cBitsPixel, 24u);
  EXPECT_EQ(g.cPlanes, 1u);
  EXPECT_EQ(g.ulNumColors, 8u);
  EXPECT_EQ(g.ulAspectX, 500u);
  EXPECT_EQ(g.ulAspectY, 500u);
  // The diagonal of the two aspects: 500 x sqrt(2) = 707.1, cut to 707.
  EXPECT_EQ(g.ulAspectXY, 707u);
  EXPECT_EQ(g.ciDevice.Red.x, 6380);
  EXPECT_EQ(g.ciDevice.AlignmentWhite.y, 3290);
  EXPECT_EQ(g.ciDevice.MagentaInCyanDye, 585);
  EXPECT_EQ(g.ciDevice.MagentaInYellowDye, 10000);
  EXPECT_EQ(g.ulHTPatternSize, 5u);
  EXPECT_EQ(g.ulHTOutputFormat, 6u);
  EXPECT_EQ(g.flHTFlags, HT_FLAG_HAS_BLACK_DYE);
}

TEST_F(DeviceTest, GdiInfoGoesBackOnlyAsFarAsTheEngineAsked) {
  PDEV& p = *pdev();
  p.dm.dm.dmPaperSize = kA4;
  p.dm.dm.dmOrientation = 1;
  ASSERT_TRUE(SetFormMetrics(&p));
  ULONG words[70];
  // A recognisable filler shows where writing stops. The 24 bytes asked for hold six ULONGs,
  // indexes 0 to 5, so index 6 must keep the filler.
  for (ULONG& w : words) w = 0xAAAAAAAA;
  RasFillVyDevCaps(&p, 24, words);
  EXPECT_EQ(words[0], 0x400u);
  EXPECT_EQ(words[4], 4724u);  // ulHorzRes
  EXPECT_EQ(words[6], 0xAAAAAAAAu);
}

TEST_F(DeviceTest, FourUpCellsAreQuartersOfTheSheet) {
  pdev()->dm.ex.nupColumns = pdev()->dm.ex.nupRows = 2;
  GDIINFO g = Caps(kA4, 600, 1);
  EXPECT_EQ(pdev()->device.nupMode, 1u);
  // Each cell is half the sheet's 4724 x 6780 both ways. The physical size stays a whole A4 sheet,
  // but in pixels of half the density, hence 2480 for 4960 and 300 dpi for 600.
  EXPECT_EQ(g.ulHorzRes, 2362u);
  EXPECT_EQ(g.ulVertRes, 3390u);
  EXPECT_EQ(g.ptlPhysOffset.x, 59);
  EXPECT_EQ(g.szlPhysSize.cx, 2480);
  EXPECT_EQ(g.szlPhysSize.cy, 3508);
  EXPECT_EQ(g.ulLogPixelsX, 300u);
  EXPECT_EQ(pdev()->device.pageSize.cx, 2362);
  EXPECT_EQ(pdev()->sheet.gridSize.cx, 4724);
  EXPECT_EQ(pdev()->sheet.gridSize.cy, 6780);
}

TEST_F(DeviceTest, TwoUpFitsThePageIntoItsTurnedCell) {
  pdev()->dm.ex.nupColumns = 2;
  GDIINFO g = Caps(kA4, 600, 1);
  EXPECT_EQ(pdev()->device.nupMode, 3u);
  EXPECT_EQ(pdev()->device.sheetTurned, 1);
  // Cell 6780 x 2362; the 2362 : 3390 page keeps its aspect at the cell's height.
  EXPECT_EQ(pdev()->device.pageSize.cx, 6780);
  EXPECT_EQ(pdev()->device.pageSize.cy, 2362);
  // 2362 x 2362 / 3390 = 1645.7, cut to 1645. The margin and paper shrink by the same ratio: 59
  // becomes 41 and 3508 becomes 2444.
  EXPECT_EQ(g.ulHorzRes, 1645u);
  EXPECT_EQ(g.ulVertRes, 2362u);
  EXPECT_EQ(g.ptlPhysOffset.x, 41);
  EXPECT_EQ(g.szlPhysSize.cx, 1727);
  EXPECT_EQ(g.szlPhysSize.cy, 2444);
  EXPECT_EQ(g.ulHorzSize, 199u);
  EXPECT_EQ(g.ulLogPixelsX, 208u);
  EXPECT_EQ(pdev()->sheet.gridSize.cx, 4724);
  EXPECT_EQ(pdev()->sheet.gridSize.cy, 6780);
}

TEST_F(DeviceTest, BookletSplitsTheGapBetweenItsCells) {
  PDEV& p = *pdev();
  p.dm.ex.dwFinishingMode = 1;
  p.dm.ex.nupRows = 2;
  p.dm.dm.dmDuplex = 3;
  GDIINFO g = Caps(kA4, 600, 1);
  // The turned sheet is 6780 x 4724, so a page filling its height is 4724 x 4724 / 6780 = 3291
  // wide.
  EXPECT_EQ(g.ulHorzRes, 3291u);
  EXPECT_EQ(g.ulVertRes, 4724u);
  // gap = (6780 - 2 x 3291) / 2 = 99
  EXPECT_EQ(p.device.bookletOffset[0], 49);
  // Each page is centred in its own half of the sheet: half the gap of 99 is 49, and the second
  // half starts at 6780 / 2 = 3390.
  EXPECT_EQ(p.device.bookletOffset[1], 49 + 3390);
  EXPECT_EQ(p.device.sheetArea.cx, 3291);
  EXPECT_EQ(p.device.centerShift, 0);
}

TEST_F(DeviceTest, BindingMarginShrinksThePlainSheet) {
  PDEV& p = *pdev();
  p.dm.ex.bindingEdge = 0x11;   // left, with a margin
  p.dm.ex.bindingMargin = 100;  // 10 mm = 236 pixels at 600 dpi
  GDIINFO g = Caps(kA4, 600, 1);
  EXPECT_EQ(p.device.bindingSide, 1);
  EXPECT_EQ(p.device.bindingPixels, 236);
  // The margin comes off the width, 4724 - 236 = 4488, and the height follows the aspect: 4488 x
  // 6780 / 4724 = 6441.
  EXPECT_EQ(p.device.sheetWidth, 4488);
  EXPECT_EQ(p.device.sheetHeight, 6441);
  // One less than sheetWidth because the width is worked back from the truncated height: 6441 x
  // 4724 / 6780 = 4487.8.
  EXPECT_EQ(g.ulHorzRes, 4487u);
  EXPECT_EQ(g.ulVertRes, 6441u);
  EXPECT_EQ(p.device.centerShift, (6780 - 6441) / 2);
}

TEST_F(DeviceTest, BindingSideSwapsOnTheBackOfDuplexSheets) {
  PDEV& p = *pdev();
  // Edge 2 without the 0x10 bit that asks for a margin above: the side changes to 4, while the
  // margin pixels and centre shift stay 0.
  p.dm.ex.bindingEdge = 0x2;
  p.dm.ex.bindingEdgeSwap = 1;
  p.dm.dm.dmDuplex = 2;
  Caps(kA4, 600, 1);
  EXPECT_EQ(p.device.bindingSide, 4);
  EXPECT_EQ(p.device.bindingPixels, 0);
  EXPECT_EQ(p.device.centerShift, 0);
}

TEST_F(DeviceTest, CustomSizeComesFromTheDevmode) {
  PDEV& p = *pdev();
  // Devmode lengths are tenths of a millimetre: 1000 is 100 mm, or 1181 pixels at 300 dpi.
  p.dm.dm.dmPaperWidth = 1000;  // 100 x 150 mm
  p.dm.dm.dmPaperLength = 1500;
  GDIINFO g = Caps(263, 300, 1);
  EXPECT_EQ(p.device.formInfo.paperId, 263);
  EXPECT_EQ(p.device.formInfo.width, 1181);
  EXPECT_EQ(p.device.formInfo.length, 1771);
  EXPECT_EQ(p.device.formInfo.printWidth, 1081);
  // The printable size in hundredths of a millimetre, taken from the truncated pixels: 1081 pixels
  // at 300 dpi are 91.52 mm.
  EXPECT_EQ(p.device.formInfo.imageArea[1], 9152);
  EXPECT_EQ(p.device.formInfo.imageArea[2], 14147);
  EXPECT_EQ(g.ulHorzRes, 1081u);
  EXPECT_EQ(g.ulVertRes, 1671u);
}

TEST_F(DeviceTest, UnlistedPaperFailsTheFormMetrics) {
  pdev()->dm.dm.dmPaperSize = 70;
  EXPECT_FALSE(SetFormMetrics(pdev()));
  FormInfo f{};
  EXPECT_FALSE(GetFormData(u"", &info_, 70, &f, f.imageArea));
  // A listed paper fails too when the second argument is null.
  EXPECT_FALSE(GetFormData(u"", nullptr, kA4, &f, f.imageArea));
}

TEST_F(DeviceTest, PrintModeTurnsPagesOfTheSecondPaperClass) {
  PDEV& p = *pdev();
  p.dm.ex.PrintMode = 1;
  Caps(kA4, 600, 1);  // paper flag 0x2, upright sheet, PortDirect 0
  EXPECT_EQ(p.dm.ex.flipFlags & 3, 3);
  // Cleared so that the final check shows what the second call sets, not bits left over from the
  // first.
  p.dm.ex.flipFlags = 0;
  p.dm.ex.PortDirect = 1;
  Caps(kA4, 600, 1);
  EXPECT_EQ(p.dm.ex.flipFlags & 3, 0);
}

// Settings and the graphics capabilities they must produce. Bit 0x2000 is present only in the row
// where all four settings are 0; each setting alone removes it.
struct CapsFlagsCase {
  DWORD finishing;
  LONG allowJournal;
  WORD watermark;
  WORD driverOption;
  FLONG caps;
};

TEST_F(DeviceTest, DevInfoCapsDefaultFontAndPalette) {
  const CapsFlagsCase cases[] = {
      {0, 0, 0, 0, 0x202430},           {1, 0, 0, 0, 0x200430},
      {2, 0, 0, 0, 0x200430},           {0, 1, 0, 0, 0x200430},
      {0, 0, VLWM_CHOSEN, 0, 0x200430}, {0, 0, 0, VLDRVOPT_SPOOLEMF, 0x200430},
  };
  PDEV& p = *pdev();
  for (const CapsFlagsCase& c : cases) {
    p.dm.ex.dwFinishingMode = c.finishing;
    p.dm.ex.allowJournal = c.allowJournal;
    p.dm.ex.watermarkFlags = c.watermark;
    p.dm.ex.fDriverOption = c.driverOption;
    DEVINFO di{};
    ASSERT_TRUE(RasFillVyDevInfo(&p, sizeof di, &di));
    EXPECT_EQ(di.flGraphicsCaps, c.caps) << c.finishing << " " << c.allowJournal;
    EXPECT_EQ(di.hpalDefault, p.hpalDefault);
  }
  std::u16string face = u"Vellora Sans";
  face.copy(p.printerData.defaultFont, face.size());
  // The length is in bytes, 2 x 12 = 24 here, and leaves out a terminator, which copy does not
  // write either.
  p.printerData.cbDefaultFont = ULONG(2 * face.size());
  p.threshold.ditherCx = 16;
  p.threshold.ditherCy = 32;
  DEVINFO di{};
  ASSERT_TRUE(RasFillVyDevInfo(&p, sizeof di, &di));
  EXPECT_EQ(std::u16string(di.lfDefaultFont.lfFaceName), face);
  EXPECT_EQ(di.lfDefaultFont.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(di.cxDither, 16);
  EXPECT_EQ(di.cyDither, 32);
  EXPECT_EQ(di.iDitherFormat, BMF_24BPP);
}

TEST_F(DeviceTest, DitherTableFollowsTheResolutionMode) {
  // Results are compared by address: at 600 dpi, third arguments 1 and 3 share one table even with
  // the first and last arguments changed, while 0 selects another.
  EXPECT_EQ(GetDitherTable(u"", 600, 1, 0), GetDitherTable(u"x", 600, 3, 2));
  EXPECT_NE(GetDitherTable(u"", 600, 1, 0), GetDitherTable(u"", 600, 0, 0));
  EXPECT_EQ(GetDitherTable(u"", 1200, 1, 0), GetDitherTable(u"", 300, 0, 0));
  EXPECT_GT(GetDitherTable(u"", 600, 0, 0)->width, 0u);
}

}  // namespace

namespace {

// A Letter page fitted onto an A4 sheet: the device reports the Letter page
// (its millimetres, its aspect fitted into the A4 printable area of 4724 x
// 6780 pixels, its paper scaled alike) and prints on A4 with A4's margins.
TEST_F(DeviceTest, AFittedPageIsTheSheetScaledToThePage) {
  PDEV& p = *pdev();
  p.dm.ex.fitpage = VLFITPAGE_FIT;
  p.dm.ex.outputPaperSize = kA4;
  GDIINFO g = Caps(kLetter, 600, 1);
  // The call replaces the devmode's paper with the output sheet, while formInfo keeps describing
  // the Letter page.
  EXPECT_EQ(p.dm.dm.dmPaperSize, kA4);
  EXPECT_EQ(p.device.formInfo.paperId, kLetter);
  EXPECT_EQ(p.device.sheetWidth, 4724);
  EXPECT_EQ(p.device.sheetHeight, 6780);
  EXPECT_EQ(g.ulHorzSize, 207u);  // Letter's printable 207 x 270 mm
  EXPECT_EQ(g.ulVertSize, 270u);
  EXPECT_EQ(g.ulHorzRes, 4724u);  // the width fills the sheet: 4724 x 3200 / 2450
  // Filling the height instead would need 6780 x 2450 / 3200 = 5190 pixels of width, more than the
  // sheet's 4724, so the width sets the scale.
  EXPECT_EQ(g.ulVertRes, 6170u);
  EXPECT_EQ(g.ptlPhysOffset.x, 6170 * 59 / 3200);  // A4's margin in the page's pixels
  EXPECT_EQ(g.szlPhysSize.cx, 6170 * 2550 / 3200);
  EXPECT_EQ(g.szlPhysSize.cy, 6170 * 3300 / 3200);
  EXPECT_LT(g.ulLogPixelsX, 600u);  // a Letter inch is less than 600 sheet pixels
}

}  // namespace
