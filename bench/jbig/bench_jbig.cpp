// The JBIG encoder against libjbig's encoder with the same planes and
// options (one layer, the two-line template, typical prediction, L0 256),
// timed as interleaved pairs in thread CPU time (bench/support/paired.h).
// The adaptive pixel: ours sits where the driver puts it, and libjbig is
// allowed the same offset (MX); libjbig then picks its adaptive pixel itself
// from what it sees, and the counter ref_at tells where it put it (-1: it
// kept the default template). Every output is decoded with libjbig and must
// give back the plane; "identical" means our stripes carry libjbig's coded
// bytes (stripe ends aside: the zero bytes before each ESC SDNORM), "decodes"
// that both only decode to the plane.
//
// Planes of 600-dpi A4 (4960 x 7016): blank, text, a photograph through an
// ordered (dispersed) dither and through a clustered-dot screen, random bits,
// and the cyan and yellow planes the driver makes of a photograph (its
// printer model and 600-dpi screens, its adaptive pixels 13 and 16); the
// others with the default template and with the black plane's offset 20.
//
//   bench_jbig [benchmark options]
//   bench_jbig --job FILE [benchmark options]
//       the planes of the job's first page instead, each with the adaptive
//       pixel its plane header gives; our stripes must be the job's.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <jbig.h>
}

#include "bench/support/paired.h"
#include "bench/support/photo.h"
#include "colour/exports.h"
#include "jbig/jbig.h"
#include "outside/colourcache/image_builder.h"
#include "outside/colourcache/printer_model.h"
#include "render/dither/templates.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"

namespace {

constexpr unsigned long kWidth = 4960;
constexpr unsigned long kHeight = 7016;
constexpr unsigned long kBpl = (kWidth + 7) / 8;
constexpr unsigned long kL0 = 256;

using Plane = std::vector<unsigned char>;

bool g_failed = false;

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

// The tone of a smooth picture at a pixel, 0..1.
double tone(unsigned long x, unsigned long y) {
  return 0.5 + 0.3 * std::sin(x / 420.0) * std::cos(y / 310.0) +
         0.2 * std::sin((x + 2.0 * y) / 900.0);
}

// The picture through a 45-degree clustered-dot screen.
Plane clusteredPlane() {
  Plane p = blankPlane();
  const double period = 7.0;
  for (unsigned long y = 0; y < kHeight; ++y)
    for (unsigned long x = 0; x < kWidth; ++x) {
      const double u = (x + y) * (M_PI / period), w = (double(x) - double(y)) * (M_PI / period);
      const double threshold = (std::cos(u) * std::cos(w) + 1) / 2;
      if (tone(x, y) > threshold) setPixel(p, x, y);
    }
  return p;
}

// The picture through an 8 x 8 ordered dither (dispersed dots).
Plane orderedPlane() {
  Plane p = blankPlane();
  auto bayer = [](unsigned x, unsigned y) {
    unsigned v = 0;
    for (int bit = 2; bit >= 0; --bit) {
      const unsigned xb = (x >> (2 - bit)) & 1, yb = (y >> (2 - bit)) & 1;
      v |= ((xb ^ yb) << 1 | yb) << (2 * bit);
    }
    return v;
  };
  for (unsigned long y = 0; y < kHeight; ++y)
    for (unsigned long x = 0; x < kWidth; ++x)
      if (tone(x, y) * 64 > bayer(unsigned(x & 7), unsigned(y & 7)) + 0.5) setPixel(p, x, y);
  return p;
}

Plane randomPlane() {
  Plane p = blankPlane();
  std::mt19937 rng(11);
  for (auto& b : p) b = (unsigned char)rng();
  return p;
}

// The four planes the driver draws of a 300-dpi photograph fitted to the page:
// the printer model's conversion and the 600-dpi screens.
struct DriverPhoto {
  Plane plane[4];
  DriverPhoto() {
    constexpr int w = kWidth / 2, h = kHeight / 2;
    const std::vector<uint8_t> rgb = vlbench::PhotoRgb(w, h, 21);
    const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
    std::vector<BYTE> dib(row * h);
    for (int y = 0; y < h; ++y) std::memcpy(&dib[row * y], &rgb[size_t(y) * w * 3], size_t(w) * 3);
    const BITMAPINFOHEADER bh = {40, w, -h, 1, 24, BI_BGR, DWORD(dib.size()), 0, 0, 0, 0};
    ColorCacheParams params{};
    params.colourAdjust = 1;
    const std::vector<uint8_t> image =
        colourcache::Serialise(colourcache::BuildPrinterTransform(params, ColorCacheAdjust{}));
    HCOLORXFORM x = CopyColorTransformMToHSized(image.data(), ULONG(image.size()));
    for (Plane& p : plane) p = blankPlane();
    CMYKPlaneDesc desc{LONG(kWidth),    LONG(kHeight),   LONG(kBpl),     4, 1, plane[0].data(),
                       plane[1].data(), plane[2].data(), plane[3].data()};
    const RECTL src{0, 0, w, h}, dst{0, 0, LONG(kWidth), LONG(kHeight)};
    if (!x || !TranslateStretchRGBBitmapToBinary(x, dib.data(), &bh, &src, &dst, &desc, &dst,
                                                 &DITHER_BEST600, 0)) {
      std::fprintf(stderr, "the driver's photo planes could not be made\n");
      std::exit(1);
    }
    FreeColorTransform(x);
  }
};

const DriverPhoto& driverPhoto() {
  static const DriverPhoto p;
  return p;
}

struct Sink {
  std::vector<unsigned char> bytes;
  bool keep = false;
};

void ourOut(brindle_buffer* chunks, ULONG, void* file) {
  auto* s = static_cast<Sink*>(file);
  if (s->keep)
    for (const brindle_buffer* b = chunks; b; b = b->next)
      s->bytes.insert(s->bytes.end(), b->data, b->data + b->length);
}

void theirOut(unsigned char* start, size_t len, void* file) {
  auto* s = static_cast<Sink*>(file);
  if (s->keep) s->bytes.insert(s->bytes.end(), start, start + len);
}

struct Shape {
  unsigned long width, height, bpl, tx;
};

void encodeOurs(const Plane& p, Sink& sink, const Shape& g) {
  JBIG_BIH h{};
  h.P = 1;
  JbigPutBE32(h.Xd, g.width);
  JbigPutBE32(h.Yd, g.height);
  JbigPutBE32(h.L0, kL0);
  h.Mx = 16;
  h.Options = JBIG_OPTIONS;
  JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, g.tx, ourOut, &sink, 1);
  if (!info || !JBIGlibDoEncode(info, p.data(), g.bpl, g.height, 1)) {
    std::fprintf(stderr, "encoder failed\n");
    std::exit(1);
  }
  JBIGlibEndEncode(info, 1);
}

// libjbig with the same profile; mx lets it move its adaptive pixel up to
// that far left (0: never).
void encodeTheirs(const Plane& p, Sink& sink, const Shape& g) {
  jbg_enc_state s;
  unsigned char* planes[1] = {const_cast<unsigned char*>(p.data())};
  jbg_enc_init(&s, g.width, g.height, 1, planes, theirOut, &sink);
  jbg_enc_layers(&s, 0);
  jbg_enc_options(&s, 0, JBG_TPBON | JBG_LRLTWO, kL0, int(g.tx), 0);
  jbg_enc_out(&s);
  jbg_enc_free(&s);
}

std::vector<unsigned char> bigEndian(std::vector<unsigned char> v, unsigned long x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back((unsigned char)(x >> s));
  return v;
}

// Our stripes as one image a standard decoder takes: the header and, for an
// adaptive pixel, the ATMOVE at line 0 that the printer takes from the plane
// header.
std::vector<unsigned char> wrapOurs(const std::vector<unsigned char>& stripes, const Shape& g) {
  const unsigned long yd = (g.height + kL0 - 1) / kL0 * kL0;
  std::vector<unsigned char> bie = {0, 0, 1, 0};
  bie = bigEndian(bigEndian(bigEndian(bie, g.width), yd), kL0);
  bie.insert(bie.end(), {(unsigned char)std::max(16ul, g.tx), 0, 0, JBIG_OPTIONS});
  if (g.tx) {
    bie.insert(bie.end(), {0xFF, 0x06});
    bie = bigEndian(bie, 0);
    bie.insert(bie.end(), {(unsigned char)g.tx, 0});
  }
  bie.insert(bie.end(), stripes.begin(), stripes.end());
  return bie;
}

bool decodesTo(std::vector<unsigned char> bie, const Plane& p, const Shape& g) {
  jbg_dec_state s;
  jbg_dec_init(&s);
  jbg_dec_maxsize(&s, 1u << 20, 1u << 20);
  size_t used = 0;
  const int rc = jbg_dec_in(&s, bie.data(), bie.size(), &used);
  const bool ok = rc == JBG_EOK && jbg_dec_getwidth(&s) == g.width &&
                  jbg_dec_getheight(&s) >= g.height &&
                  std::memcmp(jbg_dec_getimage(&s, 0), p.data(), p.size()) == 0;
  jbg_dec_free(&s);
  return ok;
}

// The coded bytes of each stripe of a coder's output (from `from` on):
// everything before its ESC SDNORM but its trailing zero bytes, which coders
// may end differently. A 0xFF in coded data is always followed by 0x00.
std::vector<std::vector<unsigned char>> stripeData(const std::vector<unsigned char>& out,
                                                   size_t from) {
  std::vector<std::vector<unsigned char>> stripes(1);
  for (size_t i = from; i < out.size(); ++i) {
    if (out[i] == 0xFF && i + 1 < out.size() && out[i + 1] == 0x02) {
      while (!stripes.back().empty() && stripes.back().back() == 0) stripes.back().pop_back();
      stripes.emplace_back();
      ++i;
    } else {
      stripes.back().push_back(out[i]);
    }
  }
  return stripes;
}

// The adaptive pixel of libjbig's first ATMOVE, -1 when it made none. The
// marker follows the 20-byte header or a stripe's end (ESC SDNORM).
int theirAt(const std::vector<unsigned char>& bie) {
  for (size_t i = 20; i + 8 <= bie.size(); ++i)
    if (bie[i] == 0xFF && bie[i + 1] == 0x06 && (i == 20 || bie[i - 1] == 0x02)) return bie[i + 6];
  return -1;
}

// Codes the plane once with each coder, checks both outputs and times the pairs.
void benchPlane(benchmark::State& state, const Plane& p, const Shape& g,
                const std::vector<unsigned char>* expected) {
  Sink ours, theirs;
  ours.keep = theirs.keep = true;
  encodeOurs(p, ours, g);
  encodeTheirs(p, theirs, g);
  const bool decodes = decodesTo(wrapOurs(ours.bytes, g), p, g) && decodesTo(theirs.bytes, p, g);
  const bool identical = stripeData(ours.bytes, 0) == stripeData(theirs.bytes, 20);
  std::string label = decodes ? (identical ? "identical" : "decodes") : "DOES NOT DECODE";
  bool ok = decodes;
  if (expected) {
    ok = ok && ours.bytes == *expected;
    label += ours.bytes == *expected ? ", as in the job" : ", NOT AS IN THE JOB";
  }
  if (!ok) g_failed = true;
  state.SetLabel(label);
  Sink s1, s2;
  vlbench::RunPairs(
      state, double(p.size()) / 1e6, "MB/s", [&] { encodeOurs(p, s1, g); },
      [&] { encodeTheirs(p, s2, g); });
  state.counters["KB_ours"] = double(ours.bytes.size()) / 1024;
  state.counters["KB_ref"] = double(theirs.bytes.size() - 20) / 1024;
  state.counters["ref_at"] = theirAt(theirs.bytes);
}

struct Class {
  const char* name;
  Plane (*make)();
};

const Plane& planeOf(const Class& c) {
  static std::vector<std::pair<const char*, Plane>> made;
  for (auto& [name, plane] : made)
    if (name == c.name) return plane;
  made.emplace_back(c.name, c.make());
  return made.back().second;
}

void registerClasses() {
  static const Class classes[] = {{"blank", blankPlane},
                                  {"text", textPlane},
                                  {"ordered_dither", orderedPlane},
                                  {"clustered_dither", clusteredPlane},
                                  {"random", randomPlane}};
  for (const Class& c : classes)
    for (unsigned long tx : {0ul, 20ul}) {
      const std::string name = std::string("JbigVsLibjbig/") + c.name + "/at:" + std::to_string(tx);
      vlbench::Paired(benchmark::RegisterBenchmark(name.c_str(), [c, tx](benchmark::State& s) {
        benchPlane(s, planeOf(c), {kWidth, kHeight, kBpl, tx}, nullptr);
      }));
    }
  // The driver's adaptive pixels at 600 dpi: 13 for cyan, 16 for yellow.
  const struct {
    const char* name;
    int plane;
    unsigned long tx;
  } photo[] = {{"driver_photo_C", 0, 13}, {"driver_photo_Y", 2, 16}};
  for (const auto& d : photo) {
    const std::string name = std::string("JbigVsLibjbig/") + d.name + "/at:" + std::to_string(d.tx);
    vlbench::Paired(benchmark::RegisterBenchmark(name.c_str(), [d](benchmark::State& s) {
      benchPlane(s, driverPhoto().plane[d.plane], {kWidth, kHeight, kBpl, d.tx}, nullptr);
    }));
  }
}

// The planes of a job's first page, coded as the driver codes them.
struct JobPlane {
  Plane bits;
  Shape shape;
  std::vector<unsigned char> stripes;  // as the job holds them
};

bool registerJob(const char* path) {
  const vl::jobfile::ParseResult parsed = vl::jobfile::parseJobFile(path);
  if (!parsed.ok || parsed.job.pages.empty()) {
    std::fprintf(stderr, "%s: not a job with pages\n", path);
    return false;
  }
  const vl::jobfile::Job& job = parsed.job;
  const vl::jobfile::Page& page = job.pages[0];
  const vl::jobfile::DecodeResult decoded = vl::jobfile::decodePage(job, page);
  if (!decoded.ok) {
    std::fprintf(stderr, "%s: page 1 does not decode: %s\n", path, decoded.error.c_str());
    return false;
  }
  static std::vector<JobPlane> planes;
  planes.reserve(decoded.planes.size());
  for (const vl::jobfile::PlaneBits& pb : decoded.planes) {
    JobPlane jp{pb.bits, {pb.width, pb.height, pb.bytesPerLine, 0}, {}};
    for (const vl::jobfile::PlaneHeader& h : page.planes)
      if (h.index == pb.index) jp.shape.tx = h.atOffset();
    for (const vl::jobfile::Stripe& st : page.stripes)
      if (st.plane == pb.index)
        jp.stripes.insert(jp.stripes.end(), job.bytes.begin() + long(st.dataOffset),
                          job.bytes.begin() + long(st.dataOffset + st.length));
    planes.push_back(std::move(jp));
    const JobPlane* p = &planes.back();
    const std::string name = std::string("JbigVsLibjbig/job_plane_") + "CMYK"[pb.index & 3] +
                             "/at:" + std::to_string(p->shape.tx);
    vlbench::Paired(benchmark::RegisterBenchmark(
        name.c_str(), [p](benchmark::State& s) { benchPlane(s, p->bits, p->shape, &p->stripes); }));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  const char* job = nullptr;
  for (size_t i = 1; i + 1 < args.size(); ++i)
    if (std::string(args[i]) == "--job") {
      job = args[i + 1];
      args.erase(args.begin() + long(i), args.begin() + long(i) + 2);
      break;
    }
  if (!job)
    registerClasses();
  else if (!registerJob(job))
    return 1;
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return g_failed ? 1 : 0;
}
