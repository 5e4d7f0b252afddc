// Image drawing on the small test page: the colour module bound with a
// transform whose inks are the plain complements (C = 255 - R, M = 255 - G,
// Y = 255 - B, K = 0) and flat threshold matrices of 128, so every plane
// bit can be predicted from the source pixel alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "colour/exports.h"
#include "platform/eng/xlate.h"
#include "render/geometry/translate.h"
#include "render/image/image_blt.h"
#include "tests/colour/fixtures.h"
#include "tests/render/draw_fixture.h"

// A source bitmap of any depth with pixels set by value.
struct TestImage {
  std::vector<BYTE> bits;
  SURFOBJ so{};
  ULONG bpp = 0;

  TestImage(ULONG fmt, LONG cx, LONG cy, bool bottomUp = false, LONG extraRowBytes = 0) {
    static const ULONG kBits[] = {0, 1, 4, 8, 16, 24, 32, 4, 8};
    bpp = kBits[fmt];
    const LONG stride = LONG(((int64_t(cx) * bpp + 31) / 32) * 4) + extraRowBytes;
    bits.assign(size_t(stride) * size_t(cy), 0);
    so.iBitmapFormat = fmt;
    so.iType = STYPE_BITMAP;
    so.sizlBitmap = SIZEL{cx, cy};
    so.cjBits = ULONG(bits.size());
    so.pvBits = bits.data();
    so.lDelta = bottomUp ? -stride : stride;
    so.pvScan0 = bottomUp ? bits.data() + size_t(stride) * size_t(cy - 1) : bits.data();
    so.fjBitmap = bottomUp ? 0 : BMF_TOPDOWN;
  }
  BYTE* Row(LONG y) { return static_cast<BYTE*>(so.pvScan0) + int64_t(y) * so.lDelta; }
  void Set(LONG x, LONG y, ULONG v) {
    BYTE* r = Row(y);
    switch (bpp) {
      case 1:
        r[x >> 3] = BYTE((r[x >> 3] & ~(0x80 >> (x & 7))) | (v ? 0x80 >> (x & 7) : 0));
        break;
      case 4:
        r[x >> 1] = (x & 1) ? BYTE((r[x >> 1] & 0xF0) | v) : BYTE((r[x >> 1] & 0x0F) | v << 4);
        break;
      default:
        for (ULONG i = 0; i < bpp / 8; ++i) r[x * LONG(bpp / 8) + LONG(i)] = BYTE(v >> (8 * i));
    }
  }
};

class ImageTest : public DrawTest {
 protected:
  static constexpr BYTE kThreshold = 128;

  void SetUp() override {
    DrawTest::SetUp();
    xform_ = fixture::Make(fixture::Plain(fixture::Stage8(SIG_RGB, SIG_CMYK, 4, fixture::Inverse)));
    ASSERT_NE(xform_, nullptr);
    Bind();
  }
  void TearDown() override {
    Unbind();
    xform_.reset();
    for (XLATEOBJ* x : xlates_) eng::DeleteXlate(x);
    DrawTest::TearDown();
  }
  void Page(SHORT dpi, SHORT resOption, SHORT colorOutput) {
    Unbind();
    MakePage(dpi, resOption, colorOutput);
    Bind();
  }
  void Bind() {
    PDEV& p = *pdev();
    p.colour.hXformImage = p.colour.hXformGraphics = xform_.get();
    p.colour.TranslateStretchRGBBitmapToBinary = ::TranslateStretchRGBBitmapToBinary;
    p.colour.TranslateStretchRGBBitmapToGrayBinary = ::TranslateStretchRGBBitmapToGrayBinary;
    std::memset(flat_, kThreshold, sizeof flat_);
    ColorDither* sets[] = {&p.dither.ditherColor, &p.dither.ditherColorPage, &p.dither.ditherMono,
                           &p.dither.ditherMonoPage};
    for (int i = 0; i < 4; ++i) {
      saved_[i] = *sets[i];
      sets[i]->mode = 1;
      for (DitherPlane& dp : sets[i]->plane) dp = DitherPlane{4, 4, 0, 0, 4, 0, flat_};
    }
  }
  void Unbind() {
    PDEV* p = pdev();
    if (!p) return;
    ColorDither* sets[] = {&p->dither.ditherColor, &p->dither.ditherColorPage,
                           &p->dither.ditherMono, &p->dither.ditherMonoPage};
    for (int i = 0; i < 4; ++i) *sets[i] = saved_[i];
    if (p->scratch.pTempBuf) EngFreeUserMem(p->scratch.pTempBuf);
    p->scratch.pTempBuf = nullptr;
    p->scratch.cbTempBuf = 0;
  }

  // A translation from an indexed palette of 0x00BBGGRR colours to the device.
  XLATEOBJ* Indexed(std::vector<ULONG> colors) {
    eng::Palette pal{};
    pal.iMode = PAL_INDEXED;
    pal.colors = std::move(colors);
    return Keep(eng::CreateXlate(&pal, nullptr));
  }
  // The engine's translation for a format's default palette.
  XLATEOBJ* Default(ULONG fmt) {
    return Keep(eng::CreateXlate(&eng::DefaultPalette(fmt), nullptr));
  }
  XLATEOBJ* Keep(XLATEOBJ* x) {
    xlates_.push_back(x);
    return x;
  }

  // Expected ink of a 0x00BBGGRR colour in plane p (C, M, Y, K).
  bool Ink(ULONG rgb, int p) const {
    const ULONG r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    if (pdev_->dm.ex.colorOutput != 1) {
      if (p != 3) return false;
      return 255 - ((77 * r + 151 * g + 28 * b) >> 8) > kThreshold;
    }
    const ULONG v[4] = {255 - r, 255 - g, 255 - b, 0};
    return v[p] > kThreshold;
  }
  // Nearest source offset of destination offset i, sampled at pixel centres.
  static LONG Sample(LONG i, LONG srcExtent, LONG dstExtent) {
    return LONG((2 * int64_t(i) + 1) * srcExtent / (2 * int64_t(dstExtent)));
  }
  // The device pixels of a page pixel, as the page maps rectangles (two
  // rows in 600 x 1200 mode).
  RECTL Map(LONG x, LONG y) const {
    RECTL r{x, y, x + 1, y + 1};
    TranslateCoordinatesForRECTLEnableMinus(pdev_.get(), &r);
    return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
  }

  fixture::Xform xform_;
  BYTE flat_[16];
  ColorDither saved_[4]{};
  std::vector<XLATEOBJ*> xlates_;
};
