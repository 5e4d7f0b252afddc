// Bitmaps and DCs: sizes checked before use, DIB sections and their row
// order, selection rules, stretches, device-independent bits drawn into a
// DC, the screen's capabilities, the 256-colour mode with its system
// palette, and the PNG writer.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/user/draw/draw.h"
#include "platform/user/draw/png.h"
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kRed;
using drawtest::kWhite;

BITMAPINFO header(LONG w, LONG h, WORD bpp) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = bpp;
  return bmi;
}

TEST(DrawBitmap, BadSizesAndHeadersAreRefused) {
  EXPECT_EQ(CreateBitmap(0, 4, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, -1, 1, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(1 << 20, 1 << 20, 1, 32, nullptr), nullptr);
  Canvas c(2, 2);
  EXPECT_EQ(CreateCompatibleBitmap(c.dc(), -3, 3), nullptr);
  void* bits = reinterpret_cast<void*>(1);
  BITMAPINFO bad = header(4, 4, 24);
  bad.bmiHeader.biSize = 12;
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  BITMAPINFO many = header(4, 4, 1);
  many.bmiHeader.biClrUsed = 3;
  EXPECT_EQ(CreateDIBSection(nullptr, &many, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  BITMAPINFO huge = header(1 << 16, 1 << 16, 32);
  EXPECT_EQ(CreateDIBSection(nullptr, &huge, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

// A bottom-up DIB section keeps its last row first in memory.
TEST(DrawBitmap, BottomUpSectionRowsRunFromTheBottom) {
  BITMAPINFO bmi = header(2, 2, 32);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bm && bits);
  auto* px = static_cast<uint32_t*>(bits);
  px[0] = 0x00FF0000;  // memory row 0 is the bottom row: red at (0, 1)
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  EXPECT_EQ(GetPixel(dc, 0, 1), kRed);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  SetPixel(dc, 1, 0, kBlue);
  EXPECT_EQ(px[3], 0x000000FFu);
  DIBSECTION ds{};
  EXPECT_EQ(GetObjectW(bm, sizeof ds, &ds), int(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBmih.biHeight, 2);
  EXPECT_EQ(ds.dsBm.bmBitsPixel, 32);
  // A selected bitmap stays until it is deselected.
  EXPECT_FALSE(DeleteObject(bm));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bm), nullptr);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bm));
  DeleteDC(other);
  DeleteDC(dc);
}

TEST(DrawBitmap, MonochromeBitmapsAndTheirQueries) {
  const BYTE rows[4] = {0x80, 0, 0x40, 0};  // 16-bit rows: (0, 0) and (1, 1) set
  HBITMAP mono = CreateBitmap(3, 2, 1, 1, rows);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mono);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 1, 1), kWhite);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  // Colour to mono and back: a 3-pixel copy into a colour canvas.
  Canvas c(3, 2, kRed);
  SetTextColor(c.dc(), kBlue);
  SetBkColor(c.dc(), RGB(0, 255, 0));
  ASSERT_TRUE(BitBlt(c.dc(), 0, 0, 3, 2, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.At(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.At(1, 0), kBlue);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(mono);
}

TEST(DrawBitmap, StretchDoublesEveryPixel) {
  Canvas src(2, 2);
  src.Set(0, 0, kRed);
  src.Set(1, 1, kBlue);
  Canvas dst(4, 4);
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(dst.Picture(kRed), drawtest::Rows({"##..", "##..", "....", "...."}));
  EXPECT_EQ(dst.Picture(kBlue), drawtest::Rows({"....", "....", "..##", "..##"}));
  // Another operation on a stretch: NOTSRCCOPY of the same source.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, 2, 2, NOTSRCCOPY));
  EXPECT_EQ(dst.At(0, 0), RGB(0, 255, 255));
  EXPECT_EQ(dst.At(1, 2), kBlack);
  EXPECT_FALSE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 1, 1, 2, 2, SRCCOPY));
  // A stretch far larger than the target works on the part that shows.
  dst.Fill(kWhite);
  ASSERT_TRUE(StretchBlt(dst.dc(), -100000, -100000, 200000, 200000, src.dc(), 0, 0, 2, 2, SRCAND));
  EXPECT_EQ(dst.At(3, 3), kBlue);
}

TEST(DrawBitmap, DeviceIndependentBitsIntoADc) {
  // A bottom-up 8-bit DIB of 2 x 2 with a colour table of red and blue.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info{};
  info.h = header(2, 2, 8).bmiHeader;
  info.h.biClrUsed = 2;
  info.colors[0] = RGBQUAD{0, 0, 255, 0};
  info.colors[1] = RGBQUAD{255, 0, 0, 0};
  const BYTE bits[8] = {0, 1, 0, 0, 1, 1, 0, 0};  // bottom row: red blue; top: blue blue
  Canvas c(2, 2);
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 2, 2, 0, 0, 2, 2, bits,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(c.At(0, 1), kRed);
  EXPECT_EQ(c.At(1, 1), kBlue);
  EXPECT_EQ(c.At(0, 0), kBlue);
  c.Fill(kWhite);
  EXPECT_EQ(SetDIBitsToDevice(c.dc(), 0, 0, 2, 2, 0, 0, 0, 2, bits,
                              reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS),
            2);
  EXPECT_EQ(c.At(0, 1), kRed);
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 2, 2, 1, 0, 2, 2, bits,
                          reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY),
            0);
}

// A window DC on a 32-bit surface, as the window manager makes them.
struct ScreenSurface {
  HBITMAP bm = CreateBitmap(8, 4, 1, 32, nullptr);
  SURFOBJ* so = gdi::BitmapSurface(bm);
  ~ScreenSurface() { DeleteObject(bm); }
};

TEST(DrawBitmap, WindowDcDrawsOnlyOnItsVisiblePart) {
  ScreenSurface s;
  RECTL visible{2, 1, 6, 3};
  HDC dc = gdi::CreateSurfaceDc(s.so, POINTL{2, 1}, &visible, 1);
  ASSERT_TRUE(dc);
  HGDIOBJ old = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(PatBlt(dc, -10, -10, 100, 100, PATCOPY));
  HDC mem = CreateCompatibleDC(nullptr);
  SelectObject(mem, s.bm);  // fails: a window surface is no memory bitmap of mem's
  int white = 0;
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 8; ++x) {
      bool in = x >= 2 && x < 6 && y >= 1 && y < 3;
      uint32_t p = *reinterpret_cast<uint32_t*>(static_cast<BYTE*>(s.so->pvScan0) +
                                                y * s.so->lDelta + 4 * x);
      EXPECT_EQ(p == 0xFFFFFF, in) << x << "," << y;
      white += p == 0xFFFFFF;
    }
  EXPECT_EQ(white, 8);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);  // DC (0, 0) is surface (2, 1)
  RECTL box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  SelectObject(dc, old);
  DeleteDC(mem);
  EXPECT_TRUE(gdi::DeleteSurfaceDc(dc));
  EXPECT_FALSE(gdi::DeleteSurfaceDc(dc));
}

TEST(DrawBitmap, PaletteModeMapsColoursToTheSystemPalette) {
  gdi::SetScreenBitsPerPixel(8);
  ScreenSurface s;
  RECTL all{0, 0, 8, 4};
  HDC dc = gdi::CreateSurfaceDc(s.so, POINTL{0, 0}, &all, 1);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
  const COLORREF odd = RGB(200, 60, 90);
  EXPECT_NE(GetNearestColor(dc, odd), odd);
  std::vector<PALETTEENTRY> sys(256);
  ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, sys.data()), 256u);
  EXPECT_EQ(sys[255].peRed, 255);
  EXPECT_EQ(sys[7].peRed, 192);
  // A palette with the colour in its middle entry, selected and realised,
  // brings the colour into the system palette.
  std::vector<BYTE> buf(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 256;
  for (int i = 0; i < 256; ++i) lp->palPalEntry[i] = sys[size_t(i)];
  lp->palPalEntry[128] = PALETTEENTRY{200, 60, 90, PC_RESERVED};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_TRUE(pal);
  HPALETTE oldPal = SelectPalette(dc, pal, FALSE);
  EXPECT_EQ(RealizePalette(dc), 1u);
  EXPECT_EQ(RealizePalette(dc), 0u);
  HBRUSH b = CreateSolidBrush(PALETTEINDEX(128));
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, 0, 0, 8, 4, PATCOPY);
  EXPECT_EQ(GetPixel(dc, 3, 3), odd);
  SelectObject(dc, old);
  SelectPalette(dc, oldPal, FALSE);
  DeleteObject(b);
  EXPECT_TRUE(DeleteObject(pal));
  gdi::DeleteSurfaceDc(dc);
  gdi::SetScreenBitsPerPixel(32);
  EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

// The palette helper makes the LOGPALETTE of entries or of table colours
// (0x00BBGGRR, red in the low byte) and refuses none or more than a
// palette holds (1024).
TEST(DrawBitmap, PalettesAreMadeOfEntriesOrColours) {
  const PALETTEENTRY entries[] = {{1, 2, 3, 0}, {200, 60, 90, PC_RESERVED}};
  const ULONG colours[] = {0x030201, 0x5A3CC8};
  struct Case {
    const char* what;
    HPALETTE pal;
  } cases[] = {
      {"entries", gdi::CreatePaletteOf(entries, 2)},
      {"colours", gdi::CreatePaletteOf(colours, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.pal);
    PALETTEENTRY got[3] = {};
    ASSERT_EQ(GetPaletteEntries(c.pal, 0, 3, got), 2u);
    EXPECT_EQ(got[0].peRed, 1);
    EXPECT_EQ(got[0].peGreen, 2);
    EXPECT_EQ(got[0].peBlue, 3);
    EXPECT_EQ(got[1].peRed, 200);
    EXPECT_EQ(got[1].peGreen, 60);
    EXPECT_EQ(got[1].peBlue, 90);
    EXPECT_TRUE(DeleteObject(c.pal));
  }
  std::vector<ULONG> tooMany(1025);
  EXPECT_EQ(gdi::CreatePaletteOf(tooMany.data(), tooMany.size()), nullptr);
  HPALETTE most = gdi::CreatePaletteOf(tooMany.data(), 1024);
  EXPECT_TRUE(most);
  DeleteObject(most);
  EXPECT_EQ(gdi::CreatePaletteOf(entries, 0), nullptr);
  EXPECT_EQ(gdi::CreatePaletteOf(static_cast<const PALETTEENTRY*>(nullptr), 2), nullptr);
}

TEST(DrawBitmap, SystemColoursAndTheirBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  EXPECT_TRUE(DeleteObject(face));  // stock: still there afterwards
  Canvas c(2, 1);
  RECT r{0, 0, 2, 1};
  EXPECT_TRUE(FillRect(c.dc(), &r, face));
  EXPECT_EQ(c.At(1, 0), RGB(192, 192, 192));
  // A class brush given as a colour index plus 1.
  EXPECT_TRUE(FillRect(c.dc(), &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1))));
  EXPECT_EQ(c.At(0, 0), GetSysColor(COLOR_HIGHLIGHT));
}

TEST(DrawBitmap, PngHasTheHeaderAndChunksOfTheSurface) {
  Canvas c(3, 2, kRed);
  std::string path = ::testing::TempDir() + "draw_png_test.png";
  std::string error;
  ASSERT_TRUE(draw::WriteSurfacePng(gdi::BitmapSurface(c.bitmap()), nullptr, path, &error))
      << error;
  std::ifstream f(path, std::ios::binary);
  std::vector<unsigned char> png((std::istreambuf_iterator<char>(f)), {});
  ASSERT_GT(png.size(), 33u);
  const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(sig, sig + 8, png.begin()));
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[19], 3);  // width
  EXPECT_EQ(png[23], 2);  // height
  // The IEND chunk ends the file with its fixed CRC.
  const unsigned char iend[8] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_TRUE(std::equal(iend, iend + 8, png.end() - 8));
  RECTL outside{0, 0, 4, 2};
  EXPECT_FALSE(draw::WriteSurfacePng(gdi::BitmapSurface(c.bitmap()), &outside, path, &error));
  std::remove(path.c_str());
}

}  // namespace
