// The watermark preview, fed through its messages, against the geometry its
// drawing rules give: thumbnail, extent boxes, rotation and the palette.
#include "ui/controls/watermark_preview.h"

#include <string>

#include "controls_fixture.h"
#include "platform/win/global_mem.h"

namespace controlstest {
namespace {

constexpr COLORREF kInk = RGB(10, 120, 200);

class WatermarkPreview : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    if (HasFatalFailure()) return;
    // 216 x 216: W = H = 215; a 100 x 100 point sheet gives f = 10000 / 199
    // = 50, a 200 x 200 thumbnail at (7, 7).
    ctl_ = child(IDS_WATERMARK_CLASS, 0, 10, 10, 216, 216, 912);
    ASSERT_NE(ctl_, nullptr);
    LOGFONTW lf{};
    lf.lfWeight = 700;
    std::u16string face = u"DejaVu Sans";
    face.copy(lf.lfFaceName, face.size());
    Send(WPM_SETFONT, 0, reinterpret_cast<LPARAM>(&lf));
    Send(WPM_SETPAPERSIZE, 0, MAKELPARAM(100, 100));
    Send(WPM_SETFONTSIZE, 0, 12);
    Send(WPM_SETCOLOR, 0, LPARAM(kInk));
    Send(WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"WATER"));
    Send(WPM_SETPLACEMENT, 0, 3);  // centred
  }
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) { return SendMessageW(ctl_, msg, w, l); }
  void Paint() {
    InvalidateRect(ctl_, nullptr, TRUE);
    UpdateWindow(ctl_);
  }
  // The box of the pixels in the ink colour, exclusive right and bottom;
  // empty when there are none.
  RECT InkBox(COLORREF ink = kInk) {
    Paint();
    RECT r{1000, 1000, -1, -1};
    for (LONG y = 0; y < 216; ++y)
      for (LONG x = 0; x < 216; ++x)
        if (Pixel(ctl_, x, y) == ink) {
          r.left = std::min(r.left, x), r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
  std::vector<COLORREF> Picture() {
    Paint();
    std::vector<COLORREF> out;
    for (LONG y = 0; y < 216; ++y)
      for (LONG x = 0; x < 216; ++x) out.push_back(Pixel(ctl_, x, y));
    return out;
  }
  static bool Empty(const RECT& r) { return r.right <= r.left; }
  HWND ctl_ = nullptr;
};

TEST_F(WatermarkPreview, TheThumbnailIsFramedAndShadowed) {
  Paint();
  EXPECT_EQ(Pixel(ctl_, 0, 100), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(ctl_, 215, 100), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(Pixel(ctl_, 6, 100), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(ctl_, 207, 100), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(ctl_, 208, 100), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(ctl_, 100, 208), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(Pixel(ctl_, 8, 8), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(ctl_, 3, 3), GetSysColor(COLOR_BTNFACE));
}

TEST_F(WatermarkPreview, TheTextTurnsWithTheAngleAboutTheCentre) {
  RECT flat = InkBox();
  ASSERT_FALSE(Empty(flat));
  EXPECT_GT(flat.right - flat.left, 2 * (flat.bottom - flat.top));
  EXPECT_NEAR((flat.left + flat.right) / 2, 107, 3);
  EXPECT_NEAR((flat.top + flat.bottom) / 2, 107, 3);
  Send(WPM_SETANGLE, 0, 90);
  RECT up = InkBox();
  EXPECT_GT(up.bottom - up.top, 2 * (up.right - up.left));
  EXPECT_NEAR(up.bottom - up.top, flat.right - flat.left, 3);
  EXPECT_NEAR((up.top + up.bottom) / 2, 107, 3);
  Send(WPM_SETANGLE, 0, 45);
  RECT diagonal = InkBox();
  EXPECT_NEAR(diagonal.right - diagonal.left, diagonal.bottom - diagonal.top, 8);
  // Angles are taken modulo 360.
  Send(WPM_SETANGLE, 0, 300);
  std::vector<COLORREF> at300 = Picture();
  Send(WPM_SETANGLE, 0, 660);
  EXPECT_EQ(Picture(), at300);
  Send(WPM_SETANGLE, 0, -60);
  EXPECT_EQ(Picture(), at300);
}

TEST_F(WatermarkPreview, PlacementSixWithACircleEndsAtTheAreasCorner) {
  // Paper margins of 10 points are 20 pixels: the area is (27, 27) - (187, 187);
  // the model's smaller margin does not count.
  Send(WPM_SETPAPERMARGIN, 0, MAKELPARAM(10, 10));
  Send(WPM_SETMODELMARGIN, 0, MAKELPARAM(4, 4));
  Send(WPM_SETPLACEMENT, 0, 6);
  Send(WPM_SETBOXMODE, 0, 1);
  RECT box = InkBox();
  // The circle is drawn 2 pixels larger than the square of side d on each side.
  EXPECT_EQ(box.right, 189);
  EXPECT_EQ(box.bottom, 189);
  // Placement 0: from the area's top-left corner, 2 pixels out.
  Send(WPM_SETPLACEMENT, 0, 0);
  box = InkBox();
  EXPECT_EQ(box.left, 25);
  EXPECT_EQ(box.top, 25);
  // Offsets move it (points, signed).
  Send(WPM_SETOFFSET, 0, MAKELPARAM(WORD(SHORT(5)), WORD(SHORT(-3))));
  box = InkBox();
  EXPECT_EQ(box.left, 35);
  EXPECT_EQ(box.top, 19);
}

TEST_F(WatermarkPreview, TheExclamationMarkAndSmallFonts) {
  Send(WPM_SETBOXMODE, 0, 2);
  RECT framed = InkBox();
  EXPECT_FALSE(Empty(framed));
  Send(WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"!"));
  EXPECT_TRUE(Empty(InkBox()));  // the sheet only: no text, no frame
  Send(WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"WATER"));
  Send(WPM_SETFONTSIZE, 0, 4);
  RECT small = InkBox();
  EXPECT_FALSE(Empty(small));  // the frame without the text
  Send(WPM_SETBOXMODE, 0, 0);
  EXPECT_TRUE(Empty(InkBox()));
}

TEST_F(WatermarkPreview, TextLongerThanTheBufferIsCut) {
  Send(WPM_SETFONTSIZE, 0, 2);  // small glyphs: all 63 fit the sheet
  Send(WPM_SETBOXMODE, 0, 2);
  std::u16string longest(63, u'I');
  Send(WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(longest.c_str()));
  std::vector<COLORREF> cut = Picture();
  std::u16string longer(200, u'I');
  Send(WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(longer.c_str()));
  EXPECT_EQ(Picture(), cut);
}

TEST_F(WatermarkPreview, PresetsColoursAndTheRepaintFlag) {
  EXPECT_EQ(Send(WPM_REALIZEPALETTE, 0, 0), LRESULT(kInk));
  Send(WPM_SETCOLORPRESET, 0, 50);
  EXPECT_EQ(Send(WPM_REALIZEPALETTE, 0, 0), LRESULT(RGB(128, 128, 128)));
  Send(WPM_SETCOLORPRESET, 0, 0);
  EXPECT_EQ(Send(WPM_REALIZEPALETTE, 0, 0), LRESULT(RGB(255, 255, 255)));
  Send(WPM_SETCOLORPRESET, 0, 7);
  EXPECT_EQ(Send(WPM_REALIZEPALETTE, 0, 0), LRESULT(RGB(0, 0, 0)));
  Send(WPM_SETCOLOR, 0, LPARAM(kInk));
  Paint();
  Send(WPM_SETANGLE, 0, 90);  // stored only: the text still lies flat
  std::vector<COLORREF> before;
  for (LONG x = 0; x < 216; ++x) before.push_back(Pixel(ctl_, x, 107));
  Send(WPM_SETANGLE, 1, 90);  // repainted at once
  std::vector<COLORREF> after;
  for (LONG x = 0; x < 216; ++x) after.push_back(Pixel(ctl_, x, 107));
  EXPECT_NE(before, after);
}

TEST_F(WatermarkPreview, On256ColoursAnUnknownColourGetsTheMiddleEntry) {
  gdi::SetScreenBitsPerPixel(8);
  HDC screen = GetDC(nullptr);
  ASSERT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  ASSERT_NE(GetNearestColor(screen, kInk), kInk);
  ReleaseDC(nullptr, screen);
  RECT box = InkBox();
  EXPECT_FALSE(Empty(box));  // drawn in its own colour through the palette
  // A new colour drops the palette; the next paint makes one for it.
  constexpr COLORREF kOther = RGB(200, 90, 30);
  Send(WPM_SETCOLOR, 0, LPARAM(kOther));
  EXPECT_FALSE(Empty(InkBox(kOther)));
  gdi::SetScreenBitsPerPixel(32);
}

TEST_F(WatermarkPreview, TooSmallOrWithoutStateItDrawsTheBorderOnly) {
  HWND tiny = child(IDS_WATERMARK_CLASS, 0, 240, 10, 16, 40, 1);
  SendMessageW(tiny, WPM_SETPAPERSIZE, 1, MAKELPARAM(100, 100));
  EXPECT_EQ(Pixel(tiny, 8, 20), GetSysColor(COLOR_BTNFACE));
  Send(WPM_SETPAPERSIZE, 1, 0);
  EXPECT_EQ(Pixel(ctl_, 8, 8), GetSysColor(COLOR_BTNFACE));
  win::FailGlobalAllocAfter(1);
  HWND none = child(IDS_WATERMARK_CLASS, 0, 240, 60, 100, 100, 2);
  win::FailGlobalAllocAfter(0);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace controlstest
