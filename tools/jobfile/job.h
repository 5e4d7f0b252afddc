// The structured form of a printer job file: the PJL text around the Plexa-C
// block stream and the blocks of every page, each with its byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vl::jobfile {

// The universal exit language sequence that opens and closes PJL.
inline constexpr char kUel[] = "\x1b%-12345X";

enum class PjlKind {
  JobStart,  // UEL, job header and the first settings block
  Settings,  // UEL, "@PJL RESET" and a settings block
  EndOfJob,  // UEL, "@PJL EOJ ..." and the closing UEL
};

struct PjlLine {
  size_t offset = 0;
  std::string text;  // without the line end
};

struct PjlBlock {
  PjlKind kind = PjlKind::JobStart;
  size_t offset = 0;  // of the opening UEL
  size_t length = 0;  // bytes up to and including the last line (the closing UEL for EndOfJob)
  std::string text;   // the block's bytes as they stand
  std::vector<PjlLine> lines;                   // every "@PJL" line after the UEL line
  std::map<std::string, std::string> settings;  // "@PJL SET name=value"
};

// The 20-byte T.82 image header embedded in a plane header.
struct JbigHeader {
  uint8_t dl = 0, d = 0, p = 0, reserved = 0;
  uint32_t xd = 0, yd = 0, l0 = 0;
  uint8_t mx = 0, my = 0, order = 0, options = 0;
};

// Plane resolution modes carried in the low byte of a plane ID.
inline constexpr uint32_t kMode300 = 0x00;
inline constexpr uint32_t kMode600 = 0x11;  // 600 or 1200 dpi
inline constexpr uint32_t kMode600x1200 = 0x21;
inline constexpr uint32_t kCodedFlag = 0x8000;

inline constexpr uint32_t kSideFront = 0x10000;
inline constexpr uint32_t kSideBack = 0x20000;

inline constexpr uint32_t kStripeLines = 256;

// The largest plane a job can hold: the largest page any model prints, the
// long user size of 297 x 1200 mm (3507 x 14173 dots at 300 dpi in the model
// data), at the finest resolution, 1200 dots an inch across and down (true
// 1200 dpi, or 600 dpi with every line doubled), in whole bytes and stripes.
inline constexpr uint32_t kLargestPageWidth300 = 3507;
inline constexpr uint32_t kLargestPageLength300 = 14173;
inline constexpr uint32_t kFinestDpi = 1200;
inline constexpr uint32_t kMaxPlaneWidth = (kLargestPageWidth300 * (kFinestDpi / 300) + 7) / 8 * 8;
// Doubled lines round the 600-dpi page up to whole stripes before doubling it.
inline constexpr uint32_t kMaxPlaneLines =
    2 * ((kLargestPageLength300 * (kFinestDpi / 600) + kStripeLines - 1) / kStripeLines *
         kStripeLines);
static_assert(kMaxPlaneWidth == 14032 && kMaxPlaneLines == 56832);

struct PlaneHeader {
  size_t offset = 0;
  uint32_t id = 0;
  uint32_t count = 0;  // planes on the page: 1 or 4
  uint32_t index = 0;  // 0 C, 1 M, 2 Y, 3 K
  uint32_t mode = 0;   // kMode300, kMode600 or kMode600x1200
  bool coded = false;  // JBIG stripes rather than raw lines
  uint32_t width = 0;  // pixels
  uint32_t at = 0;     // the little-endian AT field as read
  JbigHeader bih;

  uint32_t atOffset() const { return at & 0xFF; }
  uint32_t side() const { return at & (kSideFront | kSideBack); }
};

struct Stripe {
  size_t offset = 0;      // of the stripe block
  uint32_t plane = 0;     // plane index 0-3
  size_t dataOffset = 0;  // of the stripe data in the job's bytes
  uint32_t length = 0;    // bytes of stripe data
};

enum class PageEnd {
  Normal,     // footer 0xFF
  Blank,      // footer 0x7F: the page was blank and may be dropped
  Cancelled,  // the cancel block took the place of the page or of its rest
};

enum class StripeOrder {
  Interleaved,    // C, M, Y, K per 256-line step (raw stripes, banded pipeline)
  PlaneByPlane,   // every stripe of C, then M, Y and K (coded, driver-drawn pipeline)
  Indeterminate,  // one plane, or one stripe per plane: both orders read alike
};

struct Page {
  size_t offset = 0;
  int pjl = -1;            // index of the PJL block written just before the page, or -1
  bool hasHeader = false;  // the page header block is absent when the media name was empty
  std::string media;
  std::vector<PlaneHeader> planes;
  std::vector<Stripe> stripes;  // in stream order
  uint32_t stripesPerPlane = 0;
  StripeOrder order = StripeOrder::Indeterminate;
  PageEnd end = PageEnd::Normal;
  size_t endOffset = 0;  // of the footer or cancel block

  bool coded() const { return !planes.empty() && planes[0].coded; }
  bool colour() const { return planes.size() == 4; }
};

// Bytes the application handed through unchanged (the PASSTHROUGH escape).
struct Passthrough {
  size_t offset = 0;
  size_t length = 0;
};

struct Job {
  std::vector<uint8_t> bytes;  // empty when the job was checked from its file (checkJobFile)
  size_t size = 0;             // bytes of the job
  std::vector<PjlBlock> pjl;
  std::vector<Page> pages;
  std::vector<Passthrough> passthrough;
};

struct ParseError {
  size_t offset = 0;
  std::string expected;
  std::string found;
  std::string message() const;
};

struct ParseOptions {
  // Accept application bytes where the driver's output buffer can hold them:
  // before a page or the end of job, before a page footer, and between the
  // 256-line steps of interleaved stripes (pages written band by band). Off,
  // any such bytes are a malformed job.
  bool allowPassthrough = true;
};

struct ParseResult {
  bool ok = false;
  Job job;
  ParseError error;
};

// The settings block in force for a page: the last job-start or settings block before it.
const PjlBlock* settingsFor(const Job& job, const Page& page);

ParseResult parseJob(std::vector<uint8_t> bytes, const ParseOptions& options = {});
ParseResult parseJobFile(const std::string& path, const ParseOptions& options = {});
// The same check of a regular job file, read through a window of bounded size
// rather than whole: the result holds the job's structure and size, and no
// bytes, so its pages cannot be decoded from it.
ParseResult checkJobFile(const std::string& path, const ParseOptions& options = {});

}  // namespace vl::jobfile
