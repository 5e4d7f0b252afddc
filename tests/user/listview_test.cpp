// The list view in report view with check boxes, driven by a scripted user:
// clicks select rows or toggle their checks, keys move and toggle, and every
// state change is asked of the parent and reported.
#include "platform/user/commctl/listview.h"

#include "platform/user/controls/scrollbar.h"
#include "platform/user/testing/snapshot.h"
#include "tests/user/control_fixture.h"

namespace {

using usertest::ControlTest;
using usertest::Report;

class ListViewTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    lv_ =
        child(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, 10, 260, 120, 300);
    ASSERT_TRUE(lv_);
    SendMessageW(lv_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    addColumn(0, u"Option", 120);
    addColumn(1, u"Value", 140);
    const char16_t* rows[3][2] = {
        {u"Tray 2", u"Installed"}, {u"Duplexer", u"Yes"}, {u"Memory", u"64 MB"}};
    for (int i = 0; i < 3; ++i) {
      LVITEMW it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<LPWSTR>(rows[i][0]);
      it.lParam = 100 + i;
      ASSERT_EQ(SendMessageW(lv_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)), i);
      LVITEMW sub{};
      sub.iSubItem = 1;
      sub.pszText = const_cast<LPWSTR>(rows[i][1]);
      SendMessageW(lv_, LVM_SETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&sub));
    }
    reports().clear();
  }
  void addColumn(int i, const char16_t* text, int width) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<LPWSTR>(text);
    c.cx = width;
    ASSERT_EQ(SendMessageW(lv_, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&c)), i);
  }
  RECT itemRect(int i, LONG part) const {
    RECT r{part, 0, 0, 0};
    SendMessageW(lv_, LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  POINT labelOf(int i) const {
    RECT r = itemRect(i, LVIR_LABEL);
    return POINT{r.left + 30, (r.top + r.bottom) / 2};
  }
  POINT checkOf(int i) const {
    RECT r = itemRect(i, LVIR_ICON);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  UINT stateOf(int i, UINT mask) const {
    return UINT(SendMessageW(lv_, LVM_GETITEMSTATE, WPARAM(i), LPARAM(mask)));
  }
  std::vector<Report> notes(UINT code) const {
    std::vector<Report> out;
    for (const Report& r : reports())
      if (r.msg == WM_NOTIFY && r.code == code) out.push_back(r);
    return out;
  }
  HWND lv_ = nullptr;
};

TEST_F(ListViewTest, ItemsAndColumnsAsInserted) {
  EXPECT_EQ(SendMessageW(lv_, LVM_GETITEMCOUNT, 0, 0), 3);
  char16_t buf[32] = {};
  LVITEMW it{};
  it.iSubItem = 1;
  it.pszText = buf;
  it.cchTextMax = 32;
  EXPECT_EQ(SendMessageW(lv_, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&it)), 5);
  EXPECT_EQ(std::u16string(buf), u"64 MB");
  it.cchTextMax = 3;
  SendMessageW(lv_, LVM_GETITEMTEXTW, 2, reinterpret_cast<LPARAM>(&it));
  EXPECT_EQ(std::u16string(buf), u"64");
  EXPECT_EQ(SendMessageW(lv_, LVM_GETCOLUMNWIDTH, 1, 0), 140);
  // Every row starts unchecked.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stateOf(i, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  LVITEMW bad{};
  bad.iSubItem = 1;
  EXPECT_EQ(SendMessageW(lv_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&bad)), -1);
  EXPECT_EQ(SendMessageW(lv_, LVM_GETITEMSTATE, 9, LVIS_SELECTED), 0);
}

TEST_F(ListViewTest, ClickOnARowSelectsItAndReports) {
  user_.ClickAt(lv_, labelOf(1));
  EXPECT_EQ(stateOf(1, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  auto changed = notes(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].value, 1);
  EXPECT_EQ(UINT(changed[0].extra) & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(notes(LVN_ITEMCHANGING).size(), 1u);
  ASSERT_EQ(notes(NM_CLICK).size(), 1u);
  EXPECT_EQ(notes(NM_CLICK)[0].value, 1);
  // Another row takes the selection away from the first.
  reports().clear();
  user_.ClickAt(lv_, labelOf(2));
  EXPECT_EQ(stateOf(1, LVIS_SELECTED), 0u);
  EXPECT_EQ(SendMessageW(lv_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(notes(LVN_ITEMCHANGED).size(), 2u);
}

TEST_F(ListViewTest, CheckBoxesToggleByClickAndSpace) {
  user_.ClickAt(lv_, checkOf(0));
  EXPECT_EQ(stateOf(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  auto changed = notes(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(UINT(changed[0].extra) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(UINT(changed[0].extra2) & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(stateOf(0, LVIS_SELECTED), 0u);  // a check click does not select
  // Keys: down to the first row, space unchecks it; down again and space checks row 1.
  user_.PressKey(VK_DOWN);
  EXPECT_EQ(SendMessageW(lv_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED), 0);
  user_.PressKey(VK_SPACE);
  EXPECT_EQ(stateOf(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
  user_.PressKey(VK_DOWN);
  user_.PressKey(VK_SPACE);
  EXPECT_EQ(stateOf(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(stateOf(1, LVIS_SELECTED), LVIS_SELECTED);
}

TEST_F(ListViewTest, TheParentCanRefuseAChange) {
  refuse() = LVN_ITEMCHANGING;
  user_.ClickAt(lv_, checkOf(2));
  user_.ClickAt(lv_, labelOf(2));
  EXPECT_EQ(stateOf(2, LVIS_STATEIMAGEMASK | LVIS_SELECTED), INDEXTOSTATEIMAGEMASK(1));
  EXPECT_TRUE(notes(LVN_ITEMCHANGED).empty());
  EXPECT_EQ(notes(LVN_ITEMCHANGING).size(), 2u);
}

TEST_F(ListViewTest, MessagesChangeStateAndDeleteRows) {
  LVITEMW st{};
  st.state = INDEXTOSTATEIMAGEMASK(2);
  st.stateMask = LVIS_STATEIMAGEMASK;
  EXPECT_TRUE(SendMessageW(lv_, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&st)));
  EXPECT_EQ(stateOf(1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(notes(LVN_ITEMCHANGED).size(), 1u);
  LVITEMW get{};
  get.mask = LVIF_PARAM;
  get.iItem = 1;
  SendMessageW(lv_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get));
  EXPECT_EQ(get.lParam, 101);
  EXPECT_TRUE(SendMessageW(lv_, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(stateOf(0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  EXPECT_TRUE(SendMessageW(lv_, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessageW(lv_, LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(lv_, LVM_DELETEITEM, 0, 0));
}

// Twenty rows in a list with a scroll bar: the arrow below scrolls a row,
// the keys scroll to keep the focused row in sight.
TEST_F(ListViewTest, ScrollBarScrollsTheRows) {
  HWND lv = child(WC_LISTVIEWW, LVS_REPORT | WS_VSCROLL, 10, 140, 200, 90, 301);
  ASSERT_TRUE(lv);
  LVCOLUMNW col{};
  col.mask = LVCF_WIDTH;
  col.cx = 150;
  SendMessageW(lv, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
  for (int i = 0; i < 20; ++i) {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<LPWSTR>(u"row");
    SendMessageW(lv, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it));
  }
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(lv, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(int(si.nPage), int(SendMessageW(lv, LVM_GETCOUNTPERPAGE, 0, 0)));
  user_.Click(lv);
  user_.PressKey(VK_END);
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 20 - LRESULT(si.nPage));
  user_.PressKey(VK_HOME);
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 0);
  // The arrow at the bottom of the bar, beside the client area.
  RECT c{};
  GetClientRect(lv, &c);
  user_.ClickAt(lv, POINT{c.right + 8, c.bottom - 5});
  EXPECT_EQ(SendMessageW(lv, LVM_GETTOPINDEX, 0, 0), 1);
  user_.PressKey(VK_NEXT);
  std::string error;
  EXPECT_TRUE(user::SnapshotWindow(parent_, snapshotPath("listview_scroll.png"), &error)) << error;
}

TEST_F(ListViewTest, Snapshot) {
  user_.ClickAt(lv_, labelOf(1));
  user_.ClickAt(lv_, checkOf(0));
  std::string error;
  EXPECT_TRUE(user::SnapshotWindow(parent_, snapshotPath("listview.png"), &error)) << error;
}

}  // namespace
