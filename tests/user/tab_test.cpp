// The tab control driven by a scripted user: clicks and arrow keys change
// the tab, asked of and reported to the parent; TCM_SETCURSEL is silent.
#include "platform/user/commctl/tab.h"

#include "platform/user/testing/snapshot.h"
#include "tests/user/control_fixture.h"

namespace {

using usertest::ControlTest;

class TabTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    tab_ = child(WC_TABCONTROLW, 0, 10, 10, 280, 180, 400);
    ASSERT_TRUE(tab_);
    const char16_t* names[] = {u"Setup", u"Paper", u"Watermark"};
    for (int i = 0; i < 3; ++i) {
      TCITEMW it{};
      it.mask = TCIF_TEXT | TCIF_PARAM;
      it.pszText = const_cast<LPWSTR>(names[i]);
      it.lParam = 10 + i;
      ASSERT_EQ(SendMessageW(tab_, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it)), i);
    }
    reports().clear();
  }
  POINT centreOf(int i) const {
    RECT r{};
    SendMessageW(tab_, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  LRESULT sel() const { return SendMessageW(tab_, TCM_GETCURSEL, 0, 0); }
  HWND tab_ = nullptr;
};

TEST_F(TabTest, TabsAsInsertedAndSelectionSetSilently) {
  EXPECT_EQ(SendMessageW(tab_, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(sel(), 0);
  EXPECT_EQ(SendMessageW(tab_, TCM_SETCURSEL, 2, 0), 0);
  EXPECT_EQ(sel(), 2);
  EXPECT_EQ(SendMessageW(tab_, TCM_SETCURSEL, 7, 0), -1);
  EXPECT_TRUE(reports().empty());
  char16_t buf[16] = {};
  TCITEMW it{};
  it.mask = TCIF_TEXT | TCIF_PARAM;
  it.pszText = buf;
  it.cchTextMax = 16;
  ASSERT_TRUE(SendMessageW(tab_, TCM_GETITEMW, 1, reinterpret_cast<LPARAM>(&it)));
  EXPECT_EQ(std::u16string(buf), u"Paper");
  EXPECT_EQ(it.lParam, 11);
  // The display area and the window rectangle convert both ways.
  RECT r{0, 0, 280, 180};
  SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  EXPECT_GT(r.top, 10);
  EXPECT_LT(r.right, 280);
  SendMessageW(tab_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 280);
  EXPECT_EQ(r.bottom, 180);
}

TEST_F(TabTest, ClickAsksThenChangesThenReports) {
  user_.ClickAt(tab_, centreOf(1));
  EXPECT_EQ(sel(), 1);
  EXPECT_EQ(codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
  reports().clear();
  refuse() = TCN_SELCHANGING;
  user_.ClickAt(tab_, centreOf(2));
  EXPECT_EQ(sel(), 1);
  EXPECT_EQ(codes(WM_NOTIFY), (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));
}

TEST_F(TabTest, ArrowKeysMoveTheSelection) {
  user_.ClickAt(tab_, centreOf(0));
  reports().clear();
  user_.PressKey(VK_RIGHT);
  user_.PressKey(VK_RIGHT);
  user_.PressKey(VK_RIGHT);  // already at the last tab
  EXPECT_EQ(sel(), 2);
  user_.PressKey(VK_LEFT);
  EXPECT_EQ(sel(), 1);
  std::vector<UINT> changes;
  for (UINT c : codes(WM_NOTIFY))
    if (c == TCN_SELCHANGE) changes.push_back(c);
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(TabTest, Snapshot) {
  user_.ClickAt(tab_, centreOf(1));
  std::string error;
  EXPECT_TRUE(user::SnapshotWindow(parent_, snapshotPath("tab.png"), &error)) << error;
}

}  // namespace
