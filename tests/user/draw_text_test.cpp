// Text: extents and metrics, where strings land by their alignment, opaque
// and clipped strings, text turned by the font's escapement, DrawTextW's
// layout, and the dialog font's base units.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/draw/draw.h"
#include "tests/user/draw_fixture.h"

namespace {

using drawtest::Canvas;
using drawtest::kBlack;
using drawtest::kRed;
using drawtest::kWhite;

HFONT sans(LONG height, LONG escapement = 0) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = 400;
  lf.lfEscapement = escapement;
  return CreateFontIndirectW(&lf);
}

TEST(DrawText, ExtentAndMetricsAgree) {
  Canvas c(4, 4);
  HFONT f = sans(-16);
  HGDIOBJ old = SelectObject(c.dc(), f);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 16);
  EXPECT_LE(tm.tmHeight, 22);
  SIZEL one{}, two{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"W", 1, &one));
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"WW", 2, &two));
  EXPECT_EQ(two.cx, 2 * one.cx);
  EXPECT_EQ(one.cy, tm.tmHeight);
  SIZEL none{};
  ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), u"", 0, &none));
  EXPECT_EQ(none.cx, 0);
  EXPECT_FALSE(GetTextExtentPoint32W(c.dc(), u"x", -1, &none));
  EXPECT_FALSE(GetTextExtentPoint32W(c.dc(), nullptr, 3, &none));
  SelectObject(c.dc(), old);
  DeleteObject(f);
}

// A transparent string's ink lies within its extent box at the reference
// point; right alignment moves the box left by its width.
TEST(DrawText, AlignmentPlacesTheExtentBox) {
  struct Case {
    UINT align;
    int dx, dy;  // the box's top-left relative to the reference point, in extents
  };
  const Case cases[] = {
      {TA_LEFT | TA_TOP, 0, 0}, {TA_RIGHT | TA_TOP, -1, 0}, {TA_LEFT | TA_BOTTOM, 0, -1}};
  for (const Case& k : cases) {
    Canvas c(120, 60);
    HFONT f = sans(-14);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextAlign(c.dc(), k.align);
    SIZEL e{};
    GetTextExtentPoint32W(c.dc(), u"Hello", 5, &e);
    ASSERT_TRUE(TextOutW(c.dc(), 60, 30, u"Hello", 5));
    RECTL ink{};
    ASSERT_GT(c.CountNot(kWhite, &ink), 10);
    LONG left = 60 + k.dx * e.cx, top = 30 + k.dy * e.cy;
    EXPECT_GE(ink.left, left - 1) << k.align;
    EXPECT_LE(ink.right, left + e.cx + 1) << k.align;
    EXPECT_GE(ink.top, top) << k.align;
    EXPECT_LE(ink.bottom, top + e.cy) << k.align;
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
}

TEST(DrawText, OpaqueBoxAndClipping) {
  Canvas c(80, 30);
  HFONT f = sans(-12);
  HGDIOBJ old = SelectObject(c.dc(), f);
  SetBkColor(c.dc(), kRed);
  SetTextColor(c.dc(), kBlack);
  SIZEL e{};
  GetTextExtentPoint32W(c.dc(), u"abc", 3, &e);
  ASSERT_TRUE(TextOutW(c.dc(), 5, 5, u"abc", 3));  // opaque by default
  RECTL box{};
  c.CountNot(kWhite, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 5);
  EXPECT_EQ(box.right, 5 + e.cx);
  EXPECT_EQ(box.bottom, 5 + e.cy);
  // ETO_CLIPPED | ETO_OPAQUE paints exactly the rectangle.
  c.Fill(kWhite);
  RECTL r{10, 8, 20, 12};
  ASSERT_TRUE(ExtTextOutW(c.dc(), 5, 5, ETO_CLIPPED | ETO_OPAQUE, &r, u"abc", 3, nullptr));
  c.CountNot(kWhite, &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 8);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 12);
  SelectObject(c.dc(), old);
  DeleteObject(f);
}

// Turned text keeps its extent along the baseline; its ink fills the box of
// the turned extent: 90 degrees stands it up, 45 spreads it both ways.
TEST(DrawText, EscapementTurnsTheString) {
  const char16_t text[] = u"MMMMMM";
  struct Case {
    LONG escapement;
  };
  for (LONG esc : {0L, 900L, 450L, 1800L, 2700L}) {
    Canvas c(160, 160);
    HFONT f = sans(-16, esc);
    HGDIOBJ old = SelectObject(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    SIZEL e{};
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc(), text, 6, &e));
    SetTextAlign(c.dc(), TA_BASELINE);
    ASSERT_TRUE(TextOutW(c.dc(), 80, 80, text, 6));
    RECTL ink{};
    ASSERT_GT(c.CountNot(kWhite, &ink), 20) << esc;
    double a = esc * M_PI / 1800.0;
    // The advance runs along (cos a, -sin a) from the reference point.
    double endX = 80 + e.cx * std::cos(a), endY = 80 - e.cx * std::sin(a);
    double inkW = ink.right - ink.left, inkH = ink.bottom - ink.top;
    double wantW = std::abs(e.cx * std::cos(a)) + std::abs(e.cy * std::sin(a));
    double wantH = std::abs(e.cx * std::sin(a)) + std::abs(e.cy * std::cos(a));
    EXPECT_NEAR(inkW, wantW, e.cy * 0.6) << esc;
    EXPECT_NEAR(inkH, wantH, e.cy * 0.6) << esc;
    // The far end of the string lies at the end of the turned advance.
    EXPECT_LE(std::min<double>(std::abs(ink.left - endX), std::abs(ink.right - endX)), e.cy) << esc;
    EXPECT_LE(std::min<double>(std::abs(ink.top - endY), std::abs(ink.bottom - endY)), e.cy) << esc;
    SelectObject(c.dc(), old);
    DeleteObject(f);
  }
}

TEST(DrawText, DrawTextLayout) {
  Canvas c(100, 60);
  HGDIOBJ old = SelectObject(c.dc(), draw::DialogFont());
  TEXTMETRICW tm{};
  GetTextMetricsW(c.dc(), &tm);
  SIZEL e{};
  GetTextExtentPoint32W(c.dc(), u"Ok", 2, &e);
  RECT calc{0, 0, 0, 0};
  EXPECT_EQ(DrawTextW(c.dc(), u"&Ok", -1, &calc, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(calc.right, e.cx);
  EXPECT_EQ(calc.bottom, tm.tmHeight);
  // Word breaking: three words that do not fit on one line of 40 pixels.
  RECT wrap{0, 0, 40, 0};
  int h = DrawTextW(c.dc(), u"one two three", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h, 2 * tm.tmHeight);
  EXPECT_EQ(wrap.bottom, h);
  // Centred in both directions.
  SetBkMode(c.dc(), TRANSPARENT);
  RECT box{0, 0, 100, 60};
  DrawTextW(c.dc(), u"Ok", 2, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECTL ink{};
  ASSERT_GT(c.CountNot(kWhite, &ink), 5);
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 50, 2);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30, tm.tmHeight / 2.0);
  // The prefix underline lies below the baseline, under the first letter.
  c.Fill(kWhite);
  RECT at{0, 0, 100, 60};
  DrawTextW(c.dc(), u"&Ok", 3, &at, DT_SINGLELINE);
  EXPECT_EQ(c.At(1, tm.tmAscent + 1), kBlack);
  c.Fill(kWhite);
  DrawTextW(c.dc(), u"&Ok", 3, &at, DT_SINGLELINE | DT_NOPREFIX);
  RECTL withAmp{};
  c.CountNot(kWhite, &withAmp);
  EXPECT_GT(withAmp.right, e.cx);  // the "&" is drawn
  SelectObject(c.dc(), old);
}

TEST(DrawText, DialogBaseUnitsComeFromTheDialogFont) {
  SIZE u = draw::DialogBaseUnits(nullptr);
  EXPECT_GE(u.cx, 5);
  EXPECT_LE(u.cx, 8);
  EXPECT_GE(u.cy, 12);
  EXPECT_LE(u.cy, 15);
  LOGFONTW lf = draw::DialogLogFont();
  EXPECT_EQ(lf.lfHeight, -11);
}

}  // namespace

namespace {

int collect(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LONG_PTR param) {
  auto* seen = reinterpret_cast<std::vector<std::pair<std::u16string, LONG>>*>(param);
  EXPECT_EQ(type, TRUETYPE_FONTTYPE);
  EXPECT_GT(tm->tmHeight, 0);
  seen->emplace_back(std::u16string(lf->lfFaceName), lf->lfWeight);
  return seen->size() < 10 ? 1 : 0;
}

TEST(DrawText, FontFamiliesAreTheEnginesFaces) {
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<std::pair<std::u16string, LONG>> seen;
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, collect, reinterpret_cast<LONG_PTR>(&seen)), 1);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].first, u"DejaVu Sans");
  seen.clear();
  EXPECT_EQ(EnumFontFamiliesW(dc, u"dejavu serif", collect, reinterpret_cast<LONG_PTR>(&seen)), 1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].second, 700);
  seen.clear();
  EXPECT_EQ(EnumFontFamiliesW(dc, u"No Such Face", collect, reinterpret_cast<LONG_PTR>(&seen)), 0);
  EXPECT_TRUE(seen.empty());
  DeleteDC(dc);
}

}  // namespace
