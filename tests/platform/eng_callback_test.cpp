// The engine calling a driver back through its function table: brush
// realisation, hooked drawing calls, and device surfaces read and written
// through DrvCopyBits.
#include <gtest/gtest.h>

#include "eng_test_util.h"
#include "platform/eng/brush.h"
#include "platform/eng/dispatch.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"

namespace {

using engtest::Bitmap;

// The driver functions are plain functions called through a table and have no access to the
// fixture, so they record what happened in this global.
struct Calls {
  int realize = 0;
  // Starts at a value that is no hatch style. Zero would not do, since it is HS_HORIZONTAL and
  // could pass for a recorded call.
  ULONG iHatch = 99;
  SURFOBJ* pattern = nullptr;
  int bitblt = 0;
  int copybits = 0;
  SURFOBJ* backing = nullptr;  // the device surface's pixels
} gCalls;

// Stands in for a driver's brush realisation. It notes its arguments before allocating, so an
// attempt that then fails is still counted. The memory comes from the engine and is not freed
// here; it has to be gone once the brush is deleted, or the leak check in TearDown fails.
BOOL Realize(BRUSHOBJ* pbo, SURFOBJ*, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ*, ULONG iHatch) {
  ++gCalls.realize;
  gCalls.iHatch = iHatch;
  gCalls.pattern = psoPattern;
  void* p = BRUSHOBJ_pvAllocRbrush(pbo, 64);
  if (!p) return FALSE;
  pbo->pvRbrush = p;
  return TRUE;
}

// Claims success without touching a pixel. An unchanged target is thus the sign that the call came
// here and not to the engine's own drawing.
BOOL HookedBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                  BRUSHOBJ*, POINTL*, ROP4) {
  ++gCalls.bitblt;
  return TRUE;
}

// The device keeps its pixels in a backing bitmap.
BOOL DeviceCopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prcl,
                    POINTL* ptl) {
  ++gCalls.copybits;
  // The device surface is exchanged for its backing bitmap before the engine is called again.
  // Passing the device surface on would send the engine back to this function for its pixels.
  SURFOBJ* d = dst->iType == STYPE_DEVICE ? gCalls.backing : dst;
  SURFOBJ* s = src->iType == STYPE_DEVICE ? gCalls.backing : src;
  return EngCopyBits(d, s, pco, pxlo, prcl, ptl);
}

class EngCallbacks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record outlives a test, so counts and pointers from the previous one have to be cleared.
    gCalls = Calls{};
    DRVFN fns[] = {{INDEX_DrvRealizeBrush, AsPfn(Realize)},
                   {INDEX_DrvBitBlt, AsPfn(HookedBitBlt)},
                   {INDEX_DrvCopyBits, AsPfn(DeviceCopyBits)}};
    // The count must match the number of entries in the array above.
    DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 3, fns};
    hdev = eng::CreateDevice(ded);
  }
  // Tests release their own brushes and surfaces; the device goes here, before the report, so that
  // its memory is not counted as a leak.
  void TearDown() override {
    eng::DeleteDevice(hdev);
    EXPECT_EQ(eng::MemLeakReport(), "");
  }
  HDEV hdev = nullptr;
};

TEST_F(EngCallbacks, PatternBrushIsRealisedOnceThroughTheDriver) {
  HSURF dev = EngCreateDeviceSurface(nullptr, SIZEL{16, 16}, BMF_24BPP);
  // Ties the surface to the device. A brush made for this surface can then find the driver's
  // realisation function.
  ASSERT_TRUE(EngAssociateSurface(dev, hdev, 0x4FB));
  SURFOBJ* so = EngLockSurface(dev);
  BRUSHOBJ* hatch = eng::CreateHatchBrush(so, HS_BDIAGONAL, 0, 0xFFFFFF);
  void* r1 = BRUSHOBJ_pvGetRbrush(hatch);
  ASSERT_NE(r1, nullptr);
  // The second request must return the stored pointer, which is why the driver's count stays at 1.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(hatch), r1);
  EXPECT_EQ(gCalls.realize, 1);
  EXPECT_EQ(gCalls.iHatch, HS_BDIAGONAL);
  ASSERT_NE(gCalls.pattern, nullptr);
  // A hatch reaches the driver both as a style number and as a monochrome pattern eight pixels
  // wide, so a driver may use either.
  EXPECT_EQ(gCalls.pattern->iBitmapFormat, BMF_1BPP);
  EXPECT_EQ(gCalls.pattern->sizlBitmap.cx, 8);

  // A solid brush has nothing to realise; a failed allocation realises nothing.
  BRUSHOBJ* solid = eng::CreateSolidBrush(so, 0x00FF00);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(solid), nullptr);
  // A new brush is needed here: the first one is already realised and would return its pointer
  // without allocating.
  BRUSHOBJ* again = eng::CreateHatchBrush(so, HS_CROSS, 0, 0xFFFFFF);
  eng::MemFailAt(1);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(again), nullptr);
  for (BRUSHOBJ* b : {hatch, solid, again}) eng::DeleteBrush(b);
  EngUnlockSurface(so);
  EngDeleteSurface(dev);
}

// Compares two bitmaps that differ in their association. The calls go through eng::BitBlt, which
// looks at the target's hooks, and not straight to EngBitBlt, which draws by itself.
TEST_F(EngCallbacks, HookedCallsGoToTheDriverOthersToTheEngine) {
  Bitmap hooked(8, 8, BMF_24BPP), plain(8, 8, BMF_24BPP);
  ASSERT_TRUE(EngAssociateSurface(hooked.h, hdev, HOOK_BITBLT));
  BRUSHOBJ* pbo = eng::CreateSolidBrush(plain.so, 0x0000FF);
  RECTL r{0, 0, 8, 8};
  EXPECT_TRUE(eng::BitBlt(hooked.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo,
                          nullptr, 0xF0F0));
  EXPECT_EQ(gCalls.bitblt, 1);
  EXPECT_EQ(hooked.at(3, 3), 0u);  // the driver drew (nothing)
  EXPECT_TRUE(eng::BitBlt(plain.so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo,
                          nullptr, 0xF0F0));
  // Still 1: the second call did not reach the driver, and the pixel below shows that the engine
  // painted it.
  EXPECT_EQ(gCalls.bitblt, 1);
  EXPECT_EQ(plain.at(3, 3), 0x0000FFu);
  eng::DeleteBrush(pbo);
}

TEST_F(EngCallbacks, EngineDrawsOnADeviceSurfaceThroughDrvCopyBits) {
  Bitmap backing(8, 8, BMF_24BPP);
  EngEraseSurface(backing.so, nullptr, 0x111111);
  // Has to be set before the first drawing call, since DeviceCopyBits reads and writes through
  // this pointer. The bitmap belongs to the test.
  gCalls.backing = backing.so;
  HSURF dev = EngCreateDeviceSurface(nullptr, SIZEL{8, 8}, BMF_24BPP);
  // No drawing call is hooked, so the engine does the blit itself and turns to DrvCopyBits just to
  // reach the pixels.
  ASSERT_TRUE(EngAssociateSurface(dev, hdev, 0));
  SURFOBJ* so = EngLockSurface(dev);
  BRUSHOBJ* pbo = eng::CreateSolidBrush(so, 0x00FF00);
  RECTL r{2, 2, 6, 6};
  // D xor P reads the device's pixels first.
  ASSERT_TRUE(eng::BitBlt(so, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, pbo,
                          nullptr, 0x5A5A));
  EXPECT_EQ(gCalls.copybits, 2);  // read, then write back
  // The result is 0x11EE11. It can come out right only if the old pixels were fetched first; a
  // blit on a blank copy would leave 0x00FF00. Pixel (1, 1) lies outside the rectangle and must
  // survive the write back.
  EXPECT_EQ(backing.at(3, 3), 0x111111u ^ 0x00FF00u);
  EXPECT_EQ(backing.at(1, 1), 0x111111u);
  // Copies out of the device go through the driver too.
  Bitmap out(4, 4, BMF_24BPP);
  RECTL o{0, 0, 4, 4};
  POINTL from{2, 2};
  ASSERT_TRUE(eng::CopyBits(out.so, so, nullptr, nullptr, &o, &from));
  // Pixel (0, 0) of the copy is device pixel (2, 2), the first one the blit changed.
  EXPECT_EQ(out.at(0, 0), 0x111111u ^ 0x00FF00u);
  eng::DeleteBrush(pbo);
  EngUnlockSurface(so);
  EngDeleteSurface(dev);
}

}  // namespace
