/*
 * Checks how pixels are read from and written to the accepted bitmap forms, and which inputs the
 * exports refuse. Pictures made by the separate encoder in test_image.h are read into a packed
 * buffer, compared, and written back to the same bytes. One-pixel cases pin the exact stored bytes
 * and the arithmetic of narrow channel masks. The export tests also watch the memory held under
 * the enhancement's tag, which must be back at zero blocks when a case ends.
 */
#include <gtest/gtest.h>

#include "enhance/enhance.h"
#include "enhance/image_format.h"
#include "tests/enhance/test_image.h"

namespace {

using namespace enhtest;
using enh::_bgr;

// Only the low 16 bits of the 32-bit pixel belong to a channel; the high half stays zero.
constexpr Form kFields565{"32 fields 5-6-5", 32, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}};
constexpr Form kFieldsHigh332{
    "32 fields 3-3-2 high", 32, BI_BITFIELDS, {0xE0000000, 0x1C000000, 0x03000000}};

// A 3 x 2 picture with distinct channel values in every pixel.
RGB picture(LONG x, LONG y) {
  // Pixel (2, 1) is 0x51, 0x82, 0xC0. Red changes with both x and y, green with x and blue with y,
  // so a swapped channel, row or column gives a mismatch.
  return {BYTE(0x10 + 0x20 * x + y), BYTE(0x80 + x), BYTE(0xF0 - 0x30 * y)};
}

TEST(EnhanceFormat, ReadersTakeEveryFormTopRowFirst) {
  for (const Form& f : {kRgb24, kBgr24, kRgb32, kBgr32, kFields888, kFieldsRgbx, kFieldsXrgb}) {
    // The sign of biHeight changes only the order of the stored rows, so both signs must give the
    // same buffer.
    for (LONG biHeight : {2, -2}) {
      SCOPED_TRACE(std::string(f.name) + (biHeight > 0 ? " bottom-up" : " top-down"));
      Image im = make_image(f, 3, biHeight);
      for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 3; ++x) im.set(x, y, picture(x, y));
      _bgr buf[6];
      enh::GetBGRValue(im.hdr(), im.bits.data(), buf);
      for (LONG y = 0; y < 2; ++y) {
        for (LONG x = 0; x < 3; ++x) {
          const RGB want = picture(x, y);
          // The buffer has no row padding, and y = 0 is the top row whichever way the image is
          // stored.
          const _bgr got = buf[y * 3 + x];
          EXPECT_EQ((RGB{got.r, got.g, got.b}), want) << x << "," << y;
        }
      }
      // Written back: the same bytes, padding and unused bytes left zero.
      std::vector<BYTE> back(im.bits.size(), 0);
      // At 24 bits a row is 9 pixel bytes and 3 of padding. Because back starts as zeros, equality
      // also shows that the writer puts nothing else in the padding.
      enh::GetOrgFormat(im.hdr(), buf, back.data());
      EXPECT_EQ(back, im.bits);
    }
  }
}

// Pins the byte order without help from the test encoder. BI_BGR reverses the channels at 24 bits
// only: kBgr24 stores 1, 2, 3, while kBgr32 stores 3, 2, 1, 0 just like kRgb32.
TEST(EnhanceFormat, FixedLayoutsAsStoredBytes) {
  // One pixel R=1, G=2, B=3 as the bytes each form stores.
  struct Case {
    Form form;
    std::vector<BYTE> bytes;
  } cases[] = {
      {kRgb24, {3, 2, 1, 0}}, {kBgr24, {1, 2, 3, 0}},      {kRgb32, {3, 2, 1, 0}},
      {kBgr32, {3, 2, 1, 0}}, {kFieldsRgbx, {1, 2, 3, 0}}, {kFieldsXrgb, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form.name);
    Image im = make_image(c.form, 1, 1);
    // Holds for both depths: a 24-bit row of one pixel is 3 bytes padded to 4.
    ASSERT_EQ(im.bits.size(), 4u);
    const _bgr px{3, 2, 1};
    enh::GetOrgFormat(im.hdr(), &px, im.bits.data());
    EXPECT_EQ(im.bits, c.bytes);
    _bgr back{};
    enh::GetBGRValue(im.hdr(), im.bits.data(), &back);
    EXPECT_EQ(back.r, 1);
    EXPECT_EQ(back.g, 2);
    EXPECT_EQ(back.b, 3);
  }
}

TEST(EnhanceFormat, NarrowMasksWidenByShiftAndWriteBackInPlace) {
  {
    // 5-6-5 inside 32-bit pixels: widened by a left shift, no low-bit fill.
    Image im = make_image(kFields565, 1, 1);
    // Sets the 16 mask bits and nothing above them. Red reads as 0x1F << 3 = 0xF8 and green as
    // 0x3F << 2 = 0xFC, so full white does not come back as 0xFF.
    const DWORD white = 0xFFFF;
    std::memcpy(im.bits.data(), &white, 4);
    _bgr px{};
    enh::GetBGRValue(im.hdr(), im.bits.data(), &px);
    EXPECT_EQ(px.r, 0xF8);
    EXPECT_EQ(px.g, 0xFC);
    EXPECT_EQ(px.b, 0xF8);
    std::vector<BYTE> back(4, 0);
    enh::GetOrgFormat(im.hdr(), &px, back.data());
    EXPECT_EQ(back, im.bits);
  }
  {
    // Channels at the top of the pixel keep their bits when written.
    Image im = make_image(kFieldsHigh332, 1, 1);
    // In blue, green, red order. The values have no bits below their 2, 3 and 3 channel bits, so
    // the round trip loses nothing. The stored pixel is 7 << 29 | 5 << 26 | 3 << 24 = 0xF7000000.
    const _bgr px{0xC0, 0xA0, 0xE0};
    enh::GetOrgFormat(im.hdr(), &px, im.bits.data());
    DWORD v;
    std::memcpy(&v, im.bits.data(), 4);
    EXPECT_EQ(v, 0xE0000000u | (0xA0u >> 5) << 26 | (0xC0u >> 6) << 24);
    _bgr back{};
    enh::GetBGRValue(im.hdr(), im.bits.data(), &back);
    EXPECT_EQ(back.r, 0xE0);
    EXPECT_EQ(back.g, 0xA0);
    EXPECT_EQ(back.b, 0xC0);
  }
}

// The shift is the position of the lowest mask bit, and widenBy is 8 less the number of mask bits:
// 0x07E0 starts at bit 5 and has 6 bits, which gives 5 and 2. An empty mask gets shift 32, past
// the last bit of a pixel.
TEST(EnhanceFormat, ColorsParamShiftsAndRuns) {
  const DWORD masks[3] = {0x00FF0000, 0x000007E0, 0};
  enh::BMIColorsParam p;
  ASSERT_TRUE(enh::make_colors_param(masks, &p));
  EXPECT_EQ(p.shift[0], 16u);
  EXPECT_EQ(p.widenBy[0], 0u);
  EXPECT_EQ(p.shift[1], 5u);
  EXPECT_EQ(p.widenBy[1], 2u);
  EXPECT_EQ(p.shift[2], 32u);
  // The first mask covers bits 8 to 16, nine bits, which is one more than a byte channel can hold.
  const DWORD wide[3] = {0x0001FF00, 0xFF, 0xFF};
  EXPECT_FALSE(enh::make_colors_param(wide, &p));
}

// Every input the exports refuse, with nothing left allocated.
TEST(EnhanceFormat, ExportsRefuseBadInputs) {
  struct Case {
    const char* what;
    void (*spoil)(Image&);
  } cases[] = {
      {"biSize below 40", [](Image& im) { im.hdr()->biSize = 12; }},
      {"two planes", [](Image& im) { im.hdr()->biPlanes = 2; }},
      {"16 bits", [](Image& im) { im.hdr()->biBitCount = 16; }},
      {"8 bits", [](Image& im) { im.hdr()->biBitCount = 8; }},
      {"run-length", [](Image& im) { im.hdr()->biCompression = BI_RLE8; }},
      {"24-bit bitfields", [](Image& im) { im.hdr()->biCompression = BI_BITFIELDS; }},
      {"zero width", [](Image& im) { im.hdr()->biWidth = 0; }},
      {"zero height", [](Image& im) { im.hdr()->biHeight = 0; }},
      {"huge", [](Image& im) { im.hdr()->biWidth = -2147483647 - 1; }},
      {"biSizeImage short of the rows", [](Image& im) { im.hdr()->biSizeImage -= 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh valid picture per case, so the one field that spoil changes is the reason for the
    // refusal.
    Image im = make_filled(kRgb24, 5, 3, {128, 128, 128});
    c.spoil(im);
    // The fixed size is well over the picture's 48 bytes and does not depend on the spoiled
    // header, where negating the smallest LONG as a width would overflow.
    std::vector<BYTE> out(1 << 12);
    EXPECT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.data()), 0);
    EXPECT_EQ(QTR_img_proc(im.hdr(), im.bits.data()), nullptr);
    // The rectangle lies inside the unspoiled picture, so it gives no reason of its own to refuse.
    const RECTL r{0, 0, 1, 1};
    EXPECT_EQ(QTR_img_proc_ex_2(im.hdr(), im.bits.data(), &r, nullptr, out.data()), 0);
    EXPECT_EQ(live().blocks, 0u);
  }

  Image im = make_filled(kFields888, 2, 2, {1, 2, 3});
  std::vector<BYTE> out(im.bits.size());
  const DWORD nine = 0x1FF;
  // The masks follow the 40-byte header, so this overwrites the red one with a nine-bit mask.
  std::memcpy(im.head.data() + 40, &nine, 4);
  EXPECT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.data()), 0);
  EXPECT_EQ(QTR_img_proc_ex(nullptr, im.bits.data(), nullptr, out.data()), 0);
  EXPECT_EQ(QTR_img_proc_ex(im.hdr(), nullptr, nullptr, out.data()), 0);
  EXPECT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, nullptr), 0);
  EXPECT_EQ(QTR_img_proc(nullptr, im.bits.data()), nullptr);
  EXPECT_EQ(live().blocks, 0u);
}

TEST(EnhanceFormat, PlainExportTakesFewerForms) {
  struct Case {
    Form form;
    bool plain;
  } cases[] = {
      {kRgb24, true}, {kBgr24, true}, {kBgr32, true}, {kRgb32, false}, {kFields888, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form.name);
    Image im = make_filled(c.form, 3, 2, {0, 255, 0});
    Image out = blank_like(im);
    // The ex export accepts these five forms, and its output serves as the expected bits for the
    // plain one.
    EXPECT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
    void* block = QTR_img_proc(im.hdr(), im.bits.data());
    EXPECT_EQ(block != nullptr, c.plain);
    if (block) {
      // A 40-byte header copy followed by the same bits the ex export writes.
      EXPECT_EQ(std::memcmp(block, im.head.data(), 40), 0);
      EXPECT_EQ(std::memcmp(static_cast<BYTE*>(block) + 40, out.bits.data(), out.bits.size()), 0);
      // The block is 40 + 24 = 64 bytes in the accepted forms, and nothing else may still be held:
      // working buffers must be gone when the export returns.
      EXPECT_EQ(eng::MemUsage(enh::kEnhancePoolTag).bytes, 40 + out.bits.size());
      EXPECT_EQ(QTR_release_mem_proc(block), 0);
    }
    EXPECT_EQ(live().blocks, 0u);
  }
}

}  // namespace
