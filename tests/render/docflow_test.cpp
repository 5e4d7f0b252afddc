// Whole jobs through the document and page entry points, read back by the
// job-file parser and decoded with libjbig.
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/devmode.h"
#include "render/doc/draw_pipeline.h"
#include "tests/render/doc_fixture.h"

namespace {

namespace jf = vl::jobfile;

// Draws one known pattern per plane and compares the decoded job with copies of the planes taken
// before sending. The patterns differ, so swapped planes or shifted rows show up as wrong pixels.
class DocFlowTest : public DocTest {
 protected:
  // Known content in each plane: C a diagonal, M a bar across the stripe
  // edge, Y the last pixel, K a sparse checker.
  void Draw(bool colour) {
    if (colour) {
      for (LONG i = 0; i < kHeight; ++i) Ink(0, i * kWidth / kHeight, i);
      for (LONG y = 250; y < 270; ++y)
        for (LONG x = 10; x < 190; ++x) Ink(1, x, y);
      Ink(2, 199, 299);
    }
    for (LONG y = 0; y < kHeight; y += 3)
      for (LONG x = y % 2; x < kWidth; x += 2) Ink(3, x, y);
  }
  // A failed ASSERT leaves only this helper; the caller goes on with its next page.
  void ExpectDecodes(const jf::Job& job, const jf::Page& page,
                     const std::vector<std::vector<BYTE>>& drawn) {
    const jf::DecodeResult d = jf::decodePage(job, page);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.planes.size(), page.planes.size());
    // At 600 x 1200 the page has 600 lines instead of 300. The decoded height may be larger, and
    // lines past the page are not compared.
    const LONG lines = Is600x1200(pdev()) ? 2 * kHeight : kHeight;
    for (const jf::PlaneBits& bits : d.planes) {
      SCOPED_TRACE(testing::Message() << "plane " << bits.index);
      ASSERT_EQ(bits.width, ULONG(kWidth));
      ASSERT_GE(bits.height, ULONG(lines));
      for (LONG y = 0; y < lines; ++y)
        for (LONG x = 0; x < kWidth; ++x)
          ASSERT_EQ(bits.ink(ULONG(x), ULONG(y)), Bit(drawn[bits.index], x, y)) << x << "," << y;
    }
  }
};

// One job setup with its expected result. comp 0 sends raw planes, 1 coded ones; duplex 1 is
// simplex, 2 and 3 are two-sided; planeMode is the expected low half of the first plane's id.
struct JobCase {
  const char* name;
  ULONG comp;
  bool colour;
  SHORT dpi;
  bool tall;  // 600 x 1200
  SHORT duplex;
  ULONG planeMode;
};

TEST_F(DocFlowTest, JobsOfEveryKindCarryTheDrawnBits) {
  const JobCase cases[] = {
      {"coded colour 600 simplex", 1, true, 600, false, 1, 0x8011},
      {"raw colour 600 simplex", 0, true, 600, false, 1, 0x11},
      {"coded mono 300 simplex", 1, false, 300, false, 1, 0x8000},
      {"raw mono 300 duplex", 0, false, 300, false, 2, 0x00},
      {"coded colour 600x1200 duplex", 1, true, 600, true, 2, 0x8021},
      {"coded mono 600 short-edge duplex", 1, false, 600, false, 3, 0x8011},
  };
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    spool_capture::Clear();
    PDEV& p = *pdev();
    p.printerData.DrvComp = c.comp;
    p.dm.ex.colorOutput = c.colour ? 1 : 8;
    p.device.dpi = c.dpi;
    p.device.resOption = c.tall ? 1 : 0;
    p.device.planeHeight = c.tall ? 1024 : 512;
    p.dm.dm.dmFields = DM_DUPLEX;
    p.dm.dm.dmDuplex = c.duplex;
    // The cases share one PDEV, so the side and page state of the previous job is reset.
    p.coding.sideCode = 0;
    p.job.pageCount = 0;
    // Has to follow the colour and planeHeight settings above, which decide how many planes there
    // are and how large.
    AllocPlanes();
    ASSERT_TRUE(StartDoc());
    std::vector<std::vector<BYTE>> drawn[2];
    for (int page = 0; page < 2; ++page) {
      ASSERT_TRUE(DrvStartPage(&so_));
      Draw(c.colour);
      if (c.tall) Ink(3, 5, 2 * kHeight - 1);  // the last line of the tall plane
      // Copied before DrvSendPage, which blanks the planes. Missing planes leave an empty vector,
      // so that K stays at index 3 on a monochrome page and bits.index can select it.
      for (int i = 0; i < 4; ++i)
        drawn[page].push_back(p.sheet.plane[i] ? Plane(i) : std::vector<BYTE>{});
      ASSERT_TRUE(DrvSendPage(&so_));
      // The planes are blank again for the next page.
      EXPECT_EQ(Plane(3), std::vector<BYTE>(PlaneSize(&p), 0));
    }
    ASSERT_TRUE(DrvEndDoc(&so_, 0));

    const jf::ParseResult r = Parse();
    ASSERT_TRUE(r.ok) << r.error.message();
    ASSERT_EQ(r.job.pjl.size(), 2u);
    EXPECT_EQ(r.job.pjl[0].kind, jf::PjlKind::JobStart);
    EXPECT_EQ(r.job.pjl[1].kind, jf::PjlKind::EndOfJob);
    EXPECT_EQ(r.job.pjl[0].settings.at("DUPLEX"), c.duplex == 1 ? "OFF" : "ON");
    ASSERT_EQ(r.job.pages.size(), 2u);
    const ULONG sides[2] = {c.duplex == 1 ? 0u : SIDE_FRONT, c.duplex == 1 ? 0u : SIDE_BACK};
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE(page);
      const jf::Page& pg = r.job.pages[page];
      ASSERT_EQ(pg.planes.size(), c.colour ? 4u : 1u);
      EXPECT_EQ(pg.planes[0].id & 0xFFFF, c.planeMode);
      for (const jf::PlaneHeader& h : pg.planes) EXPECT_EQ(h.side(), sides[page]);
      // One plane gives no order to recognise, so monochrome jobs are Indeterminate. Of the colour
      // jobs, coded ones run plane by plane and raw ones interleave the planes' stripes.
      EXPECT_EQ(pg.order, c.comp || !c.colour ? (c.colour ? jf::StripeOrder::PlaneByPlane
                                                          : jf::StripeOrder::Indeterminate)
                                              : jf::StripeOrder::Interleaved);
      EXPECT_EQ(pg.end, jf::PageEnd::Normal);
      ExpectDecodes(r.job, pg, drawn[page]);
    }
  }
}

TEST_F(DocFlowTest, ColourPageWithOnlyBlackGoesOutMonochrome) {
  ASSERT_TRUE(StartDoc());
  // The page is set up for colour, but Draw(false) inks only K. The single plane left keeps its
  // number 3 in the stripes.
  ASSERT_TRUE(Page([&] { Draw(false); }));
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  const jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  const jf::Page& page = r.job.pages.at(0);
  ASSERT_EQ(page.planes.size(), 1u);
  EXPECT_EQ(page.planes[0].id, 0x01038011u);
  for (const jf::Stripe& s : page.stripes) EXPECT_EQ(s.plane, 3u);
}

TEST_F(DocFlowTest, PartlyFilledNupSheetIsWrittenAtDocumentEnd) {
  PDEV& p = *pdev();
  p.dm.ex.nupColumns = 2;
  p.dm.ex.nupPages = 2;
  p.device.nupMode = 3;
  ASSERT_TRUE(StartDoc());
  // Pages 0 and 1 fill the first sheet; page 2 opens a second one, which leaves nupIndex at 1
  // until the end of the document flushes it.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Page([&] { Ink(3, 10 + i, 10); }));
  EXPECT_EQ(p.sheet.nupIndex, 1);
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  const jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(r.job.pages.size(), 2u);
  EXPECT_EQ(r.job.pjl.back().kind, jf::PjlKind::EndOfJob);
}

TEST_F(DocFlowTest, BlankSheetsAreSkippedOnlyWhenAsked) {
  PDEV& p = *pdev();
  p.dm.ex.nupColumns = p.dm.ex.nupRows = 2;
  p.dm.ex.nupPages = 4;
  p.device.nupMode = 1;
  p.dm.ex.BlankPaper_Skip = 1;
  ASSERT_TRUE(StartDoc());
  // A blank first sheet writes nothing, not even the job header.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Page([] {}));
  EXPECT_TRUE(spool_capture::Bytes().empty());
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(Page([&] { Ink(3, 1, 1); }));
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  jf::ParseResult r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 1u);
  // The header held back with the blank sheet must come with the first inked one, so the page
  // refers to PJL block 0, the job start.
  EXPECT_EQ(r.job.pages[0].pjl, 0);
  EXPECT_EQ(r.job.pjl[0].kind, jf::PjlKind::JobStart);

  // 1-up, a blank page is written and marked as droppable.
  spool_capture::Clear();
  // BlankPaper_Skip is still 1; only the N-up settings change, so it is they that decide between
  // dropping a blank sheet and marking it.
  p.dm.ex.nupColumns = p.dm.ex.nupRows = p.dm.ex.nupPages = 1;
  p.device.nupMode = 0;
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(Page([] {}));
  ASSERT_TRUE(DrvEndDoc(&so_, 0));
  r = Parse();
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 1u);
  EXPECT_EQ(r.job.pages[0].end, jf::PageEnd::Blank);
}

TEST_F(DocFlowTest, FailedWriteStopsTheJobAndReleasesIt) {
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    spool_capture::Clear();
    pdev()->job.pageCount = 0;
    ASSERT_TRUE(StartDoc());
    spool_capture::FailWriteAt(n);
    BOOL ok = TRUE;
    // Three pages give the nth write room to occur even if one page needs fewer; the loop stops at
    // the first failure.
    for (int page = 0; page < 3 && ok; ++page) ok = Page([&] { Draw(true); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(pdev()->fState & PDEV_WRITE_FAILED);
    // Once a write has failed, further pages are refused, yet DrvEndDoc is still called; after it
    // the buffer, the encoders and the module must be gone.
    EXPECT_FALSE(DrvStartPage(&so_));
    DrvEndDoc(&so_, 0);
    spool_capture::FailWriteAt(0);
    EXPECT_EQ(pdev()->out.pOutBuf, nullptr);
    for (JBG_ENCODE_INFO* info : pdev()->coding.jbigInfo) EXPECT_EQ(info, nullptr);
    EXPECT_EQ(pdev()->jbig.hJbigModule, nullptr);
  }
}

TEST_F(DocFlowTest, AbortReplacesThePageWithTheCancelBlock) {
  ASSERT_TRUE(StartDoc());
  ASSERT_TRUE(DrvStartPage(&so_));
  Draw(true);
  eng::SetAbort(true);
  EXPECT_FALSE(DrvSendPage(&so_));
  eng::SetAbort(false);
  const std::string bytes = spool_capture::Bytes();
  ASSERT_EQ(bytes.size(), 8u);
  // The explicit length is needed because the block contains zero bytes, at which a plain C string
  // would end.
  EXPECT_EQ(bytes, std::string("\0\0\0\x08\0\0\0\x7F", 8));
}

TEST_F(DocFlowTest, FailedAllocationAtDocumentStartLeavesNothing) {
  for (ULONG comp : {1u, 0u}) {
    pdev()->printerData.DrvComp = comp;
    for (SIZE_T n = 1; n <= 6; ++n) {
      SCOPED_TRACE(testing::Message() << comp << " " << n);
      const SIZE_T before = eng::MemUsage(RENDER_POOL_TAG).blocks;
      eng::MemFailAt(n);
      const BOOL ok = StartDoc();
      eng::MemFailAt(0);
      // With n above the number of allocations StartDoc makes, nothing fails and the document is
      // closed normally. Either way the block count has to return to before, which includes the
      // fixture's planes.
      if (ok) {
        ASSERT_TRUE(DrvEndDoc(&so_, 0));
      } else {
        EXPECT_EQ(pdev()->out.pOutBuf, nullptr);
        EXPECT_EQ(pdev()->doc.pDocName, nullptr);
        EXPECT_EQ(pdev()->out.OutPrint_K.base, nullptr);
        EXPECT_EQ(pdev()->jbig.hJbigModule, nullptr);
        EXPECT_EQ(pdev()->colour.hColorModule, nullptr);
        EXPECT_FALSE(pdev()->fState & PDEV_DOC_STARTED);
      }
      EXPECT_EQ(eng::MemUsage(RENDER_POOL_TAG).blocks, before);
    }
  }
}

// Colour under black, on one 8-byte line (64 pixels) of four planes. Each
// case gives the four-colour pixels of the first word (leftmost first) and
// the C bits that stay.
TEST(ColourUnderBlack, RunsLoseTheirColourAndIsolatedPixelsKeepIt) {
  // all and next are the two words of the line, written to the four planes alike. A run may cross
  // from one to the other: 0x00000003 followed by 0x80000000 is three pixels and loses its colour,
  // but followed by 0x40000000 a gap ends it at two, so the left pixel stays as 0x00000002.
  struct Case {
    const char* name;
    uint32_t all, next, cAfter;
  } cases[] = {
      {"isolated pixels keep colour", 0xA0000001u, 0, 0xA0000001u},
      {"pair keeps its left pixel", 0x60000000u, 0, 0x40000000u},
      {"run of three is cleared", 0x70000000u, 0, 0},
      {"pair beside a run", 0xC0E00000u, 0, 0x80000000u},
      {"pair at the word end goes on", 0x00000003u, 0x80000000u, 0},
      {"single at the word end with two more", 0x30000001u, 0xC0000000u, 0x20000000u},
      {"pair at the word end ends there", 0x00000003u, 0x40000000u, 0x00000002u},
  };
  PDEV pdev{};
  pdev.device.planeBytes = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BYTE planes[4][8] = {};
    for (auto& pl : planes) {
      for (int i = 0; i < 4; ++i) {
        // The top byte goes first because the leftmost pixel is the highest bit.
        pl[i] = BYTE(c.all >> (24 - 8 * i));
        pl[4 + i] = BYTE(c.next >> (24 - 8 * i));
      }
    }
    CheckCMYKBlackAndCMYBitOFF(&pdev, planes[0], planes[1], planes[2], planes[3], 8);
    uint32_t cw = 0;
    for (int i = 0; i < 4; ++i) cw = (cw << 8) | planes[0][i];
    EXPECT_EQ(cw, c.cAfter) << std::hex << cw;
    for (int pl = 1; pl < 3; ++pl) EXPECT_EQ(std::memcmp(planes[pl], planes[0], 4), 0);
    EXPECT_EQ(planes[3][0], BYTE(c.all >> 24));  // K unchanged
  }
}

TEST(ColourUnderBlack, InkBelowAndTheTailBytes) {
  // Two lines of 5 bytes: the word of line 0 has an isolated pixel with
  // four-colour ink below it; the tail byte is cleared wherever all four ink.
  PDEV pdev{};
  // Five bytes a line make one 4-byte word and one tail byte.
  pdev.device.planeBytes = 5;
  BYTE planes[4][10] = {};
  for (auto& pl : planes) {
    pl[0] = 0x80;  // isolated
    pl[5] = 0x80;  // below it (byte offset planeBytes)
    pl[9] = 0x81;  // tail byte
  }
  planes[3][4] = 0xFF;
  planes[0][4] = 0x01;
  CheckCMYKBlackAndCMYBitOFF(&pdev, planes[0], planes[1], planes[2], planes[3], 10);
  EXPECT_EQ(planes[0][0], 0x00);
  EXPECT_EQ(planes[1][0], 0x00);
  // 0x81 has two isolated pixels, which a word would keep with nothing below; in a tail byte they
  // are cleared.
  EXPECT_EQ(planes[0][9], 0x00);
  EXPECT_EQ(planes[3][9], 0x81);
  EXPECT_EQ(planes[3][0], 0x80);
}

}  // namespace
