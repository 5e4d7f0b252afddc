// The region selector through the scripted user: clicks, drags and keys.
#include "ui/controls/region_selector.h"

#include "controls_fixture.h"
#include "platform/win/global_mem.h"
#include "ui/controls/region_table.h"

namespace controlstest {
namespace {

class RegionSelector : public ControlsTest {
 protected:
  // A fatal failure in the base SetUp returns only from that function, so it is checked here
  // before a window is created on a fixture that is not ready.
  void SetUp() override {
    ControlsTest::SetUp();
    if (HasFatalFailure()) return;
    ctl_ = child(IDS_REGION_CLASS, WS_TABSTOP, 10, 10, 200, 140, 150);
    ASSERT_NE(ctl_, nullptr);
    SendMessageW(ctl_, RSM_SETVALUE, 0, LPARAM(RGB(255, 255, 255)));
  }
  // Rectangles as polygon regions: 1 (10,10)-(50,50), 2 (60,10)-(100,50), 3 (110,10)-(150,50).
  void ThreeRegions() {
    HRGN r[3];
    // The step of 50 leaves a gap of 10 between neighbours: i = 2 gives x from 110 to 150. Notices
    // carry the zero-based index, so the region called 3 is reported as 2.
    for (int i = 0; i < 3; ++i) r[i] = Box(10 + 50 * i, 10, 50 + 50 * i, 50);
    ASSERT_EQ(SendMessageW(ctl_, RSM_SETREGIONS, 3, reinterpret_cast<LPARAM>(r)), TRUE);
  }
  static HRGN Box(LONG l, LONG t, LONG r, LONG b) {
    POINTL p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    return CreatePolygonRgn(p, 4, WINDING);
  }
  // Collects the codes sent under id 150, the id given to the control in SetUp. The record is not
  // cleared between steps, so a later expectation in a test repeats the earlier notices.
  std::vector<LPARAM> Notified() const {
    std::vector<LPARAM> out;
    for (const Command& c : commands())
      if (c.id == 150) out.push_back(c.code);
    return out;
  }
  HWND ctl_ = nullptr;
};

TEST_F(RegionSelector, ArrowKeysWrapAndNotifyTheIndex) {
  ThreeRegions();
  SelectRgnSelectItem(ctl_, 0);
  user_.Click(ctl_);  // the centre lies in no region: no focus, no notice
  EXPECT_TRUE(Notified().empty());
  SetFocus(ctl_);
  // 1 is DLGC_WANTARROWS; without it a dialog would use the arrow keys to move the focus between
  // controls.
  EXPECT_EQ(SendMessageW(ctl_, WM_GETDLGCODE, 0, 0), 1);
  user_.PressKey(VK_LEFT);
  user_.PressKey(VK_RIGHT);
  user_.PressKey(VK_DOWN);
  user_.PressKey(VK_UP);
  user_.PressKey(VK_UP);
  user_.PressKey(VK_RETURN);  // other keys do nothing
  // From index 0: left wraps to 2, right wraps back to 0, down gives 1, up gives 0 and up again
  // wraps to 2. The initial selection by call is missing from the list because it sends no notice.
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{2, 0, 1, 0, 2}));
}

TEST_F(RegionSelector, SetSelOutsideTheListSelectsTheFirst) {
  ThreeRegions();
  // Index 5 does not exist among three regions, so the selection becomes 0 and the right key then
  // reports 1.
  SendMessageW(ctl_, RSM_SETSEL, 5, 0);
  SetFocus(ctl_);
  user_.PressKey(VK_RIGHT);
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{1}));
}

TEST_F(RegionSelector, ClicksChooseTheLastRegionHoldingThePoint) {
  ThreeRegions();
  user_.ClickAt(ctl_, {70, 20});
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{1}));
  EXPECT_EQ(GetFocus(), ctl_);
  // Pressed in region 2, moved out and released: nothing.
  user_.Drag(ctl_, {70, 20}, {130, 20});
  user_.Drag(ctl_, {70, 20}, {5, 90});
  EXPECT_EQ(Notified().size(), 1u);
  // A release outside the pressed region sends no notice but must still give up the mouse capture.
  EXPECT_EQ(GetCapture(), nullptr);
  // Overlapping regions: the later one wins.
  HRGN r[2] = {Box(10, 10, 100, 50), Box(40, 10, 140, 50)};
  SendMessageW(ctl_, RSM_SETREGIONS, 2, reinterpret_cast<LPARAM>(r));
  // x = 45 lies in both boxes (10 to 100 and 40 to 140), so index 1 wins; x = 20 below lies in the
  // first alone and gives 0.
  user_.ClickAt(ctl_, {45, 20});
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{1, 1}));
  user_.ClickAt(ctl_, {20, 20});
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{1, 1, 0}));
}

TEST_F(RegionSelector, TheSelectedRegionIsShadedWithAChecker) {
  ThreeRegions();
  SelectRgnSelectItem(ctl_, 1);
  // The right and lower neighbours of a pixel must both differ from it, which rules out stripes.
  // Either colour may come first, so the phase of the pattern is left open.
  COLORREF a = Pixel(ctl_, 70, 20), b = Pixel(ctl_, 71, 20), c = Pixel(ctl_, 70, 21);
  EXPECT_NE(a, b);
  EXPECT_EQ(b, c);
  EXPECT_TRUE((a == RGB(0, 0, 0) && b == RGB(255, 255, 255)) ||
              (b == RGB(0, 0, 0) && a == RGB(255, 255, 255)));
  EXPECT_EQ(Pixel(ctl_, 20, 20), RGB(255, 255, 255));  // region 1 plain
  // Two adjacent pixels are read because a single white one could also be a white square of the
  // checker.
  EXPECT_EQ(Pixel(ctl_, 21, 20), RGB(255, 255, 255));
}

TEST_F(RegionSelector, WithoutRegionsKeysAndClicksSayNothing) {
  SetFocus(ctl_);
  user_.PressKey(VK_LEFT);
  user_.PressKey(VK_RIGHT);
  user_.ClickAt(ctl_, {20, 20});
  EXPECT_TRUE(Notified().empty());
}

TEST_F(RegionSelector, AFailedTableKeepsTheOldRegions) {
  ThreeRegions();
  HRGN fresh[2] = {Box(0, 0, 5, 5), Box(5, 5, 9, 9)};
  win::FailGlobalAllocAfter(1);
  EXPECT_EQ(SendMessageW(ctl_, RSM_SETREGIONS, 2, reinterpret_cast<LPARAM>(fresh)), FALSE);
  win::FailGlobalAllocAfter(0);
  DeleteObject(fresh[0]);  // still the caller's
  DeleteObject(fresh[1]);
  // Neither new box reaches x = 130, so a notice of 2 can come only from the old third region.
  user_.ClickAt(ctl_, {130, 20});
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{2}));
}

TEST_F(RegionSelector, ShrinkingTheListDropsAPressInARegionThatWent) {
  ThreeRegions();
  POINT p{130, 20};
  ClientToScreen(ctl_, &p);
  POINT c{130, 20};
  // The messages are sent by hand because the list has to change between the press and the
  // release.
  SendMessageW(ctl_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(WORD(c.x), WORD(c.y)));
  HRGN two[2] = {Box(10, 10, 50, 50), Box(110, 10, 150, 50)};
  SendMessageW(ctl_, RSM_SETREGIONS, 2, reinterpret_cast<LPARAM>(two));
  // The point was in index 2 when pressed and is in index 1 of the new list, so the release must
  // not count as a click on either.
  SendMessageW(ctl_, WM_LBUTTONUP, 0, MAKELPARAM(WORD(c.x), WORD(c.y)));
  EXPECT_TRUE(Notified().empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(RegionSelector, SetStyleTakesOnlyTheLowBitsWithWParamOne) {
  LONG before = GetWindowLongW(ctl_, GWL_STYLE);
  EXPECT_EQ(SendMessageW(ctl_, RSM_SETSTYLE, 0, 3), -1);
  EXPECT_EQ(GetWindowLongW(ctl_, GWL_STYLE), before);
  EXPECT_EQ(SendMessageW(ctl_, RSM_SETSTYLE, 1, 2), 1);
  EXPECT_EQ(GetWindowLongW(ctl_, GWL_STYLE), (before & ~3) | 2);
  EXPECT_EQ(SendMessageW(ctl_, RSM_SETSTYLE, 1, 0), 1);
  // A value of 0 is answered with 1 as well, yet the low two bits keep the 2 set before.
  EXPECT_EQ(GetWindowLongW(ctl_, GWL_STYLE), (before & ~3) | 2);
}

TEST_F(RegionSelector, ThePrinterPicturesTraysAreClickable) {
  struct Case {
    WORD bitmap;
    size_t regions;
  } cases[] = {{321, 3}, {322, 4}, {324, 3}, {325, 4}, {391, 3}, {394, 4}, {401, 3}, {414, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bitmap);
    std::vector<RegionTableEntry> table;
    ASSERT_TRUE(controls::LoadRegionTable(dialogs_, k.bitmap, &table));
    EXPECT_EQ(table.size(), k.regions);
    EXPECT_EQ(table[0].kind, 0);
  }
  std::vector<RegionTableEntry> table;
  ASSERT_TRUE(controls::LoadRegionTable(dialogs_, 325, &table));
  SendMessageW(ctl_, RSM_SETBITMAP, reinterpret_cast<WPARAM>(dialogs_), 325);
  std::vector<HRGN> regions = controls::MakeRegions(table);
  SendMessageW(ctl_, RSM_SETREGIONS, regions.size(), reinterpret_cast<LPARAM>(regions.data()));
  // The point region can't be hit but still takes up index 0, which keeps each tray number equal
  // to its region index.
  user_.ClickAt(ctl_, {31, 34});   // region 0 is a point: nothing
  user_.ClickAt(ctl_, {70, 85});   // tray 2
  user_.ClickAt(ctl_, {70, 112});  // tray 3
  user_.ClickAt(ctl_, {60, 50});   // tray 1 with the front tray
  EXPECT_EQ(Notified(), (std::vector<LPARAM>{2, 3, 1}));
  EXPECT_EQ(table[2].kind, REGION_KIND_SOURCE);
  EXPECT_EQ(table[2].value, 2);
}

TEST(RegionTable, DamagedTablesAreRefused) {
  std::vector<RegionTableEntry> t;
  const BYTE shortCount[] = {1};
  // The bytes are complete for the two points they announce, so the refusal is due to the number
  // of points and not to the length.
  const BYTE tooFewPoints[] = {1, 0, 1, 0, 1, 0, 2, 0, 0, 0, 0, 0, 1, 0, 1, 0};
  // Three points are announced, but the bytes end halfway through the second.
  const BYTE truncated[] = {1, 0, 1, 0, 1, 0, 3, 0, 0, 0, 0, 0, 1, 0};
  // Little-endian words: one entry, a word of 1, value 4, three points, then (0,0), (9,0) and
  // (0,-1). The last word, 0xFFFF, shows that coordinates are signed.
  const BYTE good[] = {1, 0, 1, 0, 4, 0, 3, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  EXPECT_FALSE(controls::ParseRegionTable(shortCount, sizeof shortCount, &t));
  EXPECT_FALSE(controls::ParseRegionTable(tooFewPoints, sizeof tooFewPoints, &t));
  EXPECT_FALSE(controls::ParseRegionTable(truncated, sizeof truncated, &t));
  EXPECT_TRUE(t.empty());
  ASSERT_TRUE(controls::ParseRegionTable(good, sizeof good, &t));
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].value, 4);
  EXPECT_EQ(t[0].points[2].y, -1);
}

}  // namespace
}  // namespace controlstest
