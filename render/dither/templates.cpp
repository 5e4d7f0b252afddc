// The threshold matrices of the built-in dither templates, generated at
// compile time by the screen generator.
//
// 600 dpi: cyan and magenta are 52 x 52 clustered-dot screens at +11.3 and
// -11.3 degrees (cell vectors (5, 1) and (1, 5), 104 cells of 26 pixels,
// about 118 lines per inch); yellow a 16 x 16 screen at 0 degrees (4 x 4
// cells); black a 40 x 40 screen at 45 degrees (cell vector (5, 5), 32 cells,
// about 85 lines per inch).
// 600 x 1200 (pixels half as tall as wide; vectors below are physical):
// cyan and magenta 34 x 68 at +14 and -14 degrees ((4, 1) and (1, 4), 68
// cells); yellow 16 x 20 at 0 degrees on 4 x 5 cells; black 16 x 24 on a
// near-square lattice at about 37 degrees ((4, 3) and (-2, 4.5)).
// Black's cells never line up with yellow's: a black screen whose dots all
// sat on the corners of the yellow cells (as (4, 4) does on 4 x 4 cells)
// would fill yellow's holes in the dark middle tones and cover its dots near
// black, so greys printed yellowish there and bluish below. On these lattices
// the black dots meet every part of the other screens' cells alike, and a
// colour under black keeps the hue it has without it.
// Monochrome black: 16 x 16 and 32 x 32 screens at 45 degrees ((4, 4)).
#include "render/dither/templates.h"

#include "render/dither/screen.h"

namespace {

using vl::screen::Generate;
using vl::screen::Lattice;
using vl::screen::Tiles;

// Device-pixel cell vectors.
constexpr Lattice kBest600CL{5, 1, -1, 5, 1};
constexpr Lattice kBest600ML{1, 5, -5, 1, 1};
constexpr Lattice kBest600YL{4, 0, 0, 4, 1};
constexpr Lattice kBest600KL{5, 5, -5, 5, 1};
constexpr Lattice kBest1200CL{4, 2, -1, 8, 2};
constexpr Lattice kBest1200ML{1, 8, -4, 2, 2};
constexpr Lattice kBest1200YL{4, 0, 0, 10, 2};
constexpr Lattice kBest1200KL{4, 6, -2, 9, 2};
constexpr Lattice kMono600KL{4, 4, -4, 4, 1};
constexpr Lattice kMono1200KL{4, 8, -4, 8, 2};

static_assert(Tiles(kBest600CL, 52, 52) && Tiles(kBest600ML, 52, 52));
static_assert(Tiles(kBest600YL, 16, 16) && Tiles(kBest600KL, 40, 40));
static_assert(Tiles(kBest1200CL, 34, 68) && Tiles(kBest1200ML, 34, 68));
static_assert(Tiles(kBest1200YL, 16, 20) && Tiles(kBest1200KL, 16, 24));
static_assert(Tiles(kMono600KL, 16, 16) && Tiles(kMono1200KL, 32, 32));

constexpr auto BEST600C = Generate<52, 52>(kBest600CL);
constexpr auto BEST600M = Generate<52, 52>(kBest600ML);
constexpr auto BEST600Y = Generate<16, 16>(kBest600YL);
constexpr auto BEST600K = Generate<40, 40>(kBest600KL);
constexpr auto BEST1200C = Generate<34, 68>(kBest1200CL);
constexpr auto BEST1200M = Generate<34, 68>(kBest1200ML);
constexpr auto BEST1200Y = Generate<16, 20>(kBest1200YL);
constexpr auto BEST1200K = Generate<16, 24>(kBest1200KL);
constexpr auto MONO600K = Generate<16, 16>(kMono600KL);
constexpr auto MONO1200K = Generate<32, 32>(kMono1200KL);

// Templates are only ever read; the dither set's matrix pointer is writable
// because the sets built from them own their copies.
template <std::size_t N>
BYTE* Bytes(const std::array<std::uint8_t, N>& a) {
  return const_cast<BYTE*>(a.data());
}

}  // namespace

const ColorDither DITHER_BEST600 = {1,
                                    {{52, 52, 0, 0, 52, 0, Bytes(BEST600C)},
                                     {52, 52, 0, 0, 52, 0, Bytes(BEST600M)},
                                     {16, 16, 0, 0, 16, 0, Bytes(BEST600Y)},
                                     {40, 40, 0, 0, 40, 0, Bytes(BEST600K)}}};
const ColorDither DITHER_BEST1200 = {1,
                                     {{34, 68, 0, 0, 34, 0, Bytes(BEST1200C)},
                                      {34, 68, 0, 0, 34, 0, Bytes(BEST1200M)},
                                      {16, 20, 0, 0, 16, 0, Bytes(BEST1200Y)},
                                      {16, 24, 0, 0, 16, 0, Bytes(BEST1200K)}}};
const ColorDither DITHER_BEST600_MONO = {1, {{}, {}, {}, {16, 16, 0, 0, 16, 0, Bytes(MONO600K)}}};
const ColorDither DITHER_BEST1200_MONO = {1, {{}, {}, {}, {32, 32, 0, 0, 32, 0, Bytes(MONO1200K)}}};

const LONG DITHER_TIMES_BEST600[4] = {2, 2, 1, 1};
const LONG DITHER_TIMES_BEST1200[4] = {4, 4, 1, 1};
const LONG DITHER_TIMES_BEST600_MONO[4] = {1, 1, 1, 1};
const LONG DITHER_TIMES_BEST1200_MONO[4] = {1, 1, 1, 1};
