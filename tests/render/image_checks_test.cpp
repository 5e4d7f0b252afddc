// Source surface and rectangle checks of the image path.
#include <gtest/gtest.h>

#include <vector>

#include "platform/eng/xlate.h"
#include "render/image/source_checks.h"

namespace {

// Wraps the caller's memory in a SURFOBJ without copying it, so a buffer passed as bits must
// outlive the surface. Tests that pass null bits rely on the check reading only the format, size
// and stride.
SURFOBJ Surface(ULONG fmt, LONG cx, LONG cy, LONG lDelta, void* bits) {
  SURFOBJ so{};
  so.iBitmapFormat = fmt;
  so.sizlBitmap = SIZEL{cx, cy};
  so.lDelta = lDelta;
  // Both pointers get the same address whatever the sign of lDelta, so with real bits a negative
  // stride would step in front of the buffer from the second row on.
  so.pvScan0 = so.pvBits = bits;
  so.cjBits = ULONG(std::abs(lDelta) * cy);
  return so;
}

// A row counts as packed when its stride, sign aside, is the pixel bytes rounded up to a multiple
// of 4. Three 24-bit pixels take 9 bytes, so 12 is packed and 16 is not; 33 one-bit pixels take 5
// bytes, so 8 is packed, while 32 fit in 4 and make 8 too wide.
TEST(ImageChecks, PackedRowsNeedNoCopy) {
  struct Case {
    ULONG fmt;
    LONG cx, lDelta;
    BOOL copy;
  } cases[] = {
      {BMF_24BPP, 3, 12, FALSE}, {BMF_24BPP, 3, 16, TRUE},  {BMF_24BPP, 3, -12, FALSE},
      {BMF_1BPP, 33, 8, FALSE},  {BMF_1BPP, 32, 8, TRUE},   {BMF_4BPP, 9, 8, FALSE},
      {BMF_4BPP, 8, 8, TRUE},    {BMF_8BPP, 5, 8, FALSE},   {BMF_16BPP, 3, 8, FALSE},
      {BMF_16BPP, 2, 8, TRUE},   {BMF_32BPP, 3, 12, FALSE}, {BMF_32BPP, 3, 16, TRUE},
  };
  for (const Case& c : cases) {
    SURFOBJ so = Surface(c.fmt, c.cx, 1, c.lDelta, nullptr);
    EXPECT_EQ(IsTempSrcUseInStertchBlt(&so, nullptr), c.copy) << c.fmt << " " << c.cx;
  }
  EXPECT_FALSE(IsTempSrcUseInStertchBlt(nullptr, nullptr));
}

TEST(ImageChecks, InvertOnlyForA24BitSourceWhoseTranslationSwaps) {
  XLATEOBJ* swap = eng::CreateXlate(&eng::DefaultPalette(BMF_24BPP), nullptr);
  eng::Palette rgb{};
  rgb.iMode = PAL_RGB;
  XLATEOBJ* same = eng::CreateXlate(&rgb, nullptr);
  SURFOBJ s24 = Surface(BMF_24BPP, 1, 1, 4, nullptr);
  SURFOBJ s8 = Surface(BMF_8BPP, 1, 1, 4, nullptr);
  EXPECT_TRUE(CheckInvertRGB(&s24, swap));
  EXPECT_FALSE(CheckInvertRGB(&s24, same));
  EXPECT_FALSE(CheckInvertRGB(&s24, nullptr));
  EXPECT_FALSE(CheckInvertRGB(&s8, swap));
  // The EXPECT checks above carry on after a failure, so both translations are freed either way.
  eng::DeleteXlate(swap);
  eng::DeleteXlate(same);
}

TEST(ImageChecks, BlackAndWhiteSources) {
  // 24-bit rows of 2 pixels (8 bytes each), the second row's last pixel varied.
  std::vector<BYTE> bits = {0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  SURFOBJ so = Surface(BMF_24BPP, 2, 2, 8, bits.data());
  EXPECT_TRUE(CheckBlackToSourceSurface(&so, nullptr));
  // Byte 13 is offset 5 of the second row, the last colour byte before the padding, so the check
  // has to reach the final pixel to see it.
  bits[13] = 0x80;
  EXPECT_FALSE(CheckBlackToSourceSurface(&so, nullptr));
  // A 1-bit source is black and white only through a translation that says so.
  std::vector<BYTE> mono = {0xA0, 0, 0, 0};
  // The top three bits of 0xA0 are 1, 0, 1: white, black, white through the palette below.
  SURFOBJ s1 = Surface(BMF_1BPP, 3, 1, 4, mono.data());
  eng::Palette bw{};
  bw.iMode = PAL_INDEXED;
  bw.colors = {0x000000, 0xFFFFFF};
  XLATEOBJ* xlo = eng::CreateXlate(&bw, nullptr);
  EXPECT_TRUE(CheckBlackToSourceSurface(&s1, xlo));
  EXPECT_FALSE(CheckBlackToSourceSurface(&s1, nullptr));  // index 1 is no colour
  eng::DeleteXlate(xlo);
}

// In the touching case the larger left and the smaller right are both 10. The empty result returns
// FALSE, yet the cut rectangle is still written back.
TEST(ImageChecks, ClipRectOrdersAndCuts) {
  struct Case {
    RECTL r, clip, out;
    BOOL left;
  } cases[] = {
      {{0, 0, 100, 100}, {10, 20, 50, 60}, {10, 20, 50, 60}, TRUE},
      {{100, 100, 0, 0}, {50, 60, 10, 20}, {10, 20, 50, 60}, TRUE},  // both reversed
      {{5, 5, 9, 9}, {0, 0, 100, 100}, {5, 5, 9, 9}, TRUE},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {10, 0, 10, 10}, FALSE},  // touching edges
  };
  for (const Case& c : cases) {
    // The rectangle is changed in place, so each case works on a copy.
    RECTL r = c.r;
    EXPECT_EQ(ClipRectChack(&r, &c.clip), c.left);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

}  // namespace
