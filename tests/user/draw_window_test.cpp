// Window DCs: a child's DC draws into its top-level window's pixels at the
// child's place and nowhere else; the screen DC serves measurements.
#include "platform/user/draw/draw.h"
#include "tests/user/wm_fixture.h"

namespace {

using usertest::WindowTest;

class DrawWindowTest : public WindowTest {};

TEST_F(DrawWindowTest, ChildDcIsClippedToTheChild) {
  HWND top = keep(CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                                  nullptr, nullptr, nullptr));
  ASSERT_TRUE(top);
  HWND kid = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 20, 10, 30, 20, top, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(kid);
  HDC whole = GetDC(top);
  ASSERT_TRUE(whole);
  HGDIOBJ oldW = SelectObject(whole, GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(PatBlt(whole, 0, 0, 100, 80, PATCOPY));
  HDC dc = GetDC(kid);
  ASSERT_TRUE(dc);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, red);
  ASSERT_TRUE(PatBlt(dc, -50, -50, 500, 500, PATCOPY));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  RECTL box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 20);
  SelectObject(dc, old);
  EXPECT_EQ(ReleaseDC(kid, dc), 1);
  // Seen from the top-level window: red exactly where the child is.
  EXPECT_EQ(GetPixel(whole, 20, 10), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(whole, 49, 29), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(whole, 19, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(whole, 50, 10), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(whole, 20, 30), RGB(255, 255, 255));
  SelectObject(whole, oldW);
  ReleaseDC(top, whole);
  DeleteObject(red);
}

TEST_F(DrawWindowTest, ScreenDcAndBadWindows) {
  HDC screen = GetDC(nullptr);
  ASSERT_TRUE(screen);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1024);
  SelectObject(screen, draw::DialogFont());
  SIZE ext{};
  EXPECT_TRUE(GetTextExtentPoint32W(screen, u"Paper", 5, &ext));
  EXPECT_GT(ext.cx, 10);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
  EXPECT_EQ(GetWindowDC(nullptr), nullptr);
}

}  // namespace
