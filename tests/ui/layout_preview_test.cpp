// The layout preview, fed through its messages as the pages feed it, and
// checked against pixels worked out from its drawing rules.
#include "ui/controls/layout_preview.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/user/menu/menu.h"
#include "platform/win/global_mem.h"
#include "platform/win/wstr.h"
#include "ui/controls/layout_state.h"

namespace controlstest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFirstPageInk = RGB(40, 80, 170);  // page 1's heading (bitmap 340)
constexpr COLORREF kOtherPageInk = RGB(200, 40, 40);  // other pages' heading (bitmap 360)

class LayoutPreview : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    if (HasFatalFailure()) return;
    ctl_ = child(IDS_LAYOUT_CLASS, 0, 10, 10, 200, 200, 30);
    ASSERT_NE(ctl_, nullptr);
  }
  // A square sheet as large as the reference: the sheet fills 176 pixels
  // from (12, 12); square pages.
  void Square(WORD grid, WORD order) {
    Send(LPM_SETLAYOUT, 0, 0);
    Send(LPM_SETMAXPAPER, 0, MAKELPARAM(2000, 2000));
    Send(LPM_SETORIENTATION, 0, 1);
    Send(LPM_SETPAPERSIZE, 0, MAKELPARAM(1000, 1000));
    Send(LPM_SETOUTPUTSIZE, 0, MAKELPARAM(2000, 2000));
    Send(LPM_SETBORDER, 0, 1);
    Send(LPM_SETNUP, 0, MAKELPARAM(grid, order));
    Send(LPM_SETRESOURCE, reinterpret_cast<WPARAM>(dialogs_), 0);
    Send(LPM_SETCOLOR, 1, 0);
  }
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) { return SendMessageW(ctl_, msg, w, l); }
  void Update() { Send(LPM_UPDATE, 1, 0); }
  // The white sheet's extent along the middle row and column.
  RECT SheetBox() {
    RECT r{-1, -1, -1, -1};
    for (LONG x = 1; x < 199; ++x)
      if (Pixel(ctl_, x, 100) != GetSysColor(COLOR_BTNFACE)) {
        if (r.left < 0) r.left = x;
        r.right = x + 1;
      }
    for (LONG y = 1; y < 199; ++y)
      if (Pixel(ctl_, 100, y) != GetSysColor(COLOR_BTNFACE)) {
        if (r.top < 0) r.top = y;
        r.bottom = y + 1;
      }
    return r;
  }
  HWND ctl_ = nullptr;
};

TEST(NupPageNumber, EachOrderNumbersTheCells) {
  struct Case {
    int columns, rows, order;
    std::vector<int> numbers;  // row by row
  } cases[] = {
      {2, 2, 1, {1, 2, 3, 4}}, {2, 2, 0, {1, 2, 3, 4}}, {2, 2, 2, {1, 3, 2, 4}},
      {2, 2, 3, {2, 1, 4, 3}}, {2, 2, 4, {3, 1, 4, 2}}, {3, 2, 2, {1, 3, 5, 2, 4, 6}},
      {2, 1, 1, {1, 2}},       {2, 1, 3, {2, 1}},       {1, 2, 4, {2, 1}},
      {1, 1, 3, {1}},
  };
  for (const Case& k : cases) {
    std::vector<int> got;
    for (int r = 0; r < k.rows; ++r)
      for (int c = 0; c < k.columns; ++c)
        got.push_back(NupPageNumber(k.columns, k.rows, k.order, r, c));
    EXPECT_EQ(got, k.numbers) << k.columns << "x" << k.rows << " order " << k.order;
  }
}

TEST(BookletTilt, SmallestDegreeReachingTheRatioAndBoundedPastIt) {
  EXPECT_EQ(controls::BookletTilt(707, 1000), 22);  // 3610: sin 21 = 3584, sin 22 = 3746
  EXPECT_EQ(controls::BookletTilt(0, 1000), 0);
  EXPECT_EQ(controls::BookletTilt(1958, 1000), 89);
  EXPECT_EQ(controls::BookletTilt(5000, 1000), 89);  // beyond the table: bounded
  EXPECT_EQ(controls::BookletTilt(100, 0), 0);
}

TEST_F(LayoutPreview, GridTable) {
  struct Case {
    WORD code, orientation;
    int columns, rows;
    bool turned;
  } cases[] = {{2, 1, 2, 1, true},      {2, 2, 1, 2, true},  {6, 1, 3, 2, true},
               {6, 2, 2, 3, true},      {9, 2, 3, 3, false}, {0x402, 1, 4, 2, true},
               {0x505, 1, 5, 5, false}, {7, 1, 1, 1, false}, {0x300, 1, 1, 1, false}};
  for (const Case& k : cases) {
    controls::Grid g = controls::GridOf(k.code, k.orientation);
    EXPECT_EQ(g.columns, k.columns) << k.code;
    EXPECT_EQ(g.rows, k.rows) << k.code;
    EXPECT_EQ(g.turned, k.turned) << k.code;
  }
}

TEST_F(LayoutPreview, MessagesOnlyStoreUntilUpdate) {
  COLORREF before = Pixel(ctl_, 100, 100);
  Square(4, 1);
  EXPECT_EQ(Send(LPM_UPDATE, 0, 0), 0);
  EXPECT_EQ(Pixel(ctl_, 100, 100), before);
  Update();
  EXPECT_NE(Pixel(ctl_, 100, 100), before);
  // The watermark preview's numbers are not this control's.
  EXPECT_EQ(Send(0x1123, 5, 0), 0);
}

TEST_F(LayoutPreview, TheFirstPageSitsInTheCellItsOrderGivesIt) {
  // Page tops at (15, 15), (101, 15), (15, 101), (101, 101); the heading
  // lies about 10 pixels down; 20 pixels in, clear of the page number and
  // of the order arrow.
  const POINT headings[4] = {{35, 25}, {121, 25}, {35, 111}, {121, 111}};
  struct Case {
    WORD order;
    int first;  // the cell of page 1, row by row
  } cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.order);
    Square(4, k.order);
    Update();
    for (int cell = 0; cell < 4; ++cell)
      EXPECT_EQ(Pixel(ctl_, headings[cell].x, headings[cell].y),
                cell == k.first ? kFirstPageInk : kOtherPageInk)
          << "cell " << cell;
  }
  // Monochrome pages (order 4 still: page 1 top right).
  Send(LPM_SETCOLOR, 0, 0);
  Update();
  EXPECT_EQ(Pixel(ctl_, 121, 25), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(ctl_, 35, 25), RGB(64, 64, 64));
}

TEST_F(LayoutPreview, ATurnedGridTurnsTheSheet) {
  Square(0x402, 1);
  Send(LPM_SETOUTPUTSIZE, 0, MAKELPARAM(1000, 2000));
  Send(LPM_SETPAPERSIZE, 0, MAKELPARAM(1000, 2000));
  Update();
  RECT box = SheetBox();
  EXPECT_GT(box.right - box.left, box.bottom - box.top);
  Send(LPM_SETNUP, 0, MAKELPARAM(4, 1));  // 2 x 2: the sheet stands
  Update();
  box = SheetBox();
  EXPECT_LT(box.right - box.left, box.bottom - box.top);
}

TEST_F(LayoutPreview, ZeroSizesDrawAnEmptyFrame) {
  for (int layout = 0; layout < 3; ++layout) {
    SCOPED_TRACE(layout);
    Square(4, 1);
    Send(LPM_SETLAYOUT, WPARAM(layout), 0);
    Send(LPM_SETOUTPUTSIZE, 0, 0);
    Send(LPM_SETPAPERSIZE, 0, 0);
    Send(LPM_SETPOSTER, 4, MAKELPARAM(2, 2));
    Update();
    EXPECT_EQ(Pixel(ctl_, 100, 100), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(ctl_, 0, 100), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(ctl_, 199, 100), GetSysColor(COLOR_BTNHIGHLIGHT));
    Send(LPM_SETMAXPAPER, 0, 0);
    Send(LPM_SETOUTPUTSIZE, 0, MAKELPARAM(2000, 2000));
    Update();
    EXPECT_EQ(Pixel(ctl_, 100, 100), GetSysColor(COLOR_BTNFACE));
  }
}

TEST_F(LayoutPreview, AGridTooFineToShowStopsAtTheSheet) {
  Square(0xFFFF, 1);  // 255 x 255 pages
  Update();
  EXPECT_EQ(Pixel(ctl_, 5, 100), GetSysColor(COLOR_BTNFACE));  // nothing outside the sheet
  EXPECT_EQ(Pixel(ctl_, 100, 5), GetSysColor(COLOR_BTNFACE));
  Square(0x0101, 3);  // 1 x 1 as a grid: one page of 170 pixels at (15, 15)
  Update();
  EXPECT_EQ(Pixel(ctl_, 100, 32), kFirstPageInk);
}

TEST_F(LayoutPreview, PunchHolesAndTheOrderArrow) {
  Square(4, 1);
  Send(LPM_SETFINISHING, 2, 0);  // two holes on the top edge
  Update();
  // 400 x 176 / 2000 = 35 pixels either side of the middle, 6 below the top.
  EXPECT_EQ(Pixel(ctl_, 100 - 35, 18), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(Pixel(ctl_, 100 + 35, 18), GetSysColor(COLOR_BTNFACE));
  // The arrow is mixed into the page by masking: it keeps only its own bits.
  COLORREF dot = Pixel(ctl_, 56, 57);
  EXPECT_EQ(dot & ~RGB(0x40, 0x80, 0x80), 0u);
  EXPECT_NE(dot, kWhite);
}

// The test menu, with the items and groups the control offers.
struct MenuEntry {
  WORD id;  // 0: a separator
  std::u16string text;
};
const std::vector<MenuEntry> kTestMenu = {
    {60, u"1-UP"},
    {61, u"2-UP"},
    {62, u"4-UP"},
    {63, u"6-UP"},
    {64, u"9-UP"},
    {65, u"16-UP"},
    {0, u""},
    {66, u"1x2"},
    {67, u"4x2"},
    {68, u"2x4"},
    {69, u"3x4"},
    {70, u"4x3"},
    {71, u"5x5"},
    {0, u""},
    {10, u"N-UP DEFAULT"},
    {11, u"N-UP LRLR"},
    {12, u"N-UP LLRR"},
    {13, u"N-UP RLRL"},
    {14, u"N-UP RRLL"},
    {0, u""},
    {20, u"Border"},
    {0, u""},
    {30, u"Duplex None"},
    {31, u"Duplex Vert."},
    {32, u"Duplex Hori."},
    {0, u""},
    {40, u"Bainding none"},
    {41, u"Bainding Left"},
    {42, u"Bainding Top"},
    {43, u"Bainding Right"},
    {44, u"Bainding Bottom"},
};

class LayoutTestMenu : public LayoutPreview {
 protected:
  void SetUp() override {
    LayoutPreview::SetUp();
    // Its own scripted user, made after the message state was reset, so
    // that it acts inside the menu's loop.
    menuUser_ = std::make_unique<user::ScriptedUser>();
  }
  void TearDown() override {
    menuUser_.reset();
    LayoutPreview::TearDown();
  }
  // Four pages with a border, no duplex fold, no binding.
  void Base() {
    Square(4, 1);
    Send(LPM_SETDUPLEX, 0, 0);
    Send(LPM_SETBINDING, 0, 0);
    Update();
  }
  // Every pixel of the control, painted up to date.
  std::vector<COLORREF> Picture() {
    UpdateWindow(parent_);
    WindowDrawTarget t{};
    EXPECT_TRUE(GetWindowDrawTarget(ctl_, true, &t));
    std::vector<COLORREF> p;
    for (LONG y = 0; y < 200; ++y) {
      auto* row =
          static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + y) * t.surface->lDelta;
      for (LONG x = 0; x < 200; ++x)
        p.push_back(reinterpret_cast<const DWORD*>(row)[t.origin.x + x]);
    }
    return p;
  }
  // Ctrl+Shift+click at the point, the steps run while the menu is open.
  void OpenMenu(POINT at, std::vector<std::function<void(user::ScriptedUser&)>> steps) {
    for (auto& s : steps) menuUser_->WhenIdle(std::move(s));
    menuUser_->ClickWithKeys(ctl_, at, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(menuUser_->PendingSteps(), 0u);
    EXPECT_EQ(menuUser_->OpenMenu(), nullptr);
  }
  std::unique_ptr<user::ScriptedUser> menuUser_;
};

// Ctrl+Shift+click opens the menu at the click point with the items in
// their groups; choosing one sets the picture as the pages' own message
// for the same value does, and repaints.
TEST_F(LayoutTestMenu, EachItemSetsWhatItsMessageSets) {
  struct Case {
    const char16_t* item;
    std::function<void()> feed;
  } cases[] = {
      {u"1-UP", [&] { Send(LPM_SETNUP, 0, MAKELPARAM(1, 1)); }},
      {u"16-UP", [&] { Send(LPM_SETNUP, 0, MAKELPARAM(16, 1)); }},
      {u"4x2", [&] { Send(LPM_SETNUP, 0, MAKELPARAM(0x402, 1)); }},
      {u"5x5", [&] { Send(LPM_SETNUP, 0, MAKELPARAM(0x505, 1)); }},
      {u"N-UP DEFAULT", [&] { Send(LPM_SETNUP, 0, MAKELPARAM(4, 0)); }},
      {u"N-UP RLRL", [&] { Send(LPM_SETNUP, 0, MAKELPARAM(4, 3)); }},
      {u"Border", [&] { Send(LPM_SETBORDER, 0, 0); }},
      {u"Duplex Vert.", [&] { Send(LPM_SETDUPLEX, 1, 0); }},
      {u"Duplex Hori.", [&] { Send(LPM_SETDUPLEX, 2, 0); }},
      {u"Bainding Left", [&] { Send(LPM_SETBINDING, 1, 0); }},
      {u"Bainding Bottom", [&] { Send(LPM_SETBINDING, 4, 0); }},
  };
  bool first = true;
  for (const Case& k : cases) {
    SCOPED_TRACE(wstr::ToUtf8(k.item));
    Base();
    const std::vector<COLORREF> before = Picture();
    const POINT click{60 + (first ? 0 : 20), 50};
    RECT shown{};
    std::vector<MenuEntry> items;
    OpenMenu(
        click, {[&](user::ScriptedUser& u) {
          HWND m = u.OpenMenu();
          ASSERT_NE(m, nullptr);
          GetWindowRect(m, &shown);
          HMENU menu = reinterpret_cast<HMENU>(SendMessageW(m, MN_GETHMENU, 0, 0));
          for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            WCHAR t[64] = {};
            GetMenuStringW(menu, UINT(i), t, 64, MF_BYPOSITION);
            const UINT id = GetMenuItemID(menu, i);
            items.push_back({WORD(id == UINT(-1) ? 0 : id), t});
          }
          if (first) {
            std::string error;
            EXPECT_TRUE(user::SnapshotWindow(parent_, SnapshotPath("layout-test-menu.png"), &error))
                << error;
            EXPECT_TRUE(user::SnapshotWindow(m, SnapshotPath("layout-test-menu-items.png"), &error))
                << error;
          }
          u.PickMenuItem(k.item);
        }});
    POINT screen = click;
    ClientToScreen(ctl_, &screen);
    EXPECT_EQ(shown.left, screen.x);
    EXPECT_EQ(shown.top, screen.y);
    ASSERT_EQ(items.size(), kTestMenu.size());
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].id, kTestMenu[i].id) << i;
      EXPECT_EQ(items[i].text, kTestMenu[i].text) << i;
    }
    const std::vector<COLORREF> chosen = Picture();
    Base();
    k.feed();
    Update();
    EXPECT_TRUE(chosen == Picture()) << "the menu's picture is the message's";
    EXPECT_FALSE(chosen == before) << "repainted with the change";
    first = false;
  }
}

// The keyboard works the menu too; Escape leaves the picture as it was.
TEST_F(LayoutTestMenu, KeyboardAndEscape) {
  Base();
  const std::vector<COLORREF> before = Picture();
  OpenMenu({60, 50}, {[](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); }});
  EXPECT_TRUE(Picture() == before);
  // Down three times: "4-UP", the grid it already has.
  OpenMenu({60, 50}, {[](user::ScriptedUser& u) {
             for (int i = 0; i < 3; ++i) u.PressKey(VK_DOWN);
             u.PressKey(VK_RETURN);
           }});
  EXPECT_TRUE(Picture() == before);
  // Up from nothing: the last item, "Bainding Bottom".
  OpenMenu({60, 50}, {[](user::ScriptedUser& u) {
             u.PressKey(VK_UP);
             u.PressKey(VK_RETURN);
           }});
  const std::vector<COLORREF> bound = Picture();
  Base();
  Send(LPM_SETBINDING, 4, 0);
  Update();
  EXPECT_TRUE(bound == Picture());
}

// A plain click, or one with only Ctrl or only Shift, opens nothing and
// changes nothing.
TEST_F(LayoutTestMenu, OtherClicksDoNothing) {
  Base();
  const std::vector<COLORREF> before = Picture();
  const std::vector<std::vector<UINT>> keys = {{}, {VK_CONTROL}, {VK_SHIFT}};
  size_t waiting = 0;
  for (const auto& k : keys) {
    // A step runs only inside a loop that waits for input: a menu would run it.
    menuUser_->WhenIdle([](user::ScriptedUser& u) { u.PressKey(VK_ESCAPE); });
    ++waiting;
    menuUser_->ClickWithKeys(ctl_, {60, 50}, k);
    EXPECT_EQ(menuUser_->PendingSteps(), waiting) << k.size();
    EXPECT_TRUE(Picture() == before) << k.size();
  }
}

// The order arrow keeps only its own colour's bits of what lies under it.
bool IsArrow(COLORREF c) {
  return c != RGB(0, 0, 0) && (c & ~RGB(0x40, 0x80, 0x80)) == 0;
}

// Runs of consecutive rows, by their first row.
std::vector<LONG> Runs(const std::vector<LONG>& rows) {
  std::vector<LONG> starts;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] + 1) starts.push_back(rows[i]);
  return starts;
}

// An open booklet of square pages of 100 x 100 mm on a 200 mm reference:
// each page 88 pixels across (176 for the two side by side) and along the
// spine, which stands in the middle of the 200-pixel control.
class BookletPreview : public LayoutPreview {
 protected:
  // The rows of a column whose pixel is c.
  static std::vector<LONG> RowsOf(HWND w, LONG x, LONG from, LONG to, COLORREF c) {
    std::vector<LONG> rows;
    for (LONG y = from; y < to; ++y)
      if (Pixel(w, x, y) == c) rows.push_back(y);
    return rows;
  }
  void Booklet(WORD orientation, WORD rtl, LONG value, WORD edge = 0, WORD margin = 0) {
    Send(LPM_SETLAYOUT, 1, 0);
    Send(LPM_SETMAXPAPER, 0, MAKELPARAM(2000, 2000));
    Send(LPM_SETORIENTATION, 0, orientation);
    Send(LPM_SETPAPERSIZE, 0, MAKELPARAM(1000, 1000));
    Send(LPM_SETBOOKLETOPT1, rtl, 0);
    Send(LPM_SETBOOKLETOPT5, 0, 0);
    Send(LPM_SETBOOKLETVALUE, 0, value);
    Send(LPM_SETBINDING, edge, margin);
    Send(LPM_SETRESOURCE, reinterpret_cast<WPARAM>(dialogs_), 0);
    Send(LPM_SETCOLOR, 1, 0);
    Update();
  }
  static constexpr LONG kAcross = 88;
  // The tilt by its rule: the smallest whole degree whose rounded sine
  // (times 10000) reaches 720000 A / (141 B); the pages lean back by a
  // quarter of that sine of their width.
  static LONG Rise(LONG a, LONG b) {
    const double need = std::floor(720000.0 * double(a) / (141.0 * double(b)));
    for (int k = 0; k < 90; ++k) {
      const long sine = std::lround(std::sin(k * M_PI / 180) * 10000);
      if (double(sine) >= need) return LONG(a * sine / 40000);
    }
    return 0;
  }
};

TEST_F(BookletPreview, PagesTiltByTheRuleOfTheirProportions) {
  Booklet(1, 0, 1);
  const LONG rise = Rise(kAcross, kAcross);  // 31 degrees: 11 pixels
  ASSERT_EQ(rise, 11);
  const COLORREF black = RGB(0, 0, 0);
  // The right page's top edge: at the spine and at its outer side.
  const std::vector<LONG> atSpine = RowsOf(ctl_, 102, 1, 100, black);
  const std::vector<LONG> atSide = RowsOf(ctl_, 186, 1, 100, black);
  ASSERT_FALSE(atSpine.empty());
  ASSERT_FALSE(atSide.empty());
  EXPECT_NEAR(atSide.front() - atSpine.front(), rise, 1);
  // Both pages lean back alike: the left page's outer top as low as the right's.
  const std::vector<LONG> leftSide = RowsOf(ctl_, 14, 1, 100, black);
  ASSERT_FALSE(leftSide.empty());
  EXPECT_EQ(leftSide.front(), atSide.front());
}

TEST_F(BookletPreview, TheStackHasTheBookletsSheets) {
  const COLORREF black = RGB(0, 0, 0), shadow = GetSysColor(COLOR_BTNSHADOW);
  // Below the open pages, down a line through the right page: one bottom
  // edge per sheet, 6 pixels apart.
  for (LONG sheets : {1, 3, 5}) {
    SCOPED_TRACE(sheets);
    Booklet(1, 0, sheets);
    const std::vector<LONG> edges = Runs(RowsOf(ctl_, 150, 132, 199, black));
    ASSERT_EQ(edges.size(), size_t(sheets));
    for (size_t i = 1; i < edges.size(); ++i) EXPECT_NEAR(edges[i] - edges[i - 1], 6, 1);
  }
  // The special value -1: eight sheets one pixel apart, the six between
  // the first and the last outlined in the shadow colour.
  Booklet(1, 0, -1);
  const std::vector<LONG> black1 = RowsOf(ctl_, 150, 132, 199, black);
  const std::vector<LONG> grey = RowsOf(ctl_, 150, 132, 199, shadow);
  ASSERT_EQ(Runs(black1).size(), 2u);
  ASSERT_EQ(grey.size(), 6u);
  EXPECT_EQ(grey.front(), black1.front() + 1);
  EXPECT_EQ(black1.back(), grey.back() + 1);
}

TEST_F(BookletPreview, TheSpineCarriesTheBindingMarginOnlyWithAnEdge) {
  // 10 mm of margin: 8 pixels either side of the spine, in the face colour.
  auto faceColumn = [this](LONG x) {
    for (LONG y = 60; y < 80; ++y)
      if (Pixel(ctl_, x, y) != GetSysColor(COLOR_BTNFACE)) return false;
    return true;
  };
  Booklet(1, 0, 1, 1, 100);
  EXPECT_TRUE(faceColumn(96));
  EXPECT_TRUE(faceColumn(104));
  EXPECT_FALSE(faceColumn(90));  // beyond the margin: the page
  Booklet(1, 0, 1, 0, 100);
  EXPECT_FALSE(faceColumn(96));
  EXPECT_FALSE(faceColumn(104));
}

TEST_F(BookletPreview, PagesAndTheReadingArrowFollowTheReadingDirection) {
  // The arrow runs over the first page and ends on the second, 66 pixels
  // (three quarters of a page) from the spine and a quarter of the page
  // above its foot; its head points the way of reading.
  struct Case {
    WORD orientation, rtl;
    POINT end;
    int dx, dy;
    COLORREF left, right;  // the heading ink of the pages left and right of the spine
  };
  const Case cases[] = {
      {1, 0, {166, 111}, 1, 0, kFirstPageInk, kOtherPageInk},
      {1, 1, {34, 111}, -1, 0, kOtherPageInk, kFirstPageInk},
      {2, 0, {122, 155}, 0, 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << k.orientation << ", rtl " << k.rtl);
    Booklet(k.orientation, k.rtl, 1);
    // Near the tip the head is narrow, near its back wide.
    const LONG px = k.dx ? 4 : 3, py = k.dx ? 3 : 4;
    const POINT nearTip{k.end.x + (k.dx ? px * k.dx : px), k.end.y + (k.dx ? py : py * k.dy)};
    const POINT nearBack{k.end.x + (k.dx ? -px * k.dx : px), k.end.y + (k.dx ? py : -py * k.dy)};
    EXPECT_TRUE(IsArrow(Pixel(ctl_, k.end.x, k.end.y)));
    EXPECT_TRUE(IsArrow(Pixel(ctl_, nearBack.x, nearBack.y)));
    EXPECT_FALSE(IsArrow(Pixel(ctl_, nearTip.x, nearTip.y)));
    if (k.left) {
      EXPECT_EQ(Pixel(ctl_, 50, 60), k.left);
      EXPECT_EQ(Pixel(ctl_, 150, 60), k.right);
    }
  }
}

// A poster of square tiles of 100 x 100 mm whose whole is as large as the
// reference: the picture fills 176 pixels from (12, 12).
class PosterPreview : public LayoutPreview {
 protected:
  void Poster(WORD code, WORD tiles, BOOL marks) {
    Send(LPM_SETLAYOUT, 2, 0);
    Send(LPM_SETMAXPAPER, 0, MAKELPARAM(1000 * tiles, 1000 * tiles));
    Send(LPM_SETORIENTATION, 0, 1);
    Send(LPM_SETOUTPUTSIZE, 0, MAKELPARAM(1000, 1000));
    Send(LPM_SETPOSTER, code, MAKELPARAM(tiles, tiles));
    Send(LPM_SETPOSTERMARKS, WPARAM(marks), 0);
    Send(LPM_SETPOSTEROVERLAP, 0, 0);
    Send(LPM_SETRESOURCE, reinterpret_cast<WPARAM>(dialogs_), 0);
    Send(LPM_SETCOLOR, 1, 0);
    Update();
  }
};

TEST_F(PosterPreview, JointsAndTheirMarksSitAtTheTileFractions) {
  const COLORREF red = RGB(255, 0, 0), black = RGB(0, 0, 0);
  struct Case {
    WORD code, tiles;
  };
  for (const Case& k : {Case{4, 2}, Case{9, 3}}) {
    SCOPED_TRACE(k.tiles);
    // The joints: red cut lines at the tile borders, 176 / tiles apart.
    std::vector<LONG> joints;
    for (int i = 1; i < k.tiles; ++i) joints.push_back(12 + 176 * i / k.tiles);
    // The marks: on each joint, in each tile it crosses, at 1/n .. (n-1)/n
    // of the tile for n tiles.
    std::vector<LONG> marks;
    for (int t = 0; t < k.tiles; ++t) {
      const LONG a = 12 + 176 * t / k.tiles, b = 12 + 176 * (t + 1) / k.tiles;
      for (int i = 1; i < k.tiles; ++i) marks.push_back(a + (b - a) * i / k.tiles);
    }
    for (BOOL withMarks : {FALSE, TRUE}) {
      SCOPED_TRACE(withMarks);
      Poster(k.code, k.tiles, withMarks);
      for (LONG j : joints) {
        EXPECT_EQ(Pixel(ctl_, j, 13), red) << "vertical joint " << j;
        EXPECT_EQ(Pixel(ctl_, 13, j), red) << "horizontal joint " << j;
      }
      EXPECT_NE(Pixel(ctl_, joints[0] - 3, 13), red);
      // A 10 x 10 square round each mark: its left and top sides 5 pixels off.
      for (LONG j : joints)
        for (LONG m : marks) {
          EXPECT_EQ(Pixel(ctl_, j - 5, m) == black, bool(withMarks)) << j << ", " << m;
          EXPECT_EQ(Pixel(ctl_, m, j - 5) == black, bool(withMarks)) << m << ", " << j;
        }
      // None halfway between two marks.
      EXPECT_NE(Pixel(ctl_, joints[0] - 5, (marks[0] + 12) / 2), black);
    }
  }
}

TEST_F(LayoutPreview, WithoutStateItPaintsNothingAndCloses) {
  win::FailGlobalAllocAfter(1);
  HWND c = child(IDS_LAYOUT_CLASS, 0, 220, 10, 100, 100, 31);
  win::FailGlobalAllocAfter(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(SendMessageW(c, LPM_SETLAYOUT, 1, 0), 0);
  SendMessageW(c, LPM_UPDATE, 1, 0);
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  EXPECT_FALSE(IsWindow(c));
}

}  // namespace
}  // namespace controlstest
