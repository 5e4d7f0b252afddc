// Images blitted through temporary planes are drawn in pieces of page rows,
// so that the planes and their turned copy stay small; the page must hold
// exactly what one conversion of the whole clip gives. Drawn with the
// driver's own dither sets and a transform that inks all four planes, on
// upright and turned pages, with doubled lines, masks and every operation
// that needs the temporary planes.
#include <climits>
#include <random>

#include "platform/eng/reference_path.h"
#include "render/driver/ddi_entry.h"
#include "tests/render/image_fixture.h"

namespace {

// Inks in all four planes: the complements, and black from their mean.
uint32_t Mixed(uint32_t c, const uint32_t* v) {
  if (c < 3) return 255 - v[c];
  return 255 - (v[0] + 2 * v[1] + v[2]) / 4;
}

class ImagePiecesTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    random_ = fixture::Make(fixture::Plain(fixture::Stage8(SIG_RGB, SIG_CMYK, 4, Mixed)));
    ASSERT_NE(random_, nullptr);
    Real();
  }
  void TearDown() override {
    SetStretchPiecePixels(0);
    ImageTest::TearDown();
    random_.reset();
  }
  // The driver's dither sets instead of the flat ones, and the four-ink model.
  void Real() {
    PDEV& p = *pdev();
    p.colour.hXformImage = p.colour.hXformGraphics = random_.get();
    ColorDither* sets[] = {&p.dither.ditherColor, &p.dither.ditherColorPage, &p.dither.ditherMono,
                           &p.dither.ditherMonoPage};
    for (int i = 0; i < 4; ++i) *sets[i] = saved_[i];
  }
  struct Result {
    std::vector<BYTE> planes[4];
    ULONG touched;
    BOOL ok, blackText;
    bool operator==(const Result& o) const {
      for (int p = 0; p < 4; ++p)
        if (planes[p] != o.planes[p]) return false;
      return touched == o.touched && ok == o.ok && blackText == o.blackText;
    }
  };
  template <class F>
  Result Draw(LONG piecePixels, F draw) {
    SetStretchPiecePixels(piecePixels);
    Scramble(5);
    pdev()->sheet.planesTouched = 0;
    pdev()->sheet.blackTextSeen = FALSE;
    Result r;
    r.ok = draw();
    for (int p = 0; p < 4; ++p) r.planes[p] = Snapshot(p);
    r.touched = pdev()->sheet.planesTouched;
    r.blackText = pdev()->sheet.blackTextSeen;
    return r;
  }
  fixture::Xform random_;
};

TEST_F(ImagePiecesTest, PiecesGiveTheWholeClipsPlanes) {
  struct Turn {
    LONG sheetTurned;
    WORD flip;
  } turns[] = {{0, 0}, {0, 3}, {1, 0}, {1, 3}};
  const ROP4 rops[] = {0xCCCC, 0x8888, 0xEEEE, 0xBBBB, 0xAACC, 0xCCAA, 0x6666};
  const RECTL targets[] = {{3, 2, 61, 33}, {-7, -5, 50, 30}, {40, 9, 130, 70}, {0, 0, 96, 96}};
  std::mt19937 rng(3);
  for (SHORT colour : {1, 8})
    for (SHORT res : {0, 1}) {
      Page(600, res, colour);
      Real();
      TestImage img24(BMF_24BPP, 140, 100), img8(BMF_8BPP, 140, 100, true),
          img1(BMF_1BPP, 140, 100);
      for (LONG y = 0; y < 100; ++y)
        for (LONG x = 0; x < 140; ++x) {
          img24.Set(x, y, rng() & 0xFFFFFF);
          img8.Set(x, y, rng() % 6);
          img1.Set(x, y, rng() & 1);
        }
      // A black-and-white 24-bit source: SRCAND takes black text's path.
      TestImage bw(BMF_24BPP, 140, 100);
      for (LONG y = 0; y < 100; ++y)
        for (LONG x = 0; x < 140; ++x) bw.Set(x, y, (x / 3 + y / 2) % 3 ? 0xFFFFFF : 0);
      struct Src {
        SURFOBJ* so;
        XLATEOBJ* xlo;
      } srcs[] = {{&img24.so, Default(BMF_24BPP)},
                  {&img8.so, Indexed({0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0x123456, 0xFFFF00})},
                  {&img1.so, Indexed({0x000000, 0xFFFFFF})},
                  {&bw.so, Default(BMF_24BPP)}};
      RandomMask mask(140, 100, 9);
      for (const Turn& t : turns) {
        pdev()->device.sheetTurned = t.sheetTurned;
        pdev()->dm.ex.flipFlags = t.flip;
        const LONG lines = res ? kHeight / 2 : kHeight;
        pdev()->device.pageSize = t.sheetTurned ? SIZEL{lines, kWidth} : SIZEL{kWidth, lines};
        for (size_t si = 0; si < std::size(srcs); ++si)
          for (ROP4 rop : rops)
            for (const RECTL& target : targets) {
              SCOPED_TRACE(testing::Message()
                           << "colour " << colour << " 600x1200 " << res << " turned "
                           << t.sheetTurned << " flip " << t.flip << " source " << si << " rop "
                           << std::hex << rop << std::dec << " target " << target.left << ","
                           << target.top << "," << target.right << "," << target.bottom);
              const bool masked = (rop >> 8) != (rop & 0xFF);
              auto draw = [&] {
                RECTL d = target;
                POINTL at{5, 3}, maskAt{2, 7};
                return DrvBitBlt(&surf_, srcs[si].so, masked ? &mask.so : nullptr, nullptr,
                                 srcs[si].xlo, &d, &at, masked ? &maskAt : nullptr, nullptr,
                                 nullptr, rop);
              };
              const Result whole = Draw(INT_MAX, draw);
              for (LONG piece : {1, 7 * kWidth, 500})
                ASSERT_TRUE(Draw(piece, draw) == whole) << "pieces of " << piece << " pixels";
            }
      }
    }
}

// Unmasked pieces whose columns fall on the page's byte edges are combined
// a whole byte at a time; the byte loop is the reference, on targets on and
// off the byte edges, upright and turned, for every operation of the table.
TEST_F(ImagePiecesTest, WholeBytePiecesMatchTheByteLoop) {
  struct Turn {
    LONG sheetTurned;
    WORD flip;
  } turns[] = {{0, 0}, {0, 3}, {1, 0}, {1, 3}};
  const ROP4 rops[] = {0xCCCC, 0x8888, 0xEEEE, 0x6666, 0x3333, 0x0000, 0xFFFF, 0x4444};
  const RECTL targets[] = {{0, 0, 96, 96}, {8, 2, 61, 33}, {16, 5, 130, 70}, {-8, -5, 50, 30},
                           {3, 2, 61, 33}, {8, 1, 13, 9},  {0, 0, 7, 40},    {24, 3, 72, 50}};
  std::mt19937 rng(11);
  for (SHORT colour : {1, 8})
    for (SHORT res : {0, 1}) {
      Page(600, res, colour);
      Real();
      TestImage img(BMF_24BPP, 140, 100);
      for (LONG y = 0; y < 100; ++y)
        for (LONG x = 0; x < 140; ++x) img.Set(x, y, rng() & 0xFFFFFF);
      for (const Turn& t : turns) {
        pdev()->device.sheetTurned = t.sheetTurned;
        pdev()->dm.ex.flipFlags = t.flip;
        const LONG lines = res ? kHeight / 2 : kHeight;
        pdev()->device.pageSize = t.sheetTurned ? SIZEL{lines, kWidth} : SIZEL{kWidth, lines};
        for (ROP4 rop : rops)
          for (const RECTL& target : targets) {
            SCOPED_TRACE(testing::Message()
                         << "colour " << colour << " 600x1200 " << res << " turned "
                         << t.sheetTurned << " flip " << t.flip << " rop " << std::hex << rop
                         << std::dec << " target " << target.left << "," << target.top << ","
                         << target.right << "," << target.bottom);
            auto draw = [&] {
              RECTL d = target;
              POINTL at{5, 3};
              return DrvBitBlt(&surf_, &img.so, nullptr, nullptr, Default(BMF_24BPP), &d, &at,
                               nullptr, nullptr, nullptr, rop);
            };
            Result bytes;
            {
              eng::ScopedReferencePath byteByByte(eng::FastPath::WholeByteCombine);
              bytes = Draw(INT_MAX, draw);
            }
            ASSERT_TRUE(Draw(INT_MAX, draw) == bytes);
            ASSERT_TRUE(Draw(500, draw) == bytes) << "in pieces";
          }
      }
    }
}

}  // namespace
