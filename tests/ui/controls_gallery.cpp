// ui_controls_gallery: draws the custom controls in their main states to PNG
// files for a person to look at; the tests of the controls check what they
// draw.
//
//   ui_controls_gallery [FOLDER]     default: snapshots/controls beside the program
//
// It runs on the controls' test fixture, which finds the language resource
// files in the program's own folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "controls_fixture.h"
#include "ui/controls/layout_preview.h"
#include "ui/controls/region_selector.h"
#include "ui/controls/region_table.h"
#include "ui/controls/watermark_preview.h"

namespace controlstest {
namespace {

// Poses each custom control by sending it window messages and writes every pose to a PNG, with
// test cases serving as the scenes. main works out the output folder, keeps it in the static
// string here and then runs the tests. The fixture gives each test a new parent window, and Snap
// reads the folder for every picture, so the folder must be set before RUN_ALL_TESTS.
std::string& GalleryFolder() {
  static std::string folder;
  return folder;
}

class Gallery : public ControlsTest {
 protected:
  void Snap(HWND hwnd, const std::string& name) {
    std::string error;
    const std::string path = GalleryFolder() + "/" + name;
    // EXPECT rather than ASSERT: a picture that fails is reported with its name and error, and the
    // scenes after it are still drawn.
    EXPECT_TRUE(user::SnapshotWindow(hwnd, path, &error)) << name << ": " << error;
  }
  // A4 paper on an A3 printer, as the pages feed the preview.
  void Feed(HWND c, WORD layout, WORD orientation) {
    bool land = orientation == 2;
    // The low word carries the width and the high word the length, in 0.1 mm. Landscape swaps
    // them: pair(2100, 2970) packs 2970 low and 2100 high.
    auto pair = [land](WORD w, WORD l) { return land ? MAKELPARAM(l, w) : MAKELPARAM(w, l); };
    // Sends neither LPM_UPDATE nor the N-up, binding, duplex, booklet and poster settings. The
    // caller sends those it needs afterwards and ends with LPM_UPDATE.
    SendMessageW(c, LPM_SETLAYOUT, layout, 0);
    SendMessageW(c, LPM_SETMAXPAPER, 0, pair(2970, 4200));
    SendMessageW(c, LPM_SETORIENTATION, 0, orientation);
    SendMessageW(c, LPM_SETPAPERSIZE, 0, pair(2100, 2970));
    SendMessageW(c, LPM_SETBORDER, 0, 1);
    SendMessageW(c, LPM_SETOUTPUTSIZE, 0, pair(2100, 2970));
    // The control gets the bare module handle. TearDown destroys the parent, and this child with
    // it, before it frees the library.
    SendMessageW(c, LPM_SETRESOURCE, reinterpret_cast<WPARAM>(dialogs_), 0);
    SendMessageW(c, LPM_SETCOLOR, 1, 0);
  }
};

TEST_F(Gallery, PrinterPicturesWithEachTraySelected) {
  // Each number names both a picture and its region table in the dialog resource file.
  for (WORD bitmap : {321, 322, 325, 394}) {
    HWND c = child(IDS_REGION_CLASS, 0, 10, 10, 150, 140, 150);
    SendMessageW(c, RSM_SETBITMAP, reinterpret_cast<WPARAM>(dialogs_), bitmap);
    std::vector<RegionTableEntry> table;
    // Ends the whole test on failure, so the remaining bitmaps are not drawn either.
    ASSERT_TRUE(controls::LoadRegionTable(dialogs_, bitmap, &table));
    std::vector<HRGN> regions = controls::MakeRegions(table);
    SendMessageW(c, RSM_SETREGIONS, regions.size(), reinterpret_cast<LPARAM>(regions.data()));
    // Item numbers are table indexes and start at 1: a table of four entries gives _tray1 to
    // _tray3 and no picture for entry 0.
    for (size_t i = 1; i < table.size(); ++i) {
      SelectRgnSelectItem(c, int(i));
      Snap(c, "printer" + std::to_string(bitmap) + "_tray" + std::to_string(i) + ".png");
    }
    // The next pass creates its control at the same position, so this one has to go first.
    DestroyWindow(c);
  }
}

TEST_F(Gallery, NupInBothOrientationsAndEveryOrder) {
  HWND c = child(IDS_LAYOUT_CLASS, 0, 10, 10, 180, 180, 30);
  // 5 page counts, 2 orientations and 4 orders make 40 pictures from one reused control.
  for (WORD pages : {2, 4, 6, 9, 16})
    for (WORD orientation : {1, 2})
      for (WORD order : {1, 2, 3, 4}) {
        Feed(c, 0, orientation);
        SendMessageW(c, LPM_SETNUP, 0, MAKELPARAM(pages, order));
        SendMessageW(c, LPM_UPDATE, 1, 0);
        char name[64];
        // The two-digit page count makes nup02 sort before nup16. The longest name has 26
        // characters, well inside the buffer.
        std::snprintf(name, sizeof name, "nup%02d_%s_order%d.png", pages,
                      orientation == 1 ? "portrait" : "landscape", order);
        Snap(c, name);
      }
  // Finishing, binding and duplex on a 4-up sheet.
  Feed(c, 0, 1);
  SendMessageW(c, LPM_SETNUP, 0, MAKELPARAM(4, 1));
  SendMessageW(c, LPM_SETDUPLEX, 1, 0);
  SendMessageW(c, LPM_SETBINDING, 1, 150);
  SendMessageW(c, LPM_SETFINISHING, 1, 1);
  SendMessageW(c, LPM_UPDATE, 1, 0);
  Snap(c, "nup04_duplex_binding_left_staple_punch.png");
  // The page word can also hold a grid: 0x402 has 4 in the high byte and 2 in the low, which the
  // file name gives as 4x2, eight pages.
  SendMessageW(c, LPM_SETNUP, 0, MAKELPARAM(0x402, 1));
  // Feed is not called again here, so duplex, binding and finishing each get a new value in place
  // of the previous scene's.
  SendMessageW(c, LPM_SETDUPLEX, 0, 0);
  SendMessageW(c, LPM_SETBINDING, 2, 100);
  SendMessageW(c, LPM_SETFINISHING, 0x20, 2);
  SendMessageW(c, LPM_UPDATE, 1, 0);
  Snap(c, "nup08_grid4x2_binding_top.png");
}

TEST_F(Gallery, BookletsAndPosters) {
  HWND c = child(IDS_LAYOUT_CLASS, 0, 10, 10, 180, 180, 30);
  for (WORD orientation : {1, 2})
    for (WORD rtl : {0, 1}) {
      Feed(c, 1, orientation);
      SendMessageW(c, LPM_SETBOOKLETOPT1, rtl, 0);
      SendMessageW(c, LPM_SETBINDING, 1, 120);
      SendMessageW(c, LPM_SETBOOKLETVALUE, 0, 3);
      SendMessageW(c, LPM_UPDATE, 1, 0);
      Snap(c, std::string("booklet_") + (orientation == 1 ? "portrait" : "landscape") +
                  (rtl ? "_right_to_left.png" : "_left_to_right.png"));
    }
  // Feed does not send the reading direction or the binding, so nothing here sets them back from
  // the loop's last pass.
  Feed(c, 1, 1);
  SendMessageW(c, LPM_SETBOOKLETOPT5, 1, 0);
  SendMessageW(c, LPM_SETBOOKLETVALUE, 0, LPARAM(-1));
  SendMessageW(c, LPM_UPDATE, 1, 0);
  Snap(c, "booklet_four_per_sheet_thin_stack.png");
  for (SHORT code : {4, 9}) {
    Feed(c, 2, 1);
    // Going through WORD keeps a SHORT from being sign-extended over the whole WPARAM. Codes 4 and
    // 9 give the files named 2x2 and 3x3.
    SendMessageW(c, LPM_SETPOSTER, WPARAM(WORD(code)), 0);
    SendMessageW(c, LPM_SETPOSTERMARKS, 1, 0);
    SendMessageW(c, LPM_SETPOSTEROVERLAP, 1, 0);
    SendMessageW(c, LPM_SETOVERLAPWIDTH, 100, 0);
    SendMessageW(c, LPM_UPDATE, 1, 0);
    Snap(c, "poster_" + std::to_string(code == 4 ? 2 : 3) + "x" +
                std::to_string(code == 4 ? 2 : 3) + ".png");
  }
}

TEST_F(Gallery, WatermarksAtFourAnglesOutlinedAndFilled) {
  HWND c = child(IDS_WATERMARK_CLASS, 0, 10, 10, 160, 200, 912);
  LOGFONTW lf{};
  lf.lfWeight = 700;
  std::u16string face = u"DejaVu Sans";
  // copy writes no terminator; the zeroed LOGFONTW supplies it after the 11 characters.
  face.copy(lf.lfFaceName, face.size());
  SendMessageW(c, WPM_SETFONT, 0, reinterpret_cast<LPARAM>(&lf));
  // A4 in points, 1/72 inch, unlike the 0.1 mm used for the layout control.
  SendMessageW(c, WPM_SETPAPERSIZE, 0, MAKELPARAM(595, 842));
  SendMessageW(c, WPM_SETFONTSIZE, 0, 72);
  SendMessageW(c, WPM_SETCOLOR, 0, LPARAM(RGB(200, 40, 40)));
  SendMessageW(c, WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"DRAFT"));
  SendMessageW(c, WPM_SETPLACEMENT, 0, 3);  // centred
  for (int angle : {0, 45, 90, 300})
    for (int box : {0, 1, 2, 3}) {
      SendMessageW(c, WPM_SETANGLE, 0, angle);
      SendMessageW(c, WPM_SETBOXMODE, 1, box);
      Snap(c, "watermark_" + std::to_string(angle) + "_box" + std::to_string(box) + ".png");
    }
  // Font, paper size, colour and text are not sent again; only the margin, placement, angle and
  // box mode are.
  SendMessageW(c, WPM_SETPAPERMARGIN, 0, MAKELPARAM(30, 30));
  SendMessageW(c, WPM_SETPLACEMENT, 0, 6);
  SendMessageW(c, WPM_SETANGLE, 0, 45);
  SendMessageW(c, WPM_SETBOXMODE, 1, 1);
  Snap(c, "watermark_bottom_right_circle.png");
}

}  // namespace
}  // namespace controlstest

int main(int argc, char** argv) {
  // Set before InitGoogleTest, so a --gtest_brief option on the command line can still override
  // it.
  GTEST_FLAG_SET(brief, true);
  ::testing::InitGoogleTest(&argc, argv);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path bin = fs::read_symlink("/proc/self/exe", ec).parent_path();
  // InitGoogleTest has already removed the options it knows, so a leading dash here means an
  // unknown one.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::cerr << "usage: ui_controls_gallery [FOLDER]\n";
    return 2;
  }
  // The fixture takes the resource files from the build's bin folder.
  if (!std::getenv("VL_BUILD_BIN")) setenv("VL_BUILD_BIN", bin.c_str(), 1);
  const fs::path folder = argc == 2 ? fs::path(argv[1]) : bin / "snapshots" / "controls";
  // A folder that already exists is not an error, so the program can be run repeatedly on the same
  // one.
  fs::create_directories(folder, ec);
  if (ec) {
    std::cerr << "ui_controls_gallery: cannot make " << folder << ": " << ec.message() << "\n";
    return 1;
  }
  controlstest::GalleryFolder() = fs::absolute(folder).string();
  const int status = RUN_ALL_TESTS();
  // Printed only when every test passed. Otherwise the nonzero status is returned, and the
  // failures are already on the console.
  if (status == 0) std::cout << "pictures in " << controlstest::GalleryFolder() << "\n";
  return status;
}
