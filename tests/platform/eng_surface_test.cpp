/*
 * Checks how engine surfaces and palettes are created, locked, erased, tied to a device and
 * deleted. A surface is created as a handle, and its SURFOBJ is reached only by locking that
 * handle, so tests lock before they look at fields or pixels and unlock before or after deletion
 * as the case demands. Bitmaps are inspected through their raw bytes where layout matters and
 * through pixel access elsewhere. Several tests end with the leak report, which also covers blocks
 * left by earlier code in the same process.
 */
#include <gtest/gtest.h>

#include <vector>

#include "eng_test_util.h"
#include "platform/eng/ddi.h"
#include "platform/eng/memory.h"
#include "platform/eng/objects.h"
#include "platform/eng/pixels.h"

namespace {

TEST(EngSurface, OwnBitmapRowsRunAsAskedAndAreZeroed) {
  struct Case {
    ULONG format;
    LONG cx;
    LONG expectedDelta;  // 32-bit aligned rows
  };
  // Rows are rounded up to 4 bytes: 33 pixels at 1 bit need 5 bytes and take 8, and 5 pixels at 24
  // bits need 15 and take 16.
  const Case cases[] = {{BMF_1BPP, 33, 8}, {BMF_4BPP, 9, 8},   {BMF_8BPP, 5, 8},
                        {BMF_16BPP, 3, 8}, {BMF_24BPP, 5, 16}, {BMF_32BPP, 3, 12}};
  for (const Case& c : cases) {
    for (FLONG fl : {FLONG(0), BMF_TOPDOWN}) {
      HBITMAP hbm = EngCreateBitmap(SIZEL{c.cx, 4}, 0, c.format, fl, nullptr);
      ASSERT_NE(hbm, nullptr);
      SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
      ASSERT_NE(so, nullptr);
      EXPECT_EQ(so->iType, STYPE_BITMAP);
      EXPECT_EQ(so->cjBits, ULONG(4 * c.expectedDelta));
      BYTE* bits = static_cast<BYTE*>(so->pvBits);
      if (fl & BMF_TOPDOWN) {
        EXPECT_EQ(so->lDelta, c.expectedDelta);
        EXPECT_EQ(so->pvScan0, so->pvBits);
      } else {
        // Bottom-up: the first row in memory is the last row of the image.
        EXPECT_EQ(so->lDelta, -c.expectedDelta);
        // With four rows the top one starts three strides into the buffer, and the negative delta
        // walks back from there to pvBits.
        EXPECT_EQ(so->pvScan0, bits + 3 * c.expectedDelta);
      }
      for (ULONG i = 0; i < so->cjBits; ++i) ASSERT_EQ(bits[i], 0);
      EngUnlockSurface(so);
      EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(hbm)));
    }
  }
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngSurface, CallersBitsAreUsedInPlace) {
  // A row has 9 bytes of pixels and a stride of 10, so the tenth byte is padding, and a caller's
  // stride need not be a multiple of 4.
  std::vector<BYTE> bits(3 * 10, 0x55);
  HBITMAP hbm = EngCreateBitmap(SIZEL{3, 3}, 10, BMF_24BPP, BMF_TOPDOWN, bits.data());
  ASSERT_NE(hbm, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  EXPECT_EQ(so->pvBits, bits.data());
  EXPECT_EQ(so->lDelta, 10);
  RECTL r{1, 1, 9, 2};  // clipped to the bitmap's width
  EXPECT_TRUE(EngEraseSurface(so, &r, 0x112233));
  // Row 1 starts at byte 10 and pixel 1 three bytes later, at 13. Blue is stored first, so
  // 0x112233 appears as 33 22 11.
  EXPECT_EQ(bits[13], 0x33);
  EXPECT_EQ(bits[14], 0x22);
  EXPECT_EQ(bits[15], 0x11);
  EXPECT_EQ(bits[16], 0x33);
  EXPECT_EQ(bits[18], 0x11);
  EXPECT_EQ(bits[19], 0x55);  // padding past the last pixel
  // Byte 12 is the last byte of pixel 0, just left of the rectangle.
  EXPECT_EQ(bits[12], 0x55);
  EngUnlockSurface(so);
  EngDeleteSurface(reinterpret_cast<HSURF>(hbm));
  EXPECT_EQ(bits[13], 0x33);  // the caller's bits outlive the surface
}

TEST(EngSurface, BadRequestsAreRefused) {
  std::vector<BYTE> bits(64);
  EXPECT_EQ(EngCreateBitmap(SIZEL{0, 4}, 0, BMF_8BPP, 0, nullptr), nullptr);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, -1}, 0, BMF_8BPP, 0, nullptr), nullptr);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8RLE, 0, nullptr), nullptr);
  EXPECT_EQ(EngGetLastError(), ERROR_INVALID_PARAMETER);
  // Caller's rows too short for the width.
  EXPECT_EQ(EngCreateBitmap(SIZEL{5, 2}, 14, BMF_24BPP, 0, bits.data()), nullptr);
  // This would take 40,000,000,000 bytes, more than 32 bits can count, so the size has to be
  // worked out without wrapping to a small number.
  EXPECT_EQ(EngCreateBitmap(SIZEL{100000, 100000}, 0, BMF_32BPP, 0, nullptr), nullptr);
  EXPECT_EQ(EngGetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Makes the next allocation fail, so the creation below must return null and leave nothing
  // behind.
  eng::MemFailAt(1);
  EXPECT_EQ(EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr), nullptr);
  EXPECT_EQ(EngLockSurface(reinterpret_cast<HSURF>(0x1234)), nullptr);
  EXPECT_FALSE(EngDeleteSurface(nullptr));
  EXPECT_FALSE(EngMarkBandingSurface(nullptr));
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngSurface, DeletingALockedSurfaceWaitsForTheLastUnlock) {
  HBITMAP hbm = EngCreateBitmap(SIZEL{8, 8}, 0, BMF_8BPP, 0, nullptr);
  HSURF hs = reinterpret_cast<HSURF>(hbm);
  SURFOBJ* a = EngLockSurface(hs);
  SURFOBJ* b = EngLockSurface(hs);
  // Locking twice hands out the same object and raises its lock count, so each lock needs its own
  // unlock.
  ASSERT_EQ(a, b);
  EXPECT_TRUE(EngDeleteSurface(hs));
  EXPECT_EQ(EngLockSurface(hs), nullptr);  // the handle is gone at once
  EXPECT_FALSE(EngDeleteSurface(hs));
  // Deletion succeeds but only retires the handle; the memory stays until the second unlock brings
  // the count to zero.
  EXPECT_EQ(eng::MemBlocksLive(), 1u);
  EngUnlockSurface(a);
  EXPECT_EQ(eng::MemBlocksLive(), 1u);
  a->iUniq = 7;  // still usable while locked
  EngUnlockSurface(b);
  EXPECT_EQ(eng::MemLeakReport(), "");
}

TEST(EngSurface, EraseFillsPackedFormatsAndRefusesDeviceSurfaces) {
  HBITMAP hbm = EngCreateBitmap(SIZEL{20, 2}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
  SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(hbm));
  RECTL r{3, 1, 13, 2};
  ASSERT_TRUE(EngEraseSurface(so, &r, 1));
  const BYTE* row1 = static_cast<BYTE*>(so->pvScan0) + so->lDelta;
  // The leftmost pixel is the highest bit. Pixels 3 to 7 set the low five bits of the first byte,
  // 0x1F, and pixels 8 to 12 the high five of the second, 0xF8.
  EXPECT_EQ(row1[0], 0x1F);
  EXPECT_EQ(row1[1], 0xF8);
  EXPECT_EQ(row1[2], 0x00);
  EXPECT_EQ(static_cast<BYTE*>(so->pvScan0)[0], 0);
  ASSERT_TRUE(EngEraseSurface(so, nullptr, 0xFF));  // whole surface, index masked to 1 bit
  EXPECT_EQ(eng::GetPixel(so, 19, 0), 1u);
  EngUnlockSurface(so);
  EngDeleteSurface(reinterpret_cast<HSURF>(hbm));

  HSURF dev = EngCreateDeviceSurface(nullptr, SIZEL{10, 10}, BMF_24BPP);
  SURFOBJ* ds = EngLockSurface(dev);
  EXPECT_EQ(ds->iType, STYPE_DEVICE);
  EXPECT_EQ(ds->pvBits, nullptr);
  // A device surface has no bits in memory, so there is nothing the engine could erase itself.
  EXPECT_FALSE(EngEraseSurface(ds, nullptr, 0));
  EXPECT_FALSE(EngMarkBandingSurface(dev));
  EngUnlockSurface(ds);
  EngDeleteSurface(dev);
}

TEST(EngSurface, EraseFillsExactlyTheRectangleAtEveryDepth) {
  const LONG W = 45, H = 6;
  // The rectangles cover the whole surface, unaligned edges, two pixels astride a byte boundary at
  // 1 bit, and overhang at the top left and the bottom right.
  const RECTL rects[] = {
      {0, 0, W, H}, {3, 1, 42, 5}, {7, 2, 9, 3}, {-5, -2, 13, 4}, {40, 3, 60, 9}};
  const ULONG colors[] = {0xFFFFFF, 0x000000, 0x123456, 0xA5A5A5A5};
  for (ULONG format : {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP}) {
    for (FLONG fl : {FLONG(BMF_TOPDOWN), FLONG(0)}) {
      for (const RECTL& rect : rects) {
        for (ULONG color : colors) {
          engtest::Bitmap bm(W, H, format, fl);
          // The seed depends only on format and colour, so a failure repeats with the same
          // background.
          engtest::Random rnd(format * 7 + color);
          // Limits values to what a pixel can hold, for example 0xF at 4 bits, so that written and
          // read values compare equal.
          const ULONG m = engtest::depthMask(format);
          std::vector<ULONG> before(W * H);
          for (LONG y = 0; y < H; ++y)
            for (LONG x = 0; x < W; ++x) bm.set(x, y, before[y * W + x] = rnd.next() & m);
          RECTL r = rect;
          ASSERT_TRUE(EngEraseSurface(bm.so, &r, color));
          for (LONG y = 0; y < H; ++y)
            for (LONG x = 0; x < W; ++x) {
              // The rectangle is used unclipped here because the loops visit only pixels that
              // exist.
              bool in = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
              ASSERT_EQ(bm.at(x, y), in ? color & m : before[y * W + x])
                  << "format " << format << " rect " << rect.left << " at " << x << "," << y;
            }
        }
      }
    }
  }
}

TEST(EngSurface, AssociationRecordsTheDeviceAndHooks) {
  // The function serves only as a recognisable address for the table lookup below and is not
  // called through it.
  DRVFN fns[] = {{INDEX_DrvBitBlt, AsPfn(&EngCreateBitmap)}};
  DRVENABLEDATA ded{DDI_DRIVER_VERSION_NT4, 1, fns};
  HDEV hdev = eng::CreateDevice(ded);
  int pdev = 0;
  // The device must know its PDEV before the association, because the surface's dhpdev is expected
  // to match it afterwards.
  eng::SetDevicePdev(hdev, reinterpret_cast<DHPDEV>(&pdev));
  HSURF hs = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(&pdev), SIZEL{4, 4}, BMF_24BPP);
  EXPECT_FALSE(EngAssociateSurface(hs, nullptr, HOOK_BITBLT));
  ASSERT_TRUE(EngAssociateSurface(hs, hdev, 0x4FB));
  SURFOBJ* so = EngLockSurface(hs);
  EXPECT_EQ(so->hdev, hdev);
  EXPECT_EQ(so->dhpdev, reinterpret_cast<DHPDEV>(&pdev));
  EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(&pdev));
  EXPECT_EQ(eng::SurfaceOf(so)->hooks, 0x4FBu);
  EXPECT_EQ(eng::DeviceFunction(hdev, INDEX_DrvBitBlt), fns[0].pfn);
  // An index the driver did not list gives null, so callers can test for a missing function.
  EXPECT_EQ(eng::DeviceFunction(hdev, INDEX_DrvPaint), nullptr);
  EngUnlockSurface(so);
  EngDeleteSurface(hs);
  eng::DeleteDevice(hdev);
  EXPECT_EQ(eng::LookupDevice(hdev), nullptr);
}

TEST(EngPalette, ModesAndHandles) {
  ULONG colors[2] = {0x000000, 0xFFFFFF};
  HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 2, colors, 0, 0, 0);
  ASSERT_NE(indexed, nullptr);
  eng::Palette* p = eng::LookupPalette(indexed);
  ASSERT_NE(p, nullptr);
  // The colours are held in the palette's own vector, apart from the array passed in.
  EXPECT_EQ(p->colors, (std::vector<ULONG>{0, 0xFFFFFF}));
  HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
  EXPECT_NE(rgb, nullptr);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
  // A bitfields palette needs a mask for every colour, and green is zero here.
  EXPECT_EQ(EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xF800, 0, 0x1F), nullptr);
  EXPECT_EQ(EngCreatePalette(0x40, 0, nullptr, 0, 0, 0), nullptr);
  EXPECT_TRUE(EngDeletePalette(indexed));
  // The first deletion removes the handle, so a second one is reported as a failure.
  EXPECT_FALSE(EngDeletePalette(indexed));
  EXPECT_TRUE(EngDeletePalette(rgb));
}

}  // namespace
