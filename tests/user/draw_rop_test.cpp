// Blits with ROP3 codes against a truth table taken straight from the code's
// bits: bit (P << 2 | S << 1 | D) of the ROP3 is the result for those
// operand bits. Each channel of every pixel is checked bit by bit.
#include <array>

#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;

// The result of rop3 on three bytes, one bit at a time from the table.
BYTE byTable(ULONG rop3, BYTE p, BYTE s, BYTE d) {
  BYTE r = 0;
  for (int bit = 0; bit < 8; ++bit) {
    int idx = ((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1);
    r |= BYTE(((rop3 >> idx) & 1) << bit);
  }
  return r;
}

COLORREF byTable(ULONG rop3, COLORREF p, COLORREF s, COLORREF d) {
  return RGB(byTable(rop3, BYTE(p), BYTE(s), BYTE(d)),
             byTable(rop3, BYTE(p >> 8), BYTE(s >> 8), BYTE(d >> 8)),
             byTable(rop3, BYTE(p >> 16), BYTE(s >> 16), BYTE(d >> 16)));
}

// Every ROP3 code as a blit of the operand bytes 0xF0 (pattern), 0xCC
// (source) and 0xAA (destination) gives the code itself in each channel.
TEST(DrawRop, EveryCodeOnTheClassicOperandsGivesItself) {
  Canvas src(1, 1, RGB(0xCC, 0xCC, 0xCC));
  Canvas dst(256, 1, RGB(0xAA, 0xAA, 0xAA));
  HBRUSH pat = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
  HGDIOBJ old = SelectObject(dst.dc(), pat);
  for (ULONG rop3 = 0; rop3 < 256; ++rop3)
    ASSERT_TRUE(BitBlt(dst.dc(), int(rop3), 0, 1, 1, src.dc(), 0, 0, rop3 << 16)) << rop3;
  for (ULONG rop3 = 0; rop3 < 256; ++rop3)
    EXPECT_EQ(dst.At(int(rop3), 0), RGB(rop3, rop3, rop3)) << "ROP3 " << std::hex << rop3;
  SelectObject(dst.dc(), old);
  DeleteObject(pat);
}

// The codes the controls use and a handful of others, on mixed colours that
// exercise each channel differently.
TEST(DrawRop, NamedAndGeneralCodesFollowTheTable) {
  const std::array<DWORD, 14> rops = {SRCCOPY,     SRCAND,     SRCPAINT,   SRCINVERT, MERGEPAINT,
                                      NOTSRCCOPY,  0x00B8074A, 0x00990066, MERGECOPY, SRCERASE,
                                      NOTSRCERASE, 0x00E20746, 0x001B0000, 0x00690000};
  const COLORREF p = RGB(0x3C, 0xA5, 0x0F), s0 = RGB(0x96, 0x0F, 0xF0), s1 = RGB(0x00, 0xFF, 0x5A);
  const COLORREF d0 = RGB(0x55, 0xC3, 0x81), d1 = RGB(0xFF, 0x00, 0x7E);
  for (DWORD rop : rops) {
    Canvas src(2, 1);
    src.Set(0, 0, s0);
    src.Set(1, 0, s1);
    Canvas dst(2, 1);
    dst.Set(0, 0, d0);
    dst.Set(1, 0, d1);
    HBRUSH pat = CreateSolidBrush(p);
    HGDIOBJ old = SelectObject(dst.dc(), pat);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, rop));
    ULONG rop3 = (rop >> 16) & 0xFF;
    EXPECT_EQ(dst.At(0, 0), byTable(rop3, p, s0, d0)) << std::hex << rop;
    EXPECT_EQ(dst.At(1, 0), byTable(rop3, p, s1, d1)) << std::hex << rop;
    SelectObject(dst.dc(), old);
    DeleteObject(pat);
  }
}

// PatBlt takes the codes without a source; codes with one are refused.
TEST(DrawRop, PatBltUsesPatternAndDestinationOnly) {
  const COLORREF p = RGB(0x3C, 0xA5, 0x0F), d = RGB(0x55, 0xC3, 0x81);
  for (DWORD rop : {PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS, DWORD(0x00A000C9)}) {
    Canvas c(1, 1, d);
    HBRUSH pat = CreateSolidBrush(p);
    HGDIOBJ old = SelectObject(c.dc(), pat);
    ASSERT_TRUE(PatBlt(c.dc(), 0, 0, 1, 1, rop));
    EXPECT_EQ(c.At(0, 0), byTable((rop >> 16) & 0xFF, p, 0, d)) << std::hex << rop;
    SelectObject(c.dc(), old);
    DeleteObject(pat);
  }
  Canvas c(1, 1);
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 1, 1, SRCCOPY));
}

// The transparent picture of the bitmap control: a monochrome mask (1 where
// the picture is transparent) blitted with MERGEPAINT, then the picture with
// its transparent pixels white with SRCAND, leaves the background there.
TEST(DrawRop, MaskedPictureShowsTheBackgroundWhereTheMaskIsSet) {
  Canvas dst(4, 1, RGB(0, 128, 0));
  const BYTE maskRow[2] = {0x50, 0};  // pixels 1 and 3 transparent
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, maskRow);
  HDC mdc = CreateCompatibleDC(dst.dc());
  HGDIOBJ oldMask = SelectObject(mdc, mask);
  Canvas pic(4, 1, drawtest::kWhite);
  pic.Set(0, 0, drawtest::kRed);
  pic.Set(2, 0, drawtest::kBlue);
  // A monochrome source into colour: 0 takes the text colour, 1 the background.
  SetTextColor(dst.dc(), drawtest::kBlack);
  SetBkColor(dst.dc(), drawtest::kWhite);
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, mdc, 0, 0, MERGEPAINT));
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, pic.dc(), 0, 0, SRCAND));
  EXPECT_EQ(dst.At(0, 0), drawtest::kRed);
  EXPECT_EQ(dst.At(1, 0), RGB(0, 128, 0));
  EXPECT_EQ(dst.At(2, 0), drawtest::kBlue);
  EXPECT_EQ(dst.At(3, 0), RGB(0, 128, 0));
  // 0x990066 (source XNOR destination): a white source keeps the
  // destination, a source equal to it gives white.
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 1, pic.dc(), 0, 0, 0x00990066));
  EXPECT_EQ(dst.At(0, 0), drawtest::kWhite);
  EXPECT_EQ(dst.At(1, 0), RGB(0, 128, 0));
  SelectObject(mdc, oldMask);
  DeleteDC(mdc);
  DeleteObject(mask);
}

// A colour source into a monochrome bitmap: the source DC's background colour
// becomes 1 (white), every other colour 0.
TEST(DrawRop, ColourToMonochromeSplitsAtTheBackgroundColour) {
  Canvas src(3, 1, drawtest::kRed);
  src.Set(1, 0, RGB(255, 0, 255));
  SetBkColor(src.dc(), RGB(255, 0, 255));
  HBITMAP mono = CreateBitmap(3, 1, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mdc, mono);
  ASSERT_TRUE(BitBlt(mdc, 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(mdc, 0, 0), drawtest::kBlack);
  EXPECT_EQ(GetPixel(mdc, 1, 0), drawtest::kWhite);
  EXPECT_EQ(GetPixel(mdc, 2, 0), drawtest::kBlack);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

}  // namespace
