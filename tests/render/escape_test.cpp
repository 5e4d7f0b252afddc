// Escapes: code x input size -> return value, last error and effect.
#include <cstring>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "outside/colourcache/image_builder.h"
#include "render/driver/ddi_entry.h"
#include "render/stream/output.h"
#include "tests/render/doc_fixture.h"

namespace {

// Sends escape codes to DrvEscape and checks the return value, the last error and what changed in
// the PDEV. EscapeTest covers general codes on a PDEV without a document: queries, copy count,
// passthrough data and job strings. ColourEscapeTest covers transforms and gamma curves, for which
// most tests start a document first. There, codes 11040 to 11043 fill slots 0 to 3 of
// colourSetup.xformImage, and the image and graphics handles are made from these at once or after
// the first sheet. Both fixtures clear the last error before each escape, so a 0 there means that
// the call set none.
class EscapeTest : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    so_.dhpdev = reinterpret_cast<DHPDEV>(pdev());
  }
  // Empty input is passed as a null pointer with length 0. The cast is needed because the
  // parameter is a writable pointer.
  ULONG Esc(ULONG code, const std::vector<BYTE>& in, ULONG cjOut = 0, void* out = nullptr) {
    EngSetLastError(0);
    return DrvEscape(&so_, code, ULONG(in.size()),
                     in.empty() ? nullptr : const_cast<BYTE*>(in.data()), cjOut, out);
  }
  // Low byte first: 11023 is 0x2B0F and becomes 0x0F, 0x2B.
  static std::vector<BYTE> U16(USHORT v) { return {BYTE(v), BYTE(v >> 8)}; }
  static std::vector<BYTE> U32(ULONG v) {
    return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
  }
  SURFOBJ so_{};
};

TEST_F(EscapeTest, TableOfCodesAndInputs) {
  // The rows run in order on one PDEV, and the checks after the loop look at what they leave
  // together. An unsupported code gives 0 without an error, while bad input to a supported one
  // gives 0 with error 87, the invalid parameter code.
  struct Case {
    const char* name;
    ULONG code;
    std::vector<BYTE> in;
    ULONG ret, error;
  } cases[] = {
      {"query 11023", 8, U16(11023), 1, 0},
      {"query 10200", 8, U16(10200), 0, 0},
      {"query short", 8, {0x13}, 0, 0},
      {"unsupported 10200", 10200, U32(1), 0, 0},
      {"unsupported 11050", 11050, U32(1), 0, 0},
      {"copy count short", 17, {5, 0}, 0, 87},
      {"copy count no input", 17, {}, 0, 87},
      {"passthrough count past input", 19, {4, 0, 1, 2, 3}, 0, 87},
      {"passthrough one byte", 19, {4}, 0, 87},
      {"passthrough", 19, {4, 0, 'a', 'b', 'c', 'd'}, 1, 0},
      {"account id empty", 11020, {0, 'x'}, 0, 87},
      {"user id", 11021, {'u', 's'}, 1, 0},
      {"first page colour short", 11046, {1, 0}, 0, 87},
      {"first page colour", 11046, U32(1), 1, 0},
      {"overprint on without input", 10000, {}, 1, 0},
      {"job name without input", 11000, {}, 0, 87},
  };
  // Passthrough input starts with a two-byte count. The row 4, 0, 1, 2, 3 promises four bytes but
  // brings three and is refused; 4, 0, a, b, c, d has all four.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Esc(c.code, c.in), c.ret);
    EXPECT_EQ(EngGetLastError(), c.error);
  }
  // Effects of the accepted ones.
  EXPECT_EQ(pdev()->out.cbOut, 4u);
  // The output buffer holds no terminator, hence the explicit length. Four bytes in total mean
  // that the count was stripped and the refused rows wrote nothing.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(pdev()->out.pOutBuf), 4), "abcd");
  EXPECT_STREQ(pdev()->doc.jobInfo[JOBINFO_USERID].text, "us");
  // A leading zero byte makes the string empty although another byte follows, so nothing is
  // stored.
  EXPECT_EQ(pdev()->doc.jobInfo[JOBINFO_ACCOUNTID].text, nullptr);
  EXPECT_EQ(pdev()->colourSetup.firstPageColorSet, 1u);
  EXPECT_TRUE(pdev()->fState & PDEV_OVERPRINT);
  EXPECT_EQ(Esc(10001, {}), 1u);
  EXPECT_FALSE(pdev()->fState & PDEV_OVERPRINT);
  // Still 1: the short input 5, 0 was refused and not read as five copies.
  EXPECT_EQ(pdev()->doc.copies, 1u);
}

TEST_F(EscapeTest, CopyCountIsLimitedAndEchoed) {
  // Pairs of requested and resulting count, kept within 1 to 99. The largest 32-bit value gives 1
  // and not 99, as it would when read as a signed -1.
  const ULONG cases[][2] = {{0, 1}, {1, 1}, {42, 42}, {99, 99}, {150, 99}, {0xFFFFFFFF, 1}};
  for (const auto& c : cases) {
    ULONG out = 0;
    EXPECT_EQ(Esc(17, U32(c[0]), 4, &out), 1u) << c[0];
    EXPECT_EQ(pdev()->doc.copies, c[1]) << c[0];
    EXPECT_EQ(out, c[1]) << c[0];
  }
  // A short output buffer is left alone.
  ULONG out = 7;
  EXPECT_EQ(Esc(17, U32(5), 2, &out), 1u);
  // The request itself still succeeds with 1. The start value 7 differs from the requested 5, so a
  // partial write would show.
  EXPECT_EQ(out, 7u);
}

TEST_F(EscapeTest, JobIdAndStringsReplaced) {
  pdev()->job.jobId = 31;
  ULONG id = 0;
  EXPECT_EQ(Esc(11023, {}, 4, &id), 1u);
  EXPECT_EQ(id, 31u);
  // The job id is the whole answer here, so three bytes of room are an error, unlike the copy
  // count, which can do without its echo.
  EXPECT_EQ(Esc(11023, {}, 3, &id), 0u);
  EXPECT_EQ(EngGetLastError(), 87u);
  EXPECT_EQ(Esc(11023, {}), 0u);
  EXPECT_EQ(EngGetLastError(), 87u);
  // A new string frees the old one; no terminator needed in the input.
  EXPECT_EQ(Esc(11024, {'o', 'n', 'e'}), 1u);
  // Shorter than the string before it: text copied over the old buffer without a terminator would
  // read twe.
  EXPECT_EQ(Esc(11024, {'t', 'w'}), 1u);
  EXPECT_STREQ(pdev()->doc.jobInfo[JOBINFO_JOBNAME].text, "tw");
  EXPECT_EQ(pdev()->doc.jobInfo[JOBINFO_JOBNAME].cb, 2u);
  EXPECT_EQ(Esc(11034, {'p'}), 1u);
  EXPECT_STREQ(pdev()->doc.jobInfo[JOBINFO_AUXPORT].text, "p");
  EXPECT_EQ(Esc(11000, {'j', 'o', 'b'}), 1u);
  // Code 11000 stores its name in pJobName, apart from the jobInfo entry that 11024 fills.
  EXPECT_STREQ(pdev()->doc.pJobName, "job");
  // A damaged PDEV is refused with 87.
  pdev()->signature2 = 0;
  EXPECT_EQ(Esc(11024, {'x'}), 0u);
  EXPECT_EQ(EngGetLastError(), 87u);
  // Restored so that the fixture's cleanup meets a valid PDEV again.
  pdev()->signature2 = PDEV_SIGNATURE;
}

TEST_F(EscapeTest, DrawEscapeAnswersOnlyItsOneQuestion) {
  USHORT q = 8;
  EXPECT_EQ(DrvDrawEscape(&so_, 8, nullptr, nullptr, 2, &q), ULONG(TRUE));
  q = 19;
  EXPECT_EQ(DrvDrawEscape(&so_, 8, nullptr, nullptr, 2, &q), ULONG(FALSE));
  q = 8;
  // Code 19 is refused here although DrvEscape accepts it.
  EXPECT_EQ(DrvDrawEscape(&so_, 19, nullptr, nullptr, 2, &q), ULONG(FALSE));
  // The value is the right one again, but a length of one byte cannot hold the two-byte code.
  EXPECT_EQ(DrvDrawEscape(&so_, 8, nullptr, nullptr, 1, &q), ULONG(FALSE));
}

}  // namespace

namespace {

class ColourEscapeTest : public DocTest {
 protected:
  ULONG Esc(ULONG code, std::vector<BYTE> in) {
    EngSetLastError(0);
    return DrvEscape(&so_, code, ULONG(in.size()), in.data(), 0, nullptr);
  }
};

TEST_F(ColourEscapeTest, RefusedTransformChangesNothing) {
  ASSERT_TRUE(StartDoc());
  // Makes sure a converter is present, so the refusals below are due to the bytes sent.
  ASSERT_NE(pdev()->colour.CopyColorTransformMToHSized, nullptr);
  for (ULONG code : {11040u, 11041u, 11042u, 11043u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Esc(code, std::vector<BYTE>(16, 0x5A)), 0u);
    EXPECT_EQ(EngGetLastError(), 87u);
    // The slot is the code less 11040, so 11042 belongs to slot 2. A refused image must not stay
    // behind in it.
    EXPECT_EQ(pdev()->colourSetup.xformImage[code - 11040], nullptr);
  }
  EXPECT_EQ(pdev()->colour.hXformImage, nullptr);
  EXPECT_EQ(pdev()->colour.hXformGraphics, nullptr);
}

const ULONG kColourTag = PoolTag("Dcms");

// A serialised RGB -> CMYK transform whose nodes give C, M, Y = 255 - R, G, B
// and K = k, so each slot's transform is told apart by its black.
std::vector<BYTE> Transform(uint32_t k) {
  colourcache::ImageSpec desc;
  for (auto& e : desc.inkTable) e = 1023;
  // Three inputs, four outputs and 17 nodes on each axis. For full red, with green and blue at 0,
  // the nodes give C = 0, M = 255, Y = 255 and K = k.
  desc.stages.push_back(colourcache::MakeStage(
      1, 3, 4, 17, SIG_RGB, SIG_CMYK, [k](const uint32_t* idx, uint32_t* out) {
        for (int a = 0; a < 3; ++a) out[a] = 255 - colourcache::NodeValue8(idx[a], 17);
        out[3] = k;
      }));
  const std::vector<uint8_t> bytes = colourcache::Serialise(desc);
  return {bytes.begin(), bytes.end()};
}

// Red through a transform of the driver, as the drawing code converts it.
CMYKCOLOR Red(PDEV* pdev, HCOLORXFORM h) {
  COLOR in{}, out{};
  // Colour components are 16 bits wide, so 65535 is full red.
  in.rgb = {65535, 0, 0, 0};
  EXPECT_TRUE(pdev->colour.TranslateColors(h, &in, 1, COLOR_RGB, &out, COLOR_CMYK));
  return out.cmyk;
}

TEST_F(ColourEscapeTest, ValidTransformsAreConvertedAndTheFirstOfASlotWins) {
  ASSERT_TRUE(StartDoc());
  const std::vector<BYTE> image = Transform(10), graphics = Transform(20);
  std::vector<BYTE> cut = image;
  // Losing a single byte at the end is enough for a refusal.
  cut.pop_back();
  struct Case {
    const char* name;
    ULONG code;
    const std::vector<BYTE>* in;
    ULONG ret, error;
    int slot;                       // the slot to look at, -1 none
    const std::vector<BYTE>* kept;  // what it holds
    int imageBlack;                 // black of red through hXformImage, -1 no handle
    int graphicsBlack;              // likewise hXformGraphics
    bool sameColourMemory;          // refused, ignored or replacing: nothing more held
  } cases[] = {
      {"image cut short", 11040, &cut, 0, 87, -1, nullptr, -1, -1, true},
      {"image", 11040, &image, 1, 0, 0, &image, 10, -1, false},
      {"second image ignored", 11040, &graphics, 1, 0, 0, &image, 10, -1, true},
      {"graphics", 11041, &graphics, 1, 0, 1, &graphics, 10, 20, false},
      {"first-page image replaces the handle", 11042, &graphics, 1, 0, 2, &graphics, 20, 20, true},
      {"first-page graphics", 11043, &image, 1, 0, 3, &image, 20, 10, true},
  };
  // The rows build on each other. Slot 0 takes the image with black 10, a second 11040 returns 1
  // but leaves it, and 11042 then moves hXformImage to black 20 while slot 0 keeps its bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SIZE_T colourBlocks = eng::MemUsage(kColourTag).blocks;
    EXPECT_EQ(Esc(c.code, *c.in), c.ret);
    EXPECT_EQ(EngGetLastError(), c.error);
    if (c.slot >= 0) {
      ASSERT_NE(pdev()->colourSetup.xformImage[c.slot], nullptr);
      ASSERT_EQ(pdev()->colourSetup.cbXformImage[c.slot], c.kept->size());
      EXPECT_EQ(std::memcmp(pdev()->colourSetup.xformImage[c.slot], c.kept->data(), c.kept->size()),
                0);
    } else {
      // The refused first row must leave slot 0 empty, or the valid image after it would be
      // ignored as a second one.
      EXPECT_EQ(pdev()->colourSetup.xformImage[0], nullptr);
    }
    PDEV& p = *pdev();
    if (c.imageBlack < 0) {
      EXPECT_EQ(p.colour.hXformImage, nullptr);
    } else {
      ASSERT_NE(p.colour.hXformImage, nullptr);
      const CMYKCOLOR red = Red(&p, p.colour.hXformImage);
      EXPECT_EQ(red.cyan, 0);
      // Multiplying by 257 widens 8 bits to 16: 255 becomes 65535 and a black of 10 becomes 2570.
      EXPECT_EQ(red.magenta, 255 * 257);
      EXPECT_EQ(red.black, c.imageBlack * 257);
    }
    if (c.graphicsBlack < 0) {
      EXPECT_EQ(p.colour.hXformGraphics, nullptr);
    } else {
      ASSERT_NE(p.colour.hXformGraphics, nullptr);
      EXPECT_EQ(Red(&p, p.colour.hXformGraphics).black, c.graphicsBlack * 257);
    }
    if (c.sameColourMemory) {
      // For a replaced handle an equal count means that the old transform was freed when the new
      // one was made.
      EXPECT_EQ(eng::MemUsage(kColourTag).blocks, colourBlocks);
    }
  }
  // Document end frees images and transforms; the next document takes new ones.
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  for (PVOID kept : pdev()->colourSetup.xformImage) EXPECT_EQ(kept, nullptr);
  EXPECT_EQ(pdev()->colour.hXformImage, nullptr);
  EXPECT_EQ(eng::MemUsage(kColourTag).blocks, 0u);
  ASSERT_TRUE(StartDoc());
  // The same bytes were ignored for this slot in the first document. Now the slot is empty again,
  // so they are taken and red gets black 20.
  EXPECT_EQ(Esc(11040, graphics), 1u);
  ASSERT_NE(pdev()->colour.hXformImage, nullptr);
  EXPECT_EQ(Red(pdev(), pdev()->colour.hXformImage).black, 20 * 257);
}

TEST_F(ColourEscapeTest, MainTransformsWaitWhileTheFirstSheetHasItsOwn) {
  ASSERT_TRUE(StartDoc());
  // Has to come before the main transforms: it marks the first sheet as having its own set, which
  // makes 11040 and 11041 store without converting.
  EXPECT_EQ(Esc(11046, {1, 0, 0, 0}), 1u);
  EXPECT_EQ(Esc(11040, Transform(10)), 1u);
  EXPECT_EQ(Esc(11041, Transform(20)), 1u);
  // Kept for the switch after the first sheet, not converted yet.
  EXPECT_NE(pdev()->colourSetup.xformImage[0], nullptr);
  EXPECT_NE(pdev()->colourSetup.xformImage[1], nullptr);
  EXPECT_EQ(pdev()->colour.hXformImage, nullptr);
  EXPECT_EQ(pdev()->colour.hXformGraphics, nullptr);
  EXPECT_EQ(Esc(11042, Transform(30)), 1u);
  // The first-sheet transform is needed straight away, so it is converted on arrival.
  ASSERT_NE(pdev()->colour.hXformImage, nullptr);
  EXPECT_EQ(Red(pdev(), pdev()->colour.hXformImage).black, 30 * 257);
  // The first sheet's footer makes the main transforms.
  ASSERT_TRUE(Page([&] { Ink(3, 1, 1); }));
  ASSERT_NE(pdev()->colour.hXformImage, nullptr);
  ASSERT_NE(pdev()->colour.hXformGraphics, nullptr);
  // Black goes from 30 to 10, which shows that the kept main image has replaced the first sheet's
  // transform.
  EXPECT_EQ(Red(pdev(), pdev()->colour.hXformImage).black, 10 * 257);
  EXPECT_EQ(Red(pdev(), pdev()->colour.hXformGraphics).black, 20 * 257);
}

// Kept while the first sheet has its own set, an image cut short is checked
// at the switch against the bytes kept: no transform, nothing read past them.
TEST_F(ColourEscapeTest, AKeptImageCutShortMakesNoTransformAtTheSwitch) {
  ASSERT_TRUE(StartDoc());
  EXPECT_EQ(Esc(11046, {1, 0, 0, 0}), 1u);
  std::vector<BYTE> cut = Transform(10);
  cut.resize(cut.size() / 2);
  // Accepted, although the image is only half there: with conversion put off, its content is not
  // checked yet.
  EXPECT_EQ(Esc(11040, cut), 1u);
  EXPECT_EQ(Esc(11041, Transform(20)), 1u);
  ASSERT_TRUE(Page([&] { Ink(3, 1, 1); }));
  EXPECT_EQ(pdev()->colour.hXformImage, nullptr);
  // The bad image does not hold up the other slot; the graphics transform is made all the same.
  ASSERT_NE(pdev()->colour.hXformGraphics, nullptr);
  EXPECT_EQ(Red(pdev(), pdev()->colour.hXformGraphics).black, 20 * 257);
}

TEST_F(ColourEscapeTest, GammaBuildsTheSetsOnceAndIsKeptForTheFirstSheet) {
  // Set directly in the PDEV, as this test starts no document.
  pdev()->colourSetup.firstPageColorSet = 1;
  EXPECT_EQ(Esc(11044, std::vector<BYTE>(2000, 7)), 1u);
  EXPECT_TRUE(pdev()->colourSetup.gammaKeptSet);
  // The curve comes as 2000 bytes, and byte 1023 must be among those kept.
  EXPECT_EQ(pdev()->colourSetup.gammaKept[1023], 7);
  // No matrix yet: code 11044 just keeps its curve while the first sheet has its own set.
  EXPECT_EQ(pdev()->dither.ditherColor.plane[0].matrix, nullptr);
  // A cached brush made with the old thresholds is dropped with them.
  pdev()->scratch.pBrushCache = EngAllocMem(0, 64, RENDER_POOL_TAG);
  // Any key other than -1 will do, since -1 is what marks the cache as empty afterwards.
  pdev()->scratch.brushCacheKey = 0x123456;
  // Code 11045 carries the first sheet's curve, so it builds the dither sets immediately.
  EXPECT_EQ(Esc(11045, std::vector<BYTE>(2000, 7)), 1u);
  EXPECT_EQ(pdev()->scratch.pBrushCache, nullptr);
  EXPECT_EQ(pdev()->scratch.brushCacheKey, -1);
  const BYTE* built = pdev()->dither.ditherColor.plane[0].matrix;
  ASSERT_NE(built, nullptr);
  EXPECT_NE(pdev()->dither.ditherMono.plane[3].matrix, nullptr);
  // Once built, further curves are ignored.
  EXPECT_EQ(Esc(11044, std::vector<BYTE>(1024, 9)), 1u);
  // The same pointer as before shows that the matrix was not built again, although the call
  // returned 1.
  EXPECT_EQ(pdev()->dither.ditherColor.plane[0].matrix, built);
}

}  // namespace
