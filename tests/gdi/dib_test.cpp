// Device-independent bitmaps of every kind, and headers that cannot be
// drawn, through the calls that take them: StretchDIBits and
// SetDIBitsToDevice on a memory DC, CreateDIBSection, and StretchDIBits on
// a banded printer page. Both kinds of DC must show the same colours; the
// expected ones are worked out by hand from the pixels' bits (a field of n
// bits stands for v * 255 / (2^n - 1), rounded down).
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/dib_reader.h"
#include "platform/gdi/screen.h"
#include "tests/gdi/dib_fixture.h"
#include "tests/gdi/gdi_fixture.h"
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::kWhite;

constexpr RGBQUAD Quad(BYTE r, BYTE g, BYTE b) {
  return RGBQUAD{b, g, r, 0};
}

// A 2 x 2 picture: its pixels' bits and colours, top row first.
struct Kind {
  const char* what;
  int bpp;
  int height;  // 2 bottom-up, -2 top-down
  std::vector<RGBQUAD> colors;
  std::vector<ULONG> masks;
  DWORD headerSize;  // the masks lie inside a header larger than 40 bytes
  ULONG bits[4];
  COLORREF want[4];
};

std::vector<RGBQUAD> Ramp() {
  std::vector<RGBQUAD> q;
  for (int i = 0; i < 256; ++i) q.push_back(Quad(BYTE(i), BYTE(255 - i), BYTE(i / 2)));
  return q;
}

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"1-bit, two colours",
       1,
       2,
       {Quad(255, 0, 0), Quad(0, 0, 255)},
       {},
       40,
       {1, 0, 0, 1},
       {RGB(0, 0, 255), RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)}},
      {"4-bit, three colours: the rest black",
       4,
       2,
       {Quad(0, 255, 0), Quad(10, 20, 30), Quad(200, 100, 50)},
       {},
       40,
       {2, 1, 0, 15},
       {RGB(200, 100, 50), RGB(10, 20, 30), RGB(0, 255, 0), RGB(0, 0, 0)}},
      {"8-bit, 256 colours",
       8,
       2,
       Ramp(),
       {},
       40,
       {255, 128, 0, 7},
       {RGB(255, 0, 127), RGB(128, 127, 64), RGB(0, 255, 0), RGB(7, 248, 3)}},
      {"8-bit, top-down",
       8,
       -2,
       Ramp(),
       {},
       40,
       {255, 128, 0, 7},
       {RGB(255, 0, 127), RGB(128, 127, 64), RGB(0, 255, 0), RGB(7, 248, 3)}},
      {"16-bit 5-5-5, the top bit unused",
       16,
       2,
       {},
       {},
       40,
       {0x7C00, 0x03E0, 0x001F, 0xC210},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(131, 131, 131)}},
      {"16-bit 5-6-5 masks",
       16,
       2,
       {},
       {0xF800, 0x07E0, 0x001F},
       40,
       {0xF800, 0x07E0, 0x8410, 0x001F},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(131, 129, 131), RGB(0, 0, 255)}},
      {"16-bit 5-6-5 masks in a 108-byte header",
       16,
       -2,
       {},
       {0xF800, 0x07E0, 0x001F},
       108,
       {0xF800, 0x07E0, 0x8410, 0x001F},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(131, 129, 131), RGB(0, 0, 255)}},
      {"16-bit 4-4-4 masks",
       16,
       2,
       {},
       {0x0F00, 0x00F0, 0x000F},
       40,
       {0x0F80, 0x0008, 0xF000, 0x0FFF},
       {RGB(255, 136, 0), RGB(0, 0, 136), RGB(0, 0, 0), RGB(255, 255, 255)}},
      {"24-bit blue, green, red",
       24,
       2,
       {},
       {},
       40,
       {0x302010, 0x0000FF, 0xFF0000, 0x00FF00},
       {RGB(0x30, 0x20, 0x10), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0)}},
      {"32-bit blue, green, red",
       32,
       2,
       {},
       {},
       40,
       {0x00112233, 0xFF0000FF, 0x00FF0000, 0x0000FF00},
       {RGB(0x11, 0x22, 0x33), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 255, 0)}},
      {"32-bit masks red, green, blue from the low byte",
       32,
       2,
       {},
       {0x0000FF, 0x00FF00, 0xFF0000},
       40,
       {0x00FF8000, 0x000000FF, 0x00000080, 0x00FFFFFF},
       {RGB(0, 128, 255), RGB(255, 0, 0), RGB(128, 0, 0), RGB(255, 255, 255)}},
      {"32-bit 10-10-10 masks",
       32,
       2,
       {},
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       40,
       {0x3FF00200, 0x000FFC00, 0x00080000, 0x3FFFFFFF},
       {RGB(255, 0, 127), RGB(0, 255, 0), RGB(0, 127, 0), RGB(255, 255, 255)}},
  };
  return kinds;
}

DibFixture Make(const Kind& k) {
  DibFixture dib(k.bpp, 2, k.height, k.colors, k.masks);
  if (k.headerSize > 40) {
    // The masks move into the larger header at the same place.
    dib.info.resize(k.headerSize);
    dib.header()->biSize = k.headerSize;
  }
  for (int i = 0; i < 4; ++i) dib.Set(i % 2, i / 2, k.bits[i]);
  return dib;
}

// The colour at (x, y) of a printed page: 3 bytes a pixel, red first.
COLORREF PagePixel(const BYTE* page, int x, int y) {
  const BYTE* p = page + (size_t(y) * 200 + size_t(x)) * 3;
  return RGB(p[0], p[1], p[2]);
}

TEST(DibOnScreen, EveryKindDrawsItsOwnColours) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.what);
    DibFixture dib = Make(k);
    Canvas c(12, 12);
    // As it is at (1, 1), and stretched to twice its size at (5, 5).
    ASSERT_EQ(StretchDIBits(c.dc(), 1, 1, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    ASSERT_EQ(StretchDIBits(c.dc(), 5, 5, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    for (int i = 0; i < 4; ++i) {
      const int x = i % 2, y = i / 2;
      EXPECT_EQ(c.At(1 + x, 1 + y), k.want[i]) << "pixel " << i;
      for (int d = 0; d < 4; ++d)
        EXPECT_EQ(c.At(5 + 2 * x + d % 2, 5 + 2 * y + d / 2), k.want[i]) << "stretched " << i;
    }
    const int whites = int(std::count(k.want, k.want + 4, kWhite));
    EXPECT_EQ(c.CountNot(kWhite), 5 * (4 - whites));
    // Source rows count from the picture's origin: its bottom row when the
    // rows run bottom-up, its top row when they run top-down.
    Canvas row(4, 4);
    ASSERT_EQ(StretchDIBits(row.dc(), 0, 0, 2, 1, 0, 0, 2, 1, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              1);
    const int first = k.height < 0 ? 0 : 2;
    EXPECT_EQ(row.At(0, 0), k.want[first]);
    EXPECT_EQ(row.At(1, 0), k.want[first + 1]);
    Canvas set(4, 4);
    ASSERT_EQ(SetDIBitsToDevice(set.dc(), 1, 1, 2, 2, 0, 0, 0, 2, dib.bits.data(), dib.bmi(),
                                DIB_RGB_COLORS),
              2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set.At(1 + i % 2, 1 + i / 2), k.want[i]);
  }
}

// A negative target width or height mirrors the picture: drawn at (3, 1)
// with width -2 and at (5, 3) with height -2, by DrawMirrored on a DC.
const Kind& MirroredKind() {
  return Kinds()[4];  // 16-bit 5-5-5: red, green / blue, grey
}

void DrawMirrored(HDC dc, const DibFixture& dib) {
  ASSERT_EQ(StretchDIBits(dc, 3, 1, -2, 2, 0, 0, 2, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  ASSERT_EQ(StretchDIBits(dc, 5, 3, 2, -2, 0, 0, 2, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                          SRCCOPY),
            2);
}

// Across, the columns change places; upwards, the rows do.
void ExpectMirrored(const std::function<COLORREF(int, int)>& at) {
  const COLORREF* w = MirroredKind().want;
  EXPECT_EQ(at(1, 1), w[1]);
  EXPECT_EQ(at(2, 1), w[0]);
  EXPECT_EQ(at(1, 2), w[3]);
  EXPECT_EQ(at(2, 2), w[2]);
  EXPECT_EQ(at(5, 1), w[2]);
  EXPECT_EQ(at(6, 1), w[3]);
  EXPECT_EQ(at(5, 2), w[0]);
  EXPECT_EQ(at(6, 2), w[1]);
}

TEST(DibOnScreen, NegativeTargetSizesMirrorThePicture) {
  DibFixture dib = Make(MirroredKind());
  Canvas c(8, 4);
  DrawMirrored(c.dc(), dib);
  ExpectMirrored([&](int x, int y) { return c.At(x, y); });
}

// A DIB section of each kind holds the pixels as given and shows their
// colours when blitted; a 1-bit section follows the monochrome rule of
// blits (the target's text and background colours) and is left out.
TEST(DibOnScreen, SectionsOfEveryKindKeepTheirColours) {
  for (const Kind& k : Kinds()) {
    if (k.bpp == 1) continue;
    SCOPED_TRACE(k.what);
    DibFixture dib = Make(k);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, dib.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    ASSERT_NE(bits, nullptr);
    std::memcpy(bits, dib.bits.data(), dib.bits.size());
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    Canvas c(4, 4);
    ASSERT_TRUE(BitBlt(c.dc(), 1, 1, 2, 2, mem, 0, 0, SRCCOPY));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.At(1 + i % 2, 1 + i / 2), k.want[i]) << "pixel " << i;
      EXPECT_EQ(GetPixel(mem, i % 2, i / 2), k.want[i]) << "pixel " << i;
    }
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(bm, sizeof ds, &ds), int(sizeof ds));
    if (!k.masks.empty()) {
      EXPECT_EQ(std::vector<ULONG>(ds.dsBitfields, ds.dsBitfields + 3), k.masks);
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bm);
  }
}

// Drawing into a 16-bit section writes each colour in the section's own
// masks: 5-5-5 without them, 5-6-5 with them.
TEST(DibOnScreen, SixteenBitSectionsAreDrawnInTheirMasks) {
  struct Case {
    std::vector<ULONG> masks;
    WORD red, green, white;
    ULONG fields[3];
  } cases[] = {
      {{}, 0x7C00, 0x03E0, 0x7FFF, {0x7C00, 0x03E0, 0x001F}},
      {{0xF800, 0x07E0, 0x001F}, 0xF800, 0x07E0, 0xFFFF, {0xF800, 0x07E0, 0x001F}},
  };
  for (const Case& c : cases) {
    DibFixture dib(16, 4, -1, {}, c.masks);
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, dib.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bm);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(mem, red);
    ASSERT_TRUE(PatBlt(mem, 0, 0, 2, 1, PATCOPY));
    EXPECT_EQ(SetPixel(mem, 2, 0, RGB(0, 255, 0)), RGB(0, 255, 0));
    SetPixel(mem, 3, 0, RGB(255, 255, 255));
    const auto* px = static_cast<const WORD*>(bits);
    EXPECT_EQ(px[0], c.red);
    EXPECT_EQ(px[1], c.red);
    EXPECT_EQ(px[2], c.green);
    EXPECT_EQ(px[3], c.white);
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(bm, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(std::vector<ULONG>(ds.dsBitfields, ds.dsBitfields + 3),
              std::vector<ULONG>(c.fields, c.fields + 3));
    // A pattern brush of the section paints its colours.
    SelectObject(mem, oldBrush);
    SelectObject(mem, old);
    HBRUSH pattern = CreatePatternBrush(bm);
    Canvas canvas(8, 2);
    HGDIOBJ was = SelectObject(canvas.dc(), pattern);
    ASSERT_TRUE(PatBlt(canvas.dc(), 0, 0, 8, 2, PATCOPY));
    SelectObject(canvas.dc(), was);
    EXPECT_EQ(canvas.Picture(RGB(255, 0, 0)), drawtest::Rows({"##..##..", "##..##.."}));
    EXPECT_EQ(canvas.At(6, 1), RGB(0, 255, 0));
    DeleteObject(pattern);
    DeleteObject(red);
    DeleteDC(mem);
    DeleteObject(bm);
  }
}

// Headers that cannot be drawn, each from a good DIB of 4 x 2 pixels.
struct Bad {
  const char* what;
  int bpp;
  std::vector<ULONG> masks;
  std::function<void(DibFixture&)> spoil;
};

const std::vector<Bad>& Bads() {
  using F = DibFixture&;
  static const std::vector<Bad> bads = {
      {"a header of no known size", 8, {}, [](F d) { d.header()->biSize = 44; }},
      {"a header smaller than the basic one", 8, {}, [](F d) { d.header()->biSize = 12; }},
      {"a header larger than any kind", 8, {}, [](F d) { d.header()->biSize = 0x10000; }},
      {"two planes", 8, {}, [](F d) { d.header()->biPlanes = 2; }},
      {"2-bit pixels", 8, {}, [](F d) { d.header()->biBitCount = 2; }},
      {"0-bit pixels", 8, {}, [](F d) { d.header()->biBitCount = 0; }},
      {"run-length coded", 8, {}, [](F d) { d.header()->biCompression = BI_RLE8; }},
      {"masks on 8-bit pixels", 8, {}, [](F d) { d.header()->biCompression = BI_BITFIELDS; }},
      {"masks on 24-bit pixels", 24, {}, [](F d) { d.header()->biCompression = BI_BITFIELDS; }},
      {"zero width", 8, {}, [](F d) { d.header()->biWidth = 0; }},
      {"negative width", 8, {}, [](F d) { d.header()->biWidth = -4; }},
      {"zero height", 8, {}, [](F d) { d.header()->biHeight = 0; }},
      {"the most negative height", 8, {}, [](F d) { d.header()->biHeight = LONG(0x80000000); }},
      {"a width too large to address", 8, {}, [](F d) { d.header()->biWidth = 0x40000000; }},
      {"rows beyond 2 GB",
       32,
       {},
       [](F d) {
         d.header()->biWidth = 0x10000;
         d.header()->biHeight = 0x2000;
       }},
      {"an image size short of the rows", 8, {}, [](F d) { d.header()->biSizeImage = 7; }},
      {"more colours than 8 bits index", 8, {}, [](F d) { d.header()->biClrUsed = 257; }},
      {"more colours than 1 bit indexes", 1, {}, [](F d) { d.header()->biClrUsed = 3; }},
      {"a mask of no bits", 16, {0xF800, 0, 0x001F}, [](F) {}},
      {"masks sharing bits", 16, {0xF800, 0x0FE0, 0x001F}, [](F) {}},
      {"a mask in two runs", 16, {0xF00F, 0x07E0, 0x0010}, [](F) {}},
      {"a mask beyond 16 bits", 16, {0x1F0000, 0x07E0, 0x001F}, [](F) {}},
      {"a mask wider than 16 bits", 32, {0xFFFFF000, 0x00000F00, 0x000000FF}, [](F) {}},
      {"masks in a header of no known size",
       16,
       {0xF800, 0x07E0, 0x001F},
       [](F d) { d.header()->biSize = 48; }},
  };
  return bads;
}

DibFixture MakeBad(const Bad& b) {
  DibFixture dib(b.bpp, 4, 2,
                 b.bpp <= 8 ? std::vector<RGBQUAD>{Quad(0, 0, 0)} : std::vector<RGBQUAD>{},
                 b.masks);
  dib.info.resize(dib.info.size() + 16);  // room for the larger headers
  b.spoil(dib);
  return dib;
}

// A DIB packed in one block, as resources keep them: header, masks or
// colour table, rows.
std::vector<BYTE> Packed(const DibFixture& dib) {
  std::vector<BYTE> out(dib.info);
  out.insert(out.end(), dib.bits.begin(), dib.bits.end());
  return out;
}

// Packed DIBs are read by the rules the DIB calls draw by: every depth and
// mask those take, the rows found after the masks or the table, and each
// pixel decoded to the colour its bits stand for (0x00BBGGRR).
TEST(PackedDib, EveryKindTheDibCallsDrawIsReadWithItsColours) {
  struct Case {
    const char* what;
    int bpp;
    std::vector<RGBQUAD> colors;
    std::vector<ULONG> masks;
    DWORD headerSize;
    ULONG pixel;
    size_t offset;  // of the rows
    ULONG colourCount;
    ULONG colour;
  } cases[] = {
      {"1 bit, two colours", 1, {Quad(0, 0, 0), Quad(255, 0, 0)}, {}, 40, 1, 48, 2, 0x0000FF},
      {"4 bits, an index past the table is black",
       4,
       {Quad(0, 0, 255), Quad(0, 255, 0)},
       {},
       40,
       3,
       48,
       2,
       0},
      {"8 bits", 8, {Quad(1, 2, 3), Quad(10, 20, 30)}, {}, 40, 1, 48, 2, 0x1E140A},
      {"16 bits, 5-5-5", 16, {}, {}, 40, 0x7C00, 40, 0, 0x0000FF},
      {"16 bits, 5-6-5 masks after the header",
       16,
       {},
       {0xF800, 0x07E0, 0x001F},
       40,
       0x07E0,
       52,
       0,
       0x00FF00},
      {"16 bits, masks inside a larger header",
       16,
       {},
       {0xF800, 0x07E0, 0x001F},
       108,
       0x001F,
       108,
       0,
       0xFF0000},
      {"24 bits", 24, {}, {}, 40, 0x102030, 40, 0, 0x302010},
      {"32 bits, red in the low byte",
       32,
       {},
       {0x0000FF, 0x00FF00, 0xFF0000},
       40,
       0x00FF8000,
       52,
       0,
       0xFF8000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DibFixture dib(c.bpp, 3, -2, c.colors, c.masks);
    if (c.headerSize != 40) {
      // The masks sit in the larger header at the same place; the rest of it is zero.
      dib.info.resize(c.headerSize);
      dib.header()->biSize = c.headerSize;
    }
    dib.Set(2, 1, c.pixel);
    const std::vector<BYTE> block = Packed(dib);
    gdi::PackedDib d;
    ASSERT_TRUE(gdi::ReadPackedDib(block.data(), block.size(), &d));
    EXPECT_EQ(d.info, reinterpret_cast<const BITMAPINFO*>(block.data()));
    EXPECT_EQ(d.bits, block.data() + c.offset);
    EXPECT_EQ(d.colourCount, c.colourCount);
    EXPECT_EQ(d.format.width, 3);
    EXPECT_EQ(d.format.height, 2);
    EXPECT_EQ(gdi::DibColor(d.format, gdi::DibRow(d.format, d.bits, 1), 2), c.colour);
    // One byte short of the rows, the masks or the table: refused.
    for (size_t cut : {block.size() - 1, c.offset - 1}) {
      if (cut < 40) continue;
      EXPECT_FALSE(gdi::ReadPackedDib(block.data(), cut, &d)) << cut;
    }
  }
}

TEST(PackedDib, HeadersThatCannotBeDrawnAreRefused) {
  for (const Bad& b : Bads()) {
    SCOPED_TRACE(b.what);
    std::vector<BYTE> block = Packed(MakeBad(b));
    gdi::PackedDib d;
    EXPECT_FALSE(gdi::ReadPackedDib(block.data(), block.size(), &d));
  }
}

TEST(DibOnScreen, HeadersThatCannotBeDrawnAreRefusedAndDrawNothing) {
  for (const Bad& b : Bads()) {
    SCOPED_TRACE(b.what);
    DibFixture dib = MakeBad(b);
    Canvas c(8, 4);
    SetLastError(0);
    EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 4, 2, 0, 0, 4, 2, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 4, 2, 0, 0, 0, 2, dib.bits.data(), dib.bmi(),
                                DIB_RGB_COLORS),
              0);
    EXPECT_EQ(c.CountNot(kWhite), 0);
    void* bits = &c;
    SetLastError(0);
    EXPECT_EQ(CreateDIBSection(nullptr, dib.bmi(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(DibOnScreen, CallsOutsideThePictureAreRefused) {
  DibFixture dib(24, 4, 2);
  Canvas c(8, 4);
  auto call = [&](const void* bits, const BITMAPINFO* bmi, UINT usage, int sx, int sy, int sw,
                  int sh) {
    return StretchDIBits(c.dc(), 0, 0, 4, 2, sx, sy, sw, sh, bits, bmi, usage, SRCCOPY);
  };
  EXPECT_EQ(call(nullptr, dib.bmi(), DIB_RGB_COLORS, 0, 0, 4, 2), 0);
  EXPECT_EQ(call(dib.bits.data(), nullptr, DIB_RGB_COLORS, 0, 0, 4, 2), 0);
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), 1, 0, 0, 4, 2), 0);  // palette indexes
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, 1, 0, 4, 2), 0);
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, 0, 1, 4, 2), 0);
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, -1, 0, 2, 2), 0);
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, 0, 0, 0, 2), 0);
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, 0x7FFFFFFF, 0, 4, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An image size that covers the rows is as good as none.
  dib.header()->biSizeImage = DWORD(dib.bits.size());
  EXPECT_EQ(call(dib.bits.data(), dib.bmi(), DIB_RGB_COLORS, 0, 0, 4, 2), 2);
  EXPECT_EQ(c.CountNot(kWhite), 8);
}

// The printer side: each picture drawn on a banded page, as it is and
// stretched, lands there in the same colours.
class DibPrintTest : public GdiTest {
 protected:
  int banded() const override { return 1; }
};

TEST_F(DibPrintTest, EveryKindPrintsItsOwnColours) {
  for (const Kind& k : Kinds()) {
    SCOPED_TRACE(k.what);
    DibFixture dib = Make(k);
    OpenPage();
    ASSERT_EQ(StretchDIBits(hdc, 7, 45, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    ASSERT_EQ(StretchDIBits(hdc, 20, 45, 4, 4, 0, 0, 2, 2, dib.bits.data(), dib.bmi(),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    ASSERT_GT(EndPage(hdc), 0);
    for (int i = 0; i < 4; ++i) {
      const int x = i % 2, y = i / 2;
      EXPECT_EQ(PagePixel(fake.page(), 7 + x, 45 + y), k.want[i]) << "pixel " << i;
      for (int d = 0; d < 4; ++d)
        EXPECT_EQ(PagePixel(fake.page(), 20 + 2 * x + d % 2, 45 + 2 * y + d / 2), k.want[i])
            << "stretched " << i;
    }
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    hdc = nullptr;
  }
}

TEST_F(DibPrintTest, NegativeTargetSizesMirrorThePicture) {
  DibFixture dib = Make(MirroredKind());
  OpenPage();
  DrawMirrored(hdc, dib);
  ASSERT_GT(EndPage(hdc), 0);
  ExpectMirrored([&](int x, int y) { return PagePixel(fake.page(), x, y); });
}

TEST_F(DibPrintTest, HeadersThatCannotBeDrawnAreRefusedAndReachNoDriver) {
  OpenPage();
  for (const Bad& b : Bads()) {
    SCOPED_TRACE(b.what);
    DibFixture dib = MakeBad(b);
    SetLastError(0);
    EXPECT_EQ(StretchDIBits(hdc, 0, 0, 4, 2, 0, 0, 4, 2, dib.bits.data(), dib.bmi(), DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  ASSERT_GT(EndPage(hdc), 0);
  // The page went out with nothing on it.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PagePixel(fake.page(), x, y), kWhite);
}

}  // namespace
