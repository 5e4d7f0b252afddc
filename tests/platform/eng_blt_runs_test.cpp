// The run kernels of the engine's blits, stretches and text against its
// per-pixel path: the same call on two copies of one random bitmap must
// leave the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "eng_test_util.h"
#include "platform/eng/blt.h"
#include "platform/eng/brush.h"
#include "platform/eng/clip.h"
#include "platform/eng/font.h"
#include "platform/eng/reference_path.h"
#include "platform/eng/xlate.h"

namespace {

using engtest::Bitmap;
using engtest::Random;

void fillRandom(Bitmap& bm, Random& rnd) {
  const ULONG m = engtest::depthMask(bm.so->iBitmapFormat);
  for (LONG y = 0; y < bm.so->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < bm.so->sizlBitmap.cx; ++x) bm.set(x, y, rnd.next() & m);
}

// Runs draw on two copies of a random bitmap, once through the per-pixel
// path, and expects the same pixels.
void expectSameAsGeneral(LONG w, LONG h, ULONG format, std::uint64_t seed,
                         const std::function<BOOL(SURFOBJ*)>& draw, const std::string& what) {
  Bitmap fast(w, h, format), slow(w, h, format);
  Random rnd(seed);
  fillRandom(fast, rnd);
  for (LONG y = 0; y < h; ++y)
    std::memcpy(eng::RowPointer(slow.so, y), eng::RowPointer(fast.so, y),
                size_t(eng::RowBytes(format, w)));
  BOOL okFast = draw(fast.so);
  BOOL okSlow;
  {
    eng::ScopedReferencePath general(eng::FastPath::BltRuns);
    okSlow = draw(slow.so);
  }
  ASSERT_EQ(okFast, okSlow) << what;
  for (LONG y = 0; y < h; ++y) {
    // Rows of equal bytes hold equal pixels; others are compared pixel by pixel.
    if (std::memcmp(eng::RowPointer(fast.so, y), eng::RowPointer(slow.so, y),
                    size_t(eng::RowBytes(format, w))) == 0)
      continue;
    for (LONG x = 0; x < w; ++x)
      ASSERT_EQ(fast.at(x, y), slow.at(x, y)) << what << " at " << x << "," << y;
  }
}

const ULONG kTargets[] = {BMF_1BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};

// Target rectangles across byte and word edges, and clips of none, one and
// several rectangles.
const RECTL kTrgs[] = {{0, 0, 45, 11}, {3, 1, 42, 10}, {9, 2, 10, 3}, {7, 0, 40, 11}};
struct ClipCase {
  std::vector<RECTL> rects;
};
const ClipCase kClips[] = {
    {{}}, {{{5, 2, 31, 9}}}, {{{0, 0, 13, 4}, {17, 0, 45, 4}, {2, 6, 39, 11}}}};

template <typename Fn>
void forEachClip(Fn fn) {
  for (const ClipCase& c : kClips) {
    CLIPOBJ* clip =
        c.rects.empty() ? nullptr : eng::CreateRegionClip(c.rects.data(), c.rects.size());
    fn(clip);
    if (clip) EngDeleteClip(clip);
  }
}

TEST(EngBltRuns, BrushFillsAndMaskedFillsMatchThePerPixelPath) {
  std::vector<ROP4> rops = {0xF0F0, 0x5A5A, 0x0000, 0xFFFF, 0x5555, 0xAAAA, 0x0F0F, 0xAAF0,
                            0xF0AA, 0xAA5A, 0x5AF0, 0x00FF, 0xA0A0, 0xFAFA, 0xB8B8, 0xE2AA};
  // The ROP4s of text: a mix where the glyph is, the page elsewhere.
  for (MIX mix = 1; mix <= 16; ++mix) rops.push_back(0xAA00 | (eng::MixToRop4(mix) & 0xFF));
  Bitmap mask(64, 16, BMF_1BPP);
  Random mrnd(7);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 64; ++x)
      // Long runs of either value as well as single pixels.
      mask.set(x, y, (x / 9 + y) % 3 == 0 ? 1 : (x / 9 + y) % 3 == 1 ? 0 : (mrnd.next() & 1));
  const POINTL maskAts[] = {{0, 0}, {5, 3}, {11, 1}};
  // Solid colours, a hatch, and pattern bitmaps of the target's format and
  // of 4 bits through a palette of their own.
  enum Brush { kSolid, kHatch, kPattern, kPalette };
  eng::Palette pal{};
  pal.iMode = PAL_INDEXED;
  pal.colors = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF, 0x808080};
  Bitmap pat4(3, 2, BMF_4BPP);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 3; ++x) pat4.set(x, y, ULONG(y * 3 + x));
  for (ULONG format : kTargets) {
    const ULONG m = engtest::depthMask(format);
    Bitmap pat(5, 3, format), src(50, 14, format);
    Random prnd(format);
    fillRandom(pat, prnd);
    fillRandom(src, prnd);
    for (Brush brush : {kSolid, kHatch, kPattern, kPalette}) {
      for (ROP4 rop : rops) {
        for (const RECTL& trg : kTrgs) {
          for (const POINTL& maskAt : maskAts) {
            forEachClip([&](CLIPOBJ* clip) {
              std::string what = "format " + std::to_string(format) + " brush " +
                                 std::to_string(brush) + " rop " + std::to_string(rop) + " trg " +
                                 std::to_string(trg.left) + " mask " + std::to_string(maskAt.x) +
                                 " clip " + (clip ? "y" : "n");
              expectSameAsGeneral(
                  45, 11, format, format * 131 + rop,
                  [&](SURFOBJ* so) {
                    BRUSHOBJ* pbo =
                        brush == kSolid ? eng::CreateSolidBrush(so, 0x9A5C36 & m)
                        : brush == kHatch
                            ? eng::CreateHatchBrush(so, HS_DIAGCROSS, 0x2040C0 & m, 0x10A0E0 & m)
                        : brush == kPattern ? eng::CreatePatternBrush(so, pat.so, nullptr)
                                            : eng::CreatePatternBrush(so, pat4.so, &pal);
                    RECTL r = trg;
                    POINTL at = maskAt, from{2, 1}, org{3, -5};
                    BOOL ok = EngBitBlt(so, src.so, mask.so, clip, nullptr, &r, &from, &at, pbo,
                                        &org, rop);
                    eng::DeleteBrush(pbo);
                    return ok;
                  },
                  what);
            });
          }
        }
      }
    }
  }
}

TEST(EngBltRuns, SourceBlitsThroughTranslationsMatchThePerPixelPath) {
  const ROP4 rops[] = {0xCCCC, 0xAACC, 0xCCAA, 0x8888, 0x6666, 0xEEEE,
                       0x3333, 0xB8B8, 0xE2E2, 0xC0C0, 0x66F0, 0x4444};
  const ULONG sources[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  Bitmap mask(50, 14, BMF_1BPP);
  Random mrnd(11);
  fillRandom(mask, mrnd);
  for (ULONG target : kTargets) {
    for (ULONG source : sources) {
      Bitmap src(52, 15, source);
      Random srnd(source * 3 + target);
      fillRandom(src, srnd);
      // No translation, the formats' own palettes (1-bit black and white,
      // 8-bit colour cube, 24-bit B, G, R to R, G, B...), and a table that
      // swaps the first two indexes (and maps the others like the last).
      const ULONG swap[2] = {1, 0};
      XLATEOBJ* xlates[] = {
          nullptr, eng::CreateXlate(&eng::DefaultPalette(source), &eng::DefaultPalette(target)),
          eng::CreateTableXlate(swap, 2), eng::CreateXlate(&eng::DefaultPalette(source), nullptr)};
      for (XLATEOBJ* xlo : xlates) {
        for (ROP4 rop : rops) {
          for (const RECTL& trg : kTrgs) {
            forEachClip([&](CLIPOBJ* clip) {
              std::string what = "target " + std::to_string(target) + " source " +
                                 std::to_string(source) + " xlate " + (xlo ? "y" : "n") + " rop " +
                                 std::to_string(rop) + " trg " + std::to_string(trg.left);
              expectSameAsGeneral(
                  45, 11, target, target * 17 + rop,
                  [&](SURFOBJ* so) {
                    BRUSHOBJ* pbo =
                        eng::CreateSolidBrush(so, 0x3C5A96 & engtest::depthMask(target));
                    RECTL r = trg;
                    POINTL from{2, 3}, at{1, 2}, org{0, 0};
                    BOOL ok =
                        EngBitBlt(so, src.so, mask.so, clip, xlo, &r, &from, &at, pbo, &org, rop);
                    eng::DeleteBrush(pbo);
                    return ok;
                  },
                  what);
            });
          }
        }
      }
      for (XLATEOBJ* xlo : xlates) eng::DeleteXlate(xlo);
    }
  }
}

TEST(EngBltRuns, CopiesOnOneBitmapAndTiledBrushMasksMatchThePerPixelPath) {
  for (ULONG format : kTargets) {
    // Overlapping copies and same-size stretches within one bitmap read the
    // pixels as they were before the call.
    for (bool stretch : {false, true}) {
      for (POINTL from : {POINTL{0, 0}, POINTL{6, 2}, POINTL{1, 0}}) {
        Bitmap bm(45, 11, format);
        Random rnd(format * 3 + ULONG(from.x));
        fillRandom(bm, rnd);
        std::vector<ULONG> before(45 * 11);
        for (LONG y = 0; y < 11; ++y)
          for (LONG x = 0; x < 45; ++x) before[size_t(y * 45 + x)] = bm.at(x, y);
        RECTL r{3, 1, 40, 10};
        POINTL at = from;
        RECTL sr{from.x, from.y, from.x + 37, from.y + 9};
        ASSERT_TRUE(stretch ? EngStretchBlt(bm.so, bm.so, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, &r, &sr, nullptr, COLORONCOLOR)
                            : EngCopyBits(bm.so, bm.so, nullptr, nullptr, &r, &at));
        for (LONG y = 0; y < 11; ++y)
          for (LONG x = 0; x < 45; ++x) {
            const bool in = x >= 3 && x < 40 && y >= 1 && y < 10;
            const size_t i =
                in ? size_t((y - 1 + from.y) * 45 + (x - 3 + from.x)) : size_t(y * 45 + x);
            ASSERT_EQ(bm.at(x, y), before[i]) << "format " << format << " at " << x << "," << y;
          }
      }
    }
    for (POINTL from : {POINTL{0, 0}, POINTL{6, 3}}) {
      expectSameAsGeneral(
          45, 11, format, format + 5,
          [&](SURFOBJ* so) {
            RECTL r{3, 1, 40, 10};
            POINTL at = from;
            return EngCopyBits(so, so, nullptr, nullptr, &r, &at);
          },
          "overlap");
    }
    // A pattern brush's mask laid like its pattern, under a ROP4 that
    // reads no pattern: the source where the brush mask is set.
    Bitmap pat(5, 3, format), bmask(5, 3, BMF_1BPP), src(45, 11, format);
    Random rnd(format * 9);
    fillRandom(pat, rnd);
    fillRandom(bmask, rnd);
    fillRandom(src, rnd);
    for (ROP4 rop : {ROP4(0xAACC), ROP4(0xCCAA), ROP4(0xAA55)}) {
      forEachClip([&](CLIPOBJ* clip) {
        expectSameAsGeneral(
            45, 11, format, rop,
            [&](SURFOBJ* so) {
              BRUSHOBJ* pbo = eng::CreatePatternBrush(so, pat.so, nullptr, bmask.so);
              RECTL r{2, 1, 43, 11};
              POINTL from{0, 0}, org{3, 1};
              BOOL ok =
                  EngBitBlt(so, src.so, nullptr, clip, nullptr, &r, &from, nullptr, pbo, &org, rop);
              eng::DeleteBrush(pbo);
              return ok;
            },
            "tiled mask rop " + std::to_string(rop));
      });
    }
  }
}

TEST(EngBltRuns, StretchesUpDownAndMirroredMatchThePerPixelPath) {
  struct StretchCase {
    RECTL dst, src;
  };
  const StretchCase cases[] = {
      {{2, 1, 43, 11}, {0, 0, 13, 7}},     // enlarged
      {{1, 0, 18, 9}, {0, 0, 50, 20}},     // reduced
      {{43, 1, 2, 11}, {3, 2, 16, 9}},     // mirrored left to right
      {{0, 11, 45, 0}, {0, 0, 45, 20}},    // mirrored top to bottom, rows repeated
      {{40, 10, 4, 1}, {49, 19, 30, 5}},   // both ways, both rectangles reversed
      {{0, 0, 45, 11}, {-6, -3, 20, 12}},  // part of the source outside its bitmap
      {{5, 2, 30, 10}, {10, 4, 35, 12}},   // the same size
  };
  const ULONG sources[] = {BMF_1BPP, BMF_4BPP, BMF_8BPP, BMF_16BPP, BMF_24BPP, BMF_32BPP};
  // A mask over part of the source only, laid at an offset.
  Bitmap mask(30, 15, BMF_1BPP);
  Random mrnd(3);
  fillRandom(mask, mrnd);
  for (ULONG target : kTargets) {
    for (ULONG source : sources) {
      Bitmap src(50, 20, source);
      Random rnd(source * 5 + target);
      fillRandom(src, rnd);
      // No translation, the formats' palettes, and the source's palette to R, G, B.
      XLATEOBJ* xlates[] = {
          nullptr, eng::CreateXlate(&eng::DefaultPalette(source), &eng::DefaultPalette(target)),
          eng::CreateXlate(&eng::DefaultPalette(source), nullptr)};
      for (XLATEOBJ* xlo : xlates) {
        for (const StretchCase& c : cases) {
          forEachClip([&](CLIPOBJ* clip) {
            std::string what = "target " + std::to_string(target) + " source " +
                               std::to_string(source) + " dst " + std::to_string(c.dst.left) + "," +
                               std::to_string(c.dst.top);
            for (SURFOBJ* m : {static_cast<SURFOBJ*>(nullptr), mask.so})
              expectSameAsGeneral(
                  45, 11, target, target + source,
                  [&](SURFOBJ* so) {
                    RECTL d = c.dst, sr = c.src;
                    POINTL maskAt{3, -2};
                    return EngStretchBlt(so, src.so, m, clip, xlo, nullptr, nullptr, &d, &sr,
                                         m ? &maskAt : nullptr, COLORONCOLOR);
                  },
                  what + (m ? " masked" : ""));
          });
        }
      }
      for (XLATEOBJ* xlo : xlates) eng::DeleteXlate(xlo);
    }
  }
}

// Rows wide enough for many sixteen-byte steps of the planned gather, at
// enlargements it takes (2, 1.5, 4, 30 times), one it leaves to the pixel
// loop (1.1 times), mirrored, and reading the source's last columns.
TEST(EngBltRuns, WideEnlarged24BitPicturesMatchThePerPixelPath) {
  struct StretchCase {
    RECTL dst, src;
  };
  const StretchCase cases[] = {
      {{0, 0, 211, 9}, {0, 0, 105, 5}},    // twice
      {{3, 1, 210, 9}, {40, 0, 178, 9}},   // 1.5 times, to the source's right edge
      {{0, 0, 211, 9}, {120, 2, 173, 6}},  // four times
      {{0, 0, 211, 9}, {171, 0, 178, 3}},  // thirty times, the source's last seven columns
      {{0, 0, 211, 9}, {0, 0, 190, 9}},    // 1.1 times
      {{211, 0, 0, 9}, {10, 0, 115, 9}},   // twice, mirrored
      {{0, 9, 211, 0}, {-20, 0, 90, 5}},   // upside down, part of the source outside it
  };
  Bitmap src(178, 9, BMF_24BPP);
  Random rnd(11);
  fillRandom(src, rnd);
  XLATEOBJ* toRgb = eng::CreateXlate(&eng::DefaultPalette(BMF_24BPP), nullptr);
  for (const StretchCase& c : cases)
    forEachClip([&](CLIPOBJ* clip) {
      expectSameAsGeneral(
          211, 9, BMF_24BPP, 7,
          [&](SURFOBJ* so) {
            RECTL d = c.dst, sr = c.src;
            return EngStretchBlt(so, src.so, nullptr, clip, toRgb, nullptr, nullptr, &d, &sr,
                                 nullptr, COLORONCOLOR);
          },
          "dst " + std::to_string(c.dst.left) + "," + std::to_string(c.dst.right) + " src " +
              std::to_string(c.src.left) + "," + std::to_string(c.src.right));
    });
  eng::DeleteXlate(toRgb);
}

TEST(EngBltRuns, TextInOneMaskMatchesGlyphByGlyphForEveryMix) {
  FONTOBJ* pfo = eng::CreateFont(eng::DefaultFontFile(), 24);
  ASSERT_NE(pfo, nullptr);
  // Glyphs closer than their width overlap; strings run off either edge.
  eng::StringOptions overlap;
  overlap.charInc = 6;
  eng::StringOptions batched;
  batched.withArray = false;
  batched.batch = 2;
  struct StringCase {
    POINTL origin;
    eng::StringOptions options;
  };
  const StringCase strings[] = {{{-4, 20}, overlap}, {{20, 24}, {}}, {{3, 8}, batched}};
  for (ULONG format : {BMF_1BPP, BMF_24BPP}) {
    for (const StringCase& sc : strings) {
      STROBJ* str = eng::CreateString(pfo, u"Wave AVA fi", sc.origin, sc.options);
      for (MIX mix = 1; mix <= 16; ++mix) {
        for (bool hatch : {false, true}) {
          forEachClip([&](CLIPOBJ* clip) {
            std::string what = "format " + std::to_string(format) + " mix " + std::to_string(mix) +
                               (hatch ? " hatch" : " solid");
            expectSameAsGeneral(
                45, 11, format, mix,
                [&](SURFOBJ* so) {
                  const ULONG m = engtest::depthMask(format);
                  BRUSHOBJ* pbo = hatch ? eng::CreateHatchBrush(so, HS_DIAGCROSS, 0x2040C0 & m, 0)
                                        : eng::CreateSolidBrush(so, 0xC04020 & m);
                  BOOL ok =
                      EngTextOut(so, str, pfo, clip, nullptr, nullptr, pbo, nullptr, nullptr, mix);
                  eng::DeleteBrush(pbo);
                  return ok;
                },
                what);
          });
        }
      }
      eng::DeleteString(str);
    }
  }
  eng::DeleteFont(pfo);
}

}  // namespace
