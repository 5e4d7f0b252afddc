// A small colour page for drawing tests: 600 dpi planes of 96 x 40 pixels
// with the driver's dither sets, a device surface that leads to the PDEV,
// and a bit-per-pixel view of the planes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/eng/memory.h"
#include "render/dither/color_dither.h"
#include "render/dither/dither_sets.h"
#include "render/draw/realized_brush.h"
#include "render/pdev.h"
#include "render/pool.h"

class DrawTest : public ::testing::Test {
 protected:
  static constexpr LONG kWidth = 96, kHeight = 40;

  void SetUp() override { MakePage(600, 0, 1); }
  void TearDown() override {
    FreePage();
    eng::MemFailAt(0);
    EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, 0u) << eng::MemLeakReport();
  }

  void MakePage(SHORT dpi, SHORT resOption, SHORT colorOutput, LONG width = kWidth,
                LONG height = kHeight) {
    if (pdev_) FreePage();
    pdev_ = std::make_unique<PDEV>();
    PDEV& p = *pdev_;
    p.signature = p.signature2 = PDEV_SIGNATURE;
    p.device.dpi = dpi;
    p.device.resOption = resOption;
    p.dm.ex.colorOutput = colorOutput;
    p.dm.ex.monoBrightness = 128;
    p.dm.ex.monoContrast = 128;
    p.scratch.brushCacheKey = -1;
    p.device.planeWidth = width;
    p.device.planeBytes = ULONG(width + 7) / 8;
    p.device.planeHeight = height;
    // The planes' memory holds the page's lines, twice over in 600 x 1200 mode.
    p.sheet.pageHeight = Is600x1200(&p) ? height / 2 : height;
    p.device.pageSize = SIZEL{width, height};
    ASSERT_TRUE(BuildDitherSets(&p, DITHER_NO_GAMMA));
    for (BYTE*& pl : p.sheet.plane)
      pl = static_cast<BYTE*>(
          EngAllocMem(FL_ZERO_MEMORY, p.device.planeBytes * p.device.planeHeight, RENDER_POOL_TAG));
    surf_ = SURFOBJ{};
    surf_.iType = STYPE_DEVICE;
    surf_.dhsurf = reinterpret_cast<DHSURF>(&p);
    surf_.dhpdev = reinterpret_cast<DHPDEV>(&p);
    surf_.sizlBitmap = SIZEL{width, height};
  }
  void FreePage() {
    FreeBrushCache(pdev_.get());
    for (BYTE*& pl : pdev_->sheet.plane) EngFreeMem(pl), pl = nullptr;
    EngFreeMem(pdev_->threshold.DitherPar);
    DeleteDitherSets(pdev_.get());
    pdev_.reset();
  }

  // Fills every plane with noise from the seed, eight bytes a step of a
  // 64-bit mixing generator.
  void Scramble(unsigned seed) {
    uint64_t state = 0x9E3779B97F4A7C15ull * (uint64_t(seed) + 1);
    const size_t bytes = size_t(pdev_->device.planeBytes) * pdev_->device.planeHeight;
    for (BYTE* pl : pdev_->sheet.plane)
      for (size_t i = 0; i < bytes; i += 8) {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        std::memcpy(pl + i, &z, std::min<size_t>(8, bytes - i));
      }
  }
  bool Bit(int plane, LONG x, LONG y) const {
    const BYTE* row = pdev_->sheet.plane[plane] + y * LONG(pdev_->device.planeBytes);
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
  // The brush's halftone ink at a page pixel: its pattern anchored at the origin.
  bool BrushInk(const RealizedBrush* rb, int p, LONG x, LONG y) const {
    const ColorDither& set =
        pdev_->dm.ex.colorOutput == 1 ? pdev_->dither.ditherColor : pdev_->dither.ditherMono;
    const LONG* times = pdev_->dm.ex.colorOutput == 1 ? pdev_->dither.pDitherTimesColor
                                                      : pdev_->dither.pDitherTimesMono;
    const DitherPlane& dp = set.plane[p];
    if (!rb->ajPlaneValue[p] || !dp.width) return false;
    const LONG bits = times[p] * LONG(dp.width);
    // Independently of the stored pattern: threshold column x mod width of
    // the repeated row, value above threshold.
    const LONG col = (x % bits) % LONG(dp.width);
    return rb->ajPlaneValue[p] > dp.matrix[(y % LONG(dp.height)) * dp.stride + col];
  }
  std::vector<BYTE> Snapshot(int p) const {
    return std::vector<BYTE>(
        pdev_->sheet.plane[p],
        pdev_->sheet.plane[p] + pdev_->device.planeBytes * pdev_->device.planeHeight);
  }
  static bool SnapBit(const std::vector<BYTE>& s, LONG bytes, LONG x, LONG y) {
    return (s[y * bytes + (x >> 3)] >> (7 - (x & 7))) & 1;
  }

  PDEV* pdev() { return pdev_.get(); }
  std::unique_ptr<PDEV> pdev_;
  SURFOBJ surf_{};
};

// A 1-bit bitmap of random bits, rows padded to 32 bits.
struct RandomMask {
  std::vector<BYTE> bits;
  SURFOBJ so{};
  RandomMask(LONG cx, LONG cy, unsigned seed) {
    const LONG delta = ((cx + 31) / 32) * 4;
    bits.resize(size_t(delta) * cy);
    std::mt19937 rng(seed);
    for (BYTE& b : bits) b = BYTE(rng());
    so.sizlBitmap = SIZEL{cx, cy};
    so.lDelta = delta;
    so.pvBits = so.pvScan0 = bits.data();
    so.iBitmapFormat = BMF_1BPP;
    so.iType = STYPE_BITMAP;
    so.cjBits = ULONG(bits.size());
  }
  // Bit (x, y); outside the bitmap reads as 0.
  bool Bit(LONG x, LONG y) const {
    if (x < 0 || y < 0 || x >= so.sizlBitmap.cx || y >= so.sizlBitmap.cy) return false;
    return (bits[size_t(y * so.lDelta + (x >> 3))] >> (7 - (x & 7))) & 1;
  }
};

// Ink result of a ROP3 on ink bits: the complement of the ROP3 applied to
// the complemented (RGB) operands.
inline bool InkRop3(BYTE rop3, bool p, bool s, bool d) {
  const int idx = (!p) << 2 | (!s) << 1 | int(!d);
  return !((rop3 >> idx) & 1);
}
