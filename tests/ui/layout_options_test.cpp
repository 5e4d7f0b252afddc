// The layout options dialog and the custom poster dialog as a person uses
// them: opened from a page's layout options button on the property-sheet
// host, worked with the mouse and keyboard, closed with OK or Cancel; then
// the working DEVMODE and what the layout preview was fed are checked.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "model/devmode_defaults.h"
#include "platform/locale/locale.h"
#include "platform/spool/spool.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/win/wstr.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/controls/control_state.h"
#include "ui/controls/layout_state.h"
#include "ui/controls/registration.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/layoutfeed.h"

namespace {

using Step = std::function<void(user::ScriptedUser&)>;

// Hands the context of the running test to PageProc, which is a plain function. SetUp sets it and
// TearDown clears it, so it is valid only while a sheet of that test is open.
SheetContext* g_ctx = nullptr;
// What the layout dialog returned, IDOK or IDCANCEL. Only SetUp puts it back to -1, so in a test
// that calls Run several times a value may come from an earlier run.
INT_PTR g_result = -1;

// The opener: a page with the preset list and the layout options button,
// as the Setup page carries them.
INT_PTR PageProc(HWND page, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (const char16_t* s : {u"Model defaults", u"Current settings", u"Saved set"})
      SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_ADDSTRING, 0, LPARAM(s));
    // Starts on "Saved set", so that a later move to item 1 shows that the dialog changed the
    // page's list.
    SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_SETCURSEL, 2, 0);
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wParam) == 122 && HIWORD(wParam) == BN_CLICKED) {
    // The call is modal: it returns when the dialog has closed, so g_result is set before Run's
    // last step reads the page.
    g_result = LangDialogBox(g_ctx->instance, g_ctx->dialogs, 700, page, LayoutOptionsDlgProc,
                             LPARAM(g_ctx));
    return TRUE;
  }
  return FALSE;
}

// A made-up value that no module is loaded at. It only has to be the same wherever classes are
// registered and removed and windows are created.
HINSTANCE Instance() {
  return reinterpret_cast<HINSTANCE>(uintptr_t(0x5150000));
}

// Copies the state while it is locked, so a test can keep it after the dialog is gone. Without a
// preview the result is a default state, and the comparisons fail instead of crashing.
controls::LayoutState PreviewOf(HWND dialog) {
  controls::LockedState<controls::LayoutState> s(GetDlgItem(dialog, IDC_LAYOUT_PREVIEW));
  return s ? *s.get() : controls::LayoutState{};
}

std::u16string Text(HWND w) {
  WCHAR buf[256] = {};
  GetWindowTextW(w, buf, 256);
  return buf;
}

// Sets up a context as the property sheet would hold it, opens the real dialog from a small page
// and drives it with queued user steps. Tests change ctx_->working through ex(), call Run, and
// then look at the record, at g_result and at what they copied inside the steps.
class LayoutOptionsTest : public UiDialogTest {
 protected:
  void SetUp() override {
    UiDialogTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string bin = std::getenv("VL_BUILD_BIN");
    // Without the overwrite option, copy_file throws when the file is already there.
    std::filesystem::copy_file(std::filesystem::path(bin) / "VLUILAY.DLL",
                               files::HostPath(files::SystemDirectory()) + "/VLUILAY.DLL",
                               std::filesystem::copy_options::overwrite_existing);
    // Serves as the source of the opener page, template 950. The layout dialog itself comes from
    // dialogs_, a different module.
    pages_ = LoadLibraryExW(u"VLUILAY.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(pages_, nullptr);
    // The preview is a window class of its own, so it must be registered before a dialog holding
    // one is created.
    ASSERT_TRUE(RegisterControlClasses(Instance(), strings_));
    ctx_ = std::make_unique<SheetContext>();
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    // Both pointers lead into the context's own record. Tests reset that record in place, so the
    // pointers stay good from one table row to the next.
    ctx_->current = &ctx_->working;
    ctx_->ex = &ctx_->working.ex;
    ctx_->instance = Instance();
    ctx_->strings = strings_;
    ctx_->dialogs = dialogs_;
    ctx_->printerInfo = info_;
    g_ctx = ctx_.get();
    g_result = -1;
  }
  // Runs even when SetUp stopped early, so the handles are closed only if they were opened.
  void TearDown() override {
    UnregisterControlClasses(Instance());
    g_ctx = nullptr;
    if (printer_) ClosePrinter(printer_);
    if (pages_) FreeLibrary(pages_);
    UiDialogTest::TearDown();
  }
  VLDEVMODEEX& ex() { return ctx_->working.ex; }
  // Opens the sheet, presses the layout options button, runs the steps in
  // the dialog (the last one closes it), notes whether the sheet's Apply
  // became enabled and cancels the sheet.
  void Run(std::vector<Step> steps) {
    // Taken after the test has set its values and before the dialog opens, so it is the state
    // Cancel has to bring back.
    before_ = ctx_->working;
    // Steps are queued before the sheet opens, because PropertySheetW does not return until it
    // closes. Each runs when the message loop is idle; a step that opens a dialog therefore ends
    // there, and the next one works in the new window.
    user_->WhenIdle([](user::ScriptedUser& u) { u.Click(u.Find(IDC_SETUP_LAYOUT_OPTIONS)); });
    for (Step& s : steps) user_->WhenIdle(std::move(s));
    user_->WhenIdle([this](user::ScriptedUser& u) {
      // Read before the sheet is cancelled, while its buttons still exist.
      applyEnabled_ = IsWindowEnabled(u.Find(ID_APPLY_NOW)) != FALSE;
      HWND page = reinterpret_cast<HWND>(SendMessageW(u.Active(), PSM_GETCURRENTPAGEHWND, 0, 0));
      pagePreset_ = int(SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_GETCURSEL, 0, 0));
      u.Click(u.Find(IDCANCEL));
    });
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.hInstance = pages_;
    page.pszTemplate = MAKEINTRESOURCEW(950);
    page.pfnDlgProc = PageProc;
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.pszCaption = u"Printer";
    header.nPages = 1;
    header.ppsp = &page;
    // Returns only after the last step has pressed Cancel, so steps may hold references to the
    // caller's local variables.
    PropertySheetW(&header);
    // A step left over means that a window closed earlier than the test expected.
    EXPECT_EQ(user_->PendingSteps(), 0u);
  }
  // Replaces an edit's text the way a person does: select it all, type.
  static void Retype(user::ScriptedUser& u, int id, const std::u16string& text) {
    HWND edit = u.Find(id);
    u.Click(edit);
    // End and then Shift+Home select the whole text whatever the caret position was, and typing
    // replaces the selection.
    u.PressKey(VK_END);
    u.PressKey(VK_HOME, true);
    u.Type(text);
  }
  // The record as it was before the dialog opened, compared on the fields
  // the dialog edits.
  void ExpectLayoutFieldsRestored() {
    // The first 200 bytes are compared as one block; the named fields give a readable message for
    // the binding settings and the preset.
    EXPECT_EQ(std::memcmp(&ex(), &before_.ex, 200), 0);
    const VLDEVMODEEX& b = before_.ex;
    EXPECT_EQ(ex().bindingEdge, b.bindingEdge);
    EXPECT_EQ(ex().BandArea_Nup, b.BandArea_Nup);
    EXPECT_EQ(ex().BandArea_BookLet, b.BandArea_BookLet);
    EXPECT_EQ(ex().bindingMargin, b.bindingMargin);
    EXPECT_EQ(ex().BandWidth_Nup, b.BandWidth_Nup);
    EXPECT_EQ(ex().BandWidth_BookLet, b.BandWidth_BookLet);
    EXPECT_EQ(ex().presetIndex, b.presetIndex);
  }
  // A printer of the model on the spooler with the given attributes.
  void UsePrinter(DWORD attributes, const char16_t* port = u"FILE:") {
    // The driver is added once for each test and shared by its printers, as AddPrinterW needs it
    // by name.
    if (!driverAdded_) {
      // The list of dependent files ends in two NULs: the one added here and the string's own
      // terminator.
      std::u16string deps = std::u16string(u"VARNJBGK.DLL") + u'\0';
      DRIVER_INFO_3W d{};
      d.cVersion = 2;
      d.pName = const_cast<LPWSTR>(kC35);
      d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
      d.pDataFile = const_cast<LPWSTR>(u"VARN.DAT");
      d.pConfigFile = const_cast<LPWSTR>(u"VARNPROP.DLL");
      d.pDependentFiles = deps.data();
      ASSERT_TRUE(AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d)));
      driverAdded_ = true;
    }
    // A test may call this repeatedly; the handle of the printer before is closed first, and
    // TearDown closes the last one.
    if (printer_) ClosePrinter(printer_);
    const std::u16string name =
        u"Layout printer " + std::u16string(1, char16_t(u'A' + printers_++));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name.c_str());
    p.pDriverName = const_cast<LPWSTR>(kC35);
    p.pPortName = const_cast<LPWSTR>(port);
    p.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    p.Attributes = attributes;
    printer_ = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(printer_, nullptr);
    // The dialog asks the queue through this handle, so UsePrinter must come before Run.
    ctx_->printer = printer_;
  }

  HMODULE pages_ = nullptr;
  HANDLE printer_ = nullptr;
  bool driverAdded_ = false;
  int printers_ = 0;
  std::unique_ptr<SheetContext> ctx_;
  VLDEVMODE before_{};
  // Whether the sheet's Apply button was enabled after the layout dialog had closed.
  bool applyEnabled_ = false;
  int pagePreset_ = -1;  // the page's preset list after the dialog
};

// N-up: pages per sheet, frame, page order and binding margin, in
// millimetres and in inches, confirmed with OK.
TEST_F(LayoutOptionsTest, NupScenarios) {
  struct Case {
    const char* name;
    // 0 shows lengths in millimetres, 1 in inches. The record holds 0.1 mm in both cases.
    DWORD measurement;
    int pagesItem;     // combo 721
    int frameItem;     // combo 723, -1 untouched
    int portraitItem;  // combo 727, -1 untouched
    const char16_t* margin;
    // expected
    LONG multipage, pages, columns, rows;
    LONG border;
    // The low four bits of nupOrder. List item 1 gives 2, item 2 gives 4 and item 3 gives 8, one
    // bit for each order.
    DWORD portraitOrder;
    // OK cuts the value off while typing rounds it, so the two can differ by one. 1.18 inch is
    // 299.72 tenths of a millimetre: 299 is stored and 300 was shown. 0.25 inch is 63.5, stored as
    // 63 and shown as 64.
    SHORT bandWidth;    // BandWidth_Nup at OK
    SHORT typedMargin;  // what the preview was fed while typing
    // On an upright sheet the grid code is rows x 256 + columns: six pages in 2 columns and 3 rows
    // give 0x0302, two pages in 1 column and 2 rows give 0x0201.
    WORD grid, order;   // preview: grid code, page order
    WORD edge;          // preview: code 17 is left on an upright sheet, top on a turned one
    bool landscapeOrderEnabled;
  } cases[] = {
      {"4-up, columns first, 12.5 mm", 0, 2, 1, 1, u"12.5", 2, 4, 2, 2, 1, 2, 125, 125, 0x0202, 2,
       1, true},
      {"2-up, 1.18 inch pinned to 299", 1, 1, 3, 1, u"1.18", 1, 2, 1, 2, 3, 4, 299, 300, 0x0201, 3,
       2, false},
      {"16-up, right to left, 0.25 inch", 1, 6, -1, 2, u"0.25", 6, 16, 4, 4, 0, 4, 63, 64, 0x0404,
       3, 1, true},
      {"6-up, 0 mm", 0, 3, 5, 3, u"0", 3, 6, 2, 3, 5, 8, 0, 0, 0x0302, 4, 2, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ctx_->measurement = k.measurement;
    ex().dwFinishingMode = 0;
    ex().BandArea_Nup = 0x11;  // left, with the margin
    ex().dwPageBorder = 0;
    // The expected edges rest on these two directions, so a change of the defaults stops the test
    // here instead of failing further down.
    ASSERT_EQ(ex().PortDirect, 0);
    ASSERT_EQ(ex().LandDirect, 1);
    controls::LayoutState seen{};
    bool landscapeEnabled = true;
    int landscapeCount = 0;
    std::u16string unit;
    Run({[&](user::ScriptedUser& u) {
           u.PickItem(u.Find(IDC_LAYOUT_PAGES_PER_SHEET), k.pagesItem);
           if (k.frameItem >= 0) u.PickItem(u.Find(IDC_LAYOUT_FRAME_STYLE), k.frameItem);
           if (k.portraitItem >= 0) u.PickItem(u.Find(IDC_LAYOUT_PORTRAIT_ORDER), k.portraitItem);
           Retype(u, IDC_LAYOUT_MARGIN, k.margin);
         },
         [&](user::ScriptedUser& u) {
           // Read in a second step, after the messages from typing have been handled and the
           // preview has been fed.
           seen = PreviewOf(u.Active());
           landscapeEnabled = IsWindowEnabled(u.Find(IDC_LAYOUT_LANDSCAPE_ORDER)) != FALSE;
           landscapeCount =
               int(SendMessageW(u.Find(IDC_LAYOUT_LANDSCAPE_ORDER), CB_GETCOUNT, 0, 0));
           unit = Text(u.Find(IDC_LAYOUT_MARGIN_UNIT));
           u.Click(u.Find(IDOK));
         }});
    EXPECT_EQ(g_result, IDOK);
    EXPECT_EQ(ex().multipage, k.multipage);
    EXPECT_EQ(ex().nupPages, k.pages);
    EXPECT_EQ(ex().nupColumns, k.columns);
    EXPECT_EQ(ex().nupRows, k.rows);
    EXPECT_EQ(ex().dwPageBorder, k.border);
    // The bits above the low four are left out of this comparison.
    EXPECT_EQ(ex().nupOrder & 0xF, k.portraitOrder);
    EXPECT_EQ(ex().BandWidth_Nup, k.bandWidth);
    EXPECT_EQ(ex().presetIndex, 1);  // the page's list shows the current settings
    EXPECT_EQ(pagePreset_, 1);
    EXPECT_TRUE(applyEnabled_);
    EXPECT_EQ(landscapeEnabled, k.landscapeOrderEnabled);
    EXPECT_EQ(landscapeCount, k.landscapeOrderEnabled ? 4 : 1);  // two per sheet: one order only
    EXPECT_EQ(unit, k.measurement == 1 ? u"inch" : u"mm");
    EXPECT_EQ(seen.layout, 0);
    EXPECT_EQ(seen.grid, k.grid);
    EXPECT_EQ(seen.order, k.order);
    EXPECT_EQ(seen.bindingMargin, k.typedMargin);
    EXPECT_EQ(seen.bindingEdge, k.edge);
    // The same in each row, also where the frame stayed at 0, so this flag does not follow
    // dwPageBorder.
    EXPECT_EQ(seen.border, 1u);
    // The preview is told which module to take its resources from, here the one the dialogs came
    // from.
    EXPECT_EQ(seen.resource, dialogs_);
  }
}

// The check box "Reduce by the drawing scale" shows drawScaleMode in every
// layout, and a click turns it over; only the sheet's Apply follows.
TEST_F(LayoutOptionsTest, TheDrawingScaleBoxTurnsTheScaleModeOver) {
  struct Case {
    const char* name;
    // 0 is N-up, 1 booklet and 2 poster, here and in the tables below.
    DWORD mode;
    SHORT stored;
    int clicks;
    SHORT expected;
  } cases[] = {
      {"N-up, off, one click", 0, 0, 1, 1},
      {"booklet, on, one click", 1, 1, 1, 0},
      {"poster, off, two clicks", 2, 0, 2, 0},
      {"N-up, on, untouched", 0, 1, 0, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ex().dwFinishingMode = k.mode;
    ex().drawScaleMode = k.stored;
    bool shown = false, visible = false, enabled = false;
    Run({[&](user::ScriptedUser& u) {
           HWND box = u.Find(IDC_LAYOUT_SCALE_MODE);
           ASSERT_NE(box, nullptr);
           // Read before the first click, so it shows the stored value and not the result of
           // clicking.
           shown = IsDlgButtonChecked(u.Active(), IDC_LAYOUT_SCALE_MODE) == BST_CHECKED;
           visible = IsWindowVisible(box) != FALSE;
           enabled = IsWindowEnabled(box) != FALSE;
           for (int i = 0; i < k.clicks; ++i) u.Click(box);
         },
         [&](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); }});
    EXPECT_EQ(g_result, IDOK);
    EXPECT_EQ(shown, k.stored != 0);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(ex().drawScaleMode, k.expected);
    // Apply follows the click and not the net change: two clicks bring the value back to 0, and
    // Apply is still enabled.
    EXPECT_EQ(applyEnabled_, k.clicks > 0);
  }
}

// Values outside the range keep the dialog open with the message of the
// field that holds them; nothing is stored.
TEST_F(LayoutOptionsTest, OutOfRangeValuesAreRefusedPerField) {
  struct Case {
    const char* name;
    DWORD measurement;
    DWORD mode;
    // 750 is the edit of the binding margin and 766 that of the poster overlap.
    int edit;
    const char16_t* text;
    UINT item;
    // The margin may reach 300 tenths of a millimetre, 1.181 inch, and the overlap 200, 0.787
    // inch; the message cuts them to 1.18 and 0.78. 1.19 inch is 302.26 and 0.80 inch is 203.2, so
    // both are refused.
    const char16_t* limits;  // the maximum as shown
  } cases[] = {
      {"1.19 inch margin", 1, 0, 750, u"1.19", 4302, u"1.18"},
      {"30.1 mm margin", 0, 0, 750, u"30.1", 4302, u"30.0"},
      {"20.5 mm overlap", 0, 2, 766, u"20.5", 4316, u"20.0"},
      {"0.80 inch overlap", 1, 2, 766, u"0.80", 4316, u"0.78"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ctx_->measurement = k.measurement;
    ex().dwFinishingMode = k.mode;
    ex().BandArea_Nup = 0x11;
    ex().posterFlags |= VLPOSTER_OVERLAP;
    // Emptied for each row, since exactly one message box is expected from each.
    boxes_.clear();
    HWND focusAfter = nullptr, edit = nullptr;
    Run({[&](user::ScriptedUser& u) {
           Retype(u, k.edit, k.text);
           u.Click(u.Find(IDOK));
         },
         [&](user::ScriptedUser& u) {
           // A second step can find the edit only because the refused OK left the dialog open.
           // Both handles are taken before Cancel destroys the windows.
           edit = u.Find(k.edit);
           focusAfter = GetFocus();
           u.Click(u.Find(IDCANCEL));
         }});
    EXPECT_EQ(g_result, IDCANCEL);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(String(k.item)), std::u16string::npos)
        << std::string(boxes_[0].begin(), boxes_[0].end());
    EXPECT_NE(boxes_[0].find(k.limits), std::u16string::npos);
    // The focus goes to the field that was refused, so the user can correct it at once.
    EXPECT_EQ(focusAfter, edit);
    ExpectLayoutFieldsRestored();
  }
}

// The spin steps in the shown unit and wraps at both ends; 1.18 inch is the
// top of the margin.
TEST_F(LayoutOptionsTest, SpinStepsAndWraps) {
  struct Case {
    const char* name;
    DWORD measurement;
    int spin, edit;
    LONG start;                         // 0.1 mm
    // Up from the top wraps to zero and down from zero wraps to the top. 300 is shown as 1.18
    // inch; after one more step down 1.17 inch is 297.18 and is stored as 297. For the overlap
    // 0.78 inch is 198.12, stored as 198.
    std::vector<std::u16string> texts;  // at the start, after up, down, down
    LONG stored;                        // at OK
  } cases[] = {
      {"margin in inches", 1, 751, 750, 300, {u"1.18", u"0.00", u"1.18", u"1.17"}, 297},
      {"overlap in millimetres", 0, 767, 766, 200, {u"20.0", u"0.0", u"20.0", u"19.9"}, 199},
      {"overlap in inches", 1, 767, 766, 200, {u"0.79", u"0.00", u"0.79", u"0.78"}, 198},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ctx_->measurement = k.measurement;
    // The row's edit decides which layout opens and, after OK, which field is compared.
    const bool overlap = k.edit == 766;
    ex().dwFinishingMode = overlap ? 2 : 0;
    ex().BandArea_Nup = 0x11;
    ex().BandWidth_Nup = SHORT(k.start);
    ex().posterFlags = VLPOSTER_OVERLAP;
    ex().OverlapWidth = k.start;
    std::vector<std::u16string> texts;
    auto click = [&](user::ScriptedUser& u, bool up) {
      HWND spin = u.Find(k.spin);
      RECT r{};
      GetClientRect(spin, &r);
      // One pixel below the top edge hits the up half. The bottom of a client rectangle lies just
      // outside it, so two less is safely within the down half.
      u.ClickAt(spin, POINT{r.right / 2, up ? 1 : r.bottom - 2});
    };
    auto read = [&](user::ScriptedUser& u) { texts.push_back(Text(u.Find(k.edit))); };
    Run({[&](user::ScriptedUser& u) {
           read(u);
           click(u, true);  // past the top
         },
         [&](user::ScriptedUser& u) {
           // Each step reads the text left by the click of the step before, then clicks again.
           read(u);
           click(u, false);  // back to the top
         },
         [&](user::ScriptedUser& u) {
           read(u);
           click(u, false);
         },
         [&](user::ScriptedUser& u) {
           read(u);
           u.Click(u.Find(IDOK));
         }});
    EXPECT_EQ(texts, k.texts);
    EXPECT_EQ(overlap ? ex().OverlapWidth : ex().BandWidth_Nup, k.stored);
  }
}

// Stored values beyond their range (a caller's record) are shown at their
// limits, so that the hidden edit of another layout cannot hold OK back.
TEST_F(LayoutOptionsTest, StoredValuesBeyondTheRangeDoNotBlockOk) {
  ex().dwFinishingMode = 0;
  ex().BandArea_Nup = 0x11;
  ex().BandWidth_Nup = 450;
  // The overlap belongs to the poster and its edit is hidden in N-up, yet it too has to be brought
  // to its limit or OK would refuse a field the user cannot see.
  ex().OverlapWidth = 900;
  std::u16string margin;
  Run({[&](user::ScriptedUser& u) {
    margin = Text(u.Find(IDC_LAYOUT_MARGIN));
    u.Click(u.Find(IDOK));
  }});
  EXPECT_EQ(g_result, IDOK);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(margin, u"30.0");
  // OK stores the limits shown: 450 becomes 300 and 900 becomes 200, without a message.
  EXPECT_EQ(ex().BandWidth_Nup, 300);
  EXPECT_EQ(ex().OverlapWidth, 200);
}

// Booklet: signature, four pages per sheet, right to left, binding margin.
TEST_F(LayoutOptionsTest, BookletScenario) {
  ex().dwFinishingMode = 1;
  ex().bookletFlags = 0;
  // Starts at -1, so the 2 found after OK must have come from the list.
  ex().dwSignature = -1;
  ex().BandArea_BookLet = 0;
  controls::LayoutState seen{};
  std::u16string signatureText, caption;
  int signatureSelection = -1;
  Run({[&](user::ScriptedUser& u) {
         caption = Text(u.Active());
         // Picked before the switch to four pages per sheet, which fills the list with other
         // texts. The checks below want the index kept and the text taken from the new set.
         u.PickItem(u.Find(IDC_LAYOUT_SIGNATURE), 2);
         u.Click(u.Find(IDC_LAYOUT_FOUR_PER_SHEET));
         u.Click(u.Find(IDC_LAYOUT_RIGHT_TO_LEFT));
         u.Click(u.Find(IDC_LAYOUT_BOOKLET_BINDING));
         Retype(u, IDC_LAYOUT_MARGIN, u"5.0");
       },
       [&](user::ScriptedUser& u) {
         seen = PreviewOf(u.Active());
         HWND combo = u.Find(IDC_LAYOUT_SIGNATURE);
         signatureSelection = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
         WCHAR t[128] = {};
         SendMessageW(combo, CB_GETLBTEXT, WPARAM(signatureSelection), LPARAM(t));
         signatureText = t;
         // Checked while the dialog is open: controls of the other layouts are hidden, and the
         // margin edit that N-up also uses stays visible.
         EXPECT_FALSE(IsWindowVisible(u.Find(IDC_LAYOUT_PAGES_PER_SHEET)));
         EXPECT_FALSE(IsWindowVisible(u.Find(IDC_LAYOUT_POSTER_SIZE)));
         EXPECT_TRUE(IsWindowVisible(u.Find(IDC_LAYOUT_MARGIN)));
         u.Click(u.Find(IDOK));
       }});
  EXPECT_EQ(caption, String(4601));
  EXPECT_EQ(ex().dwSignature, 2);
  EXPECT_EQ(ex().bookletFlags, VLBOOKLET_2UP | VLBOOKLET_RIGHTTOLEFT);
  // The booklet keeps just the margin bit 0x10, without an edge number in the low bits.
  EXPECT_EQ(ex().BandArea_BookLet, 0x10);
  EXPECT_EQ(ex().bindingEdge, 0x10);
  EXPECT_EQ(ex().BandWidth_BookLet, 50);
  EXPECT_EQ(signatureSelection, 2);  // the set changed, the index stayed
  EXPECT_EQ(signatureText, String(4907));
  EXPECT_EQ(seen.layout, 1);
  EXPECT_EQ(seen.bookletFour, 1);
  EXPECT_EQ(seen.bookletRtl, 1);
  EXPECT_EQ(seen.bookletValue, 2);
  // The preview gets edge code 1 here although right to left is on, so this code does not follow
  // the reading direction.
  EXPECT_EQ(seen.bindingEdge, 1);
  EXPECT_EQ(seen.bindingMargin, 50);
}

// A queue that prints directly or takes only RAW data cannot print a
// booklet: the dialog opens in N-up.
TEST_F(LayoutOptionsTest, DirectQueueTurnsBookletToNup) {
  for (DWORD attributes : {DWORD(PRINTER_ATTRIBUTE_DIRECT), DWORD(0x1000)}) {
    SCOPED_TRACE(attributes);
    UsePrinter(attributes);
    // Set again for each queue, because the run before left N-up in the record.
    ex().dwFinishingMode = 1;
    std::u16string caption;
    bool nupShown = false;
    Run({[&](user::ScriptedUser& u) {
      caption = Text(u.Active());
      // Visibility is noted within the step, since the controls are gone once Run returns.
      nupShown = IsWindowVisible(u.Find(IDC_LAYOUT_PAGES_PER_SHEET)) &&
                 !IsWindowVisible(u.Find(IDC_LAYOUT_SIGNATURE));
      u.Click(u.Find(IDOK));
    }});
    EXPECT_EQ(caption, String(IDS_LAYOUT_FIRST));
    EXPECT_TRUE(nupShown);
    EXPECT_EQ(ex().dwFinishingMode, 0u);
  }
  // A queue without either attribute keeps the booklet.
  UsePrinter(0);
  // The counterpart: with an ordinary queue booklet survives, so it was the attribute that turned
  // it off and not merely having a printer.
  ex().dwFinishingMode = 1;
  Run({[](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); }});
  EXPECT_EQ(ex().dwFinishingMode, 1u);
}

// On a Japanese, Chinese or Korean system a printer on a network path
// cannot print a booklet either; elsewhere it can.
TEST_F(LayoutOptionsTest, NetworkQueueTurnsBookletToNupOnDoubleByteSystems) {
  // Both conditions are needed. The first four rows pair a double-byte locale with a path that
  // begins with two backslashes; the others lack one of the two, and "\\server" has a single
  // backslash only.
  struct Case {
    LCID lcid;
    const char16_t* port;
    DWORD mode;  // dwFinishingMode once the dialog has opened
  } cases[] = {
      {0x0411, u"\\\\server\\vellora", 0},
      {2052, u"\\\\server\\vellora", 0},
      {1042, u"\\\\server\\vellora", 0},
      {1028, u"\\\\server\\vellora", 0},
      {0x0411, u"FILE:", 1},
      {0x0411, u"\\server", 1},
      {1033, u"\\\\server\\vellora", 1},
      {1031, u"\\\\server\\vellora", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.lcid << " " << wstr::ToUtf8(k.port));
    // Set before the dialog opens, because the layout is decided by then.
    locale::SetUserDefault(k.lcid);
    UsePrinter(0, k.port);
    ex().dwFinishingMode = 1;
    std::u16string caption;
    Run({[&](user::ScriptedUser& u) {
      caption = Text(u.Active());
      u.Click(u.Find(IDOK));
    }});
    // The caption tells which layout opened: 4600 is N-up, 4601 booklet.
    EXPECT_EQ(caption, String(k.mode == 0 ? 4600 : 4601));
    EXPECT_EQ(ex().dwFinishingMode, k.mode);
  }
  // Puts the default locale back for later tests.
  locale::SetUserDefault(0);
}

// Poster: a custom grid through the custom poster dialog, registration
// marks with their colour, the overlap and its width.
TEST_F(LayoutOptionsTest, PosterScenario) {
  ex().dwFinishingMode = 2;
  ex().Enlarge = 0;
  ex().posterTiles = 2;
  ex().posterFlags = 0;
  ex().CstmX = ex().CstmY = 1;
  // Stands in for the system's colour dialog. It checks that the caller passes a starting colour
  // and asks for the full dialog, then answers as if blue had been chosen and OK pressed.
  user::Shell().chooseColor = [](CHOOSECOLORW* cc) {
    EXPECT_EQ(cc->Flags & (CC_RGBINIT | CC_FULLOPEN), CC_RGBINIT | CC_FULLOPEN);
    EXPECT_EQ(cc->lpCustColors[0], COLORREF(0xC0C0C0));
    cc->rgbResult = RGB(0, 0, 255);
    return TRUE;
  };
  controls::LayoutState inCustom{}, seen{};
  bool customEnabled = false;
  // The custom size is picked in a step of its own, so that the next one can see the custom button
  // enabled by it.
  Run({[&](user::ScriptedUser& u) { u.PickItem(u.Find(IDC_LAYOUT_POSTER_SIZE), 3); },
       [&](user::ScriptedUser& u) {
         customEnabled = IsWindowEnabled(u.Find(IDC_LAYOUT_CUSTOM_POSTER)) != FALSE;
         u.Click(u.Find(IDC_LAYOUT_CUSTOM_POSTER));
       },
       [&](user::ScriptedUser& u) {  // the custom poster dialog
         // The lists start at 1, so item 3 means four sheets across and four down.
         u.PickItem(u.Find(822), 3);
         u.PickItem(u.Find(824), 3);
       },
       [&](user::ScriptedUser& u) {
         // Here the active window is the custom poster dialog, so this is its own preview and not
         // the one beneath it.
         inCustom = PreviewOf(u.Active());
         u.Click(u.Find(IDOK));
       },
       [&](user::ScriptedUser& u) {
         u.Click(u.Find(IDC_LAYOUT_MARKS));
         u.Click(u.Find(IDC_LAYOUT_MARK_COLOUR));
         u.Click(u.Find(IDC_LAYOUT_OVERLAP));
         Retype(u, IDC_LAYOUT_OVERLAP_WIDTH, u"5.0");
       },
       [&](user::ScriptedUser& u) {
         seen = PreviewOf(u.Active());
         // The margin edit, visible in N-up and booklet, is hidden for a poster.
         EXPECT_FALSE(IsWindowVisible(u.Find(IDC_LAYOUT_MARGIN)));
         u.Click(u.Find(IDOK));
       }});
  EXPECT_TRUE(customEnabled);
  EXPECT_EQ(ex().Enlarge, 3);
  // -1 says that the grid is taken from CstmX and CstmY instead of a fixed number of tiles.
  EXPECT_EQ(ex().posterTiles, -1);
  EXPECT_EQ(ex().CstmX, 4);
  EXPECT_EQ(ex().CstmY, 4);
  // Masked, so that other poster flags do not matter here.
  EXPECT_EQ(ex().posterFlags & (VLPOSTER_REGISTMARKS | VLPOSTER_OVERLAP),
            VLPOSTER_REGISTMARKS | VLPOSTER_OVERLAP);
  EXPECT_EQ(ex().dwRegistColor, RGB(0, 0, 255));
  EXPECT_EQ(ex().OverlapWidth, 50);
  EXPECT_EQ(inCustom.posterCode, -1);
  EXPECT_EQ(inCustom.posterColumns, 4);
  EXPECT_EQ(inCustom.posterRows, 4);
  EXPECT_EQ(seen.layout, 2);
  EXPECT_EQ(seen.posterMarks, 1u);
  EXPECT_EQ(seen.posterOverlap, 1u);
  EXPECT_EQ(seen.overlapWidth, 50);
}

// Cancelling the custom poster dialog puts back the grid and direction even
// after its preview showed the new ones; the layout dialog's preview shows
// the old grid again.
TEST_F(LayoutOptionsTest, CustomPosterCancelRestoresGrid) {
  ex().dwFinishingMode = 2;
  ex().Enlarge = 3;
  ex().posterTiles = -1;
  ex().CstmX = 2;
  ex().CstmY = 3;
  ex().posterFlags = VLPOSTER_DIRECTIONPORT;
  // Kept apart because Run leaves the changed record behind, and the flags must match exactly
  // after the inner Cancel.
  const DWORD flags = ex().posterFlags;
  controls::LayoutState inCustom{}, after{};
  Run({[](user::ScriptedUser& u) { u.Click(u.Find(IDC_LAYOUT_CUSTOM_POSTER)); },
       [&](user::ScriptedUser& u) {
         u.Click(u.Find(811));
         u.PickItem(u.Find(822), 3);
         u.PickItem(u.Find(824), 0);
       },
       [&](user::ScriptedUser& u) {
         // Shows that the new grid of 4 by 1 had reached the preview, so the Cancel that follows
         // has something to undo.
         inCustom = PreviewOf(u.Active());
         u.Click(u.Find(IDCANCEL));
       },
       [&](user::ScriptedUser& u) {
         after = PreviewOf(u.Active());
         // The layout dialog closes with OK, so the old grid in the record can come only from the
         // Cancel of the inner dialog.
         u.Click(u.Find(IDOK));
       }});
  EXPECT_EQ(inCustom.posterColumns, 4);
  EXPECT_EQ(inCustom.posterRows, 1);
  EXPECT_EQ(ex().CstmX, 2);
  EXPECT_EQ(ex().CstmY, 3);
  EXPECT_EQ(ex().posterFlags, flags);
  EXPECT_EQ(after.posterColumns, 2);
  EXPECT_EQ(after.posterRows, 3);
}

// Cancel puts back every field the dialog changed, in each layout, also
// after the defaults button.
TEST_F(LayoutOptionsTest, CancelRestoresEverything) {
  struct Case {
    const char* name;
    DWORD mode;
    // Changes settings but leaves the dialog open; the step added after it takes a copy and
    // cancels.
    std::function<void(user::ScriptedUser&)> change;
  } cases[] = {
      {"N-up", 0,
       [](user::ScriptedUser& u) {
         u.PickItem(u.Find(IDC_LAYOUT_PAGES_PER_SHEET), 5);
         u.PickItem(u.Find(IDC_LAYOUT_FRAME_STYLE), 2);
         u.PickItem(u.Find(IDC_LAYOUT_LANDSCAPE_ORDER), 3);
         Retype(u, IDC_LAYOUT_MARGIN, u"7.5");
       }},
      {"N-up, defaults", 0,
       [](user::ScriptedUser& u) {
         u.PickItem(u.Find(IDC_LAYOUT_PAGES_PER_SHEET), 6);
         u.Click(u.Find(IDC_LAYOUT_DEFAULTS));
       }},
      {"booklet", 1,
       [](user::ScriptedUser& u) {
         u.PickItem(u.Find(IDC_LAYOUT_SIGNATURE), 4);
         u.Click(u.Find(IDC_LAYOUT_FOUR_PER_SHEET));
         u.Click(u.Find(IDC_LAYOUT_BOOKLET_OPTION_1));
         u.Click(u.Find(IDC_LAYOUT_BOOKLET_OPTION_2));
         u.Click(u.Find(IDC_LAYOUT_BOOKLET_BINDING));
       }},
      {"poster, reduced by the drawing scale", 2,
       [](user::ScriptedUser& u) { u.Click(u.Find(IDC_LAYOUT_SCALE_MODE)); }},
      {"poster", 2,
       [](user::ScriptedUser& u) {
         u.PickItem(u.Find(IDC_LAYOUT_POSTER_SIZE), 2);
         u.Click(u.Find(IDC_LAYOUT_MARKS));
         u.Click(u.Find(IDC_LAYOUT_OVERLAP));
         Retype(u, IDC_LAYOUT_OVERLAP_WIDTH, u"12.0");
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ex().dwFinishingMode = k.mode;
    ex().BandArea_Nup = 0x11;
    ex().BandWidth_Nup = 40;
    ex().dwPageBorder = 0;
    // Matches the item the page starts on, so the list and the record must agree again after
    // Cancel.
    ex().presetIndex = 2;
    VLDEVMODE changed{};
    Run({k.change, [&](user::ScriptedUser& u) {
           // Copied just before Cancel, the last moment at which the changes can be seen in the
           // working record.
           changed = ctx_->working;
           u.Click(u.Find(IDCANCEL));
         }});
    EXPECT_EQ(g_result, IDCANCEL);
    // Without this check a row whose clicks had no effect would pass as a successful restore.
    EXPECT_NE(std::memcmp(&changed.ex, &before_.ex, sizeof before_.ex), 0);  // something did change
    ExpectLayoutFieldsRestored();
    // Compares the whole record byte by byte, including the public DEVMODE part, and so goes
    // beyond the fields checked above.
    EXPECT_EQ(std::memcmp(&ctx_->working, &before_, sizeof before_), 0);
    EXPECT_EQ(pagePreset_, 2);  // the page's list shows the set it showed before
  }
}

// Help opens the topic of the layout shown; the custom poster dialog its own.
TEST_F(LayoutOptionsTest, HelpTopics) {
  std::vector<ULONG_PTR> topics;
  user::Shell().winHelp = [&](HWND, const std::u16string&, UINT command, ULONG_PTR data) {
    // Other help commands, such as the one that closes help, are not counted as topics.
    if (command == HELP_CONTEXT) topics.push_back(data);
    return TRUE;
  };
  for (DWORD mode : {0u, 1u, 2u}) {
    ex().dwFinishingMode = mode;
    // The custom size, so that the button for the custom poster dialog is enabled in the poster
    // run.
    ex().Enlarge = 3;
    std::vector<Step> steps{[](user::ScriptedUser& u) { u.Click(u.Find(IDC_HELP)); }};
    if (mode == 2) {
      steps.push_back([](user::ScriptedUser& u) { u.Click(u.Find(IDC_LAYOUT_CUSTOM_POSTER)); });
      steps.push_back([](user::ScriptedUser& u) { u.Click(u.Find(IDC_HELP)); });
      // Closes the custom dialog; the step added after this block closes the layout dialog under
      // it.
      steps.push_back([](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
    }
    steps.push_back([](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
    Run(steps);
  }
  // Three runs give four topics: N-up, booklet, poster, and the custom poster dialog opened from
  // the third.
  EXPECT_EQ(topics, (std::vector<ULONG_PTR>{5080, 5100, 5120, 5340}));
}

// A dialog template or module that is missing leaves the settings alone.
TEST_F(LayoutOptionsTest, MissingTemplateChangesNothing) {
  const VLDEVMODE before = ctx_->working;
  EXPECT_EQ(
      LangDialogBox(Instance(), pages_, 700, nullptr, LayoutOptionsDlgProc, LPARAM(ctx_.get())), 0);
  EXPECT_EQ(std::memcmp(&ctx_->working, &before, sizeof before), 0);
}

// What the feed sends the preview for settings the pages set, read back
// from the preview; sizes in 0.1 mm worked out by hand (A4 is 2480 x 3507
// dots at 300 dpi, so 2099 x 2969).
TEST_F(LayoutOptionsTest, FeedTranslatesTheSettings) {
  // Each row changes a fresh default record and then looks at the state the preview received; no
  // dialog is opened.
  struct Case {
    const char* name;
    std::function<void(VLDEVMODE&)> set;
    std::function<void(const controls::LayoutState&)> check;
  } cases[] = {
      {"A4 portrait", [](VLDEVMODE& d) { d.dm.dmPaperSize = 9; },
       [](const controls::LayoutState& s) {
         // 2480 dots x 254 / 300 is 2099.7 and 3507 x 254 / 300 is 2969.3; both are cut, not
         // rounded.
         EXPECT_EQ(s.sheetWidth, 2099);
         EXPECT_EQ(s.sheetLength, 2969);
         EXPECT_EQ(s.orientation, 1);
         EXPECT_EQ(s.border, 1u);
       }},
      {"A4 landscape, 2-up",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 9;
         d.dm.dmOrientation = 2;
         d.ex.nupPages = 2;
         d.ex.nupColumns = 1;
         d.ex.nupRows = 2;
         d.ex.nupOrder = 0x10001;
       },
       [](const controls::LayoutState& s) {
         EXPECT_EQ(s.sheetWidth, 2969);
         EXPECT_EQ(s.sheetLength, 2099);
         EXPECT_EQ(s.grid, 0x0102);  // columns x 256 + rows in landscape
         EXPECT_EQ(s.order, 2);      // two pages in landscape
         // The reference page lies on its side as well, not just the sheet.
         EXPECT_GT(s.refWidth, s.refLength);
       }},
      {"custom size",
       [](VLDEVMODE& d) {
         // 256 is the paper number for a user-defined size; width and length are then taken as
         // given, already in 0.1 mm.
         d.dm.dmPaperSize = 256;
         d.dm.dmPaperWidth = 1000;
         d.dm.dmPaperLength = 1500;
       },
       [](const controls::LayoutState& s) {
         EXPECT_EQ(s.sheetWidth, 1000);
         EXPECT_EQ(s.sheetLength, 1500);
       }},
      {"fit to an envelope",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 9;
         d.ex.fitpage = VLFITPAGE_FIT;
         d.ex.outputPaperSize = 20;
         d.ex.outputPaperWidth = 1048;
         d.ex.outputPaperLength = 2413;
       },
       [](const controls::LayoutState& s) {
         // With fit to page the envelope is the output sheet, and its own measures are passed on.
         EXPECT_EQ(s.outputWidth, 1048);
         EXPECT_EQ(s.outputLength, 2413);
         EXPECT_EQ(s.paperKind, 1);
       }},
      {"long-edge duplex, staple, two holes left",
       [](VLDEVMODE& d) {
         d.dm.dmDuplex = 2;
         d.ex.finishingMarks = 0x10001;
         d.ex.PortDirect = 0;
       },
       [](const controls::LayoutState& s) {
         // The preview counts from 0 for one-sided, so long edge, 2 in the DEVMODE, becomes 1 and
         // short edge, 3, becomes 2.
         EXPECT_EQ(s.duplex, 1);
         EXPECT_EQ(s.staple, 1);
         EXPECT_EQ(s.punch, 1);
       }},
      {"short-edge duplex, staple and holes on a turned sheet",
       [](VLDEVMODE& d) {
         d.dm.dmDuplex = 3;
         // Two pages per sheet turn the sheet although the orientation stays portrait, which is
         // why LandDirect matters in this row.
         d.ex.nupPages = 2;
         d.ex.nupColumns = 1;
         d.ex.nupRows = 2;
         d.ex.finishingMarks = 0x200001;  // three holes, second edge group
         d.ex.LandDirect = 1;
       },
       [](const controls::LayoutState& s) {
         EXPECT_EQ(s.duplex, 2);
         EXPECT_EQ(s.staple, 2);
         EXPECT_EQ(s.punch, 16 * 3);  // factor 16, E 2 + 1
       }},
      {"N-up binding on the right, PortDirect",
       [](VLDEVMODE& d) {
         // 19 is 0x13: the margin bit 0x10 and edge number 3. The row after next keeps the 3
         // without the bit, and the preview then shows no binding edge.
         d.ex.BandArea_Nup = 19;
         d.ex.BandWidth_Nup = 55;
         d.ex.PortDirect = 1;
       },
       [](const controls::LayoutState& s) {
         EXPECT_EQ(s.bindingEdge, 1);
         EXPECT_EQ(s.bindingMargin, 55);
       }},
      {"N-up edge without the margin bit", [](VLDEVMODE& d) { d.ex.BandArea_Nup = 3; },
       [](const controls::LayoutState& s) { EXPECT_EQ(s.bindingEdge, 0); }},
      {"booklet binding",
       [](VLDEVMODE& d) {
         d.ex.dwFinishingMode = 1;
         d.ex.BandArea_BookLet = 0x10;
         d.ex.BandWidth_BookLet = 70;
         d.ex.bookletFlags = VLBOOKLET_RIGHTTOLEFT;
         d.ex.dwSignature = -1;
       },
       [](const controls::LayoutState& s) {
         EXPECT_EQ(s.layout, 1);
         EXPECT_EQ(s.bindingEdge, 1);
         EXPECT_EQ(s.bindingMargin, 70);
         EXPECT_EQ(s.bookletRtl, 1);
         EXPECT_EQ(s.bookletFour, 0);
         EXPECT_EQ(s.bookletValue, -1);
       }},
      {"poster of two, landscape",
       [](VLDEVMODE& d) {
         d.dm.dmOrientation = 2;
         d.ex.dwFinishingMode = 2;
         d.ex.posterTiles = 2;
       },
       [](const controls::LayoutState& s) {
         // Two tiles stand side by side in landscape, hence two columns and one row.
         EXPECT_EQ(s.posterCode, 2);
         EXPECT_EQ(s.posterColumns, 2);
         EXPECT_EQ(s.posterRows, 1);
       }},
      {"poster 3 x 3 with marks",
       [](VLDEVMODE& d) {
         d.ex.dwFinishingMode = 2;
         d.ex.posterTiles = 9;
         d.ex.posterFlags = VLPOSTER_REGISTMARKS;
         d.ex.OverlapWidth = 33;
       },
       [](const controls::LayoutState& s) {
         EXPECT_EQ(s.posterColumns, 3);
         EXPECT_EQ(s.posterRows, 3);
         EXPECT_EQ(s.posterMarks, 1u);
         EXPECT_EQ(s.posterOverlap, 0u);
         // The width is passed on even while the overlap itself is off.
         EXPECT_EQ(s.overlapWidth, 33);
       }},
  };
  // A plain window takes the place of the dialog: the feed needs only a parent that has the
  // preview as a child.
  HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                Instance(), nullptr);
  ASSERT_NE(parent, nullptr);
  // The child's number 30 has to be the preview's control ID, because both the feed and PreviewOf
  // look it up by that.
  HWND preview =
      CreateWindowExW(0, ControlClassName(IDS_LAYOUT_CLASS), u"", WS_CHILD | WS_VISIBLE, 0, 0, 200,
                      200, parent, reinterpret_cast<HMENU>(uintptr_t(30)), Instance(), nullptr);
  ASSERT_NE(preview, nullptr);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    k.set(ctx_->working);
    UpdateLayoutPreview(parent, ctx_.get());
    k.check(PreviewOf(parent));
  }
  // No preview on the window, or no context: nothing happens.
  UpdateLayoutPreview(preview, ctx_.get());
  UpdateLayoutPreview(parent, nullptr);
  // Destroys the preview too, as a child goes with its parent.
  DestroyWindow(parent);
}

// Pictures of both dialogs in each layout, for a person to look at.
class LayoutOptionsPictures : public LayoutOptionsTest, public ::testing::WithParamInterface<LCID> {
 protected:
  // The base fixture takes its language from this function, so one test body runs for each locale
  // given below.
  LCID language() const override { return GetParam(); }
};

TEST_P(LayoutOptionsPictures, EachLayout) {
  const std::string lang = GetParam() == 1031 ? "de" : "en";
  struct Shot {
    const char* name;
    DWORD mode;
  } shots[] = {{"nup", 0}, {"booklet", 1}, {"poster", 2}};
  // The record is filled for the three layouts at once, and only the mode decides which part is
  // shown.
  for (const Shot& s : shots) {
    ASSERT_TRUE(AllDefaultVLDEVMODE(&ctx_->working, &info_, u"Printer", kC35));
    ex().dwFinishingMode = s.mode;
    ex().multipage = 2;
    ex().nupPages = 4;
    ex().nupColumns = ex().nupRows = 2;
    ex().nupOrder = 0x10001;
    ex().BandArea_Nup = 0x11;
    ex().BandWidth_Nup = 100;
    ex().BandArea_BookLet = 0x10;
    ex().BandWidth_BookLet = 80;
    ex().dwSignature = 2;
    // A custom poster of 3 by 2, which also enables the button used by the poster's first step.
    ex().Enlarge = 3;
    ex().posterTiles = -1;
    ex().CstmX = 3;
    ex().CstmY = 2;
    ex().posterFlags = VLPOSTER_REGISTMARKS | VLPOSTER_OVERLAP;
    ex().OverlapWidth = 60;
    std::vector<Step> steps{[&, s](user::ScriptedUser& u) {
      snapshot(u.Active(), "layout700_" + std::string(s.name) + "_" + lang + ".png");
      // The first step ends differently in each layout: the poster opens its custom dialog, N-up
      // drops down the list of page orders, and the booklet closes with OK. The steps added below
      // must match these branches.
      if (s.mode == 2)
        u.Click(u.Find(IDC_LAYOUT_CUSTOM_POSTER));
      else if (s.mode == 0)
        u.Click(u.Find(IDC_LAYOUT_PORTRAIT_ORDER));  // the page orders, dropped
      else
        u.Click(u.Find(IDOK));
    }};
    if (s.mode == 0) {
      steps.push_back([&](user::ScriptedUser& u) {
        snapshot(u.Active(), "layout700_orders_" + lang + ".png");
        // A second click folds the list up again, so that the OK of the next step reaches the
        // button.
        u.Click(u.Find(IDC_LAYOUT_PORTRAIT_ORDER));
      });
      steps.push_back([](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
    }
    if (s.mode == 2) {
      steps.push_back([&](user::ScriptedUser& u) {
        snapshot(u.Active(), "layout800_" + lang + ".png");
        // Closes just the custom poster dialog; one more step is needed for the layout dialog.
        u.Click(u.Find(IDOK));
      });
      steps.push_back([](user::ScriptedUser& u) { u.Click(u.Find(IDOK)); });
    }
    Run(steps);
    EXPECT_EQ(g_result, IDOK);
  }
}

// English and German, which also set the "en" or "de" in the picture names so that the two runs do
// not overwrite each other.
INSTANTIATE_TEST_SUITE_P(Languages, LayoutOptionsPictures,
                         ::testing::Values(LCID(1033), LCID(1031)));

}  // namespace
