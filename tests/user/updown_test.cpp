// The up-down control driven by a scripted user: the parent is asked
// (UDN_DELTAPOS), then told the position (SB_THUMBPOSITION) and the end of
// the press (SB_ENDSCROLL); the buddy edit shows the position.
#include "platform/user/commctl/updown.h"

#include "platform/user/controls/edit.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/testing/snapshot.h"
#include "tests/user/control_fixture.h"

namespace {

using usertest::ControlTest;

class UpDownTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    edit_ = child(WC_EDITW, WS_BORDER, 10, 10, 80, 22, 200, u"");
    ASSERT_TRUE(edit_);
    spin_ = child(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                  0, 0, 16, 22, 201);
    ASSERT_TRUE(spin_);
    SendMessageW(spin_, UDM_SETRANGE, 0, MAKELPARAM(10, 0));  // upper 10, lower 0
    SendMessageW(spin_, UDM_SETPOS, 0, 5);
    reports().clear();
  }
  std::u16string buddyText() const {
    char16_t buf[32] = {};
    GetWindowTextW(edit_, buf, 32);
    return buf;
  }
  POINT upper() const { return POINT{8, 4}; }
  POINT lower() const { return POINT{8, 18}; }
  HWND edit_ = nullptr, spin_ = nullptr;
};

TEST_F(UpDownTest, SitsAtTheRightOfItsBuddyAndShowsThePosition) {
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin_, UDM_GETBUDDY, 0, 0)), edit_);
  RECT e{}, s{};
  GetWindowRect(edit_, &e);
  GetWindowRect(spin_, &s);
  EXPECT_EQ(e.right, s.left);
  EXPECT_EQ(s.right - e.left, 80);
  EXPECT_EQ(buddyText(), u"5");
  EXPECT_EQ(SendMessageW(spin_, UDM_GETRANGE, 0, 0), LRESULT(MAKELONG(10, 0)));
}

TEST_F(UpDownTest, ArrowsAskThenReportThenEnd) {
  user_.ClickAt(spin_, upper());
  ASSERT_EQ(reports().size(), 3u);
  EXPECT_EQ(reports()[0].code, UDN_DELTAPOS);
  EXPECT_EQ(reports()[0].value, 5);
  EXPECT_EQ(reports()[0].extra, 1);
  EXPECT_EQ(reports()[1].msg, WM_VSCROLL);
  EXPECT_EQ(reports()[1].code, SB_THUMBPOSITION);
  EXPECT_EQ(reports()[1].value, 6);
  EXPECT_EQ(reports()[2].code, SB_ENDSCROLL);
  EXPECT_EQ(buddyText(), u"6");
  reports().clear();
  user_.ClickAt(spin_, lower());
  user_.ClickAt(spin_, lower());
  EXPECT_EQ(LOWORD(DWORD(SendMessageW(spin_, UDM_GETPOS, 0, 0))), 4);
  EXPECT_EQ(buddyText(), u"4");
  EXPECT_EQ(reports()[0].extra, -1);
}

TEST_F(UpDownTest, TheParentCanRefuseAStep) {
  refuse() = UDN_DELTAPOS;
  user_.ClickAt(spin_, upper());
  EXPECT_EQ(codes(WM_VSCROLL), (std::vector<UINT>{SB_ENDSCROLL}));
  EXPECT_EQ(buddyText(), u"5");
}

// The copies spin's range: upper 0, lower -1 (0xFFFF0000); each arrow
// reports its end of the range, even when already there.
TEST_F(UpDownTest, ReversedRangeReportsItsBoundsAtEveryPress) {
  SendMessageW(spin_, UDM_SETRANGE, 0, LPARAM(0xFFFF0000));
  std::vector<LONG> seen;
  for (POINT at : {upper(), upper(), lower(), lower()}) {
    reports().clear();
    user_.ClickAt(spin_, at);
    ASSERT_GE(reports().size(), 2u);
    seen.push_back(reports()[1].value);
  }
  EXPECT_EQ(seen, (std::vector<LONG>{0, 0, -1, -1}));
}

TEST_F(UpDownTest, WrapsAndFollowsTypedText) {
  SetWindowLongPtrW(spin_, GWL_STYLE, GetWindowLongPtrW(spin_, GWL_STYLE) | UDS_WRAP);
  SendMessageW(spin_, UDM_SETPOS, 0, 10);
  user_.ClickAt(spin_, upper());
  EXPECT_EQ(buddyText(), u"0");
  // A number typed into the buddy is where the next step starts.
  SetWindowTextW(edit_, u"");
  user_.Type(edit_, u"7");
  SetFocus(spin_);
  user_.PressKey(VK_UP);
  EXPECT_EQ(buddyText(), u"8");
  SetWindowTextW(edit_, u"x");
  EXPECT_NE(HIWORD(DWORD(SendMessageW(spin_, UDM_GETPOS, 0, 0))), 0);
}

TEST_F(UpDownTest, Snapshot) {
  std::string error;
  EXPECT_TRUE(user::SnapshotWindow(parent_, snapshotPath("updown.png"), &error)) << error;
}

}  // namespace
