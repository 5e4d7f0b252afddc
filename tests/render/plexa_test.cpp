// Plexa-C blocks: bytes of every block against hand-computed values, stream
// order of buffered and coded output, blank detection and failures.
#include "render/stream/plexa.h"

#include <cstring>
#include <string>
#include <vector>

#include "render/dither/templates.h"
#include "render/stream/output.h"
#include "tests/render/pdev_fixture.h"

namespace {

// Drives the Plexa-C block writers with a fake encoder and a fake colour module and compares the
// result byte for byte with strings built from Be. Raw blocks wait in the output buffer, while
// coded stripes go straight to the spooler, so a plane header has to be flushed before its
// stripes. The coding fields of the PDEV link the calls: a page header sets pageBlank, ink clears
// it, the footer reads it, and jbigInfo keeps each plane's encoder until the footer. SetUp resets
// gEnc, and Flushed returns and clears the captured bytes.
std::string Be(ULONG v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A stand-in encoder that records its calls and delivers what a test asks for.
struct FakeEncoder {
  struct Start {
    // A copy of the header's bytes, so a test can still compare them after the call.
    std::string bih;
    ULONG tx;
    PDEV* file;
  };
  std::vector<Start> starts;
  // One entry per encode call, added even when the call is told to fail.
  std::vector<ULONG> encodedLines;
  int ends = 0;
  bool failStart = false, failEncode = false;
  // The list is not used up: a second successful encode would deliver all of it again.
  std::vector<std::string> deliveries;  // each delivered on the next DoEncode
  // Taken from the latest start and used by FakeEncode, so an encode that delivers data needs a
  // start before it.
  PFN_JBIG_DATA_OUT out = nullptr;
  void* file = nullptr;
} gEnc;

JBG_ENCODE_INFO* FakeInit(const JBIG_BIH* bih, ULONG tx, PFN_JBIG_DATA_OUT out, void* file, ULONG) {
  gEnc.starts.push_back(
      {std::string(reinterpret_cast<const char*>(bih), sizeof *bih), tx, static_cast<PDEV*>(file)});
  gEnc.out = out;
  gEnc.file = file;
  // Only the addresses matter: they give up to four planes distinct handles that are not null, and
  // nothing reads through them.
  static int token[4];
  return gEnc.failStart ? nullptr
                        : reinterpret_cast<JBG_ENCODE_INFO*>(&token[gEnc.starts.size() % 4]);
}

BOOL FakeEncode(JBG_ENCODE_INFO*, const BYTE*, ULONG, ULONG lines, ULONG) {
  gEnc.encodedLines.push_back(lines);
  if (gEnc.failEncode) return FALSE;
  for (const std::string& d : gEnc.deliveries) {
    // Lives on the stack, which is enough because the output routine is done with it when it
    // returns. A delivery has to fit into one chunk.
    brindle_buffer chunk{};
    std::memcpy(chunk.data, d.data(), d.size());
    chunk.length = ULONG(d.size());
    // A chain of one chunk is its own last element, and its next pointer stays null from the
    // initialiser.
    chunk.last = &chunk;
    gEnc.out(&chunk, chunk.length, gEnc.file);
  }
  return TRUE;
}

JBG_ENCODE_INFO* FakeEnd(JBG_ENCODE_INFO*, ULONG) {
  ++gEnc.ends;
  // Null is what the tests expect to find in jbigInfo once an encoder has ended.
  return nullptr;
}

class PlexaTest : public PdevTest {
 protected:
  void SetUp() override {
    PdevTest::SetUp();
    gEnc = FakeEncoder{};
    pdev()->jbig.JBIGlibInitEncode = FakeInit;
    pdev()->jbig.JBIGlibDoEncode = FakeEncode;
    pdev()->jbig.JBIGlibEndEncode = FakeEnd;
  }
  std::string Flushed() {
    EXPECT_TRUE(FlushBuffer(pdev()));
    std::string out = spool_capture::Bytes();
    spool_capture::Clear();
    return out;
  }
};

TEST_F(PlexaTest, PageHeaderCarriesTheMediaName) {
  ASSERT_TRUE(PLEXA_PageHeaderBlock(pdev(), "Plain"));
  EXPECT_EQ(pdev()->coding.pageBlank, 1);
  // 21 is the length of the whole block, its own four bytes included: 16 bytes of fixed fields and
  // the five letters of the name.
  EXPECT_EQ(Flushed(), Be(21) + Be(2) + Be(1) + Be(5) + "Plain");
  // 23 letters are the longest name accepted; the 24 of the last bad name below are refused.
  ASSERT_TRUE(PLEXA_PageHeaderBlock(pdev(), std::string(23, 'm').c_str()));
  EXPECT_EQ(Flushed().size(), 16u + 23u);
  for (const char* bad : {static_cast<const char*>(nullptr), "", "abcdefghijklmnopqrstuvwx"}) {
    // Cleared first to show that even a refused header marks the page blank, although it writes
    // nothing.
    pdev()->coding.pageBlank = 0;
    EXPECT_FALSE(PLEXA_PageHeaderBlock(pdev(), bad));
    EXPECT_EQ(pdev()->coding.pageBlank, 1);
    EXPECT_EQ(Flushed(), "");
  }
}

TEST_F(PlexaTest, PlaneHeaderBytes) {
  pdev()->coding.sideCode = 0;
  const ULONG id = PlexaPlaneId(pdev(), 1, 3);
  const ULONG at = PlexaAtValue(pdev(), 3, true);
  EXPECT_EQ(id, 0x01038011u);
  EXPECT_EQ(at, 16u);
  ASSERT_TRUE(PLEXA_PlaneHeaderBlock(pdev(), "Plain", id, at));
  // The 20-byte JBIG header: one plane, then width 4960, height 7168 and 256 lines per stripe.
  const std::string bih =
      std::string("\0\0\1\0", 4) + Be(4960) + Be(7168) + Be(256) + std::string("\x10\0\0\x48", 4);
  // 52 bytes are eight 4-byte fields and the 20-byte JBIG header.
  EXPECT_EQ(spool_capture::Bytes(), Be(52) + Be(0) + Be(16) + Be(0x01038011) + Be(4960) + Be(0) +
                                        std::string("\x10\0\0\0", 4) + Be(20) + bih);
  // Coding on: the encoder gets the page's own height and the AT offset.
  ASSERT_EQ(gEnc.starts.size(), 1u);
  EXPECT_EQ(gEnc.starts[0].tx, 16u);
  EXPECT_EQ(gEnc.starts[0].file, pdev());
  // Bytes 8 to 11 are the height: the header sent says 7168, the padded plane, while the encoder
  // is started with the page's 7016.
  EXPECT_EQ(gEnc.starts[0].bih, bih.substr(0, 8) + Be(7016) + bih.substr(12));
  // The output routine gets no plane number with its data and takes it from here.
  EXPECT_EQ(pdev()->coding.jbigPlane, 3u);
  EXPECT_NE(pdev()->coding.jbigInfo[3], nullptr);
  // The header left the buffer at once, so coded stripes can follow it.
  EXPECT_EQ(pdev()->out.cbOut, 0u);
  // A second header for the same plane keeps its encoder.
  ASSERT_TRUE(PLEXA_PlaneHeaderBlock(pdev(), "Plain", id, at));
  EXPECT_EQ(gEnc.starts.size(), 1u);
}

TEST_F(PlexaTest, PlaneIdsAndAtValuesByResolution) {
  // An id is the plane count, the plane index, 0x8000 if coding is on, and a low byte for the
  // resolution: 0x21 for 600 dpi with option bit 0, 0x11 for plain 600 and for 1200, 0 for 300. In
  // the 1200 dpi cases the upper half of the AT value is 1 for the front side and 2 for the back.
  const struct {
    SHORT dpi, resOption;
    ULONG comp;
    bool mono;
    ULONG side;
    std::vector<ULONG> ids, ats;
  } cases[] = {
      {600, 0, 1, true, 0, {0x01038011}, {16}},
      {600, 1, 0, false, 0, {0x04000021, 0x04010021, 0x04020021, 0x04030021}, {20, 20, 12, 20}},
      {600, 1, 1, true, 0, {0x01038021}, {12}},
      {300, 0, 0, false, 0, {0x04000000, 0x04010000, 0x04020000, 0x04030000}, {13, 13, 16, 20}},
      {300, 0, 0, true, 0, {0x01030000}, {16}},
      {1200,
       0,
       1,
       false,
       SIDE_FRONT,
       {0x04008011, 0x04018011, 0x04028011, 0x04038011},
       {0x1000D, 0x1000D, 0x10010, 0x10014}},
      {1200,
       1,
       0,
       false,
       SIDE_BACK,  // bit 0 means 600 x 1200 only at 600 dpi
       {0x04000011, 0x04010011, 0x04020011, 0x04030011},
       {0x2000D, 0x2000D, 0x20010, 0x20014}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " dpi option " << c.resOption << " comp " << c.comp
                                    << (c.mono ? " mono" : " colour"));
    pdev()->device.dpi = c.dpi;
    pdev()->device.resOption = c.resOption;
    pdev()->printerData.DrvComp = c.comp;
    pdev()->coding.sideCode = c.side;
    for (ULONG i = 0; i < c.ids.size(); ++i) {
      const ULONG index = c.mono ? 3 : i;
      const ULONG id = PlexaPlaneId(pdev(), c.mono ? 1 : 4, index);
      const ULONG at = PlexaAtValue(pdev(), index, c.mono);
      EXPECT_EQ(id, c.ids[i]);
      EXPECT_EQ(at, c.ats[i]);
      // An empty media name is accepted here, unlike in the page header, and the block keeps its
      // 52 bytes.
      ASSERT_TRUE(PLEXA_PlaneHeaderBlock(pdev(), "", id, at));
      const std::string b = Flushed();
      ASSERT_EQ(b.size(), 52u);
      EXPECT_EQ(b.substr(12, 4), Be(c.ids[i]));
      // The AT field is the one little-endian number.
      const std::string le = {char(c.ats[i]), char(c.ats[i] >> 8), char(c.ats[i] >> 16),
                              char(c.ats[i] >> 24)};
      EXPECT_EQ(b.substr(24, 4), le);
    }
    // A plane that still holds an encoder does not start another, so the fake handles must not
    // reach the next case.
    for (JBG_ENCODE_INFO*& info : pdev()->coding.jbigInfo) info = nullptr;
  }
}

TEST_F(PlexaTest, RawStripesGoThroughTheBuffer) {
  pdev()->printerData.DrvComp = 0;
  // Two bytes per line keep the expected stripe small: 512 bytes of data and 20 of header make the
  // 532 below.
  pdev()->device.planeBytes = 2;
  const std::string lines(256 * 2, '\0');
  pdev()->coding.pageBlank = 1;
  ASSERT_TRUE(PLEXA_StripeBlock(pdev(), 2u << 24, nullptr,
                                reinterpret_cast<const BYTE*>(lines.data()), ULONG(lines.size())));
  EXPECT_EQ(pdev()->coding.pageBlank, 1);  // no ink
  EXPECT_EQ(Flushed(), Be(532) + Be(1) + Be(4) + std::string("\2\0\0\0", 4) + Be(512) + lines);

  // From a stripe record, which is emptied afterwards; ink clears the blank flag.
  const ULONG cb = (STRIPE_LINES + 1) * 2;
  StripeRecord rec{static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, cb, RENDER_POOL_TAG)), nullptr,
                   512};
  rec.base[100] = 0x80;
  rec.base[cb - 1] = 0xFF;  // the spare line is cleared too
  ASSERT_TRUE(PLEXA_StripeBlock(pdev(), 3u << 24, &rec, nullptr, 0));
  EXPECT_EQ(pdev()->coding.pageBlank, 0);
  const std::string out = Flushed();
  // Still 532 bytes, which shows that the 0xFF in the spare line stayed out of the block.
  ASSERT_EQ(out.size(), 532u);
  EXPECT_EQ(out[12], '\3');
  EXPECT_EQ(BYTE(out[20 + 100]), 0x80);
  EXPECT_EQ(rec.count, 0u);
  EXPECT_EQ(rec.pos, rec.base);
  for (ULONG i = 0; i < cb; ++i) ASSERT_EQ(rec.base[i], 0) << i;
  // The writer empties a record but does not free it, so the test has to.
  EngFreeMem(rec.base);
}

TEST_F(PlexaTest, CodedStripesBypassTheBufferInOrder) {
  gEnc.deliveries = {"CODEDSTRIPE"};
  // For a coded plane the line count comes from here: 300 lines of 620 bytes, exactly the buffer
  // below.
  pdev()->coding.stripeFill = 300;
  ASSERT_TRUE(PLEXA_PageHeaderBlock(pdev(), "Plain"));
  ASSERT_TRUE(PLEXA_PlaneHeaderBlock(pdev(), "Plain", PlexaPlaneId(pdev(), 1, 3),
                                     PlexaAtValue(pdev(), 3, true)));
  std::vector<BYTE> plane(620 * 300);
  ASSERT_TRUE(PLEXA_StripeBlock(pdev(), 3u << 24, nullptr, plane.data(), ULONG(plane.size())));
  EXPECT_EQ(gEnc.encodedLines, (std::vector<ULONG>{300}));
  ASSERT_TRUE(PLEXA_PageFooterBlock(pdev()));
  ASSERT_TRUE(FlushBuffer(pdev()));
  const auto& w = spool_capture::Writes();
  // Both headers, the stripe's own header, the coded data and the footer each arrive as a separate
  // write; any other order would put the data in front of its header.
  ASSERT_EQ(w.size(), 4u);
  EXPECT_EQ(w[0].size(), 21u + 52u);  // page and plane header, flushed together
  // 31 is the 20-byte stripe header plus the 11 coded bytes.
  EXPECT_EQ(w[1], Be(31) + Be(1) + Be(4) + std::string("\3\0\0\0", 4) + Be(11));
  EXPECT_EQ(w[2], "CODEDSTRIPE");
  EXPECT_EQ(w[3], Be(8) + Be(0xFF));
  // The footer ends the encoder that the plane header started and clears its slot.
  EXPECT_EQ(gEnc.ends, 1);
  EXPECT_EQ(pdev()->coding.jbigInfo[3], nullptr);
}

TEST_F(PlexaTest, OutputRoutineWritesEveryChunkAndWatchesForBlankStripes) {
  // A chain of two chunks: next leads from one to the other, and the first chunk's last points at
  // the end.
  brindle_buffer a{}, b{};
  std::memcpy(a.data, "abc", 3);
  a.length = 3;
  a.next = &b;
  std::memcpy(b.data, "de", 2);
  b.length = 2;
  a.last = &b;
  pdev()->coding.jbigPlane = 1;
  pdev()->coding.pageBlank = 1;
  // The length passed is the sum over the chain, 3 + 2, and goes into the header before any chunk
  // is written.
  pfnDataOutJBIG(&a, 5, pdev());
  const auto& w = spool_capture::Writes();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0], Be(25) + Be(1) + Be(4) + std::string("\1\0\0\0", 4) + Be(5));
  EXPECT_EQ(w[1], "abc");
  EXPECT_EQ(w[2], "de");
  EXPECT_EQ(pdev()->coding.pageBlank, 0);

  spool_capture::Clear();
  pdev()->coding.pageBlank = 1;
  a.next = nullptr;
  // The chunk still holds "abc", so the length of three alone makes the stripe count as white.
  pfnDataOutJBIG(&a, 3, pdev());  // the three bytes of an all-white stripe
  EXPECT_EQ(pdev()->coding.pageBlank, 1);
  pfnDataOutJBIG(nullptr, 3, pdev());
  pfnDataOutJBIG(&a, 0, pdev());
  // The null chain and the zero length add nothing: the two writes are the header and data of the
  // three-byte stripe.
  EXPECT_EQ(spool_capture::Writes().size(), 2u);
  EXPECT_EQ(pdev()->fState & PDEV_WRITE_FAILED, 0u);

  // A failed write marks the job; so does a chain shorter than announced.
  spool_capture::FailWriteAt(2);
  // The header is the first write and succeeds; the data after it is the one that fails.
  pfnDataOutJBIG(&a, 3, pdev());
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);
  pdev()->fState = 0;
  // Nine bytes are announced, but the chain ends after three.
  pfnDataOutJBIG(&a, 9, pdev());
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);
}

TEST_F(PlexaTest, EncoderFailuresFailThePage) {
  gEnc.failStart = true;
  EXPECT_FALSE(PLEXA_PlaneHeaderBlock(pdev(), "", PlexaPlaneId(pdev(), 1, 3), 16));
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);

  pdev()->fState = 0;
  gEnc.failStart = false;
  ASSERT_TRUE(PLEXA_PlaneHeaderBlock(pdev(), "", PlexaPlaneId(pdev(), 1, 3), 16));
  gEnc.failEncode = true;
  BYTE line[620] = {};
  // One line of 620 bytes matches the data exactly, so only the encoder can fail here.
  pdev()->coding.stripeFill = 1;
  EXPECT_FALSE(PLEXA_StripeBlock(pdev(), 3u << 24, nullptr, line, sizeof line));
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);

  // Lines beyond the data given are never read.
  gEnc.failEncode = false;
  pdev()->fState = 0;
  // Two lines would need 1240 bytes, and the caller passes 620.
  pdev()->coding.stripeFill = 2;
  EXPECT_FALSE(PLEXA_StripeBlock(pdev(), 3u << 24, nullptr, line, sizeof line));
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);
  // The single entry comes from the call that was told to fail; the short data never reached the
  // encoder.
  EXPECT_EQ(gEnc.encodedLines, (std::vector<ULONG>{1}));

  // A plane that never got an encoder cannot be coded either.
  pdev()->fState = 0;
  EXPECT_FALSE(PLEXA_StripeBlock(pdev(), 0, nullptr, line, sizeof line));
  EXPECT_NE(pdev()->fState & PDEV_WRITE_FAILED, 0u);
}

TEST_F(PlexaTest, FooterMarksBlankSimplexPagesWhenSkippingIsOn) {
  // The footer is 0x7F only if the page is blank, skipping is on, the job is simplex and the
  // finishing mode is not 1. One failing condition gives 0xFF, and coding makes no difference.
  const struct {
    ULONG comp;
    SHORT skip, duplex;
    DWORD finishing;
    LONG blank;
    BYTE footer;
  } cases[] = {
      {1, 1, 1, 0, 1, 0x7F}, {0, 1, 1, 0, 1, 0x7F}, {1, 0, 1, 0, 1, 0xFF},
      {1, 1, 2, 0, 1, 0xFF}, {1, 1, 1, 1, 1, 0xFF},  // booklet
      {1, 1, 1, 2, 1, 0x7F}, {1, 1, 1, 0, 0, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "comp " << c.comp << " skip " << c.skip << " duplex "
                                    << c.duplex << " finishing " << c.finishing);
    pdev()->printerData.DrvComp = c.comp;
    pdev()->dm.ex.BlankPaper_Skip = c.skip;
    pdev()->dm.dm.dmDuplex = c.duplex;
    pdev()->dm.ex.dwFinishingMode = c.finishing;
    pdev()->coding.pageBlank = c.blank;
    ASSERT_TRUE(PLEXA_PageFooterBlock(pdev()));
    EXPECT_EQ(Flushed(), Be(8) + Be(c.footer));
  }
}

TEST_F(PlexaTest, CancelBlock) {
  ASSERT_TRUE(PLEXA_PageCancelBlock(pdev()));  // coding on: flushed at once
  // The same eight bytes as the footer of a skipped blank page.
  EXPECT_EQ(spool_capture::Bytes(), Be(8) + Be(0x7F));
  spool_capture::Clear();
  pdev()->printerData.DrvComp = 0;
  ASSERT_TRUE(PLEXA_PageCancelBlock(pdev()));
  EXPECT_EQ(spool_capture::Bytes(), "");
  EXPECT_EQ(Flushed(), Be(8) + Be(0x7F));
}

// The stand-in colour module of the first-page switch.
std::vector<std::string> gXformCalls;
// Only the addresses of these are used, to tell the two colour images and the old transform apart.
int gImage0, gImage1, gOld;
HCOLORXFORM FakeCopy(const void* image, ULONG cb) {
  gXformCalls.push_back(cb != sizeof(int)   ? "copy of a wrong size"
                        : image == &gImage0 ? "copy image"
                        : image == &gImage1 ? "copy graphics"
                                            : "copy ?");
  // The handle is the image's own address, so the test can see which image ended up in which
  // transform.
  return static_cast<HCOLORXFORM>(const_cast<void*>(image));
}
BOOL FakeFree(HCOLORXFORM h) {
  gXformCalls.push_back(static_cast<void*>(h) == &gOld ? "free old" : "free ?");
  return TRUE;
}

TEST_F(PlexaTest, FirstSheetFooterSwitchesToTheMainColourSet) {
  pdev()->colour.CopyColorTransformMToHSized = FakeCopy;
  pdev()->colour.FreeColorTransform = FakeFree;
  pdev()->colourSetup.xformImage[0] = &gImage0;
  pdev()->colourSetup.xformImage[1] = &gImage1;
  // FakeCopy reports any other size, so this also checks that the size is passed along.
  pdev()->colourSetup.cbXformImage[0] = pdev()->colourSetup.cbXformImage[1] = sizeof(int);
  pdev()->colour.hXformImage = reinterpret_cast<HCOLORXFORM>(&gOld);
  pdev()->colour.hXformGraphics = reinterpret_cast<HCOLORXFORM>(&gOld);
  pdev()->colourSetup.firstPageColorSet = 1;
  // gammaKept holds four curves of 256 bytes. C at 0 and K at 768 become linear, while M and Y
  // stay zero.
  for (int k = 0; k < 256; ++k)
    pdev()->colourSetup.gammaKept[k] = pdev()->colourSetup.gammaKept[768 + k] = BYTE(k);
  pdev()->colourSetup.gammaKeptSet = TRUE;
  gXformCalls.clear();

  // A page count of 1 must leave both the transforms and the dither sets alone, even though
  // everything needed for the switch is in place.
  pdev()->job.pageCount = 1;  // not the first sheet: nothing changes
  ASSERT_TRUE(PLEXA_PageFooterBlock(pdev()));
  EXPECT_TRUE(gXformCalls.empty());
  EXPECT_EQ(pdev()->dither.ditherColor.plane[0].matrix, nullptr);

  pdev()->job.pageCount = 0;
  ASSERT_TRUE(PLEXA_PageFooterBlock(pdev()));
  // Both old transforms are freed before the new ones are made, the image one first and then the
  // graphics one.
  EXPECT_EQ(gXformCalls,
            (std::vector<std::string>{"free old", "free old", "copy image", "copy graphics"}));
  EXPECT_EQ(static_cast<void*>(pdev()->colour.hXformImage), &gImage0);
  EXPECT_EQ(static_cast<void*>(pdev()->colour.hXformGraphics), &gImage1);
  // Dither sets from the kept curves: linear C gives t - 1, the zero M curve 255.
  const DitherPlane& c = pdev()->dither.ditherColor.plane[0];
  ASSERT_NE(c.matrix, nullptr);
  EXPECT_EQ(c.matrix[7], DITHER_BEST600.plane[0].matrix[7] - 1);
  EXPECT_EQ(pdev()->dither.ditherColor.plane[1].matrix[7], 255);
  // The mono set uses the K curve, which is linear too, so its thresholds also drop by one.
  EXPECT_EQ(pdev()->dither.ditherMono.plane[3].matrix[5],
            DITHER_BEST600_MONO.plane[3].matrix[5] - 1);
  EXPECT_NE(pdev()->dither.ditherColorPage.plane[3].matrix, nullptr);
  EXPECT_EQ(pdev()->dither.pDitherTimesColor, DITHER_TIMES_BEST600);
  Flushed();
}

}  // namespace
