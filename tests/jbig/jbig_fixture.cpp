/*
 * Makes test bitmaps, codes them with the encoder under test and decodes the result with JBIG-KIT
 * as an independent check. EncodeInCalls feeds a plane in by rows, the encoder hands its output to
 * Record, and Decode joins the collected pieces behind a header of its own. That header must agree
 * with MakeHeader's on stripe height and options. Bits past the width are not image: MakeMixed
 * sets them and masked() clears them.
 */
#include "tests/jbig/jbig_fixture.h"

#include <gtest/gtest.h>
extern "C" {
#include <jbig.h>
}

#include <algorithm>
#include <random>

namespace jbigtest {

Plane Plane::masked() const {
  Plane p = *this;
  // Keeps the bits that belong to the image: a width of 203 leaves 3 bits in the last byte, and
  // 0xFF00 >> 3 cut to a byte is 0xE0. A width divisible by 8 shifts by 8 and keeps all of 0xFF.
  const BYTE mask = BYTE(0xFF00 >> (xd % 8 ? xd % 8 : 8));
  if (bpl)
    for (ULONG y = 0; y < yd; ++y) p.line(y)[bpl - 1] &= mask;
  return p;
}

Plane MakeRandom(ULONG xd, ULONG yd, double density, std::uint32_t seed) {
  Plane p(xd, yd);
  std::mt19937 rng(seed);
  std::bernoulli_distribution dot(density);
  for (ULONG y = 0; y < yd; ++y)
    for (ULONG x = 0; x < xd; ++x)
      if (dot(rng)) p.set(x, y);
  return p;
}

Plane MakeMixed(ULONG xd, ULONG yd, std::uint32_t seed) {
  Plane p(xd, yd);
  std::mt19937 rng(seed);
  const double densities[] = {0.5, 0.15, 0.03, 0.002};
  ULONG y = 0;
  int band = 0;
  while (y < yd) {
    // Bands are 3 to 14 lines high, the last cut short at the bottom.
    const ULONG h = std::min<ULONG>(yd - y, 3 + rng() % 12);
    const int kind = band++ % 6;
    for (ULONG k = 0; k < h; ++k, ++y) {
      BYTE* l = p.line(y);
      switch (kind) {
        case 0:  // white
          break;
        case 1:  // one random line repeated
          if (k == 0) {
            for (ULONG x = 0; x < xd; ++x)
              if (rng() % 5 == 0) p.set(x, y);
          } else {
            std::copy(p.line(y - 1), p.line(y - 1) + p.bpl, l);
          }
          break;
        case 2: {  // random dots
          // band has already moved on by one: the first dotted band sees 3, and 3 / 6 picks
          // density 0.5; the next sees 9 and picks 0.15.
          std::bernoulli_distribution dot(densities[(band / 6) % 4]);
          for (ULONG x = 0; x < xd; ++x)
            if (dot(rng)) p.set(x, y);
          break;
        }
        case 3:  // solid black with a few holes
          std::fill(l, l + p.bpl, BYTE(0xFF));
          for (int n = 0; n < 3 && xd; ++n) {
            ULONG x = rng() % xd;
            l[x / 8] &= BYTE(~(0x80 >> (x % 8)));
          }
          break;
        case 4:  // vertical strokes on white, a stroke's start moving
          // band stays the same within a band, so its strokes line up: the first such band starts
          // at 5 * 7 % 23 = 12, the next at 11 * 7 % 23 = 8.
          for (ULONG x = (band * 7) % 23; x < xd; x += 23)
            for (ULONG w = 0; w < 4 && x + w < xd; ++w) p.set(x + w, y);
          break;
        case 5:  // isolated dots far apart: the adaptive pixel sees them late
          for (ULONG x = rng() % 40; x < xd; x += 29 + rng() % 40) p.set(x, y);
          break;
      }
    }
  }
  // Bits past the end of each line are not part of the image.
  if (xd % 8)
    for (ULONG yy = 0; yy < yd; ++yy) p.line(yy)[p.bpl - 1] |= BYTE(0xFF >> (xd % 8));
  return p;
}

JBIG_BIH MakeHeader(ULONG xd, ULONG yd, ULONG l0) {
  JBIG_BIH h{};
  h.P = 1;
  JbigPutBE32(h.Xd, xd);
  JbigPutBE32(h.Yd, yd);
  JbigPutBE32(h.L0, l0);
  h.Mx = 16;
  h.Options = 0x48;
  return h;
}

void Record(brindle_buffer* chunks, ULONG length, void* file) {
  auto* r = static_cast<Recorder*>(file);
  Delivery d;
  d.length = length;
  d.call = r->call;
  // With raw set, the pointer leads to plain bytes and not to a chain, so there are no links to
  // check.
  if (r->raw) {
    const BYTE* p = reinterpret_cast<const BYTE*>(chunks);
    d.bytes.assign(p, p + length);
  } else {
    EXPECT_EQ(chunks->last->next, nullptr);
    const brindle_buffer* prev = nullptr;
    for (const brindle_buffer* b = chunks; b; b = b->next) {
      EXPECT_EQ(b->priv, prev);
      EXPECT_LE(b->length, 2047u);
      d.bytes.insert(d.bytes.end(), b->data, b->data + b->length);
      d.chunkLengths.push_back(b->length);
      prev = b;
    }
    EXPECT_EQ(chunks->last, prev);
    EXPECT_EQ(d.bytes.size(), length);
  }
  r->out.push_back(std::move(d));
}

Recorder EncodeInCalls(const Plane& plane, ULONG l0, ULONG tx, ULONG feed) {
  Recorder r;
  JBIG_BIH h = MakeHeader(plane.xd, plane.yd, l0);
  JBG_ENCODE_INFO* info = JBIGlibInitEncode(&h, tx, Record, &r, 1);
  EXPECT_NE(info, nullptr);
  if (!info) return r;
  // A feed of 0 sends the plane in one call; 600 lines with a feed of 256 go as 256, 256 and 88.
  const ULONG step = feed ? feed : std::max<ULONG>(plane.yd, 1);
  for (ULONG y = 0; y < plane.yd; y += step) {
    const ULONG n = std::min(step, plane.yd - y);
    ++r.call;
    EXPECT_EQ(JBIGlibDoEncode(info, plane.line(y), plane.bpl, n, 1), TRUE) << "line " << y;
  }
  // Marks what is delivered while the encoder is being ended, apart from the numbered calls, which
  // start at 1.
  r.call = 0;
  JBIGlibEndEncode(info, 1);
  return r;
}

std::vector<BYTE> Decode(ULONG xd, ULONG yd, ULONG l0, ULONG tx,
                         const std::vector<Delivery>& stripes) {
  const ULONG stripeCount = (yd + l0 - 1) / l0;
  std::vector<BYTE> bie = {0, 0, 1, 0};
  auto be32 = [&](ULONG v) {
    for (int s = 24; s >= 0; s -= 8) bie.push_back(BYTE(v >> s));
  };
  be32(xd);
  // The height is given in whole stripes: 600 lines at 256 become 3 stripes and 768 lines. The
  // copy at the end keeps only the first yd.
  be32(stripeCount * l0);
  be32(l0);
  bie.push_back(BYTE(std::max<ULONG>(16, tx)));  // MX
  bie.push_back(0);                              // MY
  bie.push_back(0);                              // order
  bie.push_back(0x48);                           // LRLTWO | TPBON
  if (tx) {
    bie.insert(bie.end(), {0xFF, 0x06});  // ATMOVE from line 0
    be32(0);
    bie.push_back(BYTE(tx));
    bie.push_back(0);
  }
  for (const Delivery& d : stripes) bie.insert(bie.end(), d.bytes.begin(), d.bytes.end());

  jbg_dec_state s;
  jbg_dec_init(&s);
  jbg_dec_maxsize(&s, 1u << 20, 1u << 20);
  std::size_t used = 0;
  int rc = jbg_dec_in(&s, bie.data(), bie.size(), &used);
  std::vector<BYTE> out;
  if (rc == JBG_EOK && jbg_dec_getwidth(&s) == xd) {
    // The image belongs to the decoder state, so it is copied out before jbg_dec_free.
    const BYTE* img = jbg_dec_getimage(&s, 0);
    out.assign(img, img + std::size_t((xd + 7) / 8) * yd);
  } else {
    ADD_FAILURE() << "decoder: " << jbg_strerror(rc);
  }
  jbg_dec_free(&s);
  return out;
}

}  // namespace jbigtest
