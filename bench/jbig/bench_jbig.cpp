// Throughput of the JBIG encoder against libjbig's encoder in the same
// profile (one layer, two-line template, typical prediction, L0 256, no
// adaptive-pixel moves) on four kinds of 600-dpi A4 planes. Both outputs are
// decoded with libjbig and must give back the plane.
//
// bench_jbig --job FILE codes the planes of the job file's first page instead
// (as the driver drew them, with their adaptive pixel) and checks that the
// stripes come out as the job holds them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <jbig.h>
}

#include "jbig/jbig.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

constexpr unsigned long kWidth = 4960;
constexpr unsigned long kHeight = 7016;
constexpr unsigned long kBpl = (kWidth + 7) / 8;
constexpr unsigned long kL0 = 256;
constexpr int kRuns = 5;

using Plane = std::vector<unsigned char>;

void setPixel(Plane& p, unsigned long x, unsigned long y) {
  p[y * kBpl + x / 8] |= (unsigned char)(0x80 >> (x % 8));
}

Plane blankPlane() {
  return Plane(kBpl * kHeight);
}

// Lines of glyph-like shapes (bars and dots) at 12-point pitch, with margins.
Plane textPlane() {
  Plane p = blankPlane();
  std::mt19937 rng(5);
  for (unsigned long base = 300; base + 80 < kHeight - 300; base += 100) {
    unsigned long x = 300;
    while (x + 50 < kWidth - 300) {
      if (rng() % 7 == 0) {  // word gap
        x += 40;
        continue;
      }
      const int strokes = 2 + int(rng() % 3);
      for (int s = 0; s < strokes; ++s) {
        const bool vertical = rng() % 2;
        const unsigned long x0 = x + rng() % 30, y0 = base + rng() % 40;
        const unsigned long w = vertical ? 6 : 10 + rng() % 20, h = vertical ? 20 + rng() % 40 : 6;
        for (unsigned long yy = y0; yy < y0 + h; ++yy)
          for (unsigned long xx = x0; xx < x0 + w; ++xx) setPixel(p, xx, yy);
      }
      x += 44;
    }
  }
  return p;
}

// A smooth picture through a 45-degree clustered-dot screen.
Plane halftonePlane() {
  Plane p = blankPlane();
  const double period = 7.0;
  for (unsigned long y = 0; y < kHeight; ++y)
    for (unsigned long x = 0; x < kWidth; ++x) {
      const double v = 0.5 + 0.3 * std::sin(x / 420.0) * std::cos(y / 310.0) +
                       0.2 * std::sin((x + 2.0 * y) / 900.0);
      const double u = (x + y) * (M_PI / period), w = (double(x) - double(y)) * (M_PI / period);
      const double threshold = (std::cos(u) * std::cos(w) + 1) / 2;
      if (v > threshold) setPixel(p, x, y);
    }
  return p;
}

Plane randomPlane() {
  Plane p = blankPlane();
  std::mt19937 rng(11);
  for (auto& b : p) b = (unsigned char)rng();
  return p;
}

struct Sink {
  std::vector<unsigned char> bytes;
  bool keep = false;
  size_t total = 0;
};

void ourOut(brindle_buffer* chunks, ULONG length, void* file) {
  auto* s = static_cast<Sink*>(file);
  s->total += length;
  if (s->keep)
    for (const brindle_buffer* b = chunks; b; b = b->next)
      s->bytes.insert(s->bytes.end(), b->data, b->data + b->length);
}

void theirOut(unsigned char* start, size_t len, void* file) {
  auto* s = static_cast<Sink*>(file);
  s->total += len;
  if (s->keep) s->bytes.insert(s->bytes.end(), start, start + len);
}

struct Shape {
  unsigned long width, height, bpl, tx;
};
constexpr Shape kA4 = {kWidth, kHeight, kBpl, 0};

void encodeOurs(const Plane& p, Sink& sink, const Shape& g = kA4) {
  JBIG_BIH h{};
  h.P = 1;
  JbigPutBE32(h.Xd, g.width);
  JbigPutBE32(h.Yd, g.height);
  JbigPutBE32(h.L0, kL0);
  h.Mx = 16;
  h.Options = 0x48;
  JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, g.tx, ourOut, &sink, 1);
  if (!info || !JBIGlibDoEncode(info, p.data(), g.bpl, g.height, 1)) {
    std::fprintf(stderr, "encoder failed\n");
    std::exit(1);
  }
  JBIGlibEndEncode(info, 1);
}

void encodeTheirs(const Plane& p, Sink& sink, const Shape& g = kA4) {
  jbg_enc_state s;
  unsigned char* planes[1] = {const_cast<unsigned char*>(p.data())};
  jbg_enc_init(&s, g.width, g.height, 1, planes, theirOut, &sink);
  jbg_enc_layers(&s, 0);
  jbg_enc_options(&s, 0, JBG_TPBON | JBG_LRLTWO, kL0, 0, 0);
  jbg_enc_out(&s);
  jbg_enc_free(&s);
}

bool decodesTo(std::vector<unsigned char> bie, const Plane& p) {
  jbg_dec_state s;
  jbg_dec_init(&s);
  jbg_dec_maxsize(&s, 1u << 20, 1u << 20);
  size_t used = 0;
  const int rc = jbg_dec_in(&s, bie.data(), bie.size(), &used);
  const bool ok = rc == JBG_EOK && jbg_dec_getwidth(&s) == kWidth &&
                  jbg_dec_getheight(&s) >= kHeight &&
                  std::memcmp(jbg_dec_getimage(&s, 0), p.data(), p.size()) == 0;
  jbg_dec_free(&s);
  return ok;
}

// Our stripes as one image: the header the printer gets in the plane header.
std::vector<unsigned char> wrapOurs(const std::vector<unsigned char>& stripes) {
  const unsigned long yd = (kHeight + kL0 - 1) / kL0 * kL0;
  std::vector<unsigned char> bie = {0, 0, 1, 0};
  for (unsigned long v : {kWidth, yd, kL0})
    for (int s = 24; s >= 0; s -= 8) bie.push_back((unsigned char)(v >> s));
  bie.insert(bie.end(), {16, 0, 0, 0x48});
  bie.insert(bie.end(), stripes.begin(), stripes.end());
  return bie;
}

// The process's CPU time: both coders run on this one thread, and on a
// machine shared with builds CPU time drifts far less than the wall clock.
double cpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class F>
double bestSeconds(F&& f) {
  double best = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    const double t0 = cpuSeconds();
    f();
    best = std::min(best, cpuSeconds() - t0);
  }
  return best;
}

}  // namespace

// The planes of a job's first page, coded as the driver codes them.
int benchJob(const char* path) {
  const vl::jobfile::ParseResult parsed = vl::jobfile::parseJobFile(path);
  if (!parsed.ok || parsed.job.pages.empty()) {
    std::fprintf(stderr, "%s: not a job with pages\n", path);
    return 1;
  }
  const vl::jobfile::Job& job = parsed.job;
  const vl::jobfile::Page& page = job.pages[0];
  const vl::jobfile::DecodeResult decoded = vl::jobfile::decodePage(job, page);
  if (!decoded.ok) {
    std::fprintf(stderr, "%s: page 1 does not decode: %s\n", path, decoded.error.c_str());
    return 1;
  }
  std::printf("%s, page 1, L0 %lu, best of %d runs (CPU time)\n", path, kL0, kRuns);
  std::printf("%-6s %5s %5s %4s %12s %12s %10s %7s %s\n", "plane", "width", "lines", "AT",
              "ours MB/s", "libjbig MB/s", "ours KB", "ratio", "stripes");
  double sumOurs = 0, sumTheirs = 0;
  bool allOk = true;
  for (const vl::jobfile::PlaneBits& pb : decoded.planes) {
    Shape g{pb.width, pb.height, pb.bytesPerLine, 0};
    for (const vl::jobfile::PlaneHeader& h : page.planes)
      if (h.index == pb.index) g.tx = h.atOffset();
    std::vector<unsigned char> held;
    for (const vl::jobfile::Stripe& st : page.stripes)
      if (st.plane == pb.index)
        held.insert(held.end(), job.bytes.begin() + long(st.dataOffset),
                    job.bytes.begin() + long(st.dataOffset + st.length));
    Sink ours;
    ours.keep = true;
    encodeOurs(pb.bits, ours, g);
    const bool same = ours.bytes == held;
    allOk = allOk && same;
    Sink s1, s2;
    const double tOurs = bestSeconds([&] { encodeOurs(pb.bits, s1, g); });
    const double tTheirs = bestSeconds([&] { encodeTheirs(pb.bits, s2, g); });
    sumOurs += tOurs;
    sumTheirs += tTheirs;
    const double mb = double(pb.bits.size()) / 1e6;
    std::printf("%-6c %5u %5u %4lu %12.1f %12.1f %10.1f %6.2fx %s\n", "CMYK"[pb.index & 3],
                pb.width, pb.height, g.tx, mb / tOurs, mb / tTheirs, ours.bytes.size() / 1024.0,
                tTheirs / tOurs, same ? "as in the job" : "DIFFERENT");
  }
  std::printf("page: ours %.4f s, libjbig %.4f s, ours/libjbig %.3f\n", sumOurs, sumTheirs,
              sumOurs / sumTheirs);
  return allOk ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--job") return benchJob(argv[2]);
  struct Class {
    const char* name;
    Plane (*make)();
  } classes[] = {{"blank", blankPlane},
                 {"text", textPlane},
                 {"halftone", halftonePlane},
                 {"random", randomPlane}};
  const double mb = double(kBpl * kHeight) / 1e6;
  std::printf("600-dpi A4 plane %lu x %lu (%.2f MB), L0 %lu, best of %d runs (CPU time)\n", kWidth,
              kHeight, mb, kL0, kRuns);
  std::printf("%-10s %12s %12s %10s %10s %7s %s\n", "plane", "ours MB/s", "libjbig MB/s", "ours KB",
              "libjbig KB", "ratio", "decoded");
  bool allOk = true;
  for (const Class& c : classes) {
    const Plane p = c.make();
    Sink ours, theirs;
    ours.keep = theirs.keep = true;
    encodeOurs(p, ours);
    encodeTheirs(p, theirs);
    const bool ok = decodesTo(wrapOurs(ours.bytes), p) && decodesTo(theirs.bytes, p);
    allOk = allOk && ok;
    Sink s1, s2;
    const double tOurs = bestSeconds([&] { encodeOurs(p, s1); });
    const double tTheirs = bestSeconds([&] { encodeTheirs(p, s2); });
    std::printf("%-10s %12.1f %12.1f %10.1f %10.1f %6.2fx %s\n", c.name, mb / tOurs, mb / tTheirs,
                ours.bytes.size() / 1024.0, theirs.bytes.size() / 1024.0, tTheirs / tOurs,
                ok ? "identical" : "MISMATCH");
  }
  return allOk ? 0 : 1;
}
