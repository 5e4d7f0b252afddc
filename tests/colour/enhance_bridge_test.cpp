#include "colour/enhance_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "colour/halftone.h"
#include "platform/eng/eng.h"
#include "tests/colour/dither_fixture.h"
#include "tests/colour/fixtures.h"
#include "tests/support/machine_root.h"

namespace {

using namespace fixture;

uint32_t Cmyk(uint32_t c, const uint32_t* v) {
  return c < 3 ? 255 - v[c] : 255 - v[0] / 2;
}

class BridgeTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    const std::string sys = root_ + "/C/WINDOWS/system32/";
    std::filesystem::create_directories(sys);
    for (const char* f : {"FAKEENHK.DLL", "VARNENHK.DLL", "VARNCOLC.DLL"})
      std::filesystem::copy_file(BinPath(f), sys + f);
    WCHAR fake[] = u"FAKEENHK.DLL", real[] = u"VARNENHK.DLL", none[] = u"VARNCOLC.DLL";
    fake_ = EngLoadImage(fake);
    real_ = EngLoadImage(real);
    noExport_ = EngLoadImage(none);
    ASSERT_TRUE(fake_ && real_ && noExport_) << eng::LastImageError();
    calls_ = reinterpret_cast<int (*)()>(
        EngFindImageProcAddress(fake_, const_cast<LPSTR>("FakeEnhanceCalls")));
    reset_ = reinterpret_cast<void (*)(bool)>(
        EngFindImageProcAddress(fake_, const_cast<LPSTR>("FakeEnhanceReset")));
    ASSERT_TRUE(calls_ && reset_);
    reset_(false);
    x_ = Make(Plain(Stage8(SIG_RGB, SIG_CMYK, 4, Cmyk)));
  }
  void TearDown() override {
    x_.reset();
    eng::MemFailAt(0);
    EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 0u) << eng::MemLeakReport();
    for (HANDLE h : {fake_, real_, noExport_})
      if (h) EngUnloadImage(h);
    MachineRootTest::TearDown();
  }
  HANDLE fake_ = nullptr, real_ = nullptr, noExport_ = nullptr;
  int (*calls_)() = nullptr;
  void (*reset_)(bool) = nullptr;
  Xform x_;
};

// A 24-bit source with its header, and the planes it halftones into.
struct Job {
  std::vector<BYTE> head = std::vector<BYTE>(40 + 1024, 0);
  std::vector<BYTE> bits;
  std::array<std::vector<BYTE>, 4> planes;
  CMYKPlaneDesc desc{};
  RECTL src{0, 0, 9, 5}, dst{0, 0, 18, 10};
  Dither dither{1, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9};

  explicit Job(ULONG bitCount = 24, uint32_t seed = 1) {
    auto* h = hdr();
    *h = {40, 9, 5, 1, WORD(bitCount), BI_RGB, 0, 0, 0, 0, 0};
    std::mt19937 rng(seed);
    for (size_t i = 40; i < head.size(); ++i) head[i] = BYTE(rng());
    bits.resize(size_t((9 * bitCount + 31) / 32 * 4) * 5);
    for (BYTE& b : bits) b = BYTE(rng());
    Clear();
  }
  BITMAPINFOHEADER* hdr() { return reinterpret_cast<BITMAPINFOHEADER*>(head.data()); }
  void Clear() {
    for (auto& p : planes) p.assign(3 * 10, 0);
    desc = {
        18, 10, 3, 4, 1, planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()};
  }
  ULONG Run(HCOLORXFORM x, HANDLE module, const std::vector<BYTE>& from, ULONG flags = 0) {
    Clear();
    if (!module)
      return TranslateStretchRGBBitmapToBinary(x, from.data(), hdr(), &src, &dst, &desc, &dst,
                                               &dither.set, flags);
    return TranslateStretchRGBBitmapToBinarySC(x, from.data(), hdr(), &src, &dst, &desc, &dst,
                                               &dither.set, flags, module);
  }
};

std::vector<BYTE> Complement(std::vector<BYTE> v) {
  for (BYTE& b : v) b = BYTE(~b);
  return v;
}

TEST_F(BridgeTest, StretchEnhancesOnceForARepeatedImage) {
  Job job;
  const auto bits = job.bits;
  job.Run(x_.get(), nullptr, Complement(bits));
  const auto enhanced = job.planes;
  job.Run(x_.get(), nullptr, bits);
  const auto plain = job.planes;
  ASSERT_NE(enhanced, plain);

  job.Run(x_.get(), fake_, bits);
  EXPECT_EQ(job.planes, enhanced);
  job.Run(x_.get(), fake_, bits);
  EXPECT_EQ(job.planes, enhanced);
  EXPECT_EQ(calls_(), 1);
  EXPECT_EQ(job.bits, bits) << "the caller's bits stay untouched";

  auto changed = bits;
  changed[17] ^= 1;
  job.Run(x_.get(), fake_, changed);
  EXPECT_EQ(calls_(), 2);
  EXPECT_EQ(job.planes[0].size(), enhanced[0].size());

  // Skipped for bypass and device colour, and without a module.
  job.Run(x_.get(), fake_, changed, COLOR_FLAG_DEVICE);
  job.Run(x_.get(), nullptr, changed);
  EXPECT_EQ(calls_(), 2);
}

TEST_F(BridgeTest, IndexedTablesTakePartInTheHitTest) {
  Job job(8);
  job.Run(x_.get(), fake_, job.bits);
  job.head[40 + 4 * 255] ^= 0x80;  // entry 255 only
  job.Run(x_.get(), fake_, job.bits);
  EXPECT_EQ(calls_(), 2);
  job.Run(x_.get(), fake_, job.bits);
  EXPECT_EQ(calls_(), 2);
}

TEST_F(BridgeTest, MissingOrFailingEnhancementFallsBack) {
  Job job;
  const auto bits = job.bits;
  job.Run(x_.get(), nullptr, bits);
  const auto plain = job.planes;
  job.Run(x_.get(), fake_, bits);
  const BYTE* kept = x_->enhance.outputRef;
  ASSERT_NE(kept, nullptr);

  auto other = bits;
  other[0] ^= 0xFF;
  job.Run(x_.get(), nullptr, other);
  const auto otherPlain = job.planes;
  // A module without the export: unenhanced, and the cache keeps what it had.
  job.Run(x_.get(), noExport_, other);
  EXPECT_EQ(job.planes, otherPlain);
  EXPECT_EQ(x_->enhance.outputRef, kept);
  // An enhancement that fails: the same.
  reset_(true);
  job.Run(x_.get(), fake_, other);
  EXPECT_EQ(job.planes, otherPlain);
  EXPECT_EQ(x_->enhance.outputRef, kept);
  reset_(false);
  // Failed allocations at each step convert unenhanced and leak nothing.
  for (SIZE_T n = 1; n <= 3; ++n) {
    other[1] = BYTE(n);
    eng::MemFailAt(n);
    EXPECT_NE(job.Run(x_.get(), fake_, other), 0u);
    eng::MemFailAt(0);
  }
  // Only the run whose input copy failed got as far as the export; a null
  // transform fails before anything is enhanced.
  EXPECT_EQ(calls_(), 1);
  EXPECT_EQ(job.Run(nullptr, fake_, other), 0u);
  EXPECT_EQ(calls_(), 1);
}

TEST_F(BridgeTest, ScanlineExportsUseTheEnhancedCopy) {
  const Dither d(1, {5, 4, 3, 16}, {3, 2, 4, 5}, {4, 3, 0, 11}, {2, 1, 3, 0}, 9);
  std::vector<BYTE> bits(12 * 2);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(37 * i);
  const auto before = bits;
  auto inverted = Complement(bits);
  std::vector<BYTE> want(4 * 2), got(4 * 2);
  TranslateRGBBitmapToBinary(x_.get(), inverted.data(), 1, 3, 2, 12, want.data(), 4, &d.set, 0);
  TranslateRGBBitmapToBinarySC(x_.get(), bits.data(), 1, 3, 2, 12, got.data(), 4, &d.set, 0, fake_);
  EXPECT_EQ(got, want);
  EXPECT_EQ(bits, before);
  // Nothing is kept for scanlines: the next call enhances again.
  TranslateRGBBitmapToBinaryCacheSC(x_.get(), bits.data(), 1, 3, 2, 12, got.data(), 4, &d.set, 0,
                                    fake_);
  EXPECT_EQ(calls_(), 2);
  // A stride other than the rows' aligned size is converted unenhanced.
  std::vector<BYTE> wide(16 * 2, 0), plainOut(8), wideOut(8);
  for (int r = 0; r < 2; ++r) std::memcpy(&wide[16 * r], &bits[12 * r], 9);
  TranslateRGBBitmapToBinary(x_.get(), bits.data(), 1, 3, 2, 12, plainOut.data(), 4, &d.set, 0);
  TranslateRGBBitmapToBinarySC(x_.get(), wide.data(), 1, 3, 2, 16, wideOut.data(), 4, &d.set, 0,
                               fake_);
  EXPECT_EQ(wideOut, plainOut);
  EXPECT_EQ(calls_(), 2);
  // A call that cannot be done is refused before anything is enhanced.
  EXPECT_EQ(TranslateRGBBitmapToBinarySC(x_.get(), bits.data(), 1, 3, 2, 12, got.data(), 3, &d.set,
                                         0, fake_),
            0u);
  EXPECT_EQ(calls_(), 2);

  // RGB to RGB: through a complementing CMY chain, the enhanced copy comes back.
  Xform cmy = Make(Plain(Stage8(SIG_RGB, SIG_CMY, 3, Inverse)));
  std::vector<BYTE> px = {16, 32, 48, 0, 64, 80, 96, 0}, out(8, 0);
  ASSERT_TRUE(TranslateRGBBitmapBitsSC(cmy.get(), px.data(), 2, 2, 1, 8, out.data(), fake_));
  EXPECT_EQ(out, (std::vector<BYTE>{239, 223, 207, 0, 191, 175, 159, 0}));
  EXPECT_EQ(px[0], 16);
}

TEST_F(BridgeTest, TheRealModuleLightensBeforeConversion) {
  // Uniform grey 128 comes out of the enhancement as 135.
  Job job;
  job.hdr()->biCompression = BI_BGR;
  std::fill(job.bits.begin(), job.bits.end(), 128);
  job.Run(x_.get(), real_, job.bits);
  const auto enhanced = job.planes;
  job.Run(x_.get(), nullptr, std::vector<BYTE>(job.bits.size(), 135));
  EXPECT_EQ(enhanced, job.planes);
}

TEST(BridgeHeaders, ScanlineHeaders) {
  BYTE scratch[kEnhanceHeaderBytes] = {}, last[kEnhanceHeaderBytes] = {};
  EnhancementCache c{scratch, last, nullptr, nullptr, nullptr, nullptr};
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(scratch);
  const DWORD* masks = reinterpret_cast<const DWORD*>(scratch + 40);
  BuildScanlineHeader(&c, 3, 2, LAYOUT_RGB24);
  EXPECT_EQ(h->biHeight, -2);
  EXPECT_EQ(h->biBitCount, 24);
  EXPECT_EQ(h->biCompression, BI_BGR);
  EXPECT_EQ(h->biSizeImage, 24u);
  BuildScanlineHeader(&c, 3, -2, LAYOUT_RGBX32);
  EXPECT_EQ(h->biCompression, BI_BITFIELDS);
  EXPECT_EQ(h->biHeight, 2);
  EXPECT_EQ(h->biSizeImage, 24u);
  EXPECT_EQ(masks[0], 0x000000FFu);
  EXPECT_EQ(masks[2], 0x00FF0000u);
  BuildScanlineHeader(&c, 3, 2, LAYOUT_XRGB32);
  EXPECT_EQ(masks[0], 0x0000FF00u);
  EXPECT_EQ(masks[2], 0xFF000000u);
  EXPECT_EQ(masks[3], 0u);
  BuildScanlineHeader(&c, 3, 2, 7);
  EXPECT_EQ(h->biWidth, 0);
  EXPECT_EQ(h->biSizeImage, 0u);
}

TEST(BridgeHeaders, HeaderAndTableSizes) {
  struct Case {
    DWORD biSize;
    WORD bits;
    DWORD compression;
    DWORD clrUsed;
    ULONG want;
  };
  const Case cases[] = {
      {40, 32, BI_BITFIELDS, 0, 52},
      {40, 16, BI_BITFIELDS, 0, 52},
      {40, 1, BI_RGB, 0, 48},
      {40, 4, BI_RGB, 0, 104},
      {40, 8, BI_RGB, 0, 1064},
      {40, 24, BI_BGR, 0, 40},
      {40, 24, BI_RGB, 7, 40},  // a table of deeper pixels is not the picture's
      {40, 8, BI_RGB, 2, 48},   // only the entries the header declares
      {40, 4, BI_RGB, 300, 104},
      {108, 32, BI_BITFIELDS, 0, 108},  // the masks lie inside the larger header
      {108, 8, BI_RGB, 0, 0},           // past the 1064-byte header room
      {108, 8, BI_RGB, 16, 172},
      {12, 24, BI_RGB, 0, 0},
      {40, 2, BI_RGB, 0, 0},  // no such depth
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER h{c.biSize, 1, 1, 1, c.bits, c.compression, 0, 0, 0, c.clrUsed, 0};
    EXPECT_EQ(HeaderAndTableSize(&h), c.want) << c.biSize << "/" << c.bits << "/" << c.clrUsed;
  }
}

// The copy for the enhancement takes the header and what the header says
// follows it, from a block of exactly that size, and nothing more.
TEST(BridgeHeaders, SourceHeaderCopiesOnlyTheDeclaredTable) {
  struct Case {
    DWORD biSize;
    WORD bits;
    DWORD compression;
    DWORD clrUsed;
    size_t block;
  };
  const Case cases[] = {
      {40, 8, BI_RGB, 2, 48},
      {40, 1, BI_RGB, 0, 48},
      {108, 32, BI_BITFIELDS, 0, 108},
      {40, 32, BI_BITFIELDS, 0, 52},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> block(c.block);
    for (size_t i = 0; i < block.size(); ++i) block[i] = BYTE(i * 7 + 1);
    const BITMAPINFOHEADER h{c.biSize, 4, -2, 1, c.bits, c.compression, 0, 0, 0, c.clrUsed, 0};
    std::memcpy(block.data(), &h, sizeof h);
    std::vector<BYTE> scratch(kEnhanceHeaderBytes, 0xA5), last(kEnhanceHeaderBytes);
    EnhancementCache cache{scratch.data(), last.data(), nullptr, nullptr, nullptr, nullptr};
    const auto* from = reinterpret_cast<const BITMAPINFOHEADER*>(block.data());
    ASSERT_TRUE(CopySourceHeader(&cache, from)) << c.bits;
    EXPECT_EQ(HeaderAndTableSize(from), c.block) << c.bits;
    EXPECT_EQ(std::memcmp(scratch.data() + 40, block.data() + 40, c.block - 40), 0) << c.bits;
    for (size_t i = c.block; i < scratch.size(); ++i)
      ASSERT_EQ(scratch[i], 0xA5) << c.bits << " byte " << i;
  }
}

}  // namespace
