// The control classes and the bitmap control, driven as a person uses them.
#include "ui/controls/bitmap_control.h"

#include <cstring>

#include "controls_fixture.h"
#include "platform/win/global_mem.h"

namespace controlstest {
namespace {

// The same red as 0xC80000 in MakePicture: 0xC8 is 200. A COLORREF keeps red in its low byte and a
// 32-bit DIB pixel keeps it in the third, so the two constants must be changed together.
constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A w x h picture of red with a magenta square at (mx, my), size 10.
HBITMAP MakePicture(int w, int h, int mx, int my) {
  BITMAPINFO bmi{};
  // The negative height makes the rows run top-down, and 32-bit rows need no padding, so pixel (x,
  // y) is simply px[y * w + x].
  bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<DWORD*>(bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool hole = x >= mx && x < mx + 10 && y >= my && y < my + 10;
      px[y * w + x] = hole ? 0xFF00FF : 0xC80000;
    }
  return bm;
}

class BitmapControl : public ControlsTest {
 protected:
  // The 100 x 60 picture has its hole at x 40 to 49, y 20 to 29. Centred in the default 120 x 80
  // control it starts at (10, 10) and ends at (109, 69); the pixel positions in the tests below
  // follow from these numbers.
  HWND Picture(DWORD style, int w = 120, int h = 80) {
    HWND c = child(IDS_BITMAP_CLASS, style, 20, 20, w, h, 77);
    SendMessageW(c, MBM_SETBITMAP, 0, reinterpret_cast<LPARAM>(MakePicture(100, 60, 40, 20)));
    return c;
  }
  COLORREF Face() const { return GetSysColor(COLOR_BTNFACE); }
};

TEST_F(BitmapControl, ClassesAreRegisteredOnceUnderTheStringDllsNames) {
  EXPECT_TRUE(RegisterControlClasses(instance(), strings_));  // again: kept
  struct Row {
    UINT id;
    const char16_t* name;
    bool background;
  } rows[] = {{IDS_BITMAP_CLASS, u"VYRBITMAP_CTL", false},
              {IDS_REGION_CLASS, u"VYRPAGE_REGION_CTL", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name, r.name + std::char_traits<char16_t>::length(r.name)));
    EXPECT_EQ(std::u16string(ControlClassName(r.id)), r.name);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(instance(), r.name, &wc));
    EXPECT_EQ(wc.style, CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW);
    EXPECT_EQ(wc.cbWndExtra, int(sizeof(HGLOBAL)));
    // Both rows expect a null brush, with which default background erasing paints nothing.
    EXPECT_EQ(wc.hbrBackground != nullptr, r.background);
  }
  // Unloading removes them (one registration, one removal).
  DestroyWindow(parent_);
  parent_ = nullptr;
  // A class cannot be unregistered while a window of it exists, so the parent and its children
  // have to be gone before this call.
  UnregisterControlClasses(instance());
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  EXPECT_FALSE(GetClassInfoExW(instance(), u"VYRBITMAP_CTL", &wc));
  // Without a string DLL the built-in names serve.
  EXPECT_TRUE(RegisterControlClasses(instance(), nullptr));
  EXPECT_TRUE(GetClassInfoExW(instance(), u"VYRPAGE_REGION_CTL", &wc));
}

TEST_F(BitmapControl, ACentredPictureSitsInTheMiddleWithMagentaTransparent) {
  HWND c = Picture(MBS_VCENTER | MBS_HCENTER);
  EXPECT_EQ(Pixel(c, 10, 10), kRed);
  EXPECT_EQ(Pixel(c, 109, 69), kRed);
  EXPECT_EQ(Pixel(c, 9, 10), Face());
  EXPECT_EQ(Pixel(c, 10, 9), Face());
  EXPECT_EQ(Pixel(c, 110, 70), Face());
  // Hole pixel (45, 25) of the picture, moved by the centring offset of 10, is (55, 35) in the
  // control.
  EXPECT_EQ(Pixel(c, 10 + 45, 10 + 25), Face());  // the magenta hole
  HWND opaque = Picture(MBS_VCENTER | MBS_HCENTER | MBS_OPAQUE);
  EXPECT_EQ(Pixel(opaque, 10 + 45, 10 + 25), kMagenta);
}

TEST_F(BitmapControl, PlacementBitsPutThePictureAtEachEdgeAndClipIt) {
  // Bottom right gives 120 - 100 = 20 and 80 - 60 = 20. A frame alone insets the picture by 1
  // pixel, face and frame together by 3.
  struct Case {
    DWORD style;
    POINT firstRed;  // the picture's top-left pixel in the control
  } cases[] = {{MBS_TOP | MBS_LEFT, {0, 0}},
               {MBS_BOTTOM | MBS_RIGHT, {20, 20}},
               {MBS_TOP | MBS_LEFT | MBS_FRAME, {1, 1}},
               {MBS_TOP | MBS_LEFT | MBS_FACE | MBS_FRAME, {3, 3}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    HWND c = Picture(k.style);
    EXPECT_EQ(Pixel(c, k.firstRed.x, k.firstRed.y), kRed);
    // For an inset picture this reads the pixel diagonally outside its corner, such as (19, 19)
    // for {20, 20}, which must not be red. At {0, 0} there is no such pixel, so (0, 0) is read
    // again and must not be the face colour.
    EXPECT_NE(
        Pixel(c, k.firstRed.x - 1 + (k.firstRed.x == 0), k.firstRed.y - 1 + (k.firstRed.y == 0)),
        k.firstRed.x == 0 ? Face() : kRed);
    // Every case puts its control at the same place in the parent, so the old one goes and the
    // parent is repainted before the next.
    DestroyWindow(c);
    UpdateWindow(parent_);
  }
  // A placed picture larger than the control is cut at the far side; its
  // hole stays where the picture's own pixels put it.
  HWND small = Picture(MBS_TOP | MBS_LEFT, 50, 30);
  // (39, 29) is just left of the hole and (49, 19) just above it, so a hole shifted or scaled to
  // fit the 50 x 30 control would show here.
  EXPECT_EQ(Pixel(small, 39, 29), kRed);
  EXPECT_EQ(Pixel(small, 49, 19), kRed);
  EXPECT_EQ(Pixel(small, 45, 25), Face());
}

TEST_F(BitmapControl, AButtonReportsClicksReleasedOnThePictureAndTheSpaceBar) {
  HWND c = Picture(MBS_VCENTER | MBS_HCENTER | MBS_BUTTON);
  user_.ClickAt(c, {5, 5});  // outside the picture: nothing
  EXPECT_TRUE(commands().empty());
  user_.ClickAt(c, {30, 30});
  ASSERT_EQ(commands().size(), 1u);
  EXPECT_EQ(commands()[0].id, 77);
  EXPECT_EQ(commands()[0].code, MBN_CLICKED);
  EXPECT_EQ(GetFocus(), c);
  // (115, 75) is still inside the control but past the picture's last pixel (109, 69), so the
  // release does not count as a click.
  user_.Drag(c, {30, 30}, {115, 75});  // pressed on it, released outside
  EXPECT_EQ(commands().size(), 1u);
  // The key reaches the control because the click above gave it the focus.
  user_.PressKey(VK_SPACE);
  EXPECT_EQ(commands().size(), 2u);
  // Disabled, it reports nothing.
  SendMessageW(c, MBM_SETDISABLED, 1, 1);
  user_.ClickAt(c, {30, 30});
  EXPECT_EQ(commands().size(), 2u);
  // Without the button style it never did.
  HWND plain = Picture(MBS_VCENTER | MBS_HCENTER);
  user_.ClickAt(plain, {30, 30});
  EXPECT_EQ(commands().size(), 2u);
}

TEST_F(BitmapControl, CheckedInvertsThePicturesOwnPixelsThroughItsMask) {
  HWND c = Picture(MBS_VCENTER | MBS_HCENTER | MBS_INVERTCHECKED);
  SetMemBmpCheck(c, TRUE, TRUE);
  EXPECT_EQ(SendMessageW(c, MBM_GETCHECK, 0, 0), 1);
  // Each channel is inverted: red 200 becomes 55, and green and blue go from 0 to 255.
  EXPECT_EQ(Pixel(c, 10, 10), RGB(255 - 200, 255, 255));
  EXPECT_EQ(Pixel(c, 55, 35), Face());  // transparent: left as the parent drew it
  EXPECT_EQ(Pixel(c, 5, 5), Face());
  SetMemBmpCheck(c, FALSE, TRUE);
  EXPECT_EQ(Pixel(c, 10, 10), kRed);
}

TEST_F(BitmapControl, DisabledDrawsThePictureEmbossed) {
  HWND c = Picture(MBS_VCENTER | MBS_HCENTER);
  SendMessageW(c, MBM_SETDISABLED, 1, 1);
  EXPECT_EQ(Pixel(c, 10, 10), GetSysColor(COLOR_GRAYTEXT));
  // The picture ends at (109, 69), so a highlight at (110, 70) shows the second copy lies one
  // pixel right and down.
  EXPECT_EQ(Pixel(c, 110, 70), GetSysColor(COLOR_BTNHIGHLIGHT));  // the offset copy
  // This is (46, 26) in the picture and (45, 25) in the shifted copy, inside the hole of both, so
  // neither draws there.
  EXPECT_EQ(Pixel(c, 56, 36), Face());
}

TEST_F(BitmapControl, ResourcePicturesAndTheirColourAdjustment) {
  HWND c = child(IDS_BITMAP_CLASS, MBS_TOP | MBS_LEFT | MBS_COLORADJUST, 20, 20, 60, 70, 5);
  SetMemBmpImage(c, dialogs_, 340);
  EXPECT_EQ(SendMessageW(c, MBM_GETBITMAP, 0, 0), 340);
  EXPECT_EQ(SendMessageW(c, MBM_QUERYCTL, 0, 0), 1);
  EXPECT_EQ(Pixel(c, 0, 0), RGB(128, 128, 128));  // the page's grey frame
  MemBmpColorAdjust brighter{{50, 50, 50}, {0, 0, 0}, 0, 0};
  SetMemBmpColorAdjust(c, &brighter);  // takes effect with the next picture
  EXPECT_EQ(Pixel(c, 0, 0), RGB(128, 128, 128));
  SetMemBmpImage(c, dialogs_, 340);
  // The adjustment adds 50 to each channel: 128 + 50 = 178.
  EXPECT_EQ(Pixel(c, 0, 0), RGB(178, 178, 178));
  // A missing resource leaves no picture.
  SetMemBmpImage(c, dialogs_, 9999);
  EXPECT_EQ(Pixel(c, 0, 0), GetSysColor(COLOR_BTNFACE));
  size_t blocks = win::GlobalBlockCount();
  DestroyWindow(c);
  // Even with no picture the control holds one global block, which destroying it must free.
  EXPECT_EQ(win::GlobalBlockCount(), blocks - 1);
}

TEST_F(BitmapControl, DamagedResourcesLeaveNoPicture) {
  HWND c = child(IDS_BITMAP_CLASS, MBS_TOP | MBS_LEFT, 20, 20, 40, 40, 5);
  // A good picture goes in first: it colours (0, 0) and (1, 1), so remains of it would be noticed
  // when a damaged one replaces it.
  SetMemBmpImage(c, pictures_, 600);
  EXPECT_EQ(Pixel(c, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(c, 1, 0), Face());  // magenta
  EXPECT_EQ(Pixel(c, 0, 1), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(c, 1, 1), RGB(0, 255, 0));
  for (UINT id : {601, 602, 603, 604}) {
    SCOPED_TRACE(id);
    SetMemBmpImage(c, pictures_, id);
    // The control still reports the requested ID, so MBM_GETBITMAP does not tell whether a picture
    // was loaded.
    EXPECT_EQ(SendMessageW(c, MBM_GETBITMAP, 0, 0), LRESULT(id));
    EXPECT_EQ(Pixel(c, 0, 0), Face());
    EXPECT_EQ(Pixel(c, 1, 1), Face());
  }
}

TEST_F(BitmapControl, NoStateBlockNoWindow) {
  // The window cannot work without its state block, so a failed allocation has to make the
  // creation itself fail.
  win::FailGlobalAllocAfter(1);
  EXPECT_EQ(child(IDS_BITMAP_CLASS, 0, 0, 0, 10, 10, 1), nullptr);
  win::FailGlobalAllocAfter(0);
}

TEST_F(BitmapControl, CaptionBelowMovesThePictureUp) {
  HWND c =
      child(IDS_BITMAP_CLASS, MBS_BOTTOM | MBS_HCENTER | MBS_CAPTIONBOTTOM | MBS_CAPTIONHCENTER, 20,
            20, 120, 100, 9, u"Tray");
  SendMessageW(c, MBM_SETBITMAP, 0, reinterpret_cast<LPARAM>(MakePicture(100, 60, 40, 20)));
  // The picture's bottom row is above the caption.
  EXPECT_NE(Pixel(c, 20, 99), kRed);
  // Column 12 is inside the centred picture, which starts at x = 10, and left of its hole, so the
  // scan upwards stops at the picture's lowest row.
  int bottom = 99;
  while (bottom > 0 && Pixel(c, 12, bottom) != kRed) --bottom;
  EXPECT_LT(bottom, 99 - 8);
  // Without a caption that row would be 99, and with the picture at the top 59. The bounds 61 to
  // 90 therefore show it moved up just for the caption; a scan that finds no red ends at 0 and
  // fails here.
  EXPECT_GT(bottom, 60);
  ASSERT_TRUE(user::SnapshotWindow(parent_, SnapshotPath("bitmap_caption.png")));
}

}  // namespace
}  // namespace controlstest
