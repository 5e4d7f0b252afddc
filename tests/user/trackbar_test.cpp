// The trackbar driven by a scripted user: keys and clicks move it and are
// reported through WM_HSCROLL / WM_VSCROLL; messages set it silently.
#include "platform/user/commctl/trackbar.h"

#include "platform/user/testing/snapshot.h"
#include "tests/user/control_fixture.h"

namespace {

using usertest::ControlTest;

class TrackbarTest : public ControlTest {};

TEST_F(TrackbarTest, MessagesSetRangeAndPositionWithoutReports) {
  HWND tb = child(TRACKBAR_CLASSW, TBS_AUTOTICKS, 10, 10, 200, 30, 100);
  ASSERT_TRUE(tb);
  EXPECT_EQ(SendMessageW(tb, TBM_GETRANGEMAX, 0, 0), 100);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPAGESIZE, 0, 0), 20);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(tb, TBM_SETPOS, TRUE, 7);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 7);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPAGESIZE, 0, 0), 2);
  SendMessageW(tb, TBM_SETPOS, TRUE, 50);  // clamped
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 10);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 3));
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 3);
  EXPECT_TRUE(reports().empty());
}

TEST_F(TrackbarTest, KeysMoveByLinesPagesAndToTheEnds) {
  HWND tb = child(TRACKBAR_CLASSW, TBS_AUTOTICKS, 10, 10, 200, 30, 100);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(tb, TBM_SETPOS, TRUE, 5);
  SetFocus(tb);
  struct Case {
    UINT vk;
    LONG pos;
    WORD code;
  };
  const Case cases[] = {{VK_RIGHT, 6, TB_LINEDOWN}, {VK_LEFT, 5, TB_LINEUP},
                        {VK_NEXT, 7, TB_PAGEDOWN},  {VK_PRIOR, 5, TB_PAGEUP},
                        {VK_END, 10, TB_BOTTOM},    {VK_RIGHT, 10, TB_LINEDOWN},
                        {VK_HOME, 0, TB_TOP},       {VK_UP, 0, TB_LINEUP}};
  for (const Case& c : cases) {
    reports().clear();
    user_.PressKey(c.vk);
    EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), c.pos) << c.vk;
    // The move, then the end of the action when the key goes up.
    ASSERT_EQ(reports().size(), 2u) << c.vk;
    EXPECT_EQ(reports()[0].msg, WM_HSCROLL);
    EXPECT_EQ(reports()[0].code, c.code) << c.vk;
    EXPECT_EQ(reports()[1].code, TB_ENDTRACK);
  }
}

TEST_F(TrackbarTest, ClicksBesideTheThumbMoveByAPage) {
  HWND tb = child(TRACKBAR_CLASSW, 0, 10, 10, 200, 30, 100);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessageW(tb, TBM_SETPOS, TRUE, 50);
  user_.ClickAt(tb, POINT{190, 12});
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 70);
  EXPECT_EQ(codes(WM_HSCROLL), (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK}));
  EXPECT_EQ(GetFocus(), tb);
  reports().clear();
  user_.ClickAt(tb, POINT{12, 12});
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(codes(WM_HSCROLL), (std::vector<UINT>{TB_PAGEUP, TB_ENDTRACK}));
  // A click on the thumb itself moves nothing and ends with the position.
  reports().clear();
  RECT thumb{};
  SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  user_.ClickAt(tb, POINT{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
  ASSERT_EQ(reports().size(), 2u);
  EXPECT_EQ(reports()[0].code, TB_THUMBPOSITION);
  EXPECT_EQ(reports()[0].value, 50);
  EXPECT_EQ(reports()[1].code, TB_ENDTRACK);
}

TEST_F(TrackbarTest, VerticalTrackbarReportsThroughVScroll) {
  HWND tb = child(TRACKBAR_CLASSW, TBS_VERT, 10, 10, 30, 150, 101);
  SendMessageW(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 4));
  SetFocus(tb);
  user_.PressKey(VK_DOWN);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 1);
  EXPECT_EQ(codes(WM_VSCROLL), (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK}));
  EXPECT_TRUE(codes(WM_HSCROLL).empty());
}

TEST_F(TrackbarTest, Snapshot) {
  HWND h = child(TRACKBAR_CLASSW, TBS_AUTOTICKS, 10, 10, 200, 32, 100);
  HWND v = child(TRACKBAR_CLASSW, TBS_VERT | TBS_AUTOTICKS, 230, 10, 32, 150, 101);
  SendMessageW(h, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
  SendMessageW(h, TBM_SETPOS, TRUE, 3);
  SendMessageW(v, TBM_SETRANGE, TRUE, MAKELPARAM(0, 4));
  std::string error;
  EXPECT_TRUE(user::SnapshotWindow(parent_, snapshotPath("trackbar.png"), &error)) << error;
}

}  // namespace
