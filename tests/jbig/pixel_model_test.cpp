// The stripe coder against a model that forms every context from single
// pixels and codes it with libjbig's own arithmetic coder: the data bytes of
// every stripe must agree, whatever the plane, width, adaptive pixel, stripe
// height and path (byte runs, branch-free noise coding, every pixel alone).
#include <gtest/gtest.h>

extern "C" {
#include <jbig_ar.h>
}

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "jbig/brindle.h"
#include "tests/jbig/jbig_fixture.h"

namespace jbigtest {
namespace {

using Bytes = std::vector<BYTE>;

void PushByte(int byte, void* file) {
  static_cast<Bytes*>(file)->push_back(BYTE(byte));
}

// The data of a stripe data entity, without the end marker and the trailing
// zero bytes (coders may end with different runs of them).
Bytes Data(Bytes sde) {
  if (sde.size() >= 2 && sde[sde.size() - 2] == 0xFF && sde.back() == 0x02)
    sde.resize(sde.size() - 2);
  while (!sde.empty() && sde.back() == 0) sde.pop_back();
  return sde;
}

// Stripes of l0 lines (the last padded with white), typical prediction and
// the two-line template with the adaptive pixel tx to the left (0: U(+2)).
std::vector<Bytes> ModelStripes(const Plane& plane, ULONG l0, ULONG tx) {
  const std::int64_t w = plane.xd;
  // Every line unpacked once to a pixel a byte, with white margins wide
  // enough for the template and the adaptive pixel; lines outside the plane
  // are white.
  const std::int64_t margin = std::int64_t(tx) + 8;
  const std::size_t lineLength = std::size_t(w + 2 * margin);
  const std::vector<BYTE> whiteLine(lineLength, 0);
  std::vector<std::vector<BYTE>> unpacked(plane.yd, whiteLine);
  for (ULONG y = 0; y < plane.yd; ++y) {
    const BYTE* in = plane.line(y);
    BYTE* out = unpacked[y].data() + margin;
    for (std::int64_t x = 0; x < w; ++x) out[x] = (in[x / 8] >> (7 - x % 8)) & 1;
  }
  auto line = [&](std::int64_t y) -> const BYTE* {
    const bool inside = y >= 0 && y < std::int64_t(plane.yd);
    return (inside ? unpacked[std::size_t(y)].data() : whiteLine.data()) + margin;
  };
  auto sameAsAbove = [&](std::int64_t y) {
    return std::memcmp(line(y), line(y - 1), std::size_t(w)) == 0;
  };
  const ULONG stripes = (plane.yd + l0 - 1) / l0;
  std::vector<Bytes> out(stripes);
  jbg_arenc_state s;
  bool lastTypical = false;
  for (ULONG stripe = 0; stripe < stripes; ++stripe) {
    s.byte_out = PushByte;
    s.file = &out[stripe];
    arith_encode_init(&s, stripe != 0);
    for (ULONG i = 0; i < l0; ++i) {
      const std::int64_t y = std::int64_t(stripe) * l0 + i;
      const bool typical = sameAsAbove(y);
      arith_encode(&s, 0x195, typical == lastTypical);
      lastTypical = typical;
      if (typical) continue;
      const BYTE* up = line(y - 1);
      const BYTE* at = line(y);
      for (std::int64_t x = 0; x < w; ++x) {
        const int cx = up[x - 3] << 9 | up[x - 2] << 8 | up[x - 1] << 7 | up[x] << 6 |
                       up[x + 1] << 5 | (tx ? at[x - std::int64_t(tx)] : up[x + 2]) << 4 |
                       at[x - 4] << 3 | at[x - 3] << 2 | at[x - 2] << 1 | at[x - 1];
        arith_encode(&s, cx, at[x]);
      }
    }
    arith_encode_flush(&s);
    out[stripe] = Data(out[stripe]);
  }
  return out;
}

// The stripes as the coder alone makes them; slow codes every pixel alone.
std::vector<Bytes> CoderStripes(const Plane& plane, ULONG l0, ULONG tx, bool slow) {
  const ULONG stripes = (plane.yd + l0 - 1) / l0;
  Bytes white(plane.bpl, 0);
  std::vector<const BYTE*> rows(2 + std::size_t(stripes) * l0, white.data());
  for (ULONG y = 0; y < plane.yd; ++y) rows[2 + y] = plane.line(y);
  brindle_state st;
  brindle_init(&st, nullptr, plane.xd, stripes * l0, l0);
  st.tx = tx;
  st.slow = slow;
  std::vector<Bytes> out;
  for (ULONG s = 0; s < stripes; ++s) {
    st.p = rows.data() + 2 + std::size_t(s) * l0;
    brindle_encode(&st);
    Bytes bytes;
    for (const brindle_buffer* b = st.sde[s]; b; b = b->next)
      bytes.insert(bytes.end(), b->data, b->data + b->length);
    out.push_back(Data(bytes));
  }
  brindle_free(&st);
  return out;
}

// A smooth picture through a clustered-dot screen, as the driver halftones
// photographs: short runs of both colours and many distinct contexts.
Plane MakeHalftone(ULONG xd, ULONG yd, double period) {
  Plane p(xd, yd);
  for (ULONG y = 0; y < yd; ++y)
    for (ULONG x = 0; x < xd; ++x) {
      const double v = 0.5 + 0.45 * std::sin(x / 37.0) * std::cos(y / 23.0);
      const double u = (x + y) * (M_PI / period), t = (double(x) - double(y)) * (M_PI / period);
      if (v > (std::cos(u) * std::cos(t) + 1) / 2) p.set(x, y);
    }
  return p;
}

// Long white and black runs whose ends fall at every bit and word position,
// whole white and whole black lines, and lines that repeat; bits past each
// line's end are set.
Plane MakeRuns(ULONG xd, ULONG yd, std::uint32_t seed) {
  Plane p(xd, yd);
  std::mt19937 rng(seed);
  for (ULONG y = 0; y < yd; ++y) {
    const ULONG kind = rng() % 6;
    if (kind == 0) continue;  // white line
    if (kind == 1 && y > 0) {
      std::memcpy(p.line(y), p.line(y - 1), p.bpl);
      continue;
    }
    bool black = kind == 2;
    for (ULONG x = 0; x < xd;) {
      const ULONG len = kind == 2 ? xd : 1 + rng() % (rng() % 4 ? 700 : 9);
      for (ULONG k = 0; k < len && x < xd; ++k, ++x)
        if (black) p.set(x, y);
      black = !black;
    }
  }
  if (xd % 8)
    for (ULONG y = 0; y < yd; ++y) p.line(y)[p.bpl - 1] |= BYTE(0xFF >> (xd % 8));
  return p;
}

Plane MakeNoise(ULONG xd, ULONG yd, std::uint32_t seed) {
  Plane p(xd, yd);
  std::mt19937 rng(seed);
  for (BYTE& b : p.bits) b = BYTE(rng());
  return p;
}

TEST(JbigPixelModel, StripesCarryTheModelsBytes) {
  struct Case {
    std::string name;
    Plane plane;
  };
  const Case planes[] = {
      {"noise 1003", MakeNoise(1003, 40, 1)},
      {"sparse dots 1000", MakeRandom(1000, 64, 0.02, 2)},
      {"halftone 997", MakeHalftone(997, 70, 7.0)},
      {"fine halftone 4000", MakeHalftone(4000, 12, 3.0)},
      {"runs 2051", MakeRuns(2051, 90, 3)},
      {"runs 2048", MakeRuns(2048, 40, 4)},
      {"mixed 1000", MakeMixed(1000, 120, 5)},
      {"mixed 1", MakeMixed(1, 40, 6)},
      {"runs 9", MakeRuns(9, 40, 7)},
      {"runs 17", MakeRuns(17, 40, 8)},
      {"runs 33", MakeRuns(33, 40, 9)},
  };
  for (const Case& c : planes)
    for (ULONG tx : {0u, 3u, 8u, 9u, 16u, 20u, 31u, 127u})
      for (ULONG l0 : {1u, 37u, 256u}) {
        SCOPED_TRACE(::testing::Message() << c.name << " tx " << tx << " l0 " << l0);
        const std::vector<Bytes> model = ModelStripes(c.plane, l0, tx);
        EXPECT_EQ(CoderStripes(c.plane, l0, tx, false), model);
        if (l0 == 37) {
          EXPECT_EQ(CoderStripes(c.plane, l0, tx, true), model);
        }
      }
}

// A page-wide plane of long white stretches between a few marks (the shape
// of text lines), so runs span many words and meet the line's end.
TEST(JbigPixelModel, WideSparseLines) {
  Plane plane(4960, 48);
  for (ULONG y = 8; y < 40; ++y)
    for (ULONG x : {0u, 1u, 301u, 302u, 2500u, 4951u, 4959u})
      if ((x + y) % 3) plane.set(x, y);
  for (ULONG x = 1200; x < 3700; ++x) plane.set(x, 20);  // a black rule
  for (ULONG tx : {0u, 16u, 20u}) {
    SCOPED_TRACE(tx);
    EXPECT_EQ(CoderStripes(plane, 256, tx, false), ModelStripes(plane, 256, tx));
  }
}

}  // namespace
}  // namespace jbigtest
