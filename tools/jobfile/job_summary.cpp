/*
 * Turns a parsed job into plain text by walking its pages in order and printing the PJL blocks
 * that stand before each page ahead of it. A page's paragraph draws on small lookups for its
 * resolution, side and stripe order; the resolution may in turn need the paper size from the PJL
 * settings in force. The text gathers in one string that the helpers append to, and passthrough
 * bytes are listed at the end.
 */
#include "tools/jobfile/job_summary.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace vl::jobfile {
namespace {

// Formats into a fixed buffer, so one call adds at most 511 characters and cuts the rest. The
// attribute lets the compiler check the arguments against the format.
void add(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void add(std::string& out, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  out += text;
}

// Papers by their PJL name, in millimetres; the custom sizes carry theirs in
// the settings.
struct PjlPaper {
  const char* name;
  double width, length;
};
constexpr PjlPaper kPapers[] = {
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"A6", 105, 148},
    {"B4", 257, 364},
    {"B5", 182, 257},
    {"LETTER", 215.9, 279.4},
    {"LEGAL", 215.9, 355.6},
    {"LEGAL13", 215.9, 330.2},
    {"LEGAL135", 215.9, 342.9},
    {"EXECUTIVE", 184.1, 266.7},
    {"TABLOID", 279.4, 431.8},
    {"TABLOIDEXTRA", 304.8, 457.2},
    {"A3NOBI", 329, 483},
    {"JPOST", 100, 148},
    {"JPOSTD", 200, 148},
    {"DL", 110, 220},
    {"C4", 229, 324},
    {"C5", 162, 229},
    {"COM9", 98.4, 225.4},
    {"COM10", 104.8, 241.3},
    {"MONARCH", 98.4, 190.5},
};

// The paper of the settings in force for the page, in millimetres; false
// when the settings name none or one of unknown size.
bool paperSize(const Job& job, const Page& page, double* width, double* length) {
  // The outputs count only when the result is true; the custom-size path may write them and still
  // return false.
  const PjlBlock* b = settingsFor(job, page);
  if (!b) return false;
  auto value = [&](const char* key) -> const std::string* {
    auto it = b->settings.find(key);
    return it == b->settings.end() ? nullptr : &it->second;
  };
  const std::string* x = value("VYRXDIMENSIONMILLIMETER");
  const std::string* y = value("VYRYDIMENSIONMILLIMETER");
  // Custom dimensions win over PAPER. Once both are present, the name is not tried, even if atof
  // yields 0 for text that is no number.
  if (x && y) {
    *width = std::atof(x->c_str());
    *length = std::atof(y->c_str());
    return *width > 0 && *length > 0;
  }
  const std::string* name = value("PAPER");
  if (!name) return false;
  // The match is exact and case-sensitive.
  for (const PjlPaper& p : kPapers)
    if (*name == p.name) {
      *width = p.width;
      *length = p.length;
      return true;
    }
  return false;
}

// Mode 0x11 serves 600 and 1200 dpi alike: the planes tell them apart by
// how many pixels they hold for the paper's printable area (the paper less
// the printer's margin of 1/6 inch on each side), whichever way it is fed.
std::string resolutionName(const Job& job, const Page& page) {
  // Needs a page with at least one plane; summarize() leaves pages without planes before calling
  // this.
  const PlaneHeader& f = page.planes[0];
  if (f.mode == kMode300) return "300 dpi";
  if (f.mode == kMode600x1200) return "600 x 1200 dpi";
  double width = 0, length = 0;
  if (f.mode == kMode600 && paperSize(job, page, &width, &length)) {
    const double margins = 2 * 25.4 / 6;
    // Comparing areas rather than sides makes the result independent of feed direction. A4 less
    // its margins is about 201.5 x 288.5 mm, or 90.1 square inches; 4768 x 6816 pixels on it give
    // a dpi of about 600.5.
    const double inches2 = (width - margins) * (length - margins) / (25.4 * 25.4);
    const double pixels = double(f.width) * double(f.bih.yd);
    if (inches2 > 0 && pixels > 0) {
      const double dpi = std::sqrt(pixels / inches2);
      // Within half a step of either: no other resolution fits so near.
      if (dpi > 600 / 1.5 && dpi < 848.5) return "600 dpi";
      // 848.5 is about 600 times the square root of 2, the point equally far in ratio from 600 and
      // 1200.
      if (dpi >= 848.5 && dpi < 1200 * 1.5) return "1200 dpi";
    }
  }
  // Reached when the paper is unknown or the density fits neither range, so both candidates are
  // named.
  return "600 or 1200 dpi";
}

const char* sideName(uint32_t side) {
  // Compares the whole value, so neither bit or both bits set gives an empty string.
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
  add(out, "job: %zu bytes, %zu PJL block%s, %zu page%s\n", job.bytes.size(), job.pjl.size(),
      job.pjl.size() == 1 ? "" : "s", job.pages.size(), job.pages.size() == 1 ? "" : "s");
  size_t nextPjl = 0;
  // nextPjl keeps its place between calls, so a block is printed once at most. This relies on
  // blocks and pages being in offset order: with blocks at 0, 5000 and 9000, a page at 5200 prints
  // the first two.
  auto pjlUpTo = [&](size_t offset) {
    for (; nextPjl < job.pjl.size() && job.pjl[nextPjl].offset <= offset; ++nextPjl) {
      const PjlBlock& b = job.pjl[nextPjl];
      const char* kind = b.kind == PjlKind::JobStart   ? "job header and settings"
                         : b.kind == PjlKind::Settings ? "settings"
                                                       : "end of job";
      add(out, "PJL %s at %zu (%zu bytes)\n", kind, b.offset, b.length);
      // Appended directly rather than through add(), so long lines are not cut.
      for (const PjlLine& line : b.lines) out += "  " + printable(line.text) + "\n";
    }
  };
  for (size_t i = 0; i < job.pages.size(); ++i) {
    const Page& page = job.pages[i];
    pjlUpTo(page.offset);
    add(out, "page %zu at %zu", i + 1, page.offset);
    // Must come before the code below, which reads planes[0].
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
        page.colour() ? "colour (C, M, Y, K)" : "monochrome (K)", resolutionName(job, page).c_str(),
        f.coded ? "JBIG-coded" : "raw", sideName(f.side()), f.width, f.bih.yd, f.width / 8);
    for (const PlaneHeader& h : page.planes) {
      size_t stripes = 0, bytes = 0;
      for (const Stripe& s : page.stripes) {
        // Matches on the plane index over all the page's stripes, so the totals hold for either
        // stripe order.
        if (s.plane == h.index) ++stripes, bytes += s.length;
      }
      // The mask keeps the index within the four letters.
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
