// Whole jobs written with the driver's PJL and block writers and the real JBIG
// encoder, read back by the job-file parser and decoded with libjbig.
#include <cstring>
#include <string>
#include <vector>

#include "render/pjl/media.h"
#include "render/pjl/pjl.h"
#include "render/stream/output.h"
#include "render/stream/plexa.h"
#include "tests/render/pdev_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

namespace jf = vl::jobfile;

// Builds one-page jobs with the driver's own writers, parses the spooled bytes and compares every
// page pixel with what was drawn. Draw and Ink set bits in planes_, Job sends those planes coded
// or raw according to DrvComp, and ExpectPlanesDecode holds the parsed page against the same
// planes_. Drawing and settings must therefore come before Job. Job returns everything captured so
// far, so a test that sends two jobs has to clear spool_capture between them.
class PageStreamTest : public PdevTest {
 protected:
  // 300 lines are one full stripe of 256 and a short one of 44.
  static constexpr LONG kWidth = 200, kHeight = 300;  // two stripes, the last one short

  void SetUp() override {
    PdevTest::SetUp();
    PDEV& p = *pdev();
    p.sheet.pageWidth = kWidth;
    p.sheet.pageHeight = kHeight;
    p.device.planeWidth = 200;
    // 200 pixels at one bit each fill exactly 25 bytes, and 512 is the page height rounded up to
    // whole stripes of 256 lines.
    p.device.planeBytes = 25;
    p.device.planeHeight = 512;
    // The base fixture leaves these entry points null, and a coded plane header needs them to
    // start its encoder.
    p.jbig.JBIGlibInitEncode = JBIGlibInitEncode;
    p.jbig.JBIGlibDoEncode = JBIGlibDoEncode;
    p.jbig.JBIGlibEndEncode = JBIGlibEndEncode;
    // Holds the page's 300 lines and not the plane's 512, so whole raw stripes have to be padded
    // when they are sent.
    for (int i = 0; i < 4; ++i) planes_[i].assign(size_t(p.device.planeBytes) * kHeight, 0);
  }
  // The leftmost pixel is the high bit of its byte: x = 10 sets 0x20 in byte 1 of the line. x and
  // y must lie inside the page.
  void Ink(int plane, LONG x, LONG y) {
    planes_[plane][size_t(y) * 25 + x / 8] |= BYTE(0x80 >> (x % 8));
  }

  // One job of one page, sent the way the driver-drawn pipeline sends it.
  std::vector<uint8_t> Job(bool colour) {
    PDEV* p = pdev();
    MediaInfo media{};
    GetMediaSourceAndType(7, 0, FALSE, &media);
    EXPECT_TRUE(bRasDocHeader(p));
    EXPECT_TRUE(PJL_Begin(p, &media, TRUE));
    EXPECT_TRUE(PLEXA_PageHeaderBlock(p, "Plain"));
    const ULONG count = colour ? 4 : 1;
    // Colour sends planes 0 to 3; mono starts at 3 and so sends K alone.
    for (ULONG i = colour ? 0 : 3; i < 4; ++i)
      EXPECT_TRUE(PLEXA_PlaneHeaderBlock(p, "Plain", PlexaPlaneId(p, count, i),
                                         PlexaAtValue(p, i, !colour)));
    if (p->printerData.DrvComp) {
      // The coded form hands over each plane in one call. stripeFill gives the number of lines in
      // the data, and the encoder cuts them into stripes.
      p->coding.stripeFill = kHeight;
      for (ULONG i = colour ? 0 : 3; i < 4; ++i)
        EXPECT_TRUE(
            PLEXA_StripeBlock(p, i << 24, nullptr, planes_[i].data(), ULONG(planes_[i].size())));
    } else {
      // The raw form sends one stripe of every plane before the next 256 lines, which is the
      // interleaved order the parser reports.
      for (LONG y = 0; y < kHeight; y += 256) {
        for (ULONG i = colour ? 0 : 3; i < 4; ++i) {
          std::vector<BYTE> stripe(256 * 25, 0);
          // The second stripe copies 44 lines; the other 212 stay zero, because a raw stripe is
          // sent at its full height.
          const LONG lines = std::min<LONG>(256, kHeight - y);
          std::memcpy(stripe.data(), planes_[i].data() + size_t(y) * 25, size_t(lines) * 25);
          EXPECT_TRUE(PLEXA_StripeBlock(p, i << 24, nullptr, stripe.data(), ULONG(stripe.size())));
        }
      }
    }
    EXPECT_TRUE(PLEXA_PageFooterBlock(p));
    SetDocName(u"doc");
    EXPECT_TRUE(PJL_Endjob(p));
    EXPECT_EQ(p->fState & PDEV_WRITE_FAILED, 0u);
    // PJL_Endjob has flushed the buffer, so the capture reaches to the job's last byte.
    const std::string bytes = spool_capture::Bytes();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }

  // A failed ASSERT leaves only this helper; the calling test goes on.
  void ExpectPlanesDecode(const jf::Job& job, const jf::Page& page) {
    const jf::DecodeResult d = jf::decodePage(job, page);
    ASSERT_TRUE(d.ok) << d.error;
    for (const jf::PlaneBits& bits : d.planes) {
      SCOPED_TRACE(testing::Message() << "plane " << bits.index);
      ASSERT_EQ(bits.width, 200u);
      // A decoded plane may be taller than the page because of padding; only the page's own lines
      // are compared.
      ASSERT_GE(bits.height, ULONG(kHeight));
      for (LONG y = 0; y < kHeight; ++y)
        for (LONG x = 0; x < kWidth; ++x) {
          const bool drawn = (planes_[bits.index][size_t(y) * 25 + x / 8] >> (7 - x % 8)) & 1;
          ASSERT_EQ(bits.ink(ULONG(x), ULONG(y)), drawn) << x << "," << y;
        }
    }
  }

  void Draw() {
    for (LONG i = 0; i < kHeight; ++i) Ink(0, i * kWidth / kHeight, i);  // C: diagonal
    for (LONG y = 250; y < 270; ++y)
      for (LONG x = 10; x < 190; ++x) Ink(1, x, y);  // M: a bar across the stripe edge
    Ink(2, 199, 299);                                // Y: the last pixel
    // Every third line is inked, and y % 2 shifts the dots by one on odd lines.
    for (LONG y = 0; y < kHeight; y += 3)
      for (LONG x = y % 2; x < kWidth; x += 2) Ink(3, x, y);  // K: a sparse checker
  }

  // One bit per pixel, 25 bytes per line, indexed by the plane number that also goes into the
  // block headers.
  std::vector<BYTE> planes_[4];
};

TEST_F(PageStreamTest, CodedColourPageDecodesToTheDrawnBits) {
  Draw();
  jf::ParseResult r = jf::parseJob(Job(true));
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 1u);
  const jf::Page& page = r.job.pages[0];
  EXPECT_EQ(page.media, "Plain");
  ASSERT_EQ(page.planes.size(), 4u);
  EXPECT_TRUE(page.coded());
  // Plane count 4 is in the top byte, plane 0 in the next, and 0x8000 is set because coding is on.
  EXPECT_EQ(page.planes[0].id, 0x04008011u);
  EXPECT_EQ(page.planes[2].at, 16u);
  EXPECT_EQ(page.end, jf::PageEnd::Normal);
  // Four planes of two stripes each.
  EXPECT_EQ(page.stripes.size(), 8u);
  EXPECT_NE(page.order, jf::StripeOrder::Interleaved);
  ExpectPlanesDecode(r.job, page);
}

TEST_F(PageStreamTest, RawColourPageInterleavesItsStripes) {
  pdev()->printerData.DrvComp = 0;
  pdev()->device.dpi = 300;
  Draw();
  jf::ParseResult r = jf::parseJob(Job(true));
  ASSERT_TRUE(r.ok) << r.error.message();
  const jf::Page& page = r.job.pages.at(0);
  EXPECT_EQ(page.planes[3].id, 0x04030000u);
  EXPECT_FALSE(page.coded());
  EXPECT_EQ(page.order, jf::StripeOrder::Interleaved);
  ExpectPlanesDecode(r.job, page);
}

TEST_F(PageStreamTest, BlankPagesMayBeDroppedInBothModes) {
  pdev()->dm.ex.BlankPaper_Skip = 1;
  for (ULONG comp : {1u, 0u}) {
    SCOPED_TRACE(comp);
    pdev()->printerData.DrvComp = comp;
    // Otherwise the second round would parse both jobs' bytes together.
    spool_capture::Clear();
    jf::ParseResult r = jf::parseJob(Job(false));
    ASSERT_TRUE(r.ok) << r.error.message();
    EXPECT_EQ(r.job.pages.at(0).planes.at(0).id, comp ? 0x01038011u : 0x01030011u);
    EXPECT_EQ(r.job.pages.at(0).end, jf::PageEnd::Blank);
  }
  // One dot makes the page count, coded or raw.
  Ink(3, 100, 280);
  for (ULONG comp : {1u, 0u}) {
    SCOPED_TRACE(comp);
    pdev()->printerData.DrvComp = comp;
    spool_capture::Clear();
    jf::ParseResult r = jf::parseJob(Job(false));
    ASSERT_TRUE(r.ok) << r.error.message();
    EXPECT_EQ(r.job.pages.at(0).end, jf::PageEnd::Normal);
    ExpectPlanesDecode(r.job, r.job.pages.at(0));
  }
}

}  // namespace
