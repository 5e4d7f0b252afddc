/*
 * Checks what DrvEnableSurface leaves behind in its two modes: a device surface with separate ink
 * planes, or, under VLDRVOPT2_ROPMULTICOLOR, a 24-bit bitmap the size of one band. The fixture
 * ties a new engine device to the PDEV and sets a 4724 by 6780 sheet; a test changes options
 * before enabling, since sizes and memory are settled there. The results are read from the
 * engine's surface record, the plane pointers and the band fields.
 */
#include "render/driver/surface.h"

#include <gtest/gtest.h>

#include "platform/eng/objects.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/pdev_fixture.h"

namespace {

class SurfaceTest : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    DRVENABLEDATA ded{};
    hdev_ = eng::CreateDevice(ded);
    PDEV& p = *pdev();
    eng::SetDevicePdev(hdev_, reinterpret_cast<DHPDEV>(&p));
    p.hdev = hdev_;
    p.device.pageSize = {4724, 6780};
    p.device.sheetArea = {4724, 6780};
    p.device.sheetWidth = 4724;
    p.device.sheetHeight = 6780;
    p.sheet.pageHeight = 6780;
    // 4724 pixels at one bit each need 590.5 bytes, rounded up to 591.
    p.device.planeBytes = 591;
    p.dm.ex.nupColumns = p.dm.ex.nupRows = 1;
    p.scratch.brushCacheKey = -1;
  }
  void TearDown() override {
    eng::MemBlockLimit(0);
    // Also runs after a test's own disable or a failed enable, so the call must cope with a device
    // that has no surface.
    DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev()));
    eng::DeleteDevice(hdev_);
    PdevTest::TearDown();
  }
  HSURF Enable() { return DrvEnableSurface(reinterpret_cast<DHPDEV>(pdev())); }
  static FLONG Hooks(HSURF h) { return eng::LookupSurface(h)->hooks; }
  int Planes() {
    int n = 0;
    for (BYTE* p : pdev()->sheet.plane) n += p != nullptr;
    return n;
  }

  HDEV hdev_ = nullptr;
};

TEST_F(SurfaceTest, DriverDrawnSurfaceHooksEveryDrawingCall) {
  HSURF h = Enable();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Hooks(h), 0x4FBu);
  EXPECT_EQ(eng::LookupSurface(h)->so.iType, STYPE_DEVICE);
  EXPECT_EQ(eng::LookupSurface(h)->so.sizlBitmap.cx, 4724);
  EXPECT_EQ(Planes(), 4);
  // Planes start without ink.
  EXPECT_EQ(pdev()->sheet.plane[3][0], 0);
  EXPECT_EQ(pdev()->sheet.plane[3][6780 * 591 - 1], 0);
  DrvDisableSurface(reinterpret_cast<DHPDEV>(pdev()));
  EXPECT_EQ(Planes(), 0);
}

TEST_F(SurfaceTest, MonochromePagesHaveOnlyTheBlackPlane) {
  pdev()->dm.ex.colorOutput = 8;
  ASSERT_NE(Enable(), nullptr);
  EXPECT_EQ(Planes(), 1);
  // The lone plane stays at index 3 instead of moving to 0, so black has the same index in both
  // modes.
  EXPECT_NE(pdev()->sheet.plane[3], nullptr);
}

TEST_F(SurfaceTest, FailedPlaneAllocationLeavesNothing) {
  // A later failure comes after earlier allocations succeeded, so the enable itself has to release
  // those.
  for (SIZE_T n = 1; n <= 3; ++n) {
    eng::MemFailAt(n);
    EXPECT_EQ(Enable(), nullptr) << n;
    EXPECT_EQ(Planes(), 0);
  }
  eng::MemFailAt(0);
}

TEST_F(SurfaceTest, BandedSurfaceIsABandingBitmap) {
  pdev()->dm.ex.fDriverOption2 = VLDRVOPT2_ROPMULTICOLOR;
  HSURF h = Enable();
  ASSERT_NE(h, nullptr);
  // Bits 0xC0 of the driver-drawn surface's 0x4FB are absent here.
  EXPECT_EQ(Hooks(h), 0x43Bu);
  eng::Surface* s = eng::LookupSurface(h);
  EXPECT_TRUE(s->banding);
  EXPECT_EQ(s->so.iBitmapFormat, BMF_24BPP);
  EXPECT_EQ(pdev()->band.pso, &s->so);
  EXPECT_EQ(pdev()->band.pso->dhpdev, reinterpret_cast<DHPDEV>(pdev()));
  EXPECT_TRUE(pdev()->fState & PDEV_BANDING);
  // 6780 / 512 + 1 = 14, so the first try cuts 15 bands.
  EXPECT_EQ(pdev()->band.bandCount, 15);
  // The width 4724 rounds up to a multiple of 32; the height is 6780 / 15 = 452, rounded up to a
  // multiple of 8.
  EXPECT_EQ(pdev()->band.bandSize.cx, 4736);
  EXPECT_EQ(pdev()->band.bandSize.cy, 456);
  const BYTE* bits = static_cast<BYTE*>(s->so.pvBits);
  EXPECT_EQ(bits[0], 0xFF);
  // A line takes 4736 x 3 = 14208 bytes, already a multiple of 4, so this offset needs no padding
  // and hits the band's last byte.
  EXPECT_EQ(bits[4736 * 3 * 456 - 1], 0xFF);
  EXPECT_EQ(Planes(), 0);  // no N-up: the bands go straight to the stripes
}

TEST_F(SurfaceTest, BandsNarrowUntilOneFitsTheMemory) {
  pdev()->dm.ex.fDriverOption2 = VLDRVOPT2_ROPMULTICOLOR;
  // The tries are counted from the debug log, so flow messages must be on before the enable.
  Debug = DEBUG_FLOW;
  eng::MemBlockLimit(3000000);
  ASSERT_NE(Enable(), nullptr);
  // 4736 x 216 x 3 bytes (32 bands) is still too much; 33 bands of 208 lines fit.
  EXPECT_EQ(pdev()->band.bandCount, 33);
  EXPECT_EQ(pdev()->band.bandSize.cy, 208);
  const std::string log = eng::DebugSink();
  EXPECT_NE(log.find("Alloc surface (4736, 456)\n"), std::string::npos);
  EXPECT_NE(log.find("Alloc surface (4736, 216)\n"), std::string::npos);
  size_t tries = 0;
  for (size_t at = 0; (at = log.find("Alloc surface", at)) != std::string::npos; ++at) ++tries;
  // Band counts 15 to 33 inclusive make 19 tries, with one log line each.
  EXPECT_EQ(tries, 33u - 14u);
}

TEST_F(SurfaceTest, TurnedSheetsAreCutAcross) {
  PDEV& p = *pdev();
  p.dm.ex.fDriverOption2 = VLDRVOPT2_ROPMULTICOLOR;
  p.device.sheetTurned = 1;
  p.device.pageSize = {6780, 4724};
  p.device.sheetArea = {6780, 4724};
  ASSERT_NE(Enable(), nullptr);
  // 4724 / 512 + 1 = 10; 11 bands of 6780 / 11 = 616 columns, the height rounded to 32.
  EXPECT_EQ(p.band.bandCount, 11);
  EXPECT_EQ(p.band.bandSize.cx, 616);
  EXPECT_EQ(p.band.bandSize.cy, 4736);
}

TEST_F(SurfaceTest, NoBandFitsAndNothingIsLeft) {
  pdev()->dm.ex.fDriverOption2 = VLDRVOPT2_ROPMULTICOLOR;
  // Even a band of 8 lines (4736 x 8 x 3 bytes) is too much.
  eng::MemBlockLimit(100000);
  EXPECT_EQ(Enable(), nullptr);
  EXPECT_EQ(pdev()->band.pBandBits, nullptr);
  EXPECT_EQ(Planes(), 0);
  EXPECT_NE(eng::DebugSink().find("Fail : Not allocate bitmap surface."), std::string::npos);
}

TEST_F(SurfaceTest, HandedOverPlanesAreKeptOnceAndNotFreedByTheGiver) {
  PDEV& p = *pdev();
  ASSERT_NE(Enable(), nullptr);
  BYTE* k = p.sheet.plane[3];
  k[0] = 0x80;
  DrvDisableSurface(reinterpret_cast<DHPDEV>(&p));
  // A reset handed planes to this device: they are kept, not reallocated.
  for (BYTE*& plane : p.sheet.plane)
    plane = static_cast<BYTE*>(EngAllocUserMem(6780 * 591, RENDER_POOL_TAG));
  p.sheet.plane[3][0] = 0x80;
  k = p.sheet.plane[3];
  p.fState |= PDEV_HANDED_OVER;
  ASSERT_NE(Enable(), nullptr);
  EXPECT_EQ(p.sheet.plane[3], k);
  EXPECT_EQ(p.sheet.plane[3][0], 0x80);
  // The enable uses the flag up; left set, it would still mark the planes as handed over at the
  // next one.
  EXPECT_FALSE(p.fState & PDEV_HANDED_OVER);
}

}  // namespace
