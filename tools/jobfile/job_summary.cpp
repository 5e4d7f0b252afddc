#include "tools/jobfile/job_summary.h"

#include <cstdarg>
#include <cstdio>

namespace vl::jobfile {
namespace {

void add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string& out, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  out += text;
}

const char* modeName(uint32_t mode) {
  switch (mode) {
    case kMode300:
      return "300 dpi";
    case kMode600:
      return "600/1200 dpi";
    default:
      return "600 x 1200 dpi";
  }
}

const char* sideName(uint32_t side) {
  return side == kSideFront ? ", front side" : side == kSideBack ? ", back side" : "";
}

const char* orderName(const Page& page) {
  if (page.planes.size() == 1) return "in line order";
  switch (page.order) {
    case StripeOrder::Interleaved:
      return "interleaved C, M, Y, K per 256-line step";
    case StripeOrder::PlaneByPlane:
      return "plane after plane";
    default:
      return "one per plane";
  }
}

// PJL text with the escape character shown.
std::string printable(const std::string& line) {
  std::string s;
  for (const char c : line) {
    if (c == '\x1b')
      s += "<ESC>";
    else
      s += c;
  }
  return s;
}

}  // namespace

std::string summarize(const Job& job) {
  std::string out;
  add(out, "job: %zu bytes, %zu PJL blocks, %zu pages\n", job.bytes.size(), job.pjl.size(),
      job.pages.size());
  size_t nextPjl = 0;
  auto pjlUpTo = [&](size_t offset) {
    for (; nextPjl < job.pjl.size() && job.pjl[nextPjl].offset <= offset; ++nextPjl) {
      const PjlBlock& b = job.pjl[nextPjl];
      const char* kind = b.kind == PjlKind::JobStart   ? "job header and settings"
                         : b.kind == PjlKind::Settings ? "settings"
                                                       : "end of job";
      add(out, "PJL %s at %zu (%zu bytes)\n", kind, b.offset, b.length);
      for (const PjlLine& line : b.lines) out += "  " + printable(line.text) + "\n";
    }
  };
  for (size_t i = 0; i < job.pages.size(); ++i) {
    const Page& page = job.pages[i];
    pjlUpTo(page.offset);
    add(out, "page %zu at %zu", i + 1, page.offset);
    if (page.planes.empty()) {
      add(out, ": cancel block\n");
      continue;
    }
    const PlaneHeader& f = page.planes[0];
    if (page.hasHeader)
      add(out, ", media \"%s\"", page.media.c_str());
    else
      add(out, ", no page header");
    add(out, "\n  %s, %s, %s stripes%s, %u x %u pixels (%u bytes per line)\n",
        page.colour() ? "colour (C, M, Y, K)" : "monochrome (K)", modeName(f.mode),
        f.coded ? "JBIG-coded" : "raw", sideName(f.side()), f.width, f.bih.yd, f.width / 8);
    for (const PlaneHeader& h : page.planes) {
      size_t stripes = 0, bytes = 0;
      for (const Stripe& s : page.stripes) {
        if (s.plane == h.index) ++stripes, bytes += s.length;
      }
      add(out, "  plane %c: ID 0x%08X at %zu, AT %u, stripes %zu, %zu bytes\n", "CMYK"[h.index & 3],
          h.id, h.offset, h.atOffset(), stripes, bytes);
    }
    add(out, "  stripes %s, %u per plane\n", orderName(page), page.stripesPerPlane);
    const char* end = page.end == PageEnd::Normal  ? "footer 0xFF"
                      : page.end == PageEnd::Blank ? "footer 0x7F (blank, may be dropped)"
                                                   : "cancel block (page incomplete)";
    add(out, "  %s at %zu\n", end, page.endOffset);
  }
  pjlUpTo(job.bytes.size());
  for (const Passthrough& p : job.passthrough) {
    add(out, "application bytes (passthrough) at %zu: %zu bytes\n", p.offset, p.length);
  }
  return out;
}

}  // namespace vl::jobfile
