// Reads a job file block by block and checks it against the grammar the
// rendering driver writes: PJL job header and settings, Plexa-C page, plane,
// stripe and footer blocks in the pipeline's stripe order, and the end of job.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/files/host_read.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/pjl_reader.h"

namespace vl::jobfile {
namespace {

using detail::ByteReader;
using detail::Failure;
using detail::kUelLine;
using detail::readPjlBlock;

// 32 bytes of block words and plane fields, then the 20-byte image header.
constexpr uint32_t kPlaneHeaderSize = 52;
constexpr uint32_t kBihSize = 20;
constexpr uint32_t kMaxMedia = 23;
// A job file larger than this is refused before it is read whole.
constexpr size_t kLargestJob = size_t(4) << 30;

const char* planeName(uint32_t index) {
  static const char* const names[] = {"C", "M", "Y", "K"};
  return index < 4 ? names[index] : "?";
}

// AT offsets per resolution mode and plane (C, M, Y, K of a colour page; K of a monochrome page).
uint32_t expectedAt(uint32_t mode, uint32_t planes, uint32_t index) {
  static const uint32_t colour[2][4] = {{13, 13, 16, 20}, {20, 20, 12, 20}};
  static const uint32_t mono[2] = {16, 12};
  // 300 and 600 modes share the first row: yellow on a colour page is 16 there and 12 in 600 x
  // 1200 mode.
  const int row = mode == kMode600x1200 ? 1 : 0;
  return planes == 1 ? mono[row] : colour[row][index & 3];
}

// Walks the job from offset 0 and fills job_ as blocks pass their checks. A mismatch leaves
// through fail(), which throws Failure past all the methods here to parseJob or checkJobFile, so
// no method returns an error and job_ keeps what was read before it.
class Parser : public ByteReader {
 public:
  // job.bytes must already be filled and must not change afterwards: the base class takes its
  // address and size here.
  Parser(Job& job, const ParseOptions& options)
      : ByteReader(job.bytes), job_(job), options_(options) {}
  // The base class copies the source, descriptor included, so the descriptor must stay open until
  // run() is done.
  Parser(Job& job, const detail::ByteSource& source, const ParseOptions& options)
      : ByteReader(source), job_(job), options_(options) {}

  // Picks the block reader by what stands at pos, and the three flags say which blocks may stand
  // there. The one normal way out is the end of the input right after an end-of-job block.
  void run() {
    size_t pos = 0;
    bool inLanguage = false;   // PJL has entered PLEXAC and no UEL followed yet
    bool pagePending = false;  // a settings block asks for its page
    bool ended = false;
    while (true) {
      if (pos == b_.size()) {
        if (ended) return;
        if (pagePending) fail(pos, "page header or plane header block");
        fail(pos, job_.pjl.empty() ? "UEL and PJL job header" : "UEL and \"@PJL EOJ\"");
      }
      if (ended) fail(pos, "end of file after the closing UEL");
      if (isUel(pos)) {
        // A settings block must be followed by its page or a cancel block, so a second PJL block
        // straight after it is refused, the end of job included.
        if (pagePending) fail(pos, "page header or plane header block");
        const PjlKind kind = parsePjl(pos);
        ended = kind == PjlKind::EndOfJob;
        inLanguage = !ended;
        pagePending = !ended;
        continue;
      }
      // A cancel block here stands for a whole page: it is recorded with no planes, and it answers
      // the settings block that was waiting for a page.
      if (isCancel(pos)) {
        Page page;
        page.offset = page.endOffset = pos;
        page.pjl = pagePending ? static_cast<int>(job_.pjl.size()) - 1 : -1;
        page.end = PageEnd::Cancelled;
        job_.pages.push_back(std::move(page));
        pos += 8;
        pagePending = false;
        continue;
      }
      if (isPageHeader(pos) || isPlaneHeader(pos)) {
        if (!inLanguage) fail(pos, "UEL: blocks follow only \"@PJL ENTER LANGUAGE=PLEXAC\"");
        parsePage(pos, pagePending);
        pagePending = false;
        continue;
      }
      const char* expected = pagePending        ? "page header or plane header block"
                             : inLanguage       ? "page header, plane header, cancel block or UEL"
                             : job_.pjl.empty() ? "UEL and PJL job header"
                                                : "UEL";
      // Between a settings block and its page nothing else may stand, even where application bytes
      // are allowed.
      if (pagePending || !options_.allowPassthrough) fail(pos, expected);
      pos = skipPassthrough(
          pos, expected,
          [&](size_t q) { return isUel(q) || isCancel(q) || isPageHeader(q) || isPlaneHeader(q); },
          [&](size_t q) {
            // Ahead of the first PJL block, a UEL that leads to "@PJL RESET" does not fit: that
            // opens a settings block, and a job has to open with its header. Page and plane
            // headers fit only once PJL has entered the language.
            if (isUel(q)) return !job_.pjl.empty() || !matches(q + kUelLine.size(), "@PJL RESET");
            return isCancel(q) || inLanguage;
          });
    }
  }

 private:
  // The same eight bytes also read as a blank page's footer; parseStripes tells the two apart by
  // whether the page's stripes are complete.
  bool isCancel(size_t offset) const {
    return has(offset, 8) && be32(offset) == 8 && be32(offset + 4) == 0x7F;
  }
  bool isFooter(size_t offset) const {
    return has(offset, 8) && be32(offset) == 8 &&
           (be32(offset + 4) == 0x7F || be32(offset + 4) == 0xFF);
  }
  bool isPageHeader(size_t offset) const {
    // The length word must agree with the name's own count: a two-character media name gives 18
    // and 2.
    if (!has(offset, 16) || be32(offset + 4) != 2 || be32(offset + 8) != 1) return false;
    const uint32_t n = be32(offset + 12);
    return n >= 1 && n <= kMaxMedia && be32(offset) == 16 + n && has(offset, 16 + n);
  }
  bool isPlaneHeader(size_t offset) const {
    // Looks at the first three words only, so a header cut short still counts as one and
    // readPlaneHeader can report the cut.
    return has(offset, 12) && be32(offset) == kPlaneHeaderSize && be32(offset + 4) == 0 &&
           be32(offset + 8) == 16;
  }
  bool isStripeHeader(size_t offset) const {
    // The length word is left out on purpose of this test: parseStripes checks it and names the
    // length it expected, while the passthrough scan compares it separately.
    return has(offset, 20) && be32(offset + 4) == 1 && be32(offset + 8) == 4;
  }

  // The type words of one of our blocks, whatever its length word says: a
  // damaged block, never application bytes.
  bool looksLikeBlock(size_t offset) const {
    if (!has(offset, 12)) return false;
    const uint32_t a = be32(offset + 4), b = be32(offset + 8);
    // A plane header whose length word reads 51 still has the type words 0 and 16, so it is
    // reported as damaged rather than skipped.
    return (a == 2 && b == 1) || (a == 0 && b == 16) || (a == 1 && b == 4) || be32(offset) == 8 ||
           matches(offset, "\x1b%-");
  }

  // Bytes the driver's flow cannot explain are taken as application bytes up
  // to the next place where the expected grammar resumes. The region ends at
  // the first thing that looks like our own output; when that is not what may
  // come next, or the region itself starts like one of our blocks, the job is
  // malformed where the region began.
  template <typename Looks, typename Fits>
  size_t skipPassthrough(size_t pos, const std::string& expected, Looks looks, Fits fits) {
    if (looksLikeBlock(pos)) fail(pos, expected);
    // The search starts one byte on, as the caller has already tried pos itself. With stray bytes
    // from 100 and a fitting block at 150, the region recorded is offset 100, length 50, and
    // reading resumes at 150.
    for (size_t q = pos + 1; q < b_.size(); ++q) {
      if (!looks(q)) continue;
      if (!fits(q)) break;
      job_.passthrough.push_back({pos, q - pos});
      return q;
    }
    fail(pos, expected);
  }

  PjlKind parsePjl(size_t& pos) {
    // The last argument is worked out before the push, so it is false for the job's first PJL
    // block and true from then on.
    job_.pjl.push_back(readPjlBlock(*this, pos, !job_.pjl.empty()));
    return job_.pjl.back().kind;
  }

  // Reads and checks one plane header by itself, without moving past it. parsePage compares it
  // with the page's other planes and then steps over it.
  PlaneHeader readPlaneHeader(size_t pos) {
    if (!has(pos, kPlaneHeaderSize)) fail(pos, "52-byte plane header block");
    PlaneHeader h;
    h.offset = pos;
    // For example 0x04028011 is four planes, index 2 (yellow), coded, mode 0x11. The index is not
    // checked here; parsePage compares the whole ID with the one it expects.
    h.id = be32(pos + 12);
    h.count = h.id >> 24;
    h.index = (h.id >> 16) & 0xFF;
    h.mode = h.id & 0x7FFF;
    h.coded = (h.id & kCodedFlag) != 0;
    h.width = be32(pos + 16);
    // The one little-endian word of the header: bytes 0D 00 01 00 give offset 13 on the front
    // side.
    h.at = le32(pos + 24);
    const size_t bih = pos + 32;
    h.bih.dl = b_[bih];
    h.bih.d = b_[bih + 1];
    h.bih.p = b_[bih + 2];
    h.bih.reserved = b_[bih + 3];
    h.bih.xd = be32(bih + 4);
    h.bih.yd = be32(bih + 8);
    h.bih.l0 = be32(bih + 12);
    h.bih.mx = b_[bih + 16];
    h.bih.my = b_[bih + 17];
    h.bih.order = b_[bih + 18];
    h.bih.options = b_[bih + 19];

    if ((h.count != 1 && h.count != 4) ||
        (h.mode != kMode300 && h.mode != kMode600 && h.mode != kMode600x1200)) {
      fail(pos + 12, "plane ID: count 1 or 4, index, mode 0x00, 0x11 or 0x21 (+0x8000 coded)");
    }
    // Whole bytes per line are relied on later, here and in BandReader, which divide the width by
    // 8 without rounding.
    if (h.width == 0 || h.width % 8 != 0) fail(pos + 16, "plane width, a non-zero multiple of 8");
    if (be32(pos + 20) != 0) fail(pos + 20, "0 after the plane width");
    // The mask lets through the offset in the low byte and the two side bits; both sides at once
    // is refused as well.
    if ((h.at & ~0x300FFu) != 0 || (h.side() == (kSideFront | kSideBack))) {
      fail(pos + 24, "little-endian AT: offset, side 0, 0x10000 or 0x20000");
    }
    if (be32(pos + 28) != kBihSize) fail(pos + 28, "image header length 20");
    if (h.bih.dl != 0 || h.bih.d != 0 || h.bih.p != 1 || h.bih.reserved != 0) {
      fail(bih, "image header DL 0, D 0, P 1, reserved 0");
    }
    if (h.bih.xd != h.width)
      fail(bih + 4, "image header XD equal to the plane width " + std::to_string(h.width));
    // This makes the height divided by 256 exact and at least 1, which parseStripes counts on for
    // its number of stripes.
    if (h.bih.yd == 0 || h.bih.yd % kStripeLines != 0)
      fail(bih + 8, "image header YD, a non-zero multiple of 256");
    // Thrown directly rather than through fail(), so that the message gives the dimensions found
    // instead of the bytes at the offset. The limit also keeps a raw stripe's size, at most 256 x
    // 1754 = 449024 bytes, well inside 32 bits.
    if (h.width > kMaxPlaneWidth || h.bih.yd > kMaxPlaneLines) {
      // No model prints such a page; drawing it would cost time and memory
      // out of all proportion to the job's bytes.
      throw Failure{ParseError{
          pos,
          "a plane of at most " + std::to_string(kMaxPlaneWidth) + " x " +
              std::to_string(kMaxPlaneLines) +
              " dots (the largest page, 297 x 1200 mm, at 1200 dpi)",
          "the plane header at offset " + std::to_string(pos) + " for " +
              std::to_string(h.width) + " x " + std::to_string(h.bih.yd) + " dots"}};
    }
    if (h.bih.l0 != kStripeLines) fail(bih + 12, "image header L0 256");
    if (h.bih.mx != 16 || h.bih.my != 0 || h.bih.order != 0 || h.bih.options != 0x48) {
      fail(bih + 16, "image header MX 16, MY 0, order 0, options 0x48");
    }
    return h;
  }

  // Reads an optional page header, one or four plane headers, then the stripes and footer, and
  // leaves pos after the footer. The page joins the job last, so one that fails midway is not in
  // job_.pages.
  void parsePage(size_t& pos, bool afterPjl) {
    Page page;
    page.offset = pos;
    page.pjl = afterPjl ? static_cast<int>(job_.pjl.size()) - 1 : -1;
    if (isPageHeader(pos)) {
      const uint32_t n = be32(pos + 12);
      for (uint32_t i = 0; i < n; ++i) {
        const uint8_t c = b_[pos + 16 + i];
        if (c < 0x20 || c > 0x7E) fail(pos + 16 + i, "media name of printable ASCII");
      }
      page.hasHeader = true;
      page.media = text(pos + 16, pos + 16 + n);
      pos += 16 + n;
    }
    if (!isPlaneHeader(pos)) fail(pos, "plane header block (52, 0, 16)");
    page.planes.push_back(readPlaneHeader(pos));
    const uint32_t count = page.planes[0].count;
    for (uint32_t i = 0; i < count; ++i) {
      // A page with a single plane carries black, whose index is 3, not 0.
      const uint32_t index = count == 1 ? 3 : i;
      if (i > 0) {
        if (!isPlaneHeader(pos))
          fail(pos, std::string("plane header block for plane ") + planeName(index));
        page.planes.push_back(readPlaneHeader(pos));
      }
      // Both references are taken anew in each round, after the push: adding a plane can move the
      // vector's elements.
      const PlaneHeader& h = page.planes.back();
      const PlaneHeader& f = page.planes[0];
      // The ID is rebuilt from the plane's position and the first plane's mode and coding, so one
      // comparison catches a wrong index, count, mode or flag. The first plane goes through it
      // too: a coded 600-mode page starts with 0x04008011 in colour and 0x01038011 in monochrome.
      const uint32_t id = count << 24 | index << 16 | f.mode | (f.coded ? kCodedFlag : 0);
      if (h.id != id) {
        char text[64];
        std::snprintf(text, sizeof text, "plane ID 0x%08X", id);
        fail(pos + 12, text);
      }
      if (h.width != f.width || h.bih.yd != f.bih.yd)
        fail(pos + 16, "the first plane's width and height");
      if (h.atOffset() != expectedAt(h.mode, count, index) || h.side() != f.side()) {
        fail(pos + 24, "AT offset " + std::to_string(expectedAt(h.mode, count, index)) +
                           " and the first plane's side code");
      }
      pos += kPlaneHeaderSize;
    }
    checkBlockSize(page, page.pjl);
    parseStripes(page, pos);
    job_.pages.push_back(std::move(page));
  }

  // A settings block announces the raw stripe block size of the page that follows it.
  void checkBlockSize(const Page& page, int pjl) const {
    // A page without a PJL block of its own just before it has no announcement to compare.
    if (pjl < 0) return;
    const auto& settings = job_.pjl[static_cast<size_t>(pjl)].settings;
    const auto it = settings.find("PLEXACEFFECTIVEBLOCKSIZE");
    if (it == settings.end()) return;
    // A plane 4960 dots wide has 620 bytes a line, so the setting must read 158740. The comparison
    // is of text, so the same number with a leading zero does not match.
    const uint64_t size = uint64_t(kStripeLines) * (page.planes[0].width / 8) + 20;
    if (it->second != std::to_string(size)) {
      const auto& block = job_.pjl[static_cast<size_t>(pjl)];
      // The settings map holds no offsets, so the lines are searched to point the failure at the
      // setting itself.
      for (const auto& line : block.lines) {
        if (line.text.starts_with("@PJL SET PLEXACEFFECTIVEBLOCKSIZE=")) {
          fail(line.offset, "PLEXACEFFECTIVEBLOCKSIZE=" + std::to_string(size) +
                                " (256 lines of the next page's planes + 20)");
        }
      }
    }
  }

  // Stripe blocks in the pipeline's order, then the footer (or a cancel block).
  void parseStripes(Page& page, size_t& pos) {
    const uint32_t planes = static_cast<uint32_t>(page.planes.size());
    const uint32_t declared = page.planes[0].bih.yd / kStripeLines;
    // Doubled lines in 600 x 1200 mode can fill one stripe less than the rounded-up height.
    const uint32_t fewest =
        page.planes[0].mode == kMode600x1200 && declared > 1 ? declared - 1 : declared;
    const bool coded = page.coded();
    const uint32_t planeBytes = page.planes[0].width / 8;
    // Positions in the plane list and plane indexes differ on a monochrome page, where position 0
    // is index 3.
    auto indexOf = [&](uint32_t k) { return page.planes[k].index; };
    uint32_t current = 0;    // plane-by-plane: position of the plane being sent
    uint32_t inCurrent = 0;  // stripes of that plane so far
    uint32_t perPlane = 0;   // plane-by-plane: stripes of the first plane

    while (true) {
      const uint32_t k = static_cast<uint32_t>(page.stripes.size());
      bool complete = false;
      if (planes == 1) {
        complete = k >= fewest && k <= declared;
      } else if (page.order == StripeOrder::PlaneByPlane) {
        complete = current == planes - 1 && inCurrent == perPlane;
      } else {
        complete = k % planes == 0 && k / planes >= fewest && k / planes <= declared;
      }
      // What may come next: the stripe's plane positions (in the page's plane list).
      std::vector<uint32_t> next;
      if (planes == 1) {
        if (k < declared) next.push_back(0);
      } else if (page.order == StripeOrder::PlaneByPlane) {
        // The first plane may stop anywhere from fewest to declared, so near its end either
        // another of its stripes or the second plane can follow. Later planes must match its count
        // exactly.
        if (inCurrent < declared && (current == 0 || inCurrent < perPlane)) next.push_back(current);
        if (current + 1 < planes && inCurrent >= fewest &&
            (current == 0 || inCurrent == perPlane)) {
          next.push_back(current + 1);
        }
      } else {
        if (k / planes < declared) next.push_back(k % planes);
        // The second stripe settles the order of a coded colour page: magenta continues an
        // interleaved step, while cyan again means plane by plane. Raw stripes have no such
        // choice.
        if (k == 1 && coded && declared > 1) next.push_back(0);
      }

      std::string expected;
      for (const uint32_t n : next) {
        if (!expected.empty()) expected += " or ";
        expected += std::string("stripe block for plane ") + planeName(indexOf(n));
      }
      if (complete)
        expected += expected.empty() ? "page footer" : " or page footer";
      else
        expected += " (" + std::to_string(k) + " stripes so far)";

      if (isStripeHeader(pos)) {
        const uint32_t plane = b_[pos + 12];
        // A position equal to the number of planes means that the stripe's plane is not among
        // those allowed next.
        uint32_t position = planes;
        for (const uint32_t n : next) {
          if (indexOf(n) == plane) position = n;
        }
        if (position == planes || b_[pos + 13] || b_[pos + 14] || b_[pos + 15])
          fail(pos + 12, expected);
        const uint32_t n = be32(pos + 16);
        if (be32(pos) != n + 20 || n == 0)
          fail(pos, "stripe block length 20 + " + std::to_string(n));
        // This must pass before the coded check below, which reads the stripe's bytes without a
        // bounds test of its own.
        if (!has(pos + 20, n)) fail(b_.size(), std::to_string(n) + " bytes of stripe data");
        if (!coded && n != kStripeLines * planeBytes) {
          fail(pos + 16,
               "raw stripe of 256 lines, " + std::to_string(kStripeLines * planeBytes) + " bytes");
        }
        if (coded) checkCodedStripe(pos + 20, n);
        if (planes > 1 && k == 1) {
          page.order = position == 0 ? StripeOrder::PlaneByPlane : StripeOrder::Interleaved;
          // Counts the first stripe, which was read before the order was known; the second is
          // added below.
          if (page.order == StripeOrder::PlaneByPlane) inCurrent = 1;
        }
        if (page.order == StripeOrder::PlaneByPlane) {
          if (position != current) {
            // Leaving the first plane fixes the count for the rest: after 27 cyan stripes,
            // perPlane becomes 27 and magenta starts counting from 0.
            if (current == 0) perPlane = inCurrent;
            current = position;
            inCurrent = 0;
          }
          ++inCurrent;
        }
        page.stripes.push_back({pos, plane, pos + 20, n});
        pos += 20 + n;
        continue;
      }
      if (isFooter(pos)) {
        const bool blank = be32(pos + 4) == 0x7F;
        if (!complete && !blank) fail(pos, expected);
        // A 0x7F block before the stripes are complete is a cancel; after them it marks a blank
        // page, and that claim is then checked against the stripes.
        page.end = !complete ? PageEnd::Cancelled : blank ? PageEnd::Blank : PageEnd::Normal;
        page.endOffset = pos;
        if (page.end == PageEnd::Blank) checkBlank(page);
        // On a cancelled interleaved page this counts whole steps only: 10 stripes of four planes
        // give 2.
        page.stripesPerPlane = planes == 1                               ? k
                               : page.order == StripeOrder::PlaneByPlane ? perPlane
                                                                         : k / planes;
        if (planes == 1 || page.stripesPerPlane <= 1) page.order = StripeOrder::Indeterminate;
        pos += 8;
        break;
      }
      // Application bytes reach the stream before a footer, or (a banded page
      // is written band by band) between 256-line steps of interleaved stripes.
      const bool between = k % planes == 0 && page.order != StripeOrder::PlaneByPlane;
      if (!options_.allowPassthrough || !(complete || between)) fail(pos, expected);
      pos = skipPassthrough(
          pos, expected, [&](size_t q) { return isFooter(q) || isStripeHeader(q); },
          [&](size_t q) {
            // A page that is not complete can resume only with a cancel, whose last byte is 0x7F.
            if (isFooter(q)) return complete || b_[q + 7] == 0x7F;
            // isStripeHeader does not compare the lengths, so a chance match of the type words
            // inside application bytes is turned down here, which ends the scan in a failure.
            if (be32(q) != be32(q + 16) + 20) return false;
            for (const uint32_t n : next) {
              if (indexOf(n) == b_[q + 12]) return true;
            }
            return false;
          });
    }
  }

  // A page may be marked droppable only when nothing in it has ink: coded
  // stripes of a white stripe's three bytes, raw stripes all zero.
  void checkBlank(const Page& page) const {
    for (const Stripe& s : page.stripes) {
      // A coded stripe is judged by length alone: three bytes are one data byte and the end
      // marker. Raw stripes are read back byte by byte, and for a job read from its file that can
      // load earlier windows again.
      bool white = !page.coded() || s.length == 3;
      for (size_t i = 0; white && !page.coded() && i < s.length; ++i)
        white = b_[s.dataOffset + i] == 0;
      if (!white) {
        fail(page.endOffset, std::string("footer 0xFF: stripe at ") + std::to_string(s.offset) +
                                 " of plane " + planeName(s.plane) + " has ink");
      }
    }
  }

  // A coded stripe is one stripe data entity: escaped 0xFF bytes and the SDNORM end marker.
  void checkCodedStripe(size_t data, uint32_t n) const {
    if (n < 2 || b_[data + n - 2] != 0xFF || b_[data + n - 1] != 0x02) {
      fail(data + n - std::min<uint32_t>(n, 2), "coded stripe ended by 0xFF 0x02");
    }
    // The loop stops short of the end marker and steps over each escape pair. In FF 00 12 FF 02 it
    // checks the pair, then 12, and ends; in FF FF 02 the first FF fails, as no 00 follows it.
    for (size_t i = data; i + 2 < data + n; ++i) {
      if (b_[i] == 0xFF) {
        if (b_[i + 1] != 0x00) fail(i, "0x00 after 0xFF inside coded stripe data");
        ++i;
      }
    }
  }

  Job& job_;
  const ParseOptions& options_;
};

}  // namespace

// Also finds the block for later pages that share one settings block, whose own pjl is -1. Relies
// on job.pjl being in file order, and returns null when no such block comes first. The pointer is
// into job.pjl and lasts no longer than that vector's elements.
const PjlBlock* settingsFor(const Job& job, const Page& page) {
  const PjlBlock* found = nullptr;
  for (const PjlBlock& b : job.pjl) {
    if (b.offset > page.offset) break;
    if (b.kind != PjlKind::EndOfJob) found = &b;
  }
  return found;
}

std::string ParseError::message() const {
  char where[64];
  std::snprintf(where, sizeof where, "offset %zu (0x%zX)", offset, offset);
  return std::string(where) + ": expected " + expected + ", found " + found;
}

ParseResult parseJob(std::vector<uint8_t> bytes, const ParseOptions& options) {
  ParseResult result;
  // The bytes move into the result before the parser is made, because the parser reads them
  // through a pointer to that buffer.
  result.job.bytes = std::move(bytes);
  result.job.size = result.job.bytes.size();
  try {
    Parser parser(result.job, options);
    parser.run();
    result.ok = true;
  } catch (const Failure& f) {
    result.error = f.error;
  }
  return result;
}

ParseResult parseJobFile(const std::string& path, const ParseOptions& options) {
  std::vector<uint8_t> bytes;
  const files::HostRead r =
      files::ReadHostFile(path, &bytes, kLargestJob, files::ReadFrom::AnyStream);
  // A file that cannot be read is reported as a parse error at offset 0, so callers have one kind
  // of failure to handle.
  if (!r.ok()) {
    ParseResult result;
    result.error = {0, "a readable job file", "\"" + path + "\" cannot be read: " + r.why};
    return result;
  }
  return parseJob(std::move(bytes), options);
}

}  // namespace vl::jobfile

namespace vl::jobfile {

ParseResult checkJobFile(const std::string& path, const ParseOptions& options) {
  ParseResult result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // A regular file is required because the source needs a known length and reads at chosen
  // offsets, which a pipe cannot give.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const std::string why = fd < 0 ? std::strerror(errno) : "not a regular file";
    if (fd >= 0) ::close(fd);
    result.error = {0, "a readable job file", "\"" + path + "\" cannot be read: " + why};
    return result;
  }
  // The length is taken once, here. If the file shrinks during the check, the source throws a
  // Failure, which is caught below like a grammar error.
  result.job.size = size_t(st.st_size);
  try {
    const detail::ByteSource source(fd, result.job.size);
    Parser parser(result.job, source, options);
    parser.run();
    result.ok = true;
  } catch (const Failure& f) {
    // Caught before the close below, so the descriptor is closed after a malformed job as well as
    // after a good one.
    result.error = f.error;
  }
  ::close(fd);
  return result;
}

}  // namespace vl::jobfile
