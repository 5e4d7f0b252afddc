// Hand-built jobs read back block by block; malformed ones give the offset and
// what was expected there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/tools/job_builder.h"
#include "tools/jobfile/band_reader.h"
#include "tools/jobfile/byte_reader.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace vl::test {
namespace {

using jobfile::PageEnd;
using jobfile::PjlKind;
using jobfile::StripeOrder;

// Leaves every other PageSpec default in place: 64 dots by 300 lines under a header height of 512,
// coded, plane after plane. 300 lines round up to (300 + 255) / 256 = 2 stripes, so the second
// stripe of each plane is only partly drawn.
PageSpec colourCoded() {
  PageSpec p;
  // Each plane gets its own seed, 3 to 6, so the four planes hold different bits.
  for (uint32_t i = 0; i < 4; ++i) p.planes.push_back({i, patternPlane(p.width, p.lines, i + 3)});
  // ORed into the AT word next to the table value, so plane C is sent as 0x1000D; the parser has
  // to split it again into side() and atOffset().
  p.side = 0x10000;
  return p;
}

// The raw counterpart of colourCoded(): a single K plane whose stripes have a fixed size of 256
// lines x 8 bytes = 2048 bytes. That makes block positions on this page computable, which several
// tests below depend on.
PageSpec monoRaw() {
  PageSpec p;
  p.mode = 0x00;
  p.coded = false;
  p.order = Order::Interleaved;
  // Two full stripes, equal to the header height, so no stripe is padded.
  p.lines = 512;
  p.side = 0x20000;
  p.planes.push_back({3, patternPlane(p.width, p.lines, 7)});
  return p;
}

// Colour coded page, settings block, monochrome raw page, a blank page without
// page header (empty media name), end of job.
struct SampleJob {
  Bytes bytes;
  // Offset of the first byte of each block within bytes. The tests derive all their expected
  // positions from these, so they stay right when the text of a PJL block changes length.
  size_t page1 = 0, reset = 0, page2 = 0, page3 = 0, eoj = 0;
};

// Records each offset just before the block is appended, so the order of the two statements in
// each pair matters. Every test that damages this job works on a copy of bytes.
SampleJob sampleJob() {
  SampleJob s;
  // 2068 is the raw stripe block size for 64 dots: 256 lines x 8 bytes plus the 20-byte block
  // header.
  text(s.bytes, jobHeaderPjl("2068"));
  s.page1 = s.bytes.size();
  append(s.bytes, pageBlocks(colourCoded()));
  s.reset = s.bytes.size();
  text(s.bytes, resetPjl("LETTER"));
  s.page2 = s.bytes.size();
  append(s.bytes, pageBlocks(monoRaw()));
  s.page3 = s.bytes.size();
  PageSpec blank = monoRaw();
  blank.media = "";
  // The blank page follows the raw one with no PJL between them. It is a front side again, while
  // monoRaw() gives a back side.
  blank.side = 0x10000;
  blank.planes[0].bits.assign(blank.planes[0].bits.size(), 0);
  append(s.bytes, pageBlocks(blank, 0x7F));
  s.eoj = s.bytes.size();
  text(s.bytes, endOfJobPjl("report"));
  return s;
}

// Runs with passthrough off, so every byte of the sample has to be claimed by a PJL block or a
// page.
TEST(JobParser, ReadsEveryBlockOfAJob) {
  const SampleJob s = sampleJob();
  const auto r = jobfile::parseJob(s.bytes, {.allowPassthrough = false});
  ASSERT_TRUE(r.ok) << r.error.message();
  const jobfile::Job& job = r.job;

  ASSERT_EQ(job.pjl.size(), 3u);
  EXPECT_EQ(job.pjl[0].kind, PjlKind::JobStart);
  EXPECT_EQ(job.pjl[0].offset, 0u);
  EXPECT_EQ(job.pjl[0].text, jobHeaderPjl("2068"));
  EXPECT_EQ(job.pjl[0].lines.front().text, "@PJL JOB NAME = \"WindowsNT\"");
  EXPECT_EQ(job.pjl[0].settings.at("PAPER"), "A4");
  // The key of a setting is everything between SET and the equals sign, including the LPARM:PCL
  // prefix and its space.
  EXPECT_EQ(job.pjl[0].settings.at("LPARM:PCL VYRPRINTMARGIN"), "INCH1D6");
  EXPECT_EQ(job.pjl[1].kind, PjlKind::Settings);
  EXPECT_EQ(job.pjl[1].offset, s.reset);
  EXPECT_EQ(job.pjl[1].settings.at("PAPER"), "LETTER");
  EXPECT_EQ(job.pjl[2].kind, PjlKind::EndOfJob);
  EXPECT_EQ(job.pjl[2].offset, s.eoj);
  EXPECT_EQ(job.pjl[2].length, s.bytes.size() - s.eoj);
  EXPECT_TRUE(job.passthrough.empty());

  ASSERT_EQ(job.pages.size(), 3u);
  const jobfile::Page& p1 = job.pages[0];
  EXPECT_EQ(p1.offset, s.page1);
  EXPECT_EQ(p1.pjl, 0);
  EXPECT_TRUE(p1.hasHeader);
  EXPECT_EQ(p1.media, "Plain");
  ASSERT_EQ(p1.planes.size(), 4u);
  // The id packs the plane count, plane index, coding flag and mode: 4 << 24 | 1 << 16 | 0x8000 |
  // 0x11 = 0x04018011 for the second plane.
  const uint32_t ids[] = {0x04008011, 0x04018011, 0x04028011, 0x04038011};
  const uint32_t ats[] = {13, 13, 16, 20};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(p1.planes[i].id, ids[i]);
    EXPECT_EQ(p1.planes[i].index, i);
    EXPECT_EQ(p1.planes[i].atOffset(), ats[i]);
    EXPECT_EQ(p1.planes[i].side(), jobfile::kSideFront);
    // 21 is the page header: 16 fixed bytes plus the five letters of "Plain". Each plane header
    // after it takes 52 bytes.
    EXPECT_EQ(p1.planes[i].offset, s.page1 + 21 + 52 * i);
  }
  EXPECT_TRUE(p1.coded());
  EXPECT_EQ(p1.order, StripeOrder::PlaneByPlane);
  EXPECT_EQ(p1.stripesPerPlane, 2u);
  ASSERT_EQ(p1.stripes.size(), 8u);
  // Plane after plane with two stripes each gives the plane sequence 0 0 1 1 2 2 3 3, which is i /
  // 2.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p1.stripes[i].plane, i / 2);
  EXPECT_EQ(p1.stripes[0].offset, s.page1 + 21 + 4 * 52);
  EXPECT_EQ(p1.stripes[0].dataOffset, p1.stripes[0].offset + 20);
  EXPECT_EQ(p1.end, PageEnd::Normal);
  // The footer is the last 8 bytes of the page, and the settings block starts right behind it.
  EXPECT_EQ(p1.endOffset, s.reset - 8);

  const jobfile::Page& p2 = job.pages[1];
  EXPECT_EQ(p2.pjl, 1);
  ASSERT_EQ(p2.planes.size(), 1u);
  EXPECT_EQ(p2.planes[0].id, 0x01030000u);
  EXPECT_EQ(p2.planes[0].atOffset(), 16u);
  EXPECT_EQ(p2.planes[0].side(), jobfile::kSideBack);
  EXPECT_FALSE(p2.coded());
  EXPECT_EQ(p2.stripesPerPlane, 2u);
  EXPECT_EQ(p2.stripes[1].length, 256u * 8);

  const jobfile::Page& p3 = job.pages[2];
  EXPECT_EQ(p3.offset, s.page3);
  // No PJL block stands directly before this page, which is reported as -1 and not as the index of
  // the block still in force; settingsFor() resolves that separately.
  EXPECT_EQ(p3.pjl, -1);
  EXPECT_FALSE(p3.hasHeader);
  EXPECT_EQ(p3.end, PageEnd::Blank);
}

// A cancel block takes the place of a page, or of the rest of a banded page.
TEST(JobParser, CancelBlocks) {
  Bytes whole;
  text(whole, jobHeaderPjl("2068"));
  append(whole, pageBlocks(colourCoded()));
  append(whole, footer(0x7F));  // the next page was cancelled
  text(whole, endOfJobPjl("x"));
  auto r = jobfile::parseJob(whole);
  ASSERT_TRUE(r.ok) << r.error.message();
  ASSERT_EQ(r.job.pages.size(), 2u);
  EXPECT_EQ(r.job.pages[1].end, PageEnd::Cancelled);
  EXPECT_TRUE(r.job.pages[1].planes.empty());

  // Banded page cut after its first 256-line step.
  PageSpec banded = colourCoded();
  // Interleaved sending puts the first stripe of all four planes ahead of any second stripe, so
  // stopping after one step leaves every plane equally far along.
  banded.order = Order::Interleaved;
  // Only the lines sent shrink. The header height stays 512 and still announces two stripes per
  // plane, which makes this page incomplete.
  banded.lines = 256;
  Bytes partial;
  text(partial, jobHeaderPjl("2068"));
  Bytes blocks = pageBlocks(banded);
  // Takes off the 8-byte normal footer so that the cancel block can stand in its place.
  blocks.resize(blocks.size() - 8);
  append(partial, blocks);
  append(partial, footer(0x7F));
  text(partial, endOfJobPjl("x"));
  // Only one of the header's two stripes per plane was sent.
  r = jobfile::parseJob(partial);
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(r.job.pages[0].end, PageEnd::Cancelled);
  EXPECT_EQ(r.job.pages[0].stripes.size(), 4u);

  // A first page cancelled before anything was written: only the end of job follows.
  Bytes first = footer(0x7F);
  // There is no job header here at all: the cancel block at offset 0 is itself read as a page.
  text(first, endOfJobPjl("x"));
  r = jobfile::parseJob(first);
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(r.job.pages.size(), 1u);
  EXPECT_EQ(r.job.pages[0].end, PageEnd::Cancelled);
}

// Without a page there is no job header either, and the end-of-job block alone is a complete job.
TEST(JobParser, JobWithEverySheetSkippedHasOnlyTheEndOfJob) {
  Bytes b;
  text(b, endOfJobPjl("blank"));
  const auto r = jobfile::parseJob(b);
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_TRUE(r.job.pages.empty());
  EXPECT_EQ(r.job.pjl.size(), 1u);
}

// Application bytes sit where the output buffer held them when the escape came.
TEST(JobParser, PassthroughBytesWhereTheBufferHoldsThem) {
  const std::string junk = "@PJL COMMENT app\r\n";
  PageSpec coded = colourCoded();
  PageSpec raw = monoRaw();
  raw.side = 0;
  coded.side = 0;
  // Builds a two-page job with the junk at one of six places and returns it with the junk's
  // offset. The offset is taken before the junk is appended; the comma expressions below depend on
  // that order.
  auto build = [&](int where) {
    Bytes b;
    size_t at = 0;
    if (where == 0) at = b.size(), text(b, junk);
    text(b, jobHeaderPjl("2068"));
    Bytes p1 = pageBlocks(coded);
    if (where == 1) {  // before the footer of a coded page
      append(b, Bytes(p1.begin(), p1.end() - 8));
      at = b.size(), text(b, junk);
      append(b, footer(0xFF));
    } else {
      append(b, p1);
    }
    if (where == 2) at = b.size(), text(b, junk);  // between pages
    Bytes p2 = pageBlocks(raw);
    if (where == 3 || where == 5) {  // between the raw page's two steps, before the first
      // Counts back from the page's end: 8 bytes of footer, then blocks of 20 + 2048 bytes. One
      // block back is the gap between the two stripes, two blocks back is the gap between the
      // plane header and the first stripe.
      const size_t split = p2.size() - 8 - (where == 3 ? 1 : 2) * (20 + 2048);
      append(b, Bytes(p2.begin(), p2.begin() + std::ptrdiff_t(split)));
      at = b.size(), text(b, junk);
      append(b, Bytes(p2.begin() + std::ptrdiff_t(split), p2.end()));
    } else {
      append(b, p2);
    }
    if (where == 4) at = b.size(), text(b, junk);  // before the end of job
    text(b, endOfJobPjl("x"));
    return std::make_pair(b, at);
  };
  for (int where = 0; where < 6; ++where) {
    SCOPED_TRACE(where);
    const auto [bytes, at] = build(where);
    const auto r = jobfile::parseJob(bytes);
    ASSERT_TRUE(r.ok) << r.error.message();
    ASSERT_EQ(r.job.passthrough.size(), 1u);
    EXPECT_EQ(r.job.passthrough[0].offset, at);
    EXPECT_EQ(r.job.passthrough[0].length, junk.size());
    EXPECT_EQ(r.job.pages.size(), 2u);
    // The same bytes read strictly must fail exactly where the junk starts, which shows that the
    // permissive reading accepted the junk and nothing else.
    const auto strict = jobfile::parseJob(bytes, {.allowPassthrough = false});
    ASSERT_FALSE(strict.ok);
    EXPECT_EQ(strict.error.offset, at);
  }
  // Never after the language switch, between plane headers, inside a step, or
  // between the coded stripes of a page sent plane after plane.
  const Bytes page = pageBlocks(coded);
  PageSpec banded = coded;
  banded.order = Order::Interleaved;
  const Bytes bandedPage = pageBlocks(banded);
  // Page header plus four plane headers, 21 + 208 = 229 bytes; the same for both orders, since
  // only the stripes are arranged differently.
  const size_t firstStripe = 21 + 4 * 52;
  // Coded stripes vary in length, so the size is read from the block: bytes 16 to 19 hold the data
  // length, high byte first. Using just the low two is enough while the data stays below 65536
  // bytes.
  const size_t stripeSize = 20 + (size_t(page[firstStripe + 18]) << 8 | page[firstStripe + 19]);
  const size_t bandedStripe =
      20 + (size_t(bandedPage[firstStripe + 18]) << 8 | bandedPage[firstStripe + 19]);
  // In order: right behind the job header, between the first and second plane headers, after the
  // first stripe of plane C while its second is still due, and after C's stripe while M, Y and K
  // of the same step are due.
  const std::pair<const Bytes*, size_t> wrong[] = {
      {&page, 0},
      {&page, 21 + 52},
      {&page, firstStripe + stripeSize},
      {&bandedPage, firstStripe + bandedStripe},
  };
  for (const auto& [blocks, split] : wrong) {
    SCOPED_TRACE(split);
    Bytes b;
    text(b, jobHeaderPjl("2068"));
    append(b, Bytes(blocks->begin(), blocks->begin() + std::ptrdiff_t(split)));
    const size_t at = b.size();
    text(b, junk);
    append(b, Bytes(blocks->begin() + std::ptrdiff_t(split), blocks->end()));
    text(b, endOfJobPjl("x"));
    const auto r = jobfile::parseJob(b);
    ASSERT_FALSE(r.ok);
    // Passthrough is allowed in this reading, so the refusal comes from the place of the junk
    // alone.
    EXPECT_EQ(r.error.offset, at) << r.error.message();
  }
}

// What a damaged job must report. The expected text is matched as a substring, so the parser's
// wording around it may change without breaking a case.
struct Malformed {
  const char* name;
  size_t offset;         // where the error must point
  const char* expected;  // part of the expectation text
};

// Each case breaks one thing of the sample job.
TEST(JobParser, MalformedJobsGiveOffsetAndExpectation) {
  const SampleJob s = sampleJob();
  // Start of the first plane header and of the first stripe on the colour page. Within a plane
  // header the id is at 12, AT at 24, the height at 40, L0 at 44 and the options byte at 51.
  const size_t plane0 = s.page1 + 21, stripe0 = plane0 + 4 * 52;
  // The job header opens the file, so a position in its text is also a file offset. The block size
  // can be left empty because it is written after the RDYMSG line.
  const size_t pjlLine2 = jobHeaderPjl("").find("@PJL RDYMSG");
  std::vector<std::pair<Malformed, Bytes>> cases;
  // Applies one change to a fresh copy of the sample, so damage from one case never carries over
  // into the next.
  auto with = [&](Malformed m, auto change) {
    Bytes b = s.bytes;
    change(b);
    cases.push_back({m, b});
  };
  // Overwrites a big-endian field in place, so all later offsets stay valid.
  auto put32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
  };
  with({"empty file", 0, "UEL"}, [](Bytes& b) { b.clear(); });
  with({"no UEL", 0, "UEL"}, [](Bytes& b) { b[1] = 'x'; });
  // Two bytes before the RDYMSG line is the closing quote of the job name; the byte after it is
  // the newline, which stays.
  with({"CR in a PJL line", pjlLine2 - 2, "control characters"},
       [&](Bytes& b) { b[pjlLine2 - 2] = '\r'; });
  with({"job header without RDYMSG", pjlLine2, "RDYMSG"}, [&](Bytes& b) { b[pjlLine2 + 5] = 'X'; });
  // Byte 13 is the plane index inside the id, so the second header now reads 0x04028011. The error
  // points at the start of the id field, one byte before the change.
  with({"plane index out of order", plane0 + 52 + 12, "0x04018011"},
       [&](Bytes& b) { b[plane0 + 52 + 13] = 2; });
  // AT is stored low byte first, so its first byte carries the table value: 20 for K, replaced
  // here by 13, which is valid for C and M.
  with({"AT of K not the table's", plane0 + 3 * 52 + 24, "AT offset 20"},
       [&](Bytes& b) { b[plane0 + 3 * 52 + 24] = 13; });
  with({"AT written big-endian", plane0 + 24, "little-endian AT"},
       [&](Bytes& b) { std::swap(b[plane0 + 24], b[plane0 + 27]); });
  with({"L0 not 256", plane0 + 32 + 12, "L0 256"}, [&](Bytes& b) { put32(b, plane0 + 44, 128); });
  with({"YD not whole stripes", plane0 + 32 + 8, "multiple of 256"},
       [&](Bytes& b) { put32(b, plane0 + 40, 300); });
  with({"options not 0x48", plane0 + 32 + 16, "options 0x48"},
       [&](Bytes& b) { b[plane0 + 51] = 0x08; });
  // The first stripe now claims plane K where the first stripe of C is due.
  with({"coded stripe for the wrong plane", stripe0 + 12, "plane C"},
       [&](Bytes& b) { b[stripe0 + 12] = 3; });
  // The end marker is the last two bytes of the stripe data. Its second byte is damaged, but the
  // error has to point at the first, hence the - 2 here against the - 1 in the change.
  with({"coded stripe without end marker",
        stripe0 + 20 + s.bytes[stripe0 + 19] - 2 + 256 * s.bytes[stripe0 + 18], "0xFF 0x02"},
       [&](Bytes& b) {
         const size_t n = b[stripe0 + 19] + 256 * b[stripe0 + 18];
         b[stripe0 + 20 + n - 1] = 0x03;
       });
  // Raises the low byte of the block length while the data length stays, so the two no longer
  // differ by 20. A wrap from 255 to 0 would break the relation just as well.
  with({"stripe length disagrees", stripe0, "stripe block length"},
       [&](Bytes& b) { ++b[stripe0 + 3]; });
  // Both length fields are lowered together so that they still agree; only then does the parser
  // get as far as comparing 2047 with the 2048 bytes that 256 lines need. The error points at the
  // data length, 16 bytes into the block.
  with({"raw stripe of the wrong size", s.page2 + 52 + 16 + 21, "256 lines"}, [&](Bytes& b) {
    const size_t h = s.page2 + 21 + 52;
    put32(b, h, 20 + 2047);
    put32(b, h + 16, 2047);
  });
  // After the removal the footer sits where the last stripe began, and that is the offset at which
  // a stripe was still due.
  with({"normal footer with stripes missing", s.page3 - 8 - 2068, "stripe block for plane K"},
       [&](Bytes& b) {
         // Drop the raw page's last stripe.
         b.erase(b.begin() + std::ptrdiff_t(s.page3 - 8 - 2068),
                 b.begin() + std::ptrdiff_t(s.page3 - 8));
       });
  const std::string badReset =
      kUelPjl +
      "@PJL RESET\n@PJL SET PAPER=LETTER\n"
      "@PJL SET PLEXACEFFECTIVEBLOCKSIZE=999\n@PJL ENTER LANGUAGE=PLEXAC\n";
  with({"settings block size wrong", s.reset + badReset.find("@PJL SET PLEXAC"),
        "PLEXACEFFECTIVEBLOCKSIZE=2068"},
       [&](Bytes& b) {
         // The replacement is longer than the block it replaces, which shifts everything behind
         // it. That is harmless here because the error lies inside the replacement itself.
         const std::string reset = resetPjl("LETTER");
         const std::string& bad = badReset;
         b.erase(b.begin() + std::ptrdiff_t(s.reset),
                 b.begin() + std::ptrdiff_t(s.reset + reset.size()));
         b.insert(b.begin() + std::ptrdiff_t(s.reset), bad.begin(), bad.end());
       });
  // The UEL line takes 15 bytes: nine for the UEL, four for @PJL and the CR LF. The two spaces pad
  // the new text to the ten characters of "@PJL RESET", so no byte moves.
  with({"second job header", s.reset + 15, "\"@PJL RESET\" or \"@PJL EOJ\""},
       [&](Bytes& b) { std::copy_n("@PJL JOB  ", 10, b.begin() + std::ptrdiff_t(s.reset + 15)); });
  with({"end of job missing", s.eoj, "EOJ"}, [&](Bytes& b) { b.resize(s.eoj); });
  with({"bytes after the closing UEL", s.bytes.size(), "end of file"},
       [](Bytes& b) { b.push_back(0); });
  // The header length and the name length are changed together and agree, so it is the name length
  // of 24 that keeps this from being taken as a page header.
  with({"media name of 24 bytes", s.page1, "page header or plane header"}, [&](Bytes& b) {
    put32(b, s.page1, 16 + 24);
    put32(b, s.page1 + 12, 24);
  });

  // Behind a finished page more kinds of block may follow than right after the language switch, so
  // the expectation is a longer list than in the case before.
  with({"24-byte media name on a later page", s.page3, "page header, plane header"}, [&](Bytes& b) {
    const Bytes header = pageHeader(std::string(24, 'x'));
    b.insert(b.begin() + std::ptrdiff_t(s.page3), header.begin(), header.end());
  });

  for (const auto& [m, bytes] : cases) {
    SCOPED_TRACE(m.name);
    // Passthrough is left allowed, so damaged blocks must not slip through as application bytes
    // either.
    const auto r = jobfile::parseJob(bytes);
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.error.offset, m.offset) << r.error.message();
    EXPECT_NE(r.error.expected.find(m.expected), std::string::npos) << r.error.message();
  }
}

// No model prints a page larger than the long user size at 1200 dpi: a plane
// beyond it is refused at its header, however few bytes its white stripes take.
TEST(JobParser, PlanesBeyondTheLargestPageAreRefusedAtTheirHeader) {
  // The first case sits exactly on both limits and must be read. The next two pass one limit by
  // the smallest step, 8 dots or 256 lines, with the other dimension kept small, so each limit is
  // tested alone.
  struct Case {
    const char* name;
    uint32_t width, height;
    bool refused;
  } cases[] = {
      {"the largest page", jobfile::kMaxPlaneWidth, jobfile::kMaxPlaneLines, false},
      {"a byte wider", jobfile::kMaxPlaneWidth + 8, 256, true},
      {"a stripe longer", 64, jobfile::kMaxPlaneLines + 256, true},
      {"32768 x 65536 dots", 32768, 65536, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b;
    // The announced block size has to fit the plane width: for 64 dots it is 256 x 8 + 20 = 2068.
    text(b, jobHeaderPjl(std::to_string(256 * (c.width / 8) + 20)));
    const size_t plane = b.size() + pageHeader("Plain").size();
    append(b, whitePage(c.width, c.height));
    text(b, endOfJobPjl("large"));
    const auto r = jobfile::parseJob(b);
    // Must be an assertion: the checks below read the error, which only means something for a
    // refused job.
    ASSERT_EQ(r.ok, !c.refused) << r.error.message();
    if (!c.refused) continue;
    EXPECT_EQ(r.error.offset, plane);
    const std::string message = r.error.message();
    EXPECT_NE(message.find("plane header at offset " + std::to_string(plane)), std::string::npos)
        << message;
    EXPECT_NE(message.find(std::to_string(c.width) + " x " + std::to_string(c.height)),
              std::string::npos)
        << message;
  }
}

// Truncated and corrupted jobs are refused or read, never crash; every decoded
// page stays inside its planes.
TEST(JobParser, TruncatedAndCorruptedJobs) {
  const SampleJob s = sampleJob();
  // Stops one short of the full size, so each input is a true prefix and has to be refused. The
  // error may point at the end of the prefix but not beyond it.
  for (size_t n = 0; n < s.bytes.size(); ++n) {
    const auto r = jobfile::parseJob(Bytes(s.bytes.begin(), s.bytes.begin() + std::ptrdiff_t(n)));
    ASSERT_FALSE(r.ok) << "prefix of " << n << " bytes";
    ASSERT_LE(r.error.offset, n);
  }
  // A fixed nonzero seed makes every run produce the same damage, so a failing round number can be
  // reproduced. Zero would make this generator return zero forever.
  uint32_t x = 12345;
  auto next = [&] { return x ^= x << 13, x ^= x >> 17, x ^= x << 5; };
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    Bytes b = s.bytes;
    // One to three changes per round. Odd rounds write a random byte, even rounds flip one bit; a
    // written byte may equal the old one, so a round can leave the job readable.
    for (int k = 1 + next() % 3; k > 0; --k) {
      const size_t at = next() % b.size();
      b[at] = round % 2 ? uint8_t(next()) : uint8_t(b[at] ^ (1u << (next() % 8)));
    }
    const auto r = jobfile::parseJob(b, {.allowPassthrough = round % 3 != 0});
    if (!r.ok) {
      ++refused;
      ASSERT_LE(r.error.offset, b.size());
      continue;
    }
    // Both decoders read each page alike: the whole-image one and the band reader's.
    for (const auto& page : r.job.pages) {
      const auto whole = jobfile::decodePage(r.job, page);
      std::string fault;
      // The band reader reports trouble through fault and not through its return value, so ink is
      // compared only after both decoders agree that the page can be decoded.
      const bool ink = jobfile::pageHasInk(r.job, page, &fault);
      // A band reader meets a fault by its line, so it may name another plane.
      ASSERT_EQ(fault.empty(), whole.ok) << "round " << round << ": " << fault << whole.error;
      if (whole.ok) {
        ASSERT_EQ(ink, whole.hasInk()) << "round " << round;
      }
    }
  }
  // Guards the test itself: if no round were refused, the damage would not be reaching anything
  // the parser checks.
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace vl::test

namespace vl::test {
namespace {

// Job header lines around the mandatory ones: each case is read, or refused at its line.
TEST(JobParser, JobHeaderVariants) {
  struct Case {
    std::string lines;  // between the UEL line and "@PJL JOB NAME"/"@PJL RDYMSG" as marked
    bool ok;
  } cases[] = {
      {"@PJL VYRPROOF PASSWORD=0042 PERMANENT=ONCE\n@JOB@RDY", true},
      {"@PJL VYRSECURE PASSWORD=1234 PERMANENT=ON\n@JOB@RDY", true},
      {"@PJL VYRSPOOL MODE=ALL\n@JOB@RDY", true},
      {"@JOB@RDY@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=77 USERID=\"ann\" JOBNAME=\"j\"\n", true},
      {"@JOB@RDY@PJL VYRJOBACCOUNTJOB JOBACCOUNTID=77\n", true},
      {"@JOB@RDY@PJL VYRJOBACCOUNTJOB USERID=\"ann\"\n", true},
      {"@JOB@RDY@PJL VYRJOBACCOUNTJOB USERID=\"ann\" JOBNAME=\"\"\n", true},
      {"@JOB@RDY@PJL VYRAUXJOBINFO DATA=\"DocumentName=a b\"\n"
       "@PJL VYRAUXJOBINFO DATA=\"PortName=LPT1:\"\n",
       true},
      {"@PJL VYRPROOF PASSWORD=42 PERMANENT=ONCE\n@JOB@RDY", false},
      {"@PJL VYRSECURE PASSWORD=1234 PERMANENT=MAYBE\n@JOB@RDY", false},
      {"@PJL JOB NAME = \"a\"b\"\n@RDY", false},
      {"@JOB@RDY@PJL VYRJOBACCOUNTJOB JOBNAME=\"j\"\n", false},
      {"@JOB@RDY@PJL VYRJOBACCOUNTJOB USERID=\"a\"\" JOBNAME=\"j\"\n", false},
      {"@JOB@RDY@PJL VYRAUXJOBINFO DATA=\"UserName=x\" \"\n", false},
      {"@JOB@RDY@PJL VYRAUXJOBINFO DATA=\"UserName=\x1b%-12345X\"\n", false},
      {"@RDY@JOB", false},
  };
  for (const Case& c : cases) {
    std::string header = c.lines;
    // Replaces the first occurrence of a mark and leaves the text alone when the mark is absent,
    // as in the case that brings its own JOB NAME line.
    const auto put = [&](const std::string& mark, const std::string& line) {
      const size_t at = header.find(mark);
      if (at != std::string::npos) header.replace(at, mark.size(), line);
    };
    put("@JOB", "@PJL JOB NAME = \"WindowsNT\"\n");
    put("@RDY", "@PJL RDYMSG DISPLAY = \"\"\n");
    SCOPED_TRACE(header);
    Bytes b;
    // A shorter header than jobHeaderPjl() writes: apart from the lines under test it has only the
    // paper and the language switch, so the refusals cannot come from other settings.
    text(b, kUelPjl + header + "@PJL SET PAPER=A4\n@PJL ENTER LANGUAGE=PLEXAC\n");
    PageSpec p;
    p.planes.push_back({3, patternPlane(p.width, p.lines, 1)});
    append(b, pageBlocks(p));
    text(b, endOfJobPjl("x"));
    const auto r = jobfile::parseJob(b);
    EXPECT_EQ(r.ok, c.ok) << r.error.message();
    if (!c.ok) {
      // The error points into the header at the start of a line.
      ASSERT_LT(r.error.offset, kUelPjl.size() + header.size());
      // The second alternative covers an error that points at a control byte within a line, such
      // as the escape inside a DATA value.
      EXPECT_TRUE(b[r.error.offset - 1] == '\n' || b[r.error.offset] < 0x20) << r.error.message();
    }
  }
}

}  // namespace
}  // namespace vl::test

namespace vl::test {
namespace {

// Footer 0x7F lets the printer drop the page, so it must only end pages without ink.
TEST(JobParser, BlankFooterOnlyOnPagesWithoutInk) {
  auto jobWith = [](const PageSpec& p, uint32_t footerValue) {
    Bytes b;
    text(b, jobHeaderPjl("2068"));
    append(b, pageBlocks(p, footerValue));
    text(b, endOfJobPjl("x"));
    return b;
  };
  // Both sample pages carry ink, so ending them with 0x7F must be refused, whether the ink is seen
  // directly in raw bytes or only by decoding.
  PageSpec raw = monoRaw();
  PageSpec coded = colourCoded();
  for (const PageSpec* p : {&raw, &coded}) {
    SCOPED_TRACE(p->coded ? "coded" : "raw");
    const Bytes b = jobWith(*p, 0x7F);
    const auto r = jobfile::parseJob(b);
    ASSERT_FALSE(r.ok);
    // Counted back from the end of the job: the end-of-job block, then the 8-byte footer, which is
    // where the error must point.
    EXPECT_EQ(r.error.offset, b.size() - endOfJobPjl("x").size() - 8);
    EXPECT_NE(r.error.expected.find("footer 0xFF"), std::string::npos) << r.error.message();
    // The same page with the normal footer is read, so the footer value is the sole reason for the
    // refusal above.
    EXPECT_TRUE(jobfile::parseJob(jobWith(*p, 0xFF)).ok);
  }

  // A white coded stripe is the three bytes 00 FF 02; such a page reads as blank
  // and decodes to white.
  Bytes b;
  text(b, jobHeaderPjl("2068"));
  append(b, pageHeader("Plain"));
  for (uint32_t i = 0; i < 4; ++i)
    append(b, planeHeader(0x04008011 | i << 16, 64, 512, atFor(coded, i)));
  // Two stripes for each of the four planes, matching the header height of 512 lines; i / 2 sends
  // them plane after plane.
  for (uint32_t i = 0; i < 8; ++i) append(b, stripeBlock(i / 2, {0x00, 0xFF, 0x02}));
  append(b, footer(0x7F));
  text(b, endOfJobPjl("x"));
  const auto r = jobfile::parseJob(b);
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(r.job.pages[0].end, PageEnd::Blank);
  const auto decoded = jobfile::decodePage(r.job, r.job.pages[0]);
  ASSERT_TRUE(decoded.ok) << decoded.error;
  EXPECT_FALSE(decoded.hasInk());
  ASSERT_NE(decoded.plane(2), nullptr);
  // The plane is decoded to its full header height, 512 lines of 8 bytes, although each stripe was
  // only three bytes long.
  EXPECT_EQ(decoded.plane(2)->bits.size(), 512u * 8);
}

// The third page has no PJL block of its own and inherits the last one before it. Addresses are
// compared, so settingsFor() has to return a pointer into the job and not to a copy.
TEST(JobParser, SettingsInForceForEachPage) {
  const SampleJob s = sampleJob();
  const auto r = jobfile::parseJob(s.bytes);
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(jobfile::settingsFor(r.job, r.job.pages[0]), &r.job.pjl[0]);
  EXPECT_EQ(jobfile::settingsFor(r.job, r.job.pages[1]), &r.job.pjl[1]);
  EXPECT_EQ(jobfile::settingsFor(r.job, r.job.pages[2]), &r.job.pjl[1]);
}

}  // namespace
}  // namespace vl::test

namespace vl::test {
namespace {

// Writes the bytes to a temporary file and returns its path. The process id keeps parallel test
// runs apart, while calling it again with the same name replaces the earlier content.
std::string writeJob(const std::string& name, const Bytes& bytes) {
  const std::string path = testing::TempDir() + name + "-" + std::to_string(::getpid()) + ".prn";
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  // A fatal assertion cannot be used in a function that returns a value, so the failed open is
  // handled by returning early.
  if (!f) return path;
  // An empty vector may have a null data pointer, so nothing is written then; the empty file still
  // exists.
  if (!bytes.empty()) {
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  }
  std::fclose(f);
  return path;
}

// Compares a reading from memory with one made through the window. The fatal assertions leave only
// this function, so a calling test carries on with its next input.
void expectSameReading(const jobfile::ParseResult& whole, const jobfile::ParseResult& checked) {
  ASSERT_EQ(checked.ok, whole.ok) << checked.error.message() << " / " << whole.error.message();
  if (!whole.ok) {
    EXPECT_EQ(checked.error.message(), whole.error.message());
    return;
  }
  // The file check keeps no job bytes, just their number. Stripes are therefore compared by
  // position and length below, not by content.
  EXPECT_TRUE(checked.job.bytes.empty());
  EXPECT_EQ(checked.job.size, whole.job.bytes.size());
  ASSERT_EQ(checked.job.pjl.size(), whole.job.pjl.size());
  for (size_t i = 0; i < whole.job.pjl.size(); ++i) {
    EXPECT_EQ(checked.job.pjl[i].text, whole.job.pjl[i].text);
    EXPECT_EQ(checked.job.pjl[i].settings, whole.job.pjl[i].settings);
  }
  ASSERT_EQ(checked.job.pages.size(), whole.job.pages.size());
  for (size_t i = 0; i < whole.job.pages.size(); ++i) {
    const jobfile::Page& a = checked.job.pages[i];
    const jobfile::Page& b = whole.job.pages[i];
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.media, b.media);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.endOffset, b.endOffset);
    ASSERT_EQ(a.stripes.size(), b.stripes.size());
    for (size_t k = 0; k < b.stripes.size(); ++k) {
      EXPECT_EQ(a.stripes[k].dataOffset, b.stripes[k].dataOffset);
      EXPECT_EQ(a.stripes[k].length, b.stripes[k].length);
    }
  }
  EXPECT_EQ(checked.job.passthrough.size(), whole.job.passthrough.size());
}

// A job several times the check's window, checked from its file, reads as it
// does whole: the window slides forward over the pages and goes back to the
// stripes of a blank page to see that they hold no ink; a cut or damaged job
// is refused at the same offset with the same words.
TEST(JobParser, CheckedFromItsFileThroughAWindowAsWhenReadWhole) {
  Bytes bytes;
  // 8192 dots are 1024 bytes a line, so a raw stripe block is 256 x 1024 + 20 = 262164 bytes and a
  // page of two stripes is a little over 512 KiB.
  text(bytes, jobHeaderPjl("262164"));
  PageSpec wide;
  wide.mode = 0x00;
  wide.coded = false;
  wide.order = Order::Interleaved;
  wide.width = 8192;
  wide.lines = 512;
  wide.planes.push_back({3, patternPlane(wide.width, wide.lines, 5)});
  for (int i = 0; i < 5; ++i) {
    wide.planes[0].bits = patternPlane(wide.width, wide.lines, 5 + i);
    append(bytes, pageBlocks(wide));
  }
  text(bytes, "application bytes");
  text(bytes, resetPjl("LETTER"));
  PageSpec blank = wide;
  blank.planes[0].bits.assign(blank.planes[0].bits.size(), 0);
  append(bytes, pageBlocks(blank, 0x7F));
  text(bytes, endOfJobPjl("report"));
  // A precondition of the test: with a smaller job the window might never have to slide, and the
  // comparison would prove nothing about it.
  ASSERT_GT(bytes.size(), 2 * jobfile::detail::ByteSource::kWindow);

  const std::string path = writeJob("windowed", bytes);
  const jobfile::ParseResult whole = jobfile::parseJob(bytes);
  ASSERT_TRUE(whole.ok) << whole.error.message();
  ASSERT_EQ(whole.job.pages.size(), 6u);
  EXPECT_EQ(whole.job.pages.back().end, PageEnd::Blank);
  expectSameReading(whole, jobfile::checkJobFile(path));

  // Ink on the blank page, far behind its footer.
  Bytes inked = bytes;
  // The change is in the page's first stripe, while the 0x7F footer comes after both. The check
  // has to go back across more than 512 KiB to find this ink.
  inked[whole.job.pages.back().stripes[0].dataOffset + 100] = 0x10;
  writeJob("windowed", inked);
  expectSameReading(jobfile::parseJob(inked), jobfile::checkJobFile(path));

  // An empty file, a cut within the job header, one among the raw pages, and one that removes
  // exactly the nine bytes of the closing UEL.
  for (const size_t n : {size_t(0), size_t(40), bytes.size() / 3, bytes.size() - 9}) {
    const Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    writeJob("windowed", cut);
    const jobfile::ParseResult checked = jobfile::checkJobFile(path);
    EXPECT_FALSE(checked.ok) << "prefix of " << n << " bytes";
    expectSameReading(jobfile::parseJob(cut), checked);
  }
  uint32_t x = 777;
  auto next = [&] { return x ^= x << 13, x ^= x >> 17, x ^= x << 5; };
  // A flipped bit may hit raw image data and leave the job valid, so neither outcome is demanded,
  // only that both readings agree.
  for (int round = 0; round < 20; ++round) {
    Bytes b = bytes;
    b[next() % b.size()] ^= uint8_t(1u << (next() % 8));
    writeJob("windowed", b);
    expectSameReading(jobfile::parseJob(b), jobfile::checkJobFile(path));
  }
  std::remove(path.c_str());
  // With the file gone, the check has to return a failed result like any other refusal.
  EXPECT_FALSE(jobfile::checkJobFile(path).ok);
}

}  // namespace
}  // namespace vl::test
