/*
 * Picture enhancement is checked from its parts up to the loaded module. The curve table, the
 * kernels, edge strength and colour conversion come first, then whole pictures through the
 * exports, then the path that enhances a smaller copy and carries the change back to full size.
 * Flat greys and black-and-white patterns are used where the result can be worked out by hand;
 * random pictures are compared between forms or with a cut-out copy. Several tests end by checking
 * that no memory block is still live.
 */
#include "enhance/enhance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "enhance/lightness.h"
#include "enhance/scale.h"
#include "enhance/sharpen.h"
#include "platform/eng/eng.h"
#include "tests/enhance/test_image.h"
#include "tests/support/machine_root.h"

namespace {

using namespace enhtest;

TEST(EnhanceCurve, FrozenTableMeetsItsRows) {
  const struct {
    int index;
    double value;
  } rows[] = {{0, 0.0},        {1, 0.1436},     {4, 1.0},        {16, 6.9644},   {32, 18.3792},
              {64, 48.5029},   {96, 85.5649},   {127, 126.6022}, {128, 128.0},   {129, 129.3978},
              {160, 170.4153}, {192, 207.4057}, {224, 237.3646}, {254, 254.856}, {255, 255.0}};
  // The expected values have four decimals, so the tolerance is half a unit of the last one.
  for (const auto& r : rows) EXPECT_NEAR(enh::table[r.index], r.value, 5e-5) << r.index;
  EXPECT_EQ(enh::table[0], 0.0f);
  EXPECT_EQ(enh::table[128], 128.0f);
  EXPECT_EQ(enh::table[255], 255.0f);
  for (int i = 1; i < 256; ++i) EXPECT_LT(enh::table[i - 1], enh::table[i]) << i;
}

// Ties the filter's memory to a scope: the constructor sets it up and fills it for one type, the
// destructor frees it.
struct Kernel {
  enh::_GaussFilter f{};
  explicit Kernel(int type, int a = 0, int fl = 0) {
    EXPECT_EQ(enh::Init_GaussFilter(&f, 4, 4), 0);
    enh::Make_GaussFilter(&f, type, a, fl);
  }
  ~Kernel() { enh::Free_GaussFilter(&f); }
  // The sum of the full 7 x 7 kernel.
  long total() const {
    long s = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) s += long(f.row[std::abs(dy)][std::abs(dx)]);
    // The filter stores one quadrant of 4 x 4 taps, and the absolute offsets mirror it: the centre
    // is counted once, taps on an axis twice and the rest four times.
    return s;
  }
};

TEST(EnhanceSharpen, KernelsByType) {
  {
    Kernel edge(10);
    EXPECT_EQ(edge.f.max, 124340.0f);
    EXPECT_EQ(edge.f.min, -51501.0f);
    EXPECT_EQ(edge.total(), 72844);
  }
  for (int type = 0; type < 4; ++type) {
    for (int a = 0; a < 2; ++a) {
      // Types 0 to 3 give the same kernel here, with either setting of the last two arguments.
      Kernel k(type, a, 1 - a);
      EXPECT_EQ(k.total(), 1293);
      EXPECT_EQ(k.f.max, 24561.0f);
      EXPECT_EQ(k.f.min, -23264.0f);
      EXPECT_EQ(k.f.row[1][2], -141.0f);
    }
  }
  for (int type : {-1, 4, 9, 11}) {
    // Types without a kernel leave the filter at zero, its maximum included.
    Kernel k(type);
    EXPECT_EQ(k.total(), 0) << type;
    EXPECT_EQ(k.f.max, 0.0f);
  }
}

TEST(EnhanceSharpen, EdgeStrengthCountsOutsideNeighboursAsZero) {
  // A flat 9 x 9 padded image of 128: 165 where the window is inside, less
  // weight lost at the corner (the corner window keeps 99852 of 72844's taps).
  const ULONG n = 9;
  std::vector<float> in(n * n, 128.0f), out(n * n);
  const enh::_Sharp_ImageInfo image{n, n, in.data(), out.data()};
  enh::LevelPlane levels;
  ASSERT_EQ(enh::Init_LevelPlane(&levels, &image), 0);
  enh::_Sharp_EdgeInfo info;
  ASSERT_EQ(enh::Init_EdgeInfo(&info, n, n), 0);
  {
    // The inner scope frees the filter before the block count at the end; the strengths stay in
    // info.
    Kernel edge(10);
    enh::Sharp_Calc_EdgeStrength(&levels, &edge.f, &info);
  }
  EXPECT_EQ(info.strength[4 * n + 4], 165);
  // Strength is the pixel plus the weighted sum over twice the filter's maximum, rounded down.
  // Inside, 128 * 72844 / 248680 is 37, giving 165. The taps cut off at the corner add up to a
  // negative number, so 99852 is the larger sum and the corner gets 128 + 51 = 179. The middle of
  // the top edge keeps 86978 and gets 172.
  EXPECT_EQ(info.strength[0], 128 + 128 * 99852 / 248680);
  EXPECT_EQ(info.strength[4], 128 + 128 * (124340 - 3 * 11609 - 3 * 5 - 2 * 1260) / 248680);
  enh::Free_EdgeInfo(&info);
  enh::Free_LevelPlane(&levels);
  EXPECT_EQ(live().blocks, 0u);
}

TEST(EnhanceColour, ConversionsRoundAndClamp) {
  const enh::YCbCr grey = enh::Clib_bgr_to_ybr(128, 128, 128);
  EXPECT_EQ(grey.y, 128.0f);
  // Grey keeps a trace of chroma because the weights add up to 0.0001 rather than 0.
  EXPECT_EQ(grey.cb, 128.0f / 10000.0f);
  EXPECT_EQ(grey.cr, 128.0f / 10000.0f);
  const enh::YCbCr blue = enh::Clib_bgr_to_ybr(255, 0, 0);
  // Chroma is centred on 0, not on 128, so full blue is 255 * 0.5.
  EXPECT_EQ(blue.cb, 127.5f);
  const enh::BGRf over = enh::Clib_ybr_to_bgr(300.0f, 0.0f, 0.0f);
  EXPECT_EQ(over.b, 255.0f);
  const enh::BGRf under = enh::Clib_ybr_to_bgr(-3.0f, 0.0f, 0.0f);
  EXPECT_EQ(under.g, 0.0f);
  const enh::BGRf half = enh::Clib_ybr_to_bgr(9.5f, 0.0f, 0.0f);
  EXPECT_EQ(half.r, 10.0f);
}

// Uniform greys, worked out by hand from the curve, the two kernel sums
// (edge 72844, sharpening 1293) and the colour constants.
TEST(EnhanceImage, UniformGreys) {
  // The outputs fit the curve value plus 1293 / 24561 of itself. 32 becomes 18.38 on the curve and
  // then 19.35, stored as 19; 128 stays 128 and then becomes 134.7, stored as 135; 192 goes to
  // 207.4 and 218.3. Near white the sum passes 255 and is clamped.
  const struct {
    BYTE in, out;
  } cases[] = {{0, 0},     {1, 0},     {32, 19},   {64, 51},  {100, 95},
               {128, 135}, {192, 218}, {250, 255}, {255, 255}};
  for (const auto& c : cases) {
    Image im = make_filled(kRgb24, 9, 7, {c.in, c.in, c.in});
    Image out = blank_like(im);
    ASSERT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
    EXPECT_EQ(out.get(4, 3), (RGB{c.out, c.out, c.out})) << int(c.in);
    // The corners have to equal the centre, so a flat picture gets no rim from neighbours outside
    // it.
    EXPECT_EQ(out.get(0, 0), out.get(4, 3));
    EXPECT_EQ(out.get(8, 6), out.get(4, 3));
  }
}

TEST(EnhanceImage, GreyAtFullAndReducedSize) {
  // The first size is enhanced as it is and the second through a 1000 x 250 copy; a flat grey has
  // to gain the same 7 either way.
  for (auto [w, h] : {std::pair{1000, 1000}, std::pair{2000, 500}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    Image im = make_filled(kRgb24, w, h, {128, 128, 128});
    Image out = blank_like(im);
    ASSERT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
    Image want = make_filled(kRgb24, w, h, {135, 135, 135});
    EXPECT_TRUE(out.bits == want.bits);
  }
  EXPECT_EQ(live().blocks, 0u);
}

TEST(EnhanceImage, BlackAndWhiteStayInEveryForm) {
  for (const Form& f : {kRgb24, kBgr24, kRgb32, kBgr32, kFields888, kFieldsXrgb}) {
    SCOPED_TRACE(f.name);
    // A black and white pattern is a fixed point: white is never sharpened
    // and black only goes below 0.
    Image im = make_image(f, 13, 6);
    for (LONG y = 0; y < 6; ++y)
      for (LONG x = 0; x < 13; ++x) {
        const BYTE v = (x * 7 + y * 3) % 5 < 2 ? 0 : 255;
        im.set(x, y, {v, v, v});
      }
    Image out = blank_like(im);
    // Room for a header and three masks. The fill byte shows that a form without masks gets 40
    // bytes written and no more.
    std::vector<BYTE> head(52, 0xAA);
    ASSERT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(),
                              reinterpret_cast<BITMAPINFOHEADER*>(head.data()), out.bits.data()),
              1);
    EXPECT_EQ(out.bits, im.bits);
    const size_t copied = f.compression == BI_BITFIELDS ? 52 : 40;
    EXPECT_EQ(std::memcmp(head.data(), im.head.data(), copied), 0);
    if (copied == 40) {
      EXPECT_EQ(head[40], 0xAA);
    }
  }
}

// The same colour picture in every form and row order enhances to the same pixels.
TEST(EnhanceImage, EveryFormAndRowOrderGivesTheSamePicture) {
  const LONG w = 17, h = 11;
  Lcg rng{7};
  std::vector<RGB> pic(w * h);
  for (RGB& p : pic) p = {rng.next(), rng.next(), rng.next()};

  auto run = [&](const Form& f, LONG biHeight) {
    Image im = make_image(f, w, biHeight);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) im.set(x, y, pic[y * w + x]);
    Image out = blank_like(im);
    EXPECT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
    std::vector<RGB> got(w * h);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) got[y * w + x] = out.get(x, y);
    return got;
  };
  const std::vector<RGB> want = run(kRgb24, -h);
  // The enhancement has to change the picture, or a plain copy would pass the comparisons below.
  EXPECT_NE(want, pic);
  for (const Form& f : {kRgb24, kBgr24, kRgb32, kBgr32, kFields888, kFieldsRgbx, kFieldsXrgb})
    for (LONG biHeight : {h, -h}) EXPECT_TRUE(run(f, biHeight) == want) << f.name << biHeight;
}

TEST(EnhanceImage, NullHeaderStillWritesTheBits) {
  Image im = make_filled(kBgr24, 4, 4, {128, 128, 128});
  Image out = blank_like(im);
  ASSERT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
  EXPECT_EQ(out.get(2, 2), (RGB{135, 135, 135}));
}

TEST(EnhanceReduced, SizeChoices) {
  const struct {
    // The longer side comes down to about 1000, but the shorter one does not go below 3: 3000 x 4
    // shrinks by 3/4 to 2250 x 3, and 5000 x 10 by 3/10 to 1500 x 3. A picture with a side already
    // below 3 keeps its size.
    ULONG w, h, sw, sh;
  } cases[] = {
      {2000, 500, 1000, 250},   {4000, 2, 4000, 2},
      {1000, 1000, 1000, 1000}, {1001, 1001, 1000, 1000},
      {2480, 3508, 706, 999},   {3000, 4, 2250, 3},
      {5000, 10, 1500, 3},      {1500, 1, 1500, 1},
      {999, 3000, 333, 1000},   {3, 3, 3, 3},
  };
  for (const auto& c : cases) {
    const enh::ReducedSize r = enh::reduced_size(c.w, c.h);
    EXPECT_EQ(r.width, c.sw) << c.w << " x " << c.h;
    EXPECT_EQ(r.height, c.sh) << c.w << " x " << c.h;
  }
}

TEST(EnhanceReduced, BilinearInHundredths) {
  // 2 x 1 to 4 x 1: u = X / 2; X = 1 takes 50 hundredths of the second pixel,
  // X = 3 sits on the last column and copies it.
  const enh::_bgr src[2] = {{0, 100, 200}, {100, 0, 255}};
  enh::_bgr dst[16];
  enh::scale_BGR(src, 2, 1, dst, 4, 1);
  EXPECT_EQ(dst[0].b, 0);
  EXPECT_EQ(dst[1].b, 0);  // the last row: no second row to mix with
  // Both rows are equal, so mixing between rows changes nothing and the values below show the
  // mixing of columns alone.
  const enh::_bgr two[4] = {{0, 100, 200}, {100, 0, 255}, {0, 100, 200}, {100, 0, 255}};
  enh::scale_BGR(two, 2, 2, dst, 4, 4);
  EXPECT_EQ(dst[1].b, 50);
  EXPECT_EQ(dst[1].g, 50);
  // Halfway between 200 and 255 is 227.5, and the fraction is dropped.
  EXPECT_EQ(dst[1].r, 227);
  EXPECT_EQ(dst[3].r, 255);
  const enh::_bgr_char neg[4] = {{-100, 0, 0}, {-51, 0, 0}, {-100, 0, 0}, {-51, 0, 0}};
  enh::_bgr_char out[16];
  enh::scale_BGR_CHAR(neg, 2, 2, out, 4, 4);
  EXPECT_EQ(out[1].b, -75);  // -75.5 truncates toward zero
}

TEST(EnhanceReduced, DifferenceSaturates) {
  const enh::_bgr enhanced[3] = {{200, 10, 5}, {0, 255, 128}, {7, 7, 7}};
  const enh::_bgr source[3] = {{10, 200, 3}, {255, 0, 128}, {0, 14, 7}};
  enh::_bgr_char dif[3];
  // Differences are enhanced minus source, held in a signed byte: 200 - 10 = 190 is cut to 127,
  // and 10 - 200 = -190 to -128.
  enh::calc_dif_scale(enhanced, source, 3, dif);
  EXPECT_EQ(dif[0].b, 127);
  EXPECT_EQ(dif[0].g, -128);
  EXPECT_EQ(dif[0].r, 2);
  EXPECT_EQ(dif[1].b, -128);
  EXPECT_EQ(dif[1].g, 127);
  EXPECT_EQ(dif[2].b, 7);
  EXPECT_EQ(dif[2].g, -7);
  enh::_bgr back[3];
  // Adding the cut differences back does not restore the enhanced values: 10 + 127 gives 137 where
  // the enhanced byte was 200, and 200 - 128 gives 72 where it was 10.
  enh::calc_orgsize_dst(source, dif, 3, back);
  EXPECT_EQ(back[0].b, 137);
  EXPECT_EQ(back[0].g, 72);
  EXPECT_EQ(back[1].b, 127);
  EXPECT_EQ(back[1].g, 127);
  EXPECT_EQ(enh::check_unsigned_char(300), 255);
  EXPECT_EQ(enh::check_unsigned_char(-4), 0);
}

TEST(EnhanceReduced, RedOnWhiteDoesNotComeOutLighter) {
  // A 2-pixel red line on white becomes a 1-pixel line at half size, where
  // sharpening takes its red channel from 255 down to 104: a change of -151,
  // carried back as -128 rather than wrapped round to +105.
  Image im = make_filled(kRgb24, 2000, 16, {255, 255, 255});
  // At 2000 x 16 the picture is enhanced at 1000 x 8, where columns 1000 and 1001 both fall on
  // column 500.
  for (LONG y = 0; y < 16; ++y) {
    im.set(1000, y, {255, 0, 0});
    im.set(1001, y, {255, 0, 0});
  }
  Image out = blank_like(im);
  ASSERT_EQ(QTR_img_proc_ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
  EXPECT_EQ(out.get(1000, 8), (RGB{127, 0, 0}));
  EXPECT_EQ(out.get(1001, 8), (RGB{191, 0, 0}));  // half of the change, between columns
  EXPECT_EQ(out.get(10, 8), (RGB{255, 255, 255}));
}

TEST(EnhanceRect, CutsOutTheRectangleInMemoryRows) {
  const LONG w = 12, h = 9;
  Lcg rng{3};
  Image im = make_image(kBgr24, w, h);
  for (BYTE& b : im.bits) b = rng.next();
  // The rectangle counts rows as stored. This image is bottom-up, so row 2 is the third row from
  // the bottom of the picture.
  const RECTL rect{3, 2, 10, 7};  // 7 x 5

  // The same rectangle cut out by hand: memory rows 2..6, biHeight 5.
  Image cut = make_image(kBgr24, 7, 5);
  for (LONG r = 0; r < 5; ++r)
    std::memcpy(cut.bits.data() + r * cut.stride(), im.bits.data() + (2 + r) * im.stride() + 9, 21);
  Image want = blank_like(cut);
  ASSERT_EQ(QTR_img_proc_ex(cut.hdr(), cut.bits.data(), nullptr, want.bits.data()), 1);

  Image got = blank_like(cut);
  std::vector<BYTE> head(52, 0);
  ASSERT_EQ(QTR_img_proc_ex_2(im.hdr(), im.bits.data(), &rect,
                              reinterpret_cast<BITMAPINFOHEADER*>(head.data()), got.bits.data()),
            1);
  EXPECT_EQ(got.bits, want.bits);
  const auto* oh = reinterpret_cast<const BITMAPINFOHEADER*>(head.data());
  EXPECT_EQ(oh->biWidth, 7);
  EXPECT_EQ(oh->biHeight, 5);
  // Seven pixels are 21 bytes, padded to 24 a row, so the size is worked out anew for the
  // rectangle.
  EXPECT_EQ(oh->biSizeImage, 5u * 24u);
  EXPECT_EQ(oh->biCompression, BI_BGR);

  // In order: no width, no height, left past right, a negative edge, one column too many and one
  // row too many.
  for (RECTL bad : {RECTL{3, 2, 3, 7}, RECTL{3, 2, 10, 2}, RECTL{5, 2, 4, 7}, RECTL{-1, 0, 2, 2},
                    RECTL{0, 0, 13, 2}, RECTL{0, 0, 2, 10}}) {
    EXPECT_EQ(QTR_img_proc_ex_2(im.hdr(), im.bits.data(), &bad, nullptr, got.bits.data()), 0)
        << bad.left << "," << bad.top << "," << bad.right << "," << bad.bottom;
  }
  EXPECT_EQ(QTR_img_proc_ex_2(im.hdr(), im.bits.data(), nullptr, nullptr, got.bits.data()), 0);
  EXPECT_EQ(live().blocks, 0u);
}

// The module as the driver set loads it: by name from the system directory
// through the engine, its exports bound by name.
class EnhanceModule : public MachineRootTest {};

TEST_F(EnhanceModule, ExportsAreFoundByNameThroughTheEngine) {
  std::string bin;
  if (const char* env = std::getenv("VL_BUILD_BIN")) {
    bin = env;
  } else {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    // readlink does not add a terminating zero, so the length it returned sets the end of the
    // string.
    bin.assign(self, size_t(n));
    bin.erase(bin.rfind('/'));
  }
  // The engine looks the module up by name in the system directory, so the built file is copied
  // there before loading.
  std::filesystem::create_directories(root_ + "/C/WINDOWS/system32");
  std::filesystem::copy_file(bin + "/" + kEnhanceModuleName,
                             root_ + "/C/WINDOWS/system32/" + kEnhanceModuleName);
  WCHAR name[] = u"VARNENHK.DLL";
  HANDLE module = EngLoadImage(name);
  ASSERT_NE(module, nullptr) << eng::LastImageError();
  auto find = [&](const char* proc) {
    return EngFindImageProcAddress(module, const_cast<LPSTR>(proc));
  };
  auto ex = reinterpret_cast<PFN_QTR_img_proc_ex>(find(kEnhanceProcExName));
  auto plain = reinterpret_cast<PFN_QTR_img_proc>(find("QTR_img_proc"));
  auto rect = reinterpret_cast<PFN_QTR_img_proc_ex_2>(find("QTR_img_proc_ex_2"));
  auto release = reinterpret_cast<PFN_QTR_release_mem_proc>(find("QTR_release_mem_proc"));
  ASSERT_TRUE(ex && plain && rect && release);
  EXPECT_NE(find("DllMain"), nullptr);
  EXPECT_EQ(find("QTR_proc_main"), nullptr);  // internals stay hidden

  Image im = make_filled(kRgb24, 6, 5, {128, 128, 128});
  Image out = blank_like(im);
  EXPECT_EQ(ex(im.hdr(), im.bits.data(), nullptr, out.bits.data()), 1);
  EXPECT_EQ(out.get(5, 4), (RGB{135, 135, 135}));
  const RECTL r{1, 1, 4, 4};
  EXPECT_EQ(rect(im.hdr(), im.bits.data(), &r, nullptr, out.bits.data()), 1);
  // This form returns a block of its own, which the caller hands back through the module's release
  // function.
  void* block = plain(im.hdr(), im.bits.data());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(release(block), 0);
  // Counted before the unload, while the module is still there to have freed its blocks itself.
  EXPECT_EQ(live().blocks, 0u);
  EngUnloadImage(module);
}

}  // namespace
