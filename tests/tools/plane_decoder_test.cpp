// Pages read back from hand-built jobs decode to exactly the bits drawn.
#include "tools/jobfile/plane_decoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/job_builder.h"
#include "tools/jobfile/band_reader.h"

namespace vl::test {
namespace {

using jobfile::PageEnd;
using jobfile::StripeOrder;

// Builds a whole job in memory: the PJL header, the blocks of each page in turn, then the
// end-of-job PJL. The header's number is worked out from the first page alone, so the list must
// not be empty; a page 72 pixels wide has rows of 9 bytes and gives 256 * 9 + 20 = 2324.
Bytes job(const std::vector<PageSpec>& pages) {
  Bytes b;
  text(b, jobHeaderPjl(std::to_string(256 * (pages[0].width / 8) + 20)));
  for (const PageSpec& p : pages) append(b, pageBlocks(p));
  text(b, endOfJobPjl("report"));
  return b;
}

// A four-plane page with rows of 9 bytes. The planes take the indexes 0 to 3, and each asks for a
// pattern of its own so that swapped planes can show up. lines is what gets drawn, height what the
// decoded page must come out as; lines may be the smaller but not the larger, since expectDecodes
// looks for the drawn bits inside the decoded plane.
PageSpec colourPage(uint32_t mode, bool coded, Order order, uint32_t lines, uint32_t height) {
  PageSpec p;
  p.mode = mode;
  p.coded = coded;
  p.order = order;
  p.lines = lines;
  p.height = height;
  p.width = 72;
  for (uint32_t i = 0; i < 4; ++i) p.planes.push_back({i, patternPlane(p.width, lines, i + 1)});
  return p;
}

// Builds a one-page job from the description, parses and decodes it, and compares plane by plane.
// A failed ASSERT leaves this helper only, so the calling test still goes on to its next case.
void expectDecodes(const PageSpec& desc, StripeOrder order) {
  const auto parsed = jobfile::parseJob(job({desc}));
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  ASSERT_EQ(parsed.job.pages.size(), 1u);
  const jobfile::Page& page = parsed.job.pages[0];
  EXPECT_EQ(page.order, order);
  const auto decoded = jobfile::decodePage(parsed.job, page);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_EQ(decoded.planes.size(), desc.planes.size());
  for (size_t i = 0; i < desc.planes.size(); ++i) {
    const jobfile::PlaneBits& plane = decoded.planes[i];
    EXPECT_EQ(plane.index, desc.planes[i].index);
    ASSERT_EQ(plane.height, desc.height);
    // Has to hold before the two comparisons below, which read plane.bits as far as the drawn
    // bytes reach and then on to its end.
    ASSERT_EQ(plane.bits.size(), size_t(desc.height) * desc.width / 8);
    const Bytes& drawn = desc.planes[i].bits;
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), plane.bits.begin())) << "plane " << i;
    // With 600 lines drawn on a page of 768, the first 600 * 9 = 5400 bytes are the drawing and
    // the remaining 1512 must be zero.
    EXPECT_TRUE(std::all_of(plane.bits.begin() + std::ptrdiff_t(drawn.size()), plane.bits.end(),
                            [](uint8_t v) { return v == 0; }))
        << "lines past the drawn ones are white, plane " << i;
  }
}

// Every AT offset of the resolution table, both stripe orders, raw and coded,
// and the doubled-line mode that sends one stripe less than the header height.
TEST(PlaneDecoder, ColourPagesDecodeToTheDrawnBits) {
  struct Case {
    const char* name;
    uint32_t mode;
    bool coded;
    Order order;
    // Stripes hold 256 lines, so 600 lines take three of them. That fills a height of 768 but
    // leaves a height of 1024 one stripe short, and the decoder has to supply the missing lines as
    // white.
    uint32_t lines, height;
    // The order is worked out from how the planes' stripes follow each other. With 256 lines each
    // plane has a single stripe, both orders look alike, and the answer is Indeterminate.
    StripeOrder expected;
  } cases[] = {
      {"coded 600, plane after plane", 0x11, true, Order::PlaneByPlane, 600, 768,
       StripeOrder::PlaneByPlane},
      {"coded 300, banded order", 0x00, true, Order::Interleaved, 520, 768,
       StripeOrder::Interleaved},
      {"coded 600x1200, one stripe short", 0x21, true, Order::PlaneByPlane, 600, 1024,
       StripeOrder::PlaneByPlane},
      {"raw 600", 0x11, false, Order::Interleaved, 300, 512, StripeOrder::Interleaved},
      {"raw 600x1200", 0x21, false, Order::Interleaved, 700, 1024, StripeOrder::Interleaved},
      {"coded, one stripe", 0x11, true, Order::PlaneByPlane, 256, 256, StripeOrder::Indeterminate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectDecodes(colourPage(c.mode, c.coded, c.order, c.lines, c.height), c.expected);
  }
}

// A lone plane has no other plane's stripes to alternate with, so its order stays Indeterminate
// however many stripes it has. Index 3 is black.
TEST(PlaneDecoder, MonochromePageDecodes) {
  PageSpec p;
  p.planes.push_back({3, patternPlane(p.width, p.lines, 9)});
  expectDecodes(p, StripeOrder::Indeterminate);
  p.mode = 0x21;
  p.height = 1024;
  p.lines = 520;
  // The line count has just changed, so the pattern is drawn again; the old bits would no longer
  // match p.lines.
  p.planes[0].bits = patternPlane(p.width, p.lines, 10);
  expectDecodes(p, StripeOrder::Indeterminate);
}

// The AT pixel shapes every context, so a stream wrapped without the ATMOVE
// segment (or with MX below the offset) does not give back the drawn bits.
TEST(PlaneDecoder, WrapCarriesTheAtOffset) {
  PageSpec p = colourPage(0x11, true, Order::PlaneByPlane, 300, 512);
  const auto parsed = jobfile::parseJob(job({p}));
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  const jobfile::Page& page = parsed.job.pages[0];
  const Bytes wrapped = jobfile::wrapPlane(parsed.job, page, 3);  // K, AT 20
  // 20 bytes of JBIG header plus the 8 of the ATMOVE segment. The checks below index up to byte
  // 28, so a shorter result has to stop the test here.
  ASSERT_GE(wrapped.size(), 28u);
  EXPECT_EQ(wrapped[16], 20) << "MX raised to the AT offset";
  // YD is big-endian: 00 00 02 00 is 512, two stripes of 256, although only 300 lines were drawn.
  EXPECT_EQ(Bytes(wrapped.begin() + 8, wrapped.begin() + 12), (Bytes{0, 0, 2, 0}))
      << "YD covers the two stripes sent";
  // The ATMOVE segment follows the header directly: the marker FF 06, four bytes for the line it
  // takes effect on (0), then the horizontal offset 20 and the vertical offset 0.
  EXPECT_EQ(Bytes(wrapped.begin() + 20, wrapped.begin() + 28), (Bytes{0xFF, 6, 0, 0, 0, 0, 20, 0}));

  // The same stripes decoded with the offset struck from the plane headers. Either outcome is
  // accepted, a refusal or planes that differ, so allMatch starts from decoded.ok and the loop is
  // skipped when there is nothing to compare.
  jobfile::Page noAt = page;
  for (auto& h : noAt.planes) h.at = 0;
  const auto decoded = jobfile::decodePage(parsed.job, noAt);
  bool allMatch = decoded.ok;
  for (size_t i = 0; decoded.ok && i < 4; ++i) {
    allMatch = allMatch && std::equal(p.planes[i].bits.begin(), p.planes[i].bits.end(),
                                      decoded.planes[i].bits.begin());
  }
  EXPECT_FALSE(allMatch);
}

// Leaving out a whole stripe and cutting one off in the middle are told apart: the first still
// decodes, the second is an error that names the plane. 300 lines make two stripes a plane, so in
// plane-after-plane order stripes 0 and 1 belong to C.
TEST(PlaneDecoder, CorruptCodedDataIsReportedNotDecoded) {
  PageSpec p = colourPage(0x11, true, Order::PlaneByPlane, 300, 512);
  auto parsed = jobfile::parseJob(job({p}));
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  jobfile::Page page = parsed.job.pages[0];
  // Drop the last stripe of C: its stream now ends before the image does.
  page.stripes.erase(page.stripes.begin() + 1);
  const auto decoded = jobfile::decodePage(parsed.job, page);
  EXPECT_TRUE(decoded.ok) << "a plane with fewer stripes decodes to fewer lines";
  // After the erase above, stripe 0 is all that C has left, so no later stripe can make up for the
  // cut.
  page.stripes[0].length = 2;  // the C stream stops after two bytes
  const auto broken = jobfile::decodePage(parsed.job, page);
  EXPECT_FALSE(broken.ok);
  EXPECT_NE(broken.error.find("plane C"), std::string::npos) << broken.error;

  // Copied from the parsed job and not from the damaged page, so that the cancelled end is the one
  // reason left for a refusal.
  jobfile::Page cancelled = parsed.job.pages[0];
  cancelled.end = PageEnd::Cancelled;
  EXPECT_FALSE(jobfile::decodePage(parsed.job, cancelled).ok);
}

// The page read band by band and joined again, as decodePage gives it.
jobfile::DecodeResult joinedBands(const jobfile::Job& job, const jobfile::Page& page) {
  // Returns a value, so the checks in here are EXPECTs; an ASSERT needs a void function. Each
  // plane starts with no bits and grows by one band a turn.
  jobfile::DecodeResult joined;
  jobfile::BandReader reader(job, page);
  for (const jobfile::PlaneHeader& h : page.planes)
    joined.planes.push_back({h.index, reader.width(), reader.height(), reader.bytesPerLine(), {}});
  jobfile::Band band;
  uint32_t next = 0;
  while (reader.next(&band)) {
    // Bands must follow on without gap or overlap: a height of 768 gives bands starting at 0, 256
    // and 512.
    EXPECT_EQ(band.first, next);
    EXPECT_EQ(band.lines, std::min(256u, reader.height() - next));
    next += band.lines;
    for (jobfile::PlaneBits& p : joined.planes) {
      // band.rows is looked up by the plane's index, not by its place in the list; a monochrome
      // page has one plane, and its rows are at 3.
      const uint8_t* rows = band.rows[p.index];
      EXPECT_NE(rows, nullptr) << "plane " << p.index;
      if (rows) p.bits.insert(p.bits.end(), rows, rows + size_t(band.lines) * p.bytesPerLine);
    }
  }
  // next() returns false both at the end of the page and on damage, and only error() tells the two
  // apart. After damage the planes may hold the bands read so far, so the full height is required
  // of good pages only.
  joined.ok = reader.error().empty();
  joined.error = reader.error();
  if (joined.ok) {
    EXPECT_EQ(next, reader.height());
  }
  return joined;
}

// The band reader's line-by-line decoder gives what the whole-image decoder
// gives, on good pages and damaged ones alike.
TEST(PlaneDecoder, BandsJoinToTheWholeDecodersPlanes) {
  struct Case {
    const char* name;
    PageSpec page;
    // Changes a copy of the parsed page. The job's bytes stay as they were, so the damage lies in
    // what the page says about them.
    std::function<void(jobfile::Page&)> damage;
  };
  PageSpec mono;
  mono.planes.push_back({3, patternPlane(mono.width, mono.lines, 9)});
  PageSpec monoDoubled = mono;
  monoDoubled.mode = 0x21;
  monoDoubled.height = 1024;
  monoDoubled.lines = 520;
  monoDoubled.planes[0].bits = patternPlane(mono.width, monoDoubled.lines, 10);
  auto none = [](jobfile::Page&) {};
  // The page that gets damaged. Its 600 lines make three stripes a plane, plane after plane:
  // stripes 0 to 2 are C and the last one is K's. The damages below pick their stripes by these
  // positions, so other lines or another order would move them to another plane.
  const PageSpec coded = colourPage(0x11, true, Order::PlaneByPlane, 600, 768);
  const std::vector<Case> cases = {
      {"coded 600, plane after plane", coded, none},
      {"coded 300, banded order", colourPage(0x00, true, Order::Interleaved, 520, 768), none},
      {"coded 600x1200, one stripe short", colourPage(0x21, true, Order::PlaneByPlane, 600, 1024),
       none},
      {"raw 600", colourPage(0x11, false, Order::Interleaved, 300, 512), none},
      {"raw 600x1200", colourPage(0x21, false, Order::Interleaved, 700, 1024), none},
      {"coded, one stripe", colourPage(0x11, true, Order::PlaneByPlane, 256, 256), none},
      {"monochrome", mono, none},
      {"monochrome, doubled lines", monoDoubled, none},
      {"a stripe of C left out", coded,
       [](jobfile::Page& p) { p.stripes.erase(p.stripes.begin() + 1); }},
      {"the stream of C cut short", coded, [](jobfile::Page& p) { p.stripes[0].length = 2; }},
      {"C's last stripe without its end", coded,
       [](jobfile::Page& p) { p.stripes[2].length -= 2; }},
      {"the bytes after K's last stripe in it", coded,
       [](jobfile::Page& p) { p.stripes.back().length += 4; }},
      {"no AT pixel", coded,
       [](jobfile::Page& p) {
         for (auto& h : p.planes) h.at = 0;
       }},
      {"cancelled", coded, [](jobfile::Page& p) { p.end = PageEnd::Cancelled; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = jobfile::parseJob(job({c.page}));
    ASSERT_TRUE(parsed.ok) << parsed.error.message();
    jobfile::Page page = parsed.job.pages[0];
    c.damage(page);
    const jobfile::DecodeResult whole = jobfile::decodePage(parsed.job, page);
    const jobfile::DecodeResult bands = joinedBands(parsed.job, page);
    // No case says whether its damage is fatal; what counts is that both decoders agree on it,
    // down to the error text.
    ASSERT_EQ(bands.ok, whole.ok) << "whole: " << whole.error << "\nbands: " << bands.error;
    EXPECT_EQ(bands.error, whole.error);
    // Planes of a failed page are not compared, as the two decoders may give up at different
    // points.
    if (!whole.ok) continue;
    ASSERT_EQ(bands.planes.size(), whole.planes.size());
    for (size_t i = 0; i < whole.planes.size(); ++i)
      EXPECT_TRUE(bands.planes[i].bits == whole.planes[i].bits) << "plane " << i;
  }
}

// A job checked from its file carries no bytes: the reader says so rather
// than read stripes that are not there.
TEST(PlaneDecoder, BandsOfAJobWithoutItsBytesAreRefused) {
  const auto parsed =
      jobfile::parseJob(job({colourPage(0x11, true, Order::PlaneByPlane, 300, 512)}));
  ASSERT_TRUE(parsed.ok) << parsed.error.message();
  jobfile::Job checked = parsed.job;
  // Only the bytes go; the page still lists its stripes, so the reader has to notice that they
  // point at nothing.
  checked.bytes.clear();
  jobfile::BandReader reader(checked, checked.pages[0]);
  jobfile::Band band;
  EXPECT_FALSE(reader.next(&band));
  EXPECT_EQ(reader.error(), "the job's bytes do not hold the page's stripes");
}

}  // namespace
}  // namespace vl::test
