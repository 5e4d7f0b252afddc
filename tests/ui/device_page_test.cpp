// The device options page as a person uses it: the printer properties
// sheet opened through the spooler, trays, duplex unit, hard disk and
// finisher set with the mouse and keyboard, the network extension asked
// for the printer's options, the spool-environment dialog and the About box
// opened from their buttons, and the printer data the sheet leaves behind.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "platform/files/disk_space.h"
#include "platform/locale/locale.h"
#include "platform/registry/registry.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "platform/win/memory_status.h"
#include "platform/win/wstr.h"
#include "tests/support/wait.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/resource_ids.h"

namespace {

namespace fs = std::filesystem;

// The 64-bit type carries into every product, so a byte count such as 500 * kMB is worked out in
// 64 bits rather than in int.
constexpr ULONGLONG kMB = 1024 * 1024;
constexpr const char16_t* kC35 = u"VYR VELLORA Color 3500";
constexpr const char16_t* kC22 = u"VYR VELLORA Color 2200";
constexpr const char16_t* kM18 = u"VYR VELLORA Mono 1800";

// The buffer starts zeroed and holds 511 characters and the terminator, so a longer caption comes
// back cut and an empty one as an empty string.
std::u16string Text(HWND w) {
  WCHAR t[512] = {};
  GetWindowTextW(w, t, 512);
  return t;
}

// What the user does on the page.
struct Act {
  // The meaning of value follows the kind: the digit to type for TypeTrays, the control ID for
  // Click. The two spin acts ignore it, so the tables pass 0 there.
  enum Kind { TypeTrays, SpinUp, SpinDown, Click } kind;
  int value;
};

// The two values that describe what is installed, compared as a pair. There is no printer for the
// type, so the tests that want readable failures stream both numbers in hex themselves.
struct OptionValues {
  DWORD device;  // "DeviceOption"
  DWORD source;  // "SourceOption"
  bool operator==(const OptionValues&) const = default;
};

// Fixture for scripted runs of the sheet. A test prepares files, environment and printer data
// first, hands its steps to Run(), and reads the printer data back once Run() has returned.
// Controls may be touched only inside a step, because the sheet and its pages exist only while
// Run() or a document sheet is open.
class DevicePageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so without this check the
    // copies below would go on with a driver directory that may not be there.
    if (HasFatalFailure()) return;
    // Values left in the environment of the test run would steer the network extension, so each
    // test starts without them and sets the ones it needs.
    for (const char* v : {"VL_NETEXT", "VL_NETEXT_OPTIONS", "VL_NETEXT_DATAFILE"}) unsetenv(v);
    const fs::path src = std::getenv("VL_SOURCE_DIR");
    // copy_file without an overwrite option throws when the target exists, so these two copies
    // rely on a driver directory that does not yet hold the files. VL_SOURCE_DIR must be set, as
    // VL_BUILD_BIN must be for Bin().
    fs::copy_file(src / "data" / "VARN.CAP", fs::path(driverDir_) / "VARN.CAP");
    fs::copy_file(Bin() / "VARNWEB.DLL", fs::path(driverDir_) / "VARNWEB.DLL");
    dir_ = Bin().string() + "/../ui-pages";
    fs::create_directories(dir_);
  }
  // The environment, the disk and memory figures, the shell hooks and the locale belong to the
  // process and not to this object. Each is put back here, or the next test would start with
  // German texts, a faked 50 MB disk or a hook whose captured locals are gone.
  void TearDown() override {
    for (const char* v : {"VL_NETEXT", "VL_NETEXT_OPTIONS", "VL_NETEXT_DATAFILE"}) unsetenv(v);
    files::SetFreeDiskBytesForTests(std::nullopt);
    win::SetFreeMemoryForTests(std::nullopt);
    user::ResetShellHooks();
    locale::SetUserDefault(1033);
    SetThreadLocale(1033);
    SheetTest::TearDown();
  }
  static fs::path Bin() { return std::getenv("VL_BUILD_BIN"); }
  // The network extension (or the build of it without the read calls)
  // under its default name beside the driver.
  void InstallExtension(const char* built = "ZARIVAZU.DLL", const std::string& to = "") {
    // The target name stays ZARIVAZU.DLL whichever build is copied. That is how the build without
    // the read calls is found by a page that looks for the default name. Overwriting is allowed,
    // so a test may swap builds.
    fs::copy_file(Bin() / built, to.empty() ? fs::path(driverDir_) / "ZARIVAZU.DLL" : fs::path(to),
                  fs::copy_options::overwrite_existing);
  }
  // A printer of the model whose driver carries the capability file.
  HANDLE Printer(const char16_t* model, const char16_t* name = u"Office") {
    // The dependent files are one string with a null between the names. The explicit length of 21
    // (12 for the first name, 1 for the null, 8 for the second) keeps the part after the null,
    // where a plain conversion would stop at 12.
    AddDriver(model, std::u16string(u"VARNJBGK.DLL\0VARN.CAP", 21));
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(name);
    p.pDriverName = const_cast<LPWSTR>(model);
    p.pPortName = const_cast<LPWSTR>(u"IP_10.0.0.7");
    p.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    EXPECT_NE(h, nullptr);
    // A failed AddPrinterW is reported above but does not end the test, so a null handle is kept
    // out of the list of open ones and still returned to the caller.
    if (h) open_.push_back(h);
    // Loaded once per test, by the first printer made. The About box test reads its expected texts
    // from this module, so it has to create a printer before it uses dll_.
    if (!dll_) dll_ = LoadLibraryW((files::DriverDirectory() + u"\\VARNPROP.DLL").c_str());
    return h;
  }
  // ASSERT needs a function returning void, and a failure leaves only this helper: the calling
  // test runs on with the value unset.
  static void SetValue(HANDLE printer, const char16_t* name, DWORD v) {
    ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD,
                              reinterpret_cast<LPBYTE>(&v), sizeof v),
              ERROR_SUCCESS);
  }
  // Gives nothing when the value cannot be read. Comparing that with 0u or 1u fails, so a value
  // that is missing is not taken for a zero.
  static std::optional<DWORD> Value(HANDLE printer, const char16_t* name) {
    DWORD type = 0, v = 0, needed = 0;
    if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&v),
                        sizeof v, &needed) != ERROR_SUCCESS)
      return std::nullopt;
    return v;
  }
  // Writes all four values each time. A caller that names only the options therefore also sets the
  // document contents and the warning to 0.
  static void SetOptions(HANDLE printer, OptionValues o, DWORD contents = 0, DWORD warn = 0) {
    SetValue(printer, u"DeviceOption", o.device);
    SetValue(printer, u"SourceOption", o.source);
    SetValue(printer, u"EnvDocContents", contents);
    SetValue(printer, u"EnvWarningDisplay", warn);
  }
  // No case expects 0xDEAD, so a value that is missing fails the comparison instead of passing for
  // "nothing installed".
  static OptionValues Options(HANDLE printer) {
    return {Value(printer, u"DeviceOption").value_or(0xDEAD),
            Value(printer, u"SourceOption").value_or(0xDEAD)};
  }
  HWND page() const { return currentPage(); }
  // Looked up afresh at each call, so after a tab click the same ID is searched on the page now
  // showing. A window kept from an earlier step could belong to another page.
  HWND item(int id) const { return GetDlgItem(currentPage(), id); }
  // Clicks the up or down half of the tray spin.
  void Spin(user::ScriptedUser& u, bool up) {
    RECT r{};
    GetClientRect(item(413), &r);
    // The click lands at a quarter or three quarters of the height, well away from the line
    // between the halves: in a control 20 high, up is at y = 5 and down at y = 15.
    u.ClickAt(item(413), POINT{(r.right - r.left) / 2, up ? r.bottom / 4 : r.bottom * 3 / 4});
  }
  void Do(user::ScriptedUser& u, const Act& a) {
    switch (a.kind) {
      case Act::TypeTrays:
        // End and Backspace remove one character, so this replaces the count only while the field
        // holds a single digit. The value must be 0 to 9, since it is added to the character '0'.
        u.Click(item(412));
        u.PressKey(VK_END);
        u.PressKey(VK_BACK);
        u.Type(std::u16string(1, char16_t(u'0' + a.value)));
        break;
      case Act::SpinUp:
      case Act::SpinDown:
        Spin(u, a.kind == Act::SpinUp);
        break;
      case Act::Click:
        u.Click(item(a.value));
        break;
    }
  }
  // Opens the printer properties, runs the steps, presses OK (or Cancel).
  LONG Run(HANDLE printer, const std::vector<std::function<void(user::ScriptedUser&)>>& steps,
           bool ok = true, WORD flags = 0) {
    // The steps are queued before the sheet opens because the call below returns only when it has
    // closed. The OK or Cancel click goes in last: a step queued after it would find no sheet.
    for (const auto& s : steps) step(s);
    step([&, ok](user::ScriptedUser& u) { u.Click(button(ok ? IDOK : IDCANCEL)); });
    const LONG r = PrinterPropertiesFlagsW(nullptr, printer, flags);
    // Steps left over mean that the sheet did not open or closed too early. Without this check,
    // expectations inside those steps would be skipped and the test could still pass.
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return r;
  }
  // Without a window the whole sheet is pictured; dialogs opened from the page are passed in. A
  // failed picture is reported and the run goes on, so the sheet still gets its closing click.
  void Snap(const std::string& name, HWND window = nullptr) {
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(window ? window : sheet(), dir_ + "/" + name + ".png", &error))
        << error;
  }
  // Reads both columns of the network list, name and value, row by row. An empty list gives an
  // empty vector, which is what the cases with a failed reading expect.
  std::vector<std::pair<std::u16string, std::u16string>> ListRows() {
    std::vector<std::pair<std::u16string, std::u16string>> rows;
    HWND list = item(431);
    const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::pair<std::u16string, std::u16string> row;
      for (int col = 0; col < 2; ++col) {
        WCHAR t[256] = {};
        LVITEMW it{};
        it.iSubItem = col;
        // The list writes the text into this caller's buffer, which is cleared for every cell so
        // that an unanswered request reads as empty rather than as the cell before.
        it.pszText = t;
        it.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
        (col ? row.second : row.first) = t;
      }
      rows.push_back(row);
    }
    return rows;
  }
  std::string dir_;
};

// One scenario: edits to the model files, the options in the printer data before the sheet opens,
// the user's acts in order, and the options expected after OK.
struct TrayCase {
  const char* name;
  const char16_t* model;
  struct ModelEdit {
    std::string file, from, to;
  };
  std::vector<ModelEdit> edits;
  OptionValues start;
  std::vector<Act> acts;
  OptionValues expected;
};

// Installed options bits: 0x1 finisher, 0x2 hard disk, 0x8 duplex unit,
// 0x20 job spooling; the low nibble of SourceOption is the tray count - 1,
// 0x100 the extra tray. The Color 3500 (row 1..5) allows 1-4 trays with the
// finisher, the Color 2200 1-2 and has no duplex unit.
const std::string kFin35 = "wFinisherType=PUNCH.23_ + TRAY.1234_";
const std::string kFin22 = "wFinisherType=PUNCH.___ + TRAY.12___";
// Source values are one less than the count shown. In FinisherRefusesFiveAndWrapsUpToOne the start
// {1, 3} is four trays with the finisher; a typed 5 is not among 1-4, the travel is upwards, 5
// wraps to 1, and 0 is stored. In LowerTrayAndExtraTray the first click makes two trays (1) and
// the second adds 0x100, giving 0x101. Job spooling (0x20) stays off when clicked alone, but joins
// the disk (0x2) as 0x22 when the disk is clicked first, so the order of acts matters there.
const TrayCase kTrayCases[] = {
    {"TypedCount", kC35, {}, {0, 0}, {{Act::TypeTrays, 3}}, {0, 2}},
    {"SpinUp", kC35, {}, {0, 1}, {{Act::SpinUp, 0}}, {0, 2}},
    {"SpinDownFromOneWrapsToFive", kC35, {}, {0, 0}, {{Act::SpinDown, 0}}, {0, 4}},
    {"SpinUpFromFiveWrapsToOne", kC35, {}, {0, 4}, {{Act::SpinUp, 0}}, {0, 0}},
    {"FinisherRefusesFiveAndWrapsUpToOne", kC35, {}, {1, 3}, {{Act::TypeTrays, 5}}, {1, 0}},
    {"FinisherTwoOrFourThreeAfterTwoGivesFour",
     kC35,
     {{"VLC35.INI", kFin35, "wFinisherType=PUNCH.23_ + TRAY._2_4_"}},
     {1, 1},
     {{Act::TypeTrays, 3}},
     {1, 3}},
    {"FinisherTwoOrFourDownFromFourGivesTwo",
     kC35,
     {{"VLC35.INI", kFin35, "wFinisherType=PUNCH.23_ + TRAY._2_4_"}},
     {1, 3},
     {{Act::SpinDown, 0}},
     {1, 1}},
    {"InstallingTheFinisherFixesFiveTrays", kC35, {}, {0, 4}, {{Act::Click, 417}}, {1, 0}},
    {"NoCountAllowedLeavesTheTypedCount",
     kC22,
     {{"VLC22.INI", "wModelID=34", "wModelID=16"},
      {"VLC22.INI", kFin22, "wFinisherType=PUNCH.___ + TRAY.___45"}},
     {1, 0},
     {{Act::TypeTrays, 2}},
     {1, 1}},
    {"TwoTrayRowClampsATypedFive",
     kC22,
     {{"VLC22.INI", "wModelID=34", "wModelID=17"}},
     {0, 0},
     {{Act::TypeTrays, 5}},
     {0, 1}},
    {"LowerTrayAndExtraTray",
     kC35,
     {},
     {0, 0},
     {{Act::Click, 2749}, {Act::Click, 2750}},
     {0, 0x101}},
    {"DuplexUnitOn", kC35, {}, {0, 0}, {{Act::Click, 414}}, {8, 0}},
    {"DuplexUnitOff", kC35, {}, {8, 0}, {{Act::Click, 414}}, {0, 0}},
    {"NoDuplexUnitOnASimplexModel", kC22, {}, {0, 0}, {{Act::Click, 414}}, {0, 0}},
    {"HardDiskAndJobSpooling", kC35, {}, {0, 0}, {{Act::Click, 415}, {Act::Click, 416}}, {0x22, 0}},
    {"JobSpoolingNeedsTheHardDisk", kC35, {}, {0, 0}, {{Act::Click, 416}}, {0, 0}},
    {"FinisherOn", kC35, {}, {0, 1}, {{Act::Click, 417}}, {1, 1}},
    {"FinisherOff", kC35, {}, {0x9, 1}, {{Act::Click, 417}}, {8, 1}},
};

class TrayScenario : public DevicePageTest, public ::testing::WithParamInterface<TrayCase> {};

TEST_P(TrayScenario, InstalledOptionsReachThePrinterDataAtOK) {
  const TrayCase& t = GetParam();
  // The model file is changed before the printer is added, so the sheet opens on the edited model.
  for (const auto& [file, from, to] : t.edits) Edit(file, from, to);
  HANDLE printer = Printer(t.model);
  // Both environment values start at 1. Had they started at 0, a page that cleared them at OK
  // would pass the last two checks unnoticed.
  SetOptions(printer, t.start, 1, 1);
  std::vector<std::function<void(user::ScriptedUser&)>> steps;
  // Each step takes its own copy of the act, because the steps run later, inside Run(), when the
  // loop variable no longer exists.
  for (const Act& a : t.acts) steps.push_back([&, a](user::ScriptedUser& u) { Do(u, a); });
  EXPECT_EQ(Run(printer, steps), CPSUI_OK);
  EXPECT_EQ(Options(printer), t.expected)
      << std::hex << Options(printer).device << " " << Options(printer).source;
  EXPECT_EQ(Value(printer, u"EnvDocContents"), 1u);
  EXPECT_EQ(Value(printer, u"EnvWarningDisplay"), 1u);
}

// The case name becomes part of the test's name, so names in the table must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DevicePage, TrayScenario, ::testing::ValuesIn(kTrayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the Setup page of the document sheet offers, before and after the
// device page installs three optional trays and the finisher.
TEST_F(DevicePageTest, TraysAndTheFinisherInstalledHereChangeTheSetupPageChoices) {
  HANDLE printer = Printer(kC35);
  SetOptions(printer, {0, 0});
  struct Choices {
    std::vector<LPARAM> sources, papers;
  };
  // Compares choices by item data rather than by text, so the result does not depend on the
  // language or the wording of the entries.
  auto data = [](HWND combo) {
    std::vector<LPARAM> out;
    const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
    return out;
  };
  // Opens the document sheet, copies both lists while it is up and cancels, so that looking
  // changes no setting. The step writes into c by reference, which holds because
  // DocumentPropertiesW returns before c goes out of scope.
  auto setupChoices = [&] {
    Choices c;
    step([&](user::ScriptedUser& u) {
      c.sources = data(item(114));
      c.papers = data(item(112));
      u.Click(button(IDCANCEL));
    });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(u"Office"), Dm(out), nullptr,
                        DM_OUT_BUFFER | DM_IN_PROMPT);
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return c;
  };
  auto has = [](const std::vector<LPARAM>& v, LPARAM x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  const Choices before = setupChoices();
  // Four trays are set before the finisher is clicked, and four is a count the Color 3500 allows
  // with it, so the count stays and {1, 3} results. Five would have wrapped to one and no tray
  // would have been added.
  EXPECT_EQ(Run(printer, {[&](user::ScriptedUser& u) {
                            Do(u, {Act::TypeTrays, 4});
                          },
                          [&](user::ScriptedUser& u) { u.Click(item(417)); }}),
            CPSUI_OK);
  EXPECT_EQ(Options(printer), (OptionValues{1, 3}));
  const Choices after = setupChoices();
  // The three optional trays join the sources (item data below 256 are
  // the model's sources, from 256 its paper types).
  auto sources = [](const std::vector<LPARAM>& v) {
    return std::count_if(v.begin(), v.end(), [](LPARAM x) { return x < 256; });
  };
  // Going from one tray to four adds three sources. The next check holds the paper types in the
  // same list to their old number, so the growth cannot come from them.
  EXPECT_EQ(sources(after.sources), sources(before.sources) + 3);
  EXPECT_EQ(after.sources.size() - size_t(sources(after.sources)),
            before.sources.size() - size_t(sources(before.sources)));
  // With the finisher only the papers it can take stay on the list.
  GetBinaryFileData(kC35, nullptr);
  const PRINFO* info = GetPrinterInfo(kC35);
  ASSERT_NE(info, nullptr);
  for (int i = 0; i < int(info->paper.count); ++i) {
    const SHORT id = GetInternlPaperID(info, i);
    if (id == 264) continue;
    // Any of the bits in 0xE0000 counts as a paper the finisher can take. Such a paper must be on
    // the list both times; one without them must be there before and gone after.
    const bool finishable = (GetInternlPaperfSource(info, i) & 0xE0000) != 0;
    EXPECT_TRUE(has(before.papers, id)) << "paper " << id;
    EXPECT_EQ(has(after.papers, id), finishable) << "paper " << id;
  }
  // Guards the loop above: if every paper were finishable, it would pass without a single paper
  // having left the list.
  EXPECT_LT(after.papers.size(), before.papers.size());
}

// A bitmap resource of the dialog DLL as its pixels' colours, read from
// its 4-bit DIB here rather than through the drawing code.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> px;  // row by row from the top
  // There is no range check: x and y must lie inside the picture, as the rows are stored end to
  // end and an x too large would read from the next row.
  COLORREF at(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

Picture ReadPicture(HMODULE module, UINT id) {
  Picture p;
  HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
  // A missing resource gives a picture of height 0, which the caller's check on the height
  // reports.
  if (!r) return p;
  const auto* b = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
  auto u32 = [&](size_t at) {
    return DWORD(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  EXPECT_EQ(b[14], 4) << id;  // bits per pixel
  p.width = int(u32(4));
  p.height = int(u32(8));
  // The header's first field is its own size, so the colour table starts that many bytes in. A
  // table of 16 entries of 4 bytes follows, then the pixels.
  const BYTE* colours = b + u32(0);
  const BYTE* bits = colours + 16 * 4;
  // Rows are padded to whole 32-bit units: a width of 110 needs 440 bits, which rounds up to 14
  // units or 56 bytes.
  const size_t stride = (size_t(p.width) * 4 + 31) / 32 * 4;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // The rows are stored from the bottom up, so y = 0 reads the last one. Each byte holds two
      // pixels, the left one in the high half: x = 5 is the low half of byte 2.
      const BYTE v = bits[size_t(p.height - 1 - y) * stride + size_t(x) / 2];
      const BYTE* c = colours + 4 * ((x % 2) ? (v & 0xF) : (v >> 4));
      // The colour table stores blue, green, red, hence the reversed order here.
      p.px.push_back(RGB(c[2], c[1], c[0]));
    }
  return p;
}

// The paper trays a printer picture shows: down a line through them below
// the lid, the top tray's beige front and each cassette's white one.
int TraysShown(const Picture& p, int x, int fromY) {
  int trays = 0;
  COLORREF before = 0;
  for (int y = fromY; y < p.height; ++y) {
    const COLORREF c = p.at(x, y);
    // A tray is counted where the line enters one of the two colours, so a front many pixels high
    // counts once. White straight after beige counts as a second tray, but two white fronts need
    // another colour between them to be told apart.
    if (c != before && (c == RGB(255, 255, 255) || c == RGB(235, 225, 200))) ++trays;
    before = c;
  }
  return trays;
}

// The printer picture of the device page shows as many paper trays as the
// count the user sets; each picture of the four families shows the trays
// its ID stands for (base + count).
TEST_F(DevicePageTest, ThePrinterPictureShowsTheTrayCount) {
  // Loaded as a data file: the bitmaps can be read without running any of the DLL's code.
  HMODULE dialogs = LoadLibraryExW((files::DriverDirectory() + u"\\VARNRLOC.DLL").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(dialogs, nullptr);
  struct Family {
    UINT base;
    int x, fromY;  // a line down through its trays, below its lid
  };
  for (const Family& f :
       {Family{320, 55, 30}, Family{390, 55, 30}, Family{400, 90, 50}, Family{410, 90, 50}})
    for (int n = 1; n <= 5; ++n) {
      const Picture p = ReadPicture(dialogs, f.base + UINT(n));
      ASSERT_GT(p.height, 0) << f.base + n;
      EXPECT_EQ(TraysShown(p, f.x, f.fromY), n) << "picture " << f.base + n;
    }
  FreeLibrary(dialogs);

  // Through the page: the Color 3500 (operation panel, base 320), the Color
  // 2200 (none, base 390) and, as the compact body, base 410 with one or two.
  struct Case {
    const char16_t* model;
    std::vector<std::pair<std::string, std::string>> edits;
    UINT base;
    int most;
  };
  // The order matters. The third case rewrites the same model file that the second one reads, so
  // the unedited Color 2200 has to come first.
  const Case cases[] = {{kC35, {}, 320, 5},
                        {kC22, {}, 390, 5},
                        // A new version, so that the table caches are made again.
                        {kC22, {{"wModelID=34", "wModelID=17"}, {"Ver=5", "Ver=50"}}, 410, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    for (const auto& [from, to] : c.edits) Edit("VLC22.INI", from, to);
    HANDLE printer = Printer(c.model, c.base == 410     ? u"Compact"
                                      : c.model == kC35 ? u"Big"
                                                        : u"Small");
    SetOptions(printer, {0, 0});
    std::vector<UINT> shown;
    std::vector<std::function<void(user::ScriptedUser&)>> steps;
    for (int n = 1; n <= c.most; ++n) {
      // Typing and reading are separate steps, so the picture is asked for after the page has
      // dealt with the new count. Both take n by value, since they run after the loop has ended.
      steps.push_back([&, n](user::ScriptedUser& u) { Do(u, {Act::TypeTrays, n}); });
      steps.push_back([&, n](user::ScriptedUser&) {
        // The control answers with the ID of the bitmap it shows, so this compares IDs. That each
        // ID really shows the right number of trays was settled by the pixel check above.
        shown.push_back(UINT(SendMessageW(item(420), MBM_GETBITMAP, 0, 0)));
        if (c.base == 320 && (n == 1 || n == 5)) Snap("device-trays" + std::to_string(n) + "-en");
      });
    }
    EXPECT_EQ(Run(printer, steps, false), CPSUI_CANCEL);
    std::vector<UINT> want;
    // The Color 3500 must give 321 to 325 in turn, the compact body 411 and 412.
    for (int n = 1; n <= c.most; ++n) want.push_back(c.base + UINT(n));
    EXPECT_EQ(shown, want);
  }
}

// Defaults (20) puts the trays and installed options back as the model
// ships them, with what depends on them; Restore all (21) also the spool
// environment's choices. Both only in the sheet until OK.
TEST_F(DevicePageTest, DefaultsAndRestoreAllPutTheModelsOptionsBack) {
  // The Color 3500 ships with three trays and the duplex unit; its spool
  // environment shows the warning and lists no document contents.
  const OptionValues shipped{0x8, 2};
  struct Case {
    int button;
    bool ok;
    OptionValues expected;
    DWORD contents, warn;  // EnvDocContents, EnvWarningDisplay
  };
  // Each run starts from 0x2B (finisher 1, disk 2, duplex 8, spooling 0x20) and from environment
  // values opposite to the shipped ones. So button 20 has to leave 1 and 0 standing, button 21 has
  // to turn them into 0 and 1, and Cancel has to keep every starting value even though the page
  // already showed the shipped ones.
  for (const Case& c : {Case{20, true, shipped, 1, 0}, Case{21, true, shipped, 0, 1},
                        Case{21, false, {0x2B, 0x104}, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.button << (c.ok ? " OK" : " Cancel"));
    // Each case has a printer of its own, so nothing the run before stored can pass for a result
    // of this one.
    HANDLE printer = Printer(kC35, c.ok ? (c.button == 20 ? u"A" : u"B") : u"C");
    SetOptions(printer, {0x2B, 0x104}, 1, 0);  // everything, five trays with the extra one
    std::u16string trays;
    // Starts as the value the test rejects, so a reading step that did not run shows up as a
    // failure.
    bool finisher = true;
    EXPECT_EQ(Run(printer,
                  {[&](user::ScriptedUser& u) { u.Click(item(c.button)); },
                   [&](user::ScriptedUser&) {
                     trays = Text(item(412));
                     finisher = IsDlgButtonChecked(page(), 417) == BST_CHECKED;
                   }},
                  c.ok),
              c.ok ? CPSUI_OK : CPSUI_CANCEL);
    EXPECT_EQ(trays, u"3");
    EXPECT_FALSE(finisher);
    EXPECT_EQ(Options(printer), c.expected);
    EXPECT_EQ(Value(printer, u"EnvDocContents"), c.contents);
    EXPECT_EQ(Value(printer, u"EnvWarningDisplay"), c.warn);
  }
}

// Showing the page fills it; that is no change: the preset list keeps the
// printer defaults selected.
TEST_F(DevicePageTest, ShowingThePageKeepsThePresetSelected) {
  HANDLE printer = Printer(kC35);
  SetOptions(printer, {0x8, 2});
  // Starts at -1, which is also what the combo box answers when nothing is selected, so neither
  // that nor a skipped step passes for entry 0.
  LRESULT selected = -1;
  EXPECT_EQ(Run(printer, {[&](user::ScriptedUser&) {
                  selected = SendDlgItemMessageW(page(), 141, CB_GETCURSEL, 0, 0);
                }},
                false),
            CPSUI_CANCEL);
  EXPECT_EQ(selected, 0);
}

TEST_F(DevicePageTest, CancelLeavesThePrinterDataAndTheSheetReportsNoChange) {
  HANDLE printer = Printer(kC35);
  SetOptions(printer, {0x8, 2});
  // Both an option and the tray count are changed before Cancel, so each of the two stored values
  // would differ if the page wrote its changes early.
  const LONG r = Run(printer,
                     {[&](user::ScriptedUser& u) { u.Click(item(415)); },
                      [&](user::ScriptedUser& u) {
                        Do(u, {Act::TypeTrays, 5});
                      }},
                     false);
  EXPECT_EQ(r, CPSUI_CANCEL);
  EXPECT_EQ(Options(printer), (OptionValues{0x8, 2}));
}

TEST_F(DevicePageTest, AModelWithFewerTraysHidesTheFinisherAndTheLockedSheetChangesNothing) {
  // With this model number the row of trays is a shorter one for which the page offers no
  // finisher. It must be hidden and disabled as well, so that the keyboard cannot reach it.
  Edit("VLC22.INI", "wModelID=34", "wModelID=32");
  HANDLE printer = Printer(kC22);
  SetOptions(printer, {0, 0});
  Run(printer, {[&](user::ScriptedUser&) {
        EXPECT_FALSE(IsWindowVisible(item(417)));
        EXPECT_FALSE(IsWindowEnabled(item(417)));
      }});
  // A user who may not change the printer sees the options, greyed.
  Run(printer, {[&](user::ScriptedUser& u) {
        for (int id : {412, 414, 415, 2749, 2750, 440, 441})
          EXPECT_FALSE(IsWindowEnabled(item(id))) << id;
        // Clicks a greyed box and then leaves by OK, not Cancel. The unchanged values below
        // therefore show that the locked page stores nothing new, and not merely that the sheet
        // was dismissed.
        u.Click(item(2750));
      }},
      true, DPS_NOPERMISSION);
  EXPECT_EQ(Options(printer), (OptionValues{0, 0}));
}

// One scenario for the Read button: what the extension is told to refuse and to report, the rows
// then listed, and the printer data after OK. An empty refuse string lets every call through.
struct NetCase {
  const char* name;
  const char* refuse;   // VL_NETEXT
  const char* options;  // VL_NETEXT_OPTIONS
  const char* built;    // the extension build installed
  bool enabled;         // the Read button
  std::vector<std::pair<std::u16string, std::u16string>> rows;
  OptionValues expected;
};

using Rows = std::vector<std::pair<std::u16string, std::u16string>>;
// Every case starts from {0x8, 2}. For 23 = 0x17 the low bits 0x1, 0x2 and 0x4 are three trays
// beside the fixed one, so the source value is 3; 0x10 adds 0x100, and the duplex unit, not
// reported, is cleared: {0, 0x103}. Where reading is refused or fails, {0x8, 2} must come back
// untouched. A value with commas becomes one row per part, with a blank name after the first.
// "Installed" itself and the extension's own version are not listed.
const NetCase kNetCases[] = {
    // 0x17: three optional trays and the extra tray, no duplex unit.
    {"TraysAndExtraTray",
     "",
     "Installed=23;Memory=256 MB;Paper trays=Tray 2,Tray 3,Tray 4",
     "ZARIVAZU.DLL",
     true,
     {{u"Memory", u"256 MB"}, {u"Paper trays", u"Tray 2"}, {u" ", u"Tray 3"}, {u" ", u"Tray 4"}},
     {0, 0x103}},
    // 0xE7: hard disk, finisher, duplex unit and three optional trays.
    {"Everything",
     "",
     "Installed=231;VYR Network Extension=2.1;Finisher=Stapler",
     "ZARIVAZU.DLL",
     true,
     {{u"Finisher", u"Stapler"}},
     {0xB, 3}},
    {"ListingEndsAtAnEmptyValue",
     "",
     "Installed=0;Memory=256 MB;Empty=;Disk=20 GB",
     "ZARIVAZU.DLL",
     true,
     {{u"Memory", u"256 MB"}},
     {0, 0}},
    {"PortOfAnotherKind", "noport", "Installed=231", "ZARIVAZU.DLL", false, {}, {0x8, 2}},
    {"OptionsCannotBeRead", "nocapability", "Installed=231", "ZARIVAZU.DLL", false, {}, {0x8, 2}},
    {"ReadingFails", "noread", "Installed=231", "ZARIVAZU.DLL", true, {}, {0x8, 2}},
    {"ExtensionWithoutTheReadCalls", "", "Installed=231", "ZARIVPRT.DLL", true, {}, {0x8, 2}},
};

class NetworkScenario : public DevicePageTest, public ::testing::WithParamInterface<NetCase> {};

TEST_P(NetworkScenario, TheNetworkExtensionReadsThePrintersOptions) {
  const NetCase& t = GetParam();
  InstallExtension(t.built);
  // The environment is set before the sheet opens, as the state of the Read button is already
  // decided when the first step looks at it.
  setenv("VL_NETEXT", t.refuse, 1);
  setenv("VL_NETEXT_OPTIONS", t.options, 1);
  HANDLE printer = Printer(kC35);
  SetOptions(printer, {0x8, 2});
  Run(printer, {[&](user::ScriptedUser& u) {
                  for (int id : {430, 431, 432}) EXPECT_TRUE(IsWindowVisible(item(id))) << id;
                  EXPECT_EQ(IsWindowEnabled(item(432)) != 0, t.enabled);
                  // Where the button is greyed the click is left out, and the next step then
                  // checks that the list is empty without any reading.
                  if (t.enabled) u.Click(item(432));
                },
                [&](user::ScriptedUser&) {
                  // The list is read one step after the click, when the page has handled it.
                  EXPECT_EQ(ListRows(), t.rows);
                  if (std::string(t.name) == "TraysAndExtraTray") Snap("device-network-en");
                }});
  EXPECT_EQ(Options(printer), t.expected)
      << std::hex << Options(printer).device << " " << Options(printer).source;
}

INSTANTIATE_TEST_SUITE_P(DevicePage, NetworkScenario, ::testing::ValuesIn(kNetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicePageTest, ADataFileWithoutThePrintersSectionListsNothingAndReadsNoOptions) {
  InstallExtension();
  const std::string file = files::HostPath(u"C:\\WINDOWS\\TEMP\\OTHER.INI");
  fs::create_directories(fs::path(file).parent_path());
  // The file exists and can be read, but its section is for another printer than "Office". The 231
  // in it would install everything, so a section picked wrongly would show in the result.
  Spit(file, "[Another printer]\r\nInstalled=231\r\nMemory=64 MB\r\n");
  setenv("VL_NETEXT_DATAFILE", "C:\\WINDOWS\\TEMP\\OTHER.INI", 1);
  HANDLE printer = Printer(kC35);
  // Starts with everything installed, so that the zeros at the end can only come from the reading.
  // This differs from a failed reading, which leaves the options as they were.
  SetOptions(printer, {0xB, 3});
  Run(printer, {[&](user::ScriptedUser& u) { u.Click(item(432)); },
                [&](user::ScriptedUser&) { EXPECT_TRUE(ListRows().empty()); }});
  // "Installed" reads as 0: one tray, no hard disk, finisher or duplex unit.
  EXPECT_EQ(Options(printer), (OptionValues{0, 0}));
}

TEST_F(DevicePageTest, TheExtensionIsLoadedFromBesideTheDriverOnly) {
  // A configured name with a folder is not followed; the default name
  // beside the driver is not there either, so the page has no network part.
  const std::string other = files::HostPath(u"C:\\OTHER");
  fs::create_directories(other);
  // The extension really is at the configured path, so the missing network part comes from the
  // folder being refused and not from a file that does not exist.
  InstallExtension("ZARIVAZU.DLL", other + "/NETX.DLL");
  SetDatItem("NetworkExtensionFile=C:\\OTHER\\NETX.DLL");
  HANDLE printer = Printer(kC35);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    Run(printer, {[&, lcid](user::ScriptedUser&) {
          for (int id : {430, 431, 432}) EXPECT_FALSE(IsWindowVisible(item(id))) << id;
          Snap(std::string("device400-") + (lcid == 1033 ? "en" : "de"));
        }});
  }
}

TEST_F(DevicePageTest, AMissingConfiguredExtensionFallsBackToTheDefaultName) {
  // Placed under the default name, while the file name configured next does not exist beside the
  // driver. Only the fallback can make the three controls appear.
  InstallExtension();
  SetDatItem("NetworkExtensionFile=NETX.DLL");
  HANDLE printer = Printer(kC35);
  Run(printer, {[&](user::ScriptedUser&) {
        for (int id : {430, 431, 432}) EXPECT_TRUE(IsWindowVisible(item(id))) << id;
        EXPECT_TRUE(IsWindowEnabled(item(432)));
      }});
}

// The system's Sharing page after the device options: the printer shared
// there gets the loader service as the sheet closes (on NT 4.0 through the
// watch that waits for the printer's change), pictured in English and German.
class SharingDeviceSheet : public DevicePageTest, public ::testing::WithParamInterface<DWORD> {};

TEST_P(SharingDeviceSheet, SharingThePrinterRegistersTheLoaderService) {
  // Set before the printer is made and the sheet opens, so that the whole run sees the same system
  // version.
  win::SetSystemVersion(GetParam(), 0, 1381, VER_PLATFORM_WIN32_NT);
  HANDLE printer = Printer(kC35);
  // The service must be absent at the start, or finding it at the end would say nothing about the
  // sharing.
  ASSERT_FALSE(svc::Find(u"VarnSens"));
  const bool pictures = GetParam() == 5;
  // The German pass is for the picture alone and ends with Cancel, so the printer is still
  // unshared when the English pass begins. The locale has to be back at 1033 by then, since the
  // box is found by its English caption.
  if (pictures) {
    locale::SetUserDefault(1031);
    SetThreadLocale(1031);
    EXPECT_EQ(Run(printer,
                  {[&](user::ScriptedUser& u) { clickTab(u, 1); },
                   [&](user::ScriptedUser& u) {
                     u.Click(u.FindByText(u"Freigegeben als:", currentPage()));
                   },
                   [&](user::ScriptedUser&) { Snap("device-sharing-de"); }},
                  false),
              CPSUI_CANCEL);
    locale::SetUserDefault(1033);
    SetThreadLocale(1033);
  }
  EXPECT_EQ(Run(printer, {[&](user::ScriptedUser& u) { clickTab(u, 1); },
                          [&](user::ScriptedUser& u) {
                            u.Click(u.FindByText(u"Shared as:", currentPage()));
                          },
                          [&](user::ScriptedUser& u) {
                            // Home, then End with its extra argument, covers the whole share name,
                            // so the typed text replaces the proposed one instead of being added
                            // to it.
                            u.Click(item(104));
                            u.PressKey(VK_HOME);
                            u.PressKey(VK_END, true);
                            u.Type(u"vellora");
                          },
                          [&](user::ScriptedUser&) {
                            if (pictures) Snap("device-sharing-en");
                          }}),
            CPSUI_OK);
  auto running = [] {
    auto s = svc::Find(u"VarnSens");
    return s && s->state == SERVICE_RUNNING;
  };
  // The service comes up outside the sheet's own call, so it is polled for up to 30 seconds. The
  // assertion is fatal because the registry key read next depends on it.
  ASSERT_TRUE(testsupport::WaitUntil(running, std::chrono::seconds(30)));
  HKEY k = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services\\VarnSens\\Printers",
                    0, KEY_READ, &k),
      ERROR_SUCCESS);
  DWORD type = 0, v = 0, size = sizeof v;
  // The value is named after the printer's model and not after the printer or its share. Only its
  // presence is checked; what it holds is left open.
  EXPECT_EQ(RegQueryValueExW(k, kC35, nullptr, &type, reinterpret_cast<LPBYTE>(&v), &size),
            ERROR_SUCCESS);
  RegCloseKey(k);
}
INSTANTIATE_TEST_SUITE_P(Versions, SharingDeviceSheet, ::testing::Values(DWORD(5), DWORD(4)));

TEST_F(DevicePageTest, ThePagesInGerman) {
  InstallExtension();
  // Three rows are expected from this: one for the memory and two for the paper trays, whose value
  // is split at the comma. "Installed" is not listed.
  setenv("VL_NETEXT_OPTIONS", "Installed=23;Speicher=256 MB;Papierfächer=Fach 2,Fach 3", 1);
  locale::SetUserDefault(1031);
  SetThreadLocale(1031);
  HANDLE printer = Printer(kC35);
  Run(printer, {[&](user::ScriptedUser&) { EXPECT_EQ(Text(item(414)), u"&Duplexeinheit"); },
                [&](user::ScriptedUser& u) { u.Click(item(432)); },
                [&](user::ScriptedUser&) {
                  EXPECT_EQ(ListRows().size(), 3u);
                  Snap("device-network-de");
                }});
}

// The spool-environment dialog opened from its button: free disk 50 MB,
// memory as set; the Color 3500's thresholds are 20 MB disk and 16 MB
// memory for general documents, 100 MB and 64 MB for DTP documents.
TEST_F(DevicePageTest, TheSpoolEnvironmentDialogShowsWhatIsShortAndKeepsItsChoiceAtOK) {
  files::SetFreeDiskBytesForTests(50 * kMB);
  // The first figure is the physical memory and the second the page file. They are judged by their
  // sum, 50 MB, which is above the 16 MB for general documents and below the 64 MB for DTP ones.
  win::SetFreeMemoryForTests(win::FreeMemory{30 * kMB, 20 * kMB});
  HANDLE printer = Printer(kC35);
  SetOptions(printer, {0, 0}, 0, 0);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    const bool en = lcid == 1033;
    Run(printer,
        {[&](user::ScriptedUser& u) { u.Click(item(440)); },
         [&](user::ScriptedUser& u) {
           HWND dlg = u.Active();
           EXPECT_EQ(Text(dlg), en ? u"Spool environment" : u"Spool-Umgebung");
           EXPECT_EQ(Text(GetDlgItem(dlg, IDC_SPOOL_DISK_FREE)), u"50");
           EXPECT_EQ(Text(GetDlgItem(dlg, IDC_SPOOL_PHYSICAL_FREE)), u"30");
           EXPECT_EQ(Text(GetDlgItem(dlg, IDC_SPOOL_PAGE_FILE_FREE)), u"20");
           EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SPOOL_GENERAL), BST_CHECKED);
           // General: 50 MB disk and 50 MB memory are enough.
           EXPECT_EQ(Text(GetDlgItem(dlg, IDC_SPOOL_STATE))
                         .rfind(en ? u"This computer has enough" : u"Dieser Computer hat genug", 0),
                     0u);
           Snap("spoolenv-" + lang, dlg);
           // Choosing DTP rewrites the state text while the dialog stays open, so the new text is
           // read in the next step.
           u.Click(GetDlgItem(dlg, IDC_SPOOL_DTP));
         },
         [&](user::ScriptedUser& u) {
           HWND dlg = u.Active();
           // DTP: the disk (100 MB) and the memory (64 MB) are short.
           const std::u16string t = Text(GetDlgItem(dlg, IDC_SPOOL_STATE));
           // A backward search from position 0 can match only at the very start. So the disk
           // message has to come first, and the memory message is looked for after a line break.
           EXPECT_EQ(t.rfind(en ? u"The computer is low on free disk space"
                                : u"Auf dem Computer ist zu wenig freier Speicherplatz",
                             0),
                     0u)
               << wstr::ToUtf8(t);
           EXPECT_NE(t.find(en ? u"\r\nThe computer is low on free memory"
                               : u"\r\nAuf dem Computer ist zu wenig freier Arbeitsspeicher"),
                     t.npos);
           EXPECT_NE(t.find(en ? u"spooling this job.\r\nLarge jobs" : u"Druckauftrag.\r\nGro"),
                     t.npos);
           Snap("spoolenv-dtp-" + lang, dlg);
           // The warning was stored as 0, so one click turns it on. The click after it closes the
           // dialog, and the OK queued by Run() then closes the sheet, which is when both values
           // are stored.
           u.Click(GetDlgItem(dlg, IDC_SPOOL_WARN));
           u.Click(GetDlgItem(dlg, IDOK));
         }});
    EXPECT_EQ(Value(printer, u"EnvDocContents"), 1u);
    EXPECT_EQ(Value(printer, u"EnvWarningDisplay"), 1u);
    // Puts both choices back to 0, so that the second language also starts with general documents
    // and the same click turns the warning on again.
    SetOptions(printer, {0, 0}, 0, 0);
  }
}

TEST_F(DevicePageTest, CancelInTheSpoolEnvironmentDialogPutsItsValuesBack) {
  files::SetFreeDiskBytesForTests(500 * kMB);
  // Only the memory is short: 10 + 5 MB against 16 MB.
  win::SetFreeMemoryForTests(win::FreeMemory{10 * kMB, 5 * kMB});
  HANDLE printer = Printer(kC35);
  // Contents 0 and warning 1 are both the opposite of what the clicks below choose, so either
  // choice would show if it got through.
  SetOptions(printer, {0, 0}, 0, 1);
  Run(printer,
      {[&](user::ScriptedUser& u) { u.Click(item(440)); },
       [&](user::ScriptedUser& u) {
         HWND dlg = u.Active();
         EXPECT_EQ(
             Text(GetDlgItem(dlg, IDC_SPOOL_STATE)).rfind(u"The computer is low on free memory", 0),
             0u);
         EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_SPOOL_WARN), BST_CHECKED);
         u.Click(GetDlgItem(dlg, IDC_SPOOL_DTP));
         u.Click(GetDlgItem(dlg, IDC_SPOOL_WARN));
         // Cancels the dialog only. The sheet is closed with OK, so the values checked below were
         // stored from what the page held after the dialog had put them back.
         u.Click(GetDlgItem(dlg, IDCANCEL));
       }});
  EXPECT_EQ(Value(printer, u"EnvDocContents"), 0u);
  EXPECT_EQ(Value(printer, u"EnvWarningDisplay"), 1u);
}

TEST_F(DevicePageTest, TheAboutBoxNamesTheModel) {
  HANDLE printer = Printer(kC35);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const bool en = lcid == 1033;
    Run(printer, {[&](user::ScriptedUser& u) { u.Click(item(IDC_ABOUT)); },
                  [&](user::ScriptedUser& u) {
                    HWND dlg = u.Active();
                    EXPECT_EQ(Text(dlg), en ? u"About" : u"Info");
                    EXPECT_EQ(Text(GetDlgItem(dlg, 1811)),
                              en ? u"VYR VELLORA printer driver for the VYR VELLORA Color 3500"
                                 : u"VYR VELLORA Druckertreiber für den VYR VELLORA Color 3500");
                    // The version and the notice are the DLL's own texts, in every language.
                    WCHAR own[512] = {};
                    // A text that is missing loads as length 0. The check keeps an empty string
                    // from matching an equally empty label.
                    ASSERT_GT(LoadStringW(dll_, 2100, own, 512), 0);
                    EXPECT_EQ(Text(GetDlgItem(dlg, 1812)), own);
                    ASSERT_GT(LoadStringW(dll_, 2108, own, 512), 0);
                    EXPECT_EQ(Text(GetDlgItem(dlg, 1813)), own);
                    Snap(std::string("about-") + (en ? "en" : "de"), dlg);
                    u.Click(GetDlgItem(dlg, IDOK));
                  }});
  }
}

class WebSupportTest : public DevicePageTest {};

TEST_F(WebSupportTest, TheFourthPageIsThereForTheColor3500AndOpensItsSite) {
  std::vector<std::u16string> opened;
  // Takes the place of the shell call, so no browser starts and the address can be inspected.
  // Results above 32 mean success for ShellExecute, hence the 33.
  user::Shell().shellExecute = [&](HWND, const std::u16string&, const std::u16string& file,
                                   const std::u16string&, const std::u16string&, INT) -> INT_PTR {
    opened.push_back(file);
    return 33;
  };
  Printer(kC35, u"C35");
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    step([&](user::ScriptedUser&) { EXPECT_EQ(SendMessageW(tab(), TCM_GETITEMCOUNT, 0, 0), 4); });
    step([&](user::ScriptedUser& u) { clickTab(u, 3); });
    step([&, lang](user::ScriptedUser& u) {
      ASSERT_NE(item(1002), nullptr);
      Snap("websupport-" + lang);
      u.Click(item(1002));
    });
    step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    // No printer handle is passed here; the printer is found by its name, so the handle Printer()
    // returns is not needed.
    DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), nullptr,
                        DM_IN_PROMPT | DM_OUT_BUFFER);
    EXPECT_EQ(user_->PendingSteps(), 0u);
  }
  // One address for each of the two languages: a click that opened the site twice, or not at all,
  // would change the length of the list.
  EXPECT_EQ(opened,
            (std::vector<std::u16string>(2, u"https://support.vyr.example/vellora/color-3500")));
}

TEST_F(WebSupportTest, OtherModelsHaveThreePages) {
  Printer(kM18, u"M18");
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(tab(), TCM_GETITEMCOUNT, 0, 0), 3);
    u.Click(button(IDCANCEL));
  });
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"M18"), Dm(out), nullptr,
                      DM_IN_PROMPT | DM_OUT_BUFFER);
  EXPECT_EQ(user_->PendingSteps(), 0u);
}

TEST_F(WebSupportTest, OnlyWebAddressesAreOpened) {
  int opened = 0;
  user::Shell().shellExecute = [&](HWND, const std::u16string&, const std::u16string&,
                                   const std::u16string&, const std::u16string&, INT) -> INT_PTR {
    ++opened;
    return 33;
  };
  std::string cap = Slurp(DriverFile("VARN.CAP"));
  const std::string url = "AskVyrURL=https://support.vyr.example/vellora/color-3500";
  // The entry must be in the capability file exactly as written above: if it is not found, replace
  // throws and the test fails instead of running with the original address.
  cap.replace(cap.find(url), url.size(), "AskVyrURL=C:\\WINDOWS\\system32\\cmd.exe");
  // Written back before the printer is added, so the sheet opens on the changed file.
  Spit(DriverFile("VARN.CAP"), cap);
  Printer(kC35, u"C35");
  step([&](user::ScriptedUser& u) { clickTab(u, 3); });
  // The page and its button are still there; the click itself must come to nothing, so the counter
  // has to stay at 0.
  step([&](user::ScriptedUser& u) { u.Click(item(1002)); });
  step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), nullptr,
                      DM_IN_PROMPT | DM_OUT_BUFFER);
  EXPECT_EQ(opened, 0);
}

// The resource DLL the capability file names is taken from beside the
// driver only: a name with a folder gives no fourth page.
TEST_F(WebSupportTest, AResourceDllNamedWithAFolderIsNotLoaded) {
  const std::string other = files::HostPath(u"C:\\OTHER");
  fs::create_directories(other);
  // A working copy lies in the named folder, and SetUp has put another beside the driver. Three
  // pages therefore show both that the folder is not followed and that its name is not simply cut
  // off to find the other copy.
  fs::copy_file(Bin() / "VARNWEB.DLL", fs::path(other) / "VARNWEB.DLL");
  std::string cap = Slurp(DriverFile("VARN.CAP"));
  const std::string res = "AskVyrRES=VARNWEB.DLL";
  cap.replace(cap.find(res), res.size(), "AskVyrRES=C:\\OTHER\\VARNWEB.DLL");
  Spit(DriverFile("VARN.CAP"), cap);
  Printer(kC35, u"C35");
  // A resource DLL that is turned down costs only the fourth page: the sheet still opens with its
  // other three and closes by Cancel.
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(tab(), TCM_GETITEMCOUNT, 0, 0), 3);
    u.Click(button(IDCANCEL));
  });
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), nullptr,
                      DM_IN_PROMPT | DM_OUT_BUFFER);
  EXPECT_EQ(user_->PendingSteps(), 0u);
}

}  // namespace
