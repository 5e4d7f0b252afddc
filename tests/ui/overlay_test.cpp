// The overlay dialogs as a person uses them, opened from a button of a test
// page as the Job options page opens them: overlays defined (with every
// refusal of the definition dialog), chosen for the document, deleted, the
// definitions read back from the settings INI, and a test print read back
// with the job parser.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "model/printerlookup.h"
#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/draw/draw.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/scripted_user.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/draw_target.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/paint.h"
#include "platform/win/wstr.h"
#include "tests/support/machine_root.h"
#include "tests/ui/sheet_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/common/globals.h"
#include "ui/controls/registration.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/overlay/overlaydefs.h"
#include "ui/overlay/pagerange.h"

namespace {

namespace fs = std::filesystem;

// Runs the real overlay dialog procedure under a scripted user and checks what it leaves behind. A
// test first writes definitions to the INI, then builds a SheetContext from them, then queues its
// steps, and last clicks the owner page's button; the queue is worked off while that click has the
// dialogs open. The owner page's procedure is a plain function, so the context and the dialog's
// result pass through two globals. Message boxes are recorded instead of shown, so a refusal does
// not stop the script. The final test takes the longer way, through DocumentPropertiesW and the
// property sheet.
constexpr int kOverlayButton = 261;
// A printer name longer than the 31 characters a DEVMODE holds.
constexpr const char16_t* kLongName = u"VYR VELLORA Color 3500 on the second floor west";

// Points at the context the fixture owns. OpenContext sets it and TearDown clears it, and
// OwnerProc reads it at the moment of the click, so an owner window made earlier still opens the
// dialog on the newest context.
SheetContext* g_ctx = nullptr;
INT_PTR g_result = -1;

// Stands in for the page that hosts the overlay button. It handles that one command and answers
// FALSE for the rest, which leaves them to the dialog manager.
INT_PTR OwnerProc(HWND page, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && LOWORD(wParam) == kOverlayButton) {
    // The result is stored before the click's message returns, which is why RunOverlayDialog can
    // read g_result straight after clicking.
    g_result =
        LangDialogBox(g_ctx->instance, g_ctx->dialogs, 1300, page, OverlayDlgProc, LPARAM(g_ctx));
    return TRUE;
  }
  return FALSE;
}

// One message box as the hook in SetUp saw it, kept so that a later step can compare text, caption
// and icon flags with the string table.
struct Box {
  std::u16string text, caption;
  UINT type;
};

// Holds everything a dialog run needs: an installed printer with its settings, the three resource
// modules, the control classes, the scripted user and the message box hook. The order in a test is
// Define, OpenContext, step or Fill, RunOverlayDialog, because each one uses what the one before
// it left.
class OverlayTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // A failed ASSERT in the base class returns from that function alone, so the failure has to be
    // looked for here before going on.
    if (HasFatalFailure()) return;
    printer_ = vl::print::InstallPrinter("VYR VELLORA Color 3500");
    ASSERT_NE(printer_.printer, nullptr) << printer_.error;
    vl::print::Options o;
    // dm_ is the starting point that OpenContext copies into each context, so what one sheet
    // changed does not carry over to the next.
    ASSERT_TRUE(vl::print::BuildSettings(printer_, o, &dm_, &error_)) << error_;
    user::ResetMessageState();
    user::ResetShellHooks();
    const fs::path bin = std::getenv("VL_BUILD_BIN");
    const std::string sys = files::HostPath(files::SystemDirectory());
    fs::create_directories(sys);
    // The modules are loaded below by bare name, so they must first lie in the system directory of
    // the test's own machine root.
    for (const char* f : {"VARNSLOC.DLL", "VARNRLOC.DLL", "VLOVLPAG.DLL"})
      fs::copy_file(bin / f, fs::path(sys) / f, fs::copy_options::overwrite_existing);
    SetThreadLocale(language_);
    strings_ = LoadLibraryExW(u"VARNSLOC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    dialogs_ = LoadLibraryExW(u"VARNRLOC.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    pages_ = LoadLibraryExW(u"VLOVLPAG.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(strings_ && dialogs_ && pages_);
    // The classes are registered on the same instance value that OpenContext puts into the
    // context, so the dialogs' custom controls are found under it. The string module has to be
    // loaded by now, since it is passed in.
    ASSERT_TRUE(RegisterControlClasses(instance(), strings_));
    user_ = std::make_unique<user::ScriptedUser>();
    // The hook returns at once with answer_ as it stands at that moment, so a step chooses the
    // reply by setting answer_ before it clicks. It captures the fixture, and TearDown removes it
    // with ResetShellHooks.
    user::Shell().messageBox = [this](HWND, const std::u16string& text,
                                      const std::u16string& caption, UINT type) {
      boxes_.push_back({text, caption, type});
      return answer_;
    };
    ini_ = vl::ui::SettingsIniPath();
  }
  // Runs after a failed SetUp too, hence the checks for null. The order matters: the owner window
  // goes before its classes are unregistered, the definitions are freed while their context still
  // exists, and the modules are released after the controls that were given the strings.
  void TearDown() override {
    if (owner_ && IsWindow(owner_)) DestroyWindow(owner_);
    if (ctx_) FreeOverlayDefinitions(ctx_.get());
    g_ctx = nullptr;
    user_.reset();
    user::ResetMessageState();
    user::ResetShellHooks();
    UnregisterControlClasses(instance());
    for (HMODULE m : {strings_, dialogs_, pages_})
      if (m) FreeLibrary(m);
    // The thread's locale outlives the fixture, so a test that switched to German must not leave
    // it for the next one.
    SetThreadLocale(1033);
    vl::print::ClosePrinterHandle(&printer_);
    MachineRootTest::TearDown();
  }
  // The sheet's context as INIT leaves it for the overlay dialogs.
  void OpenContext(const std::u16string& printerName = u"VYR VELLORA Color 3500") {
    // The definitions are released by their own function, so this comes before the old context is
    // replaced and the pointer to them is lost.
    if (ctx_) FreeOverlayDefinitions(ctx_.get());
    ctx_ = std::make_unique<SheetContext>();
    SheetContext* c = ctx_.get();
    c->working = dm_;
    // current and ex point into this same object's working copy, so the context must stay at one
    // address. Writing through ctx_->ex changes that copy and leaves dm_ alone.
    c->current = &c->working;
    c->ex = &c->working.ex;
    c->instance = instance();
    c->strings = strings_;
    c->dialogs = dialogs_;
    c->printer = printer_.printer;
    c->printerInfo = *GetPrinterInfo(printer_.model.c_str());
    c->mayChange = 1;
    wstr::Copy(c->printerName, 64, printerName);
    // The INI is read here, so definitions written with Define after this call are not in the
    // context.
    ASSERT_EQ(LoadOverlayDefinitions(c), 0);
    g_ctx = c;
    // The owner window is created once and reused by later calls, since it holds nothing of the
    // context itself.
    if (!owner_) owner_ = CreateDialogParamW(pages_, MAKEINTRESOURCEW(910), nullptr, OwnerProc, 0);
    ASSERT_NE(owner_, nullptr);
  }
  // Runs the overlay dialog; the steps queued before run inside it.
  INT_PTR RunOverlayDialog() {
    // Reset so that a click that never reached the dialog shows as -1, not as the result of the
    // run before.
    g_result = -1;
    user_->Click(GetDlgItem(owner_, kOverlayButton));
    // Steps left over mean the dialog closed before the script ended, so their checks never ran;
    // without this line such a test could pass unnoticed.
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return g_result;
  }
  // The instance the custom controls are registered on, as the DLL's.
  static HINSTANCE instance() { return reinterpret_cast<HINSTANCE>(uintptr_t(0x5160000)); }
  // Queues a step for the next idle moment; queued steps run in order. An action that opens or
  // closes a dialog stands last in its step, so that Active() in the following step finds the new
  // top window.
  void step(std::function<void(user::ScriptedUser&)> f) { user_->WhenIdle(std::move(f)); }
  // Looks the control up in the window that is active at the time of the call, so it belongs
  // inside a step and not where the step is queued.
  static HWND item(user::ScriptedUser& u, int id) { return GetDlgItem(u.Active(), id); }
  static void ClickRow(user::ScriptedUser& u, HWND list, int row, bool twice = false) {
    // LVM_GETITEMRECT takes the wanted part of the row from the left member; zero is LVIR_BOUNDS,
    // the whole row, so the rectangle must go in cleared.
    RECT r{};
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r))) << row;
    const POINT at{r.left + 10, (r.top + r.bottom) / 2};
    if (twice)
      u.DoubleClickAt(list, at);
    else
      u.ClickAt(list, at);
  }
  // Gives each row as "first column | second column", so one comparison checks names, page texts
  // and order together. Texts longer than the buffers, 127 and 299 characters, would come back
  // cut.
  static std::vector<std::u16string> Rows(HWND list) {
    std::vector<std::u16string> rows;
    const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR a[128] = {}, b[300] = {};
      LVITEMW it{};
      it.iSubItem = 0;
      it.pszText = a;
      it.cchTextMax = 128;
      SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&it));
      it.iSubItem = 1;
      it.pszText = b;
      it.cchTextMax = 300;
      SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&it));
      rows.push_back(std::u16string(a) + u" | " + b);
    }
    return rows;
  }
  // Replaces an edit's text as on the keyboard.
  static void Retype(user::ScriptedUser& u, HWND edit, const std::u16string& text) {
    // Typing nothing directs the keys that follow, which name no window, to this edit. End and
    // then Shift+Home select the whole text.
    u.Type(edit, u"");
    u.PressKey(VK_END);
    u.PressKey(VK_HOME, true);
    // The deletion is a key of its own because an empty new text types nothing and would otherwise
    // leave the old text selected but still there.
    u.PressKey(VK_BACK);
    if (!text.empty()) u.Type(edit, text);
  }
  // The definition dialog's fields filled in, then Add (or Modify).
  void Fill(const std::u16string& name, const std::u16string& forms, int code,
            const std::u16string& pages) {
    // The texts are captured by value, because the step runs long after the caller's temporary
    // strings are gone.
    step([=](user::ScriptedUser& u) {
      Retype(u, item(u, IDC_OVERLAY_DEF_NAME), name);
      Retype(u, item(u, IDC_OVERLAY_DEF_FORMS), forms);
      Retype(u, item(u, IDC_OVERLAY_DEF_PAGES), pages);
      // The code is picked last because typing a page range itself switches the combo to entry 4.
      // With -1 that automatic choice stands; with 0 or more the given entry wins over it.
      if (code >= 0) u.PickItem(item(u, IDC_OVERLAY_DEF_CODE), code);
    });
  }
  // Expected texts come from the module the dialogs are given, so the checks follow the language
  // in use and not a copy of the wording.
  std::u16string String(UINT id) {
    WCHAR buf[512] = {};
    LoadStringW(strings_, id, buf, 512);
    return buf;
  }
  std::u16string Ini(const char16_t* section, const char16_t* key) {
    WCHAR buf[1024] = {};
    GetPrivateProfileStringW(section, key, u"<none>", buf, 1024, ini_.c_str());
    return buf;
  }
  // Stores one definition as name!forms!code!pages. The key is a decimal number with a single bit
  // set, and the same number later appears in an overlayBits slot when the overlay is chosen.
  void Define(const char16_t* key, const char16_t* value) {
    WritePrivateProfileStringW(u"Defined Overlay", key, value, ini_.c_str());
  }
  static std::string snapshotPath(const std::string& name) {
    std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/snapshots";
    fs::create_directories(dir);
    return dir + "/" + name;
  }

  vl::print::Printer printer_;
  VLDEVMODE dm_{};
  std::string error_;
  HMODULE strings_ = nullptr, dialogs_ = nullptr, pages_ = nullptr;
  std::unique_ptr<user::ScriptedUser> user_;
  std::unique_ptr<SheetContext> ctx_;
  HWND owner_ = nullptr;
  // Collects over the whole test and is not emptied between dialog runs, so counts include boxes
  // from earlier runs.
  std::vector<Box> boxes_;
  // What the recorded message box reports as the pressed button; a test sets IDNO or IDYES where
  // the dialog asks a question.
  int answer_ = IDOK;
  std::u16string ini_;
  LCID language_ = 1033;
};

// One set of entries the definition dialog must turn down, with the string ids of the caption and
// message it gives for it.
struct Refusal {
  const char16_t* name;
  const char16_t* forms;
  int code;  // -1: left as it is
  const char16_t* pages;
  UINT title, text;
};

// Works through the refusals in one open dialog, then adds three definitions and follows them from
// the list to the INI and into a second context. The name "a!b" is refused because the exclamation
// mark separates the fields of the stored value.
TEST_F(OverlayTest, DefinitionsAreCheckedStoredInCanonicalFormAndReadBack) {
  OpenContext();
  const std::vector<Refusal> refused = {
      {u"", u"1", 0, u"", 8700, 8701},           {u"a!b", u"1", 0, u"", 8700, 8702},
      {u"Form", u"", 0, u"", 8703, 8704},        {u"Form", u"12x", 0, u"", 8703, 8705},
      {u"Form", u"40000", 0, u"", 8703, 8706},   {u"Form", u"1,2,3,4", 0, u"", 8703, 8707},
      {u"Form", u" , ", 0, u"", 8703, 8708},     {u"Form", u"1", -1, u"1000", 8709, 8711},
      {u"Form", u"1", -1, u"2-4-6", 8709, 8710}, {u"Form", u"1", -1, u"1;2", 8709, 8710},
      {u"Form", u"1", 4, u"", 8709, 8712},
  };
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAYS_DEFINE)); });
  step([](user::ScriptedUser& u) {
    // A new definition starts on the first page choice.
    EXPECT_EQ(SendMessageW(item(u, IDC_OVERLAY_DEF_CODE), CB_GETCURSEL, 0, 0), 0);
  });
  // Each entry queues three steps: fill in, press Add, check. The dialog stays open after a
  // refusal, so the next entry overwrites the fields of the one before.
  for (const Refusal& r : refused) {
    Fill(r.name, r.forms, r.code, r.pages);
    step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
    step([this, r](user::ScriptedUser& u) {
      ASSERT_FALSE(boxes_.empty());
      EXPECT_EQ(boxes_.back().text, String(r.text)) << wstr::ToUtf8(r.forms);
      EXPECT_EQ(boxes_.back().caption, String(r.title));
      EXPECT_EQ(boxes_.back().type, UINT(MB_ICONWARNING));
      // The list must still be empty after each refusal, which shows that nothing was added beside
      // the warning.
      EXPECT_EQ(SendMessageW(item(u, IDC_OVERLAY_DEF_LIST), LVM_GETITEMCOUNT, 0, 0), 0);
    });
  }
  // Accepted, and written back in canonical form.
  Fill(u"Letterhead", u"12,, 7", -1, u"5-3, 7");
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
  step([this](user::ScriptedUser& u) {
    WCHAR t[64] = {};
    GetDlgItemTextW(u.Active(), IDC_OVERLAY_DEF_FORMS, t, 64);
    EXPECT_EQ(std::u16string(t), u"12,7");
    GetDlgItemTextW(u.Active(), IDC_OVERLAY_DEF_PAGES, t, 64);
    EXPECT_EQ(std::u16string(t), u"3-5,7");
    // Typing a range chose the page-range code.
    EXPECT_EQ(SendMessageW(item(u, IDC_OVERLAY_DEF_CODE), CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(Rows(item(u, IDC_OVERLAY_DEF_LIST)),
              std::vector<std::u16string>{u"Letterhead | 3-5,7"});
  });
  Fill(u"Invoice", u"1", 1, u"");
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
  // 32767 is accepted as a form number where 40000 was refused, and the open range "998-" is
  // closed at the last page, 999.
  Fill(u"Tail", u"32767", -1, u"998-");
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
  step([this](user::ScriptedUser& u) {
    EXPECT_EQ(Rows(item(u, IDC_OVERLAY_DEF_LIST)),
              (std::vector<std::u16string>{u"Letterhead | 3-5,7", u"Invoice | " + String(8401),
                                           u"Tail | 998-999"}));
    u.Click(item(u, IDOK));
  });
  step([](user::ScriptedUser& u) {
    EXPECT_EQ(SendMessageW(item(u, IDC_OVERLAYS_DEFINED), LVM_GETITEMCOUNT, 0, 0), 3);
    u.Click(item(u, IDOK));
  });
  EXPECT_EQ(RunOverlayDialog(), IDOK);
  // One box for each refused entry and none more, so the three accepted definitions raised no
  // warning.
  EXPECT_EQ(boxes_.size(), refused.size());
  // Keys are successive single bits, so the third definition is stored under 4, not 3. The fields
  // here are name, the cleaned form list, page code 4 and the canonical range.
  EXPECT_EQ(Ini(u"Defined Overlay", u"1"), u"Letterhead!12,7!4!3-5,7");
  EXPECT_EQ(Ini(u"Defined Overlay", u"2"), u"Invoice!1!1!");
  EXPECT_EQ(Ini(u"Defined Overlay", u"4"), u"Tail!32767!4!998-999");

  // Another sheet reads them back.
  OpenContext();
  EXPECT_EQ(ctx_->overlays->count, 3u);
  OverlayDefinition d{};
  // The lookup goes by key, not by position: 4 finds the third definition.
  ASSERT_TRUE(FindOverlay(ctx_->overlays, 4, &d));
  EXPECT_EQ(std::u16string(d.name), u"Tail");
  EXPECT_EQ(d.pageCode, 4u);
  EXPECT_EQ(std::u16string(d.pages), u"998-999");
}

// Page ranges worked out by hand: pages 1-999 in order, runs as first-last.
TEST(OverlayPageRange, CanonicalFormsAndRefusals) {
  struct Case {
    const char16_t* in;
    int result;
    const char16_t* out;  // the text afterwards
  } cases[] = {
      {u"5-3, 7", 0, u"3-5,7"}, {u"998-", 0, u"998-999"}, {u"1,2,3,5", 0, u"1-3,5"},
      {u"10-1,4", 0, u"1-10"},  {u" 7 8 ", 0, u"7-8"},    {u"0", 0, u""},
      {u"0-2", 0, u"1-2"},      {u"1000", -2, u"1000"},   {u"2-4-6", -1, u"2-4-6"},
      {u"3--4", -1, u"3--4"},   {u"-4", -1, u"-4"},       {u"1;2", -1, u"1;2"},
  };
  // For example "10-1,4" is turned round to 1-10 and already contains page 4, so "1-10" remains;
  // "0-2" loses page 0 and becomes "1-2". Where the result is negative the text must come back
  // unchanged.
  for (const Case& c : cases) {
    WCHAR text[VL_OVERLAY_PAGES] = {};
    wstr::Copy(text, VL_OVERLAY_PAGES, c.in);
    EXPECT_EQ(NormalizePageRange(text, VL_OVERLAY_PAGES), c.result) << wstr::ToUtf8(c.in);
    EXPECT_EQ(std::u16string(text), c.out) << wstr::ToUtf8(c.in);
  }
  // Every odd page: a canonical form longer than the field is refused, not cut.
  std::u16string odd;
  // The hundred odd numbers from 1 to 199 with their commas take 345 characters, and "201-" would
  // become "201-999", which makes 352. No two of the numbers adjoin, so no run can shorten the
  // list.
  for (int p = 1; p < 200; p += 2) odd += wstr::FromUtf8(std::to_string(p) + ",");
  odd += u"201-";
  WCHAR text[1024] = {};
  wstr::Copy(text, 1024, odd);
  // The buffer has room for the whole input while the limit passed is the field's size, so it is
  // the length of the result that is refused.
  EXPECT_EQ(NormalizePageRange(text, VL_OVERLAY_PAGES), -1);
}

// Follows the choice through four slots: filled in the order of clicking, closed up after a
// removal, stored on OK, and restored on Cancel in a second run on the same context.
TEST_F(OverlayTest, UpToFourAreChosenInSlotOrderAndCancelPutsThemBack) {
  for (int i = 0; i < 5; ++i) {
    // Form 0 to Form 4 get the keys 1, 2, 4, 8 and 16, so a slot value shows which form it holds.
    const std::u16string key = wstr::FromUtf8(std::to_string(1 << i));
    const std::u16string value = u"Form " + wstr::FromUtf8(std::to_string(i)) + u"!" +
                                 wstr::FromUtf8(std::to_string(i + 1)) + u"!0!";
    Define(key.c_str(), value.c_str());
  }
  OpenContext();
  // Queues one step for each row: select it among the defined overlays, then press Add. Row
  // numbers stay valid from step to step because choosing an overlay does not take it out of the
  // defined list.
  auto choose = [this](std::vector<int> rows) {
    for (int row : rows)
      step([this, row](user::ScriptedUser& u) {
        ClickRow(u, item(u, IDC_OVERLAYS_DEFINED), row);
        u.Click(item(u, IDC_OVERLAYS_ADD));
      });
  };
  choose({2, 0, 4, 1});
  step([this](user::ScriptedUser& u) {
    EXPECT_EQ(Rows(item(u, IDC_OVERLAYS_CHOSEN)),
              (std::vector<std::u16string>{u"Form 2 | " + String(IDS_OVERLAY_PAGES_FIRST),
                                           u"Form 0 | " + String(IDS_OVERLAY_PAGES_FIRST),
                                           u"Form 4 | " + String(IDS_OVERLAY_PAGES_FIRST),
                                           u"Form 1 | " + String(IDS_OVERLAY_PAGES_FIRST)}));
  });
  // A fifth is refused.
  choose({3});
  step([this](user::ScriptedUser& u) {
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, String(8713));
    EXPECT_EQ(SendMessageW(item(u, IDC_OVERLAYS_CHOSEN), LVM_GETITEMCOUNT, 0, 0), 4);
    // The second chosen removed: the later ones move up.
    ClickRow(u, item(u, IDC_OVERLAYS_CHOSEN), 1);
    u.Click(item(u, IDC_OVERLAYS_REMOVE));
    u.Click(item(u, IDC_OVERLAYS_PRINT));
  });
  step([](user::ScriptedUser& u) { u.Click(item(u, IDOK)); });
  EXPECT_EQ(RunOverlayDialog(), IDOK);
  // Points into the live context, so the second check below reads the same slots as they stand
  // after Cancel.
  const DWORD* slots = ctx_->ex->overlayBits;
  // Forms 2, 0, 4 and 1 filled the slots with 4, 1, 16, 2. Removing the second leaves 4, 16, 2 and
  // a zero at the end.
  EXPECT_EQ(std::vector<DWORD>(slots, slots + 4), (std::vector<DWORD>{4, 16, 2, 0}));
  EXPECT_EQ(ctx_->ex->overlayMode, 1);

  // Cancel puts the choice and the mode back.
  choose({3});
  // By now Form 3 has been added to the free fourth slot and the print option is switched over, so
  // Cancel has both a slot and the mode to put back.
  step([](user::ScriptedUser& u) {
    u.Click(item(u, IDC_OVERLAYS_PRINT));
    u.Click(item(u, IDCANCEL));
  });
  EXPECT_EQ(RunOverlayDialog(), IDCANCEL);
  EXPECT_EQ(std::vector<DWORD>(slots, slots + 4), (std::vector<DWORD>{4, 16, 2, 0}));
  EXPECT_EQ(ctx_->ex->overlayMode, 1);
}

// Pixels of a window's client area in a colour, once what is pending is
// painted.
int PixelsOf(HWND w, COLORREF colour) {
  UpdateWindow(GetAncestor(w, GA_ROOT));
  WindowDrawTarget t{};
  // -1 marks a window that could not be read and keeps it apart from one that has no pixel of the
  // colour.
  if (!GetWindowDrawTarget(w, true, &t)) return -1;
  RECT r{};
  GetClientRect(w, &r);
  int n = 0;
  for (LONG y = 0; y < r.bottom; ++y) {
    // lDelta is the distance between rows in bytes, so the row is found on a byte pointer, and the
    // origin moves client coordinates to the window's place on the surface.
    const auto* row =
        static_cast<const BYTE*>(t.surface->pvScan0) + (t.origin.y + y) * t.surface->lDelta;
    for (LONG x = 0; x < r.right; ++x) {
      const DWORD p = reinterpret_cast<const DWORD*>(row)[t.origin.x + x];
      // The surface keeps red in the higher byte and COLORREF keeps it in the lowest, so the pixel
      // is rebuilt before comparing: RGB(20, 30, 90) lies there as 0x141E5A but is 0x5A1E14 as a
      // COLORREF. The top byte is ignored.
      n += RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)) == colour;
    }
  }
  return n;
}

// The arrow buttons are pictures: while they cannot be used they are drawn
// embossed in the grey-text and highlight colours, and in their own navy
// once a row they would move is selected.
TEST_F(OverlayTest, TheArrowButtonsLookDisabledWhileTheyAre) {
  Define(u"1", u"Alpha!1!0!");
  OpenContext();
  // What one button looked like at one moment: its enabled state and its pixel counts in the two
  // colours.
  struct Seen {
    bool enabled;
    int navy, grey;
  };
  std::vector<Seen> add, remove;
  const COLORREF navy = RGB(20, 30, 90);  // the arrows' colour (bitmaps 290 and 291)
  auto seen = [&](HWND w) {
    return Seen{IsWindowEnabled(w) != FALSE, PixelsOf(w, navy),
                PixelsOf(w, GetSysColor(COLOR_GRAYTEXT))};
  };
  // Photographs both buttons at once, so index i in add and in remove stands for the same moment.
  // The captures by reference hold because the steps run before RunOverlayDialog returns.
  auto look = [&](user::ScriptedUser& u) {
    add.push_back(seen(item(u, IDC_OVERLAYS_ADD)));
    remove.push_back(seen(item(u, IDC_OVERLAYS_REMOVE)));
  };
  step(look);  // nothing selected: both disabled
  step([&](user::ScriptedUser& u) { ClickRow(u, item(u, IDC_OVERLAYS_DEFINED), 0); });
  step(look);  // a definition selected: the add arrow
  step([&](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAYS_ADD)); });
  step([&](user::ScriptedUser& u) { ClickRow(u, item(u, IDC_OVERLAYS_CHOSEN), 0); });
  step(look);  // a chosen overlay selected: the remove arrow
  step([](user::ScriptedUser& u) { u.Click(item(u, IDCANCEL)); });
  EXPECT_EQ(RunOverlayDialog(), IDCANCEL);
  ASSERT_EQ(add.size(), 3u);
  ASSERT_EQ(remove.size(), 3u);
  // The three looks in order: nothing selected, a definition selected, a chosen overlay selected.
  // Each button is enabled in just one of them, and that look serves as its own measure for the
  // grey count.
  const bool addEnabled[] = {false, true, false}, removeEnabled[] = {false, false, true};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(add[i].enabled, addEnabled[i]);
    EXPECT_EQ(remove[i].enabled, removeEnabled[i]);
    // Embossed while disabled: no navy, and grey beyond the face's edges
    // that the enabled button has.
    EXPECT_EQ(add[i].navy > 0, addEnabled[i]) << add[i].navy;
    EXPECT_EQ(remove[i].navy > 0, removeEnabled[i]) << remove[i].navy;
    if (!addEnabled[i]) {
      EXPECT_GT(add[i].grey, add[1].grey);
    }
    if (!removeEnabled[i]) {
      EXPECT_GT(remove[i].grey, remove[2].grey);
    }
  }
}

TEST_F(OverlayTest, ADeletedOverlaysKeyIsNeverGivenToAnother) {
  Define(u"1", u"Alpha!1!0!");
  Define(u"2", u"Beta!2!0!");
  OpenContext();
  // The slots are filled directly, as in a document that arrives with both overlays already
  // chosen.
  ctx_->ex->overlayBits[0] = 1;
  ctx_->ex->overlayBits[1] = 2;
  // Alpha opened by a double click and deleted: it is chosen, so the
  // dialog asks first; No keeps it.
  step([](user::ScriptedUser& u) { ClickRow(u, item(u, IDC_OVERLAYS_DEFINED), 0, true); });
  step([this](user::ScriptedUser& u) {
    EXPECT_TRUE(IsWindowEnabled(item(u, IDC_OVERLAY_DEF_DELETE)));
    // The reply is set before the click because the recorded box answers during it.
    answer_ = IDNO;
    u.Click(item(u, IDC_OVERLAY_DEF_DELETE));
  });
  // After No both definitions are still listed. The second click, now answered with Yes, deletes
  // Alpha.
  step([this](user::ScriptedUser& u) {
    EXPECT_EQ(boxes_.back().text, String(IDS_OVERLAY_IN_USE));
    EXPECT_EQ(boxes_.back().type, UINT(MB_ICONWARNING | MB_YESNO));
    EXPECT_EQ(SendMessageW(item(u, IDC_OVERLAY_DEF_LIST), LVM_GETITEMCOUNT, 0, 0), 2);
    answer_ = IDYES;
    u.Click(item(u, IDC_OVERLAY_DEF_DELETE));
  });
  // A new overlay gets a key no definition ever had.
  Fill(u"Gamma", u"3", 0, u"");
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
  step([](user::ScriptedUser& u) { u.Click(item(u, IDOK)); });
  step([this](user::ScriptedUser& u) {
    EXPECT_EQ(Rows(item(u, IDC_OVERLAYS_CHOSEN)),
              std::vector<std::u16string>{u"Beta | " + String(IDS_OVERLAY_PAGES_FIRST)});
    u.Click(item(u, IDOK));
  });
  EXPECT_EQ(RunOverlayDialog(), IDOK);
  const DWORD* slots = ctx_->ex->overlayBits;
  // Alpha's key left the first slot and Beta's 2 moved up into it, so there is no gap before a
  // chosen overlay.
  EXPECT_EQ(std::vector<DWORD>(slots, slots + 4), (std::vector<DWORD>{2, 0, 0, 0}));
  EXPECT_EQ(Ini(u"Defined Overlay", u"1"), u"<none>");
  EXPECT_EQ(Ini(u"Defined Overlay", u"2"), u"Beta!2!0!");
  // Gamma gets 4 although 1 is free again by now.
  EXPECT_EQ(Ini(u"Defined Overlay", u"4"), u"Gamma!3!0!");

  // A document stored while Alpha was chosen still names key 1; another
  // sheet never gives that key to a new overlay.
  OpenContext();
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAYS_DEFINE)); });
  Fill(u"Delta", u"4", 0, u"");
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
  step([](user::ScriptedUser& u) { u.Click(item(u, IDOK)); });
  step([](user::ScriptedUser& u) { u.Click(item(u, IDOK)); });
  EXPECT_EQ(RunOverlayDialog(), IDOK);
  // With 2 and 4 in use Delta gets 8, and key 1 stays empty.
  EXPECT_EQ(Ini(u"Defined Overlay", u"8"), u"Delta!4!0!");
  EXPECT_EQ(Ini(u"Defined Overlay", u"1"), u"<none>");
}

TEST_F(OverlayTest, TheSettingsIniIsReadWithItsLimits) {
  // 40 keys: one that is no single bit, one repeated, one without a name,
  // one with a name too long; at most 32 are read.
  Define(u"3", u"Two bits!1!0!");
  Define(u"1", u"One!1!0!");
  Define(u"01", u"Again!1!0!");
  Define(u"2", u"!1!0!");
  Define(u"4", (std::u16string(100, u'n') + u"!1!9!").c_str());
  // These 29 keys, bits 3 to 31, make 34 with the five above. 32 are looked at, refused ones
  // included, so 27 of these are reached and bits 30 and 31 are not. The unsigned 1u matters for
  // the last shift, which would not fit a signed int.
  for (int i = 3; i < 32; ++i) {
    const std::u16string key = wstr::FromUtf8(std::to_string(1u << i));
    Define(key.c_str(), u"More!5!0!");
  }
  OpenContext();
  // Read: One, the long name, and bits 3..29, when 32 keys were looked at.
  EXPECT_EQ(ctx_->overlays->count, 2u + 27u);
  OverlayDefinition d{};
  ASSERT_TRUE(FindOverlay(ctx_->overlays, 4, &d));
  // The hundred letters are cut to 63, and the definition is kept instead of dropped.
  EXPECT_EQ(std::u16string(d.name), std::u16string(63, u'n'));
  EXPECT_EQ(d.pageCode, 0u);  // 9 is no page code
  // Key 2 had an empty name and 3 has two bits set. Passing nullptr asks just whether the key is
  // there.
  EXPECT_FALSE(FindOverlay(ctx_->overlays, 2, nullptr));
  EXPECT_FALSE(FindOverlay(ctx_->overlays, 3, nullptr));
}

// All 32 single-bit keys are taken beforehand, so there is no key left to give to another overlay.
TEST_F(OverlayTest, TheThirtyThirdDefinitionIsRefused) {
  for (int i = 0; i < 32; ++i) {
    const std::u16string key = wstr::FromUtf8(std::to_string(1u << i));
    Define(key.c_str(), u"Form!1!0!");
  }
  OpenContext();
  ASSERT_EQ(ctx_->overlays->count, 32u);
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAYS_DEFINE)); });
  Fill(u"One more", u"1", 0, u"");
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAY_DEF_ADD)); });
  // The entries themselves are valid, so the one box must be about the full table. OK then closes
  // the definition dialog, and the count checked at the end is still 32.
  step([this](user::ScriptedUser& u) {
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_.back().text, String(8714));
    EXPECT_EQ(boxes_.back().caption, String(IDS_WARNING_CAPTION));
    u.Click(item(u, IDOK));
  });
  step([](user::ScriptedUser& u) { u.Click(item(u, IDCANCEL)); });
  RunOverlayDialog();
  EXPECT_EQ(ctx_->overlays->count, 32u);
}

// Installs a second printer on the same driver under a 47-character name, prints the test page
// from the dialog and parses the job that comes out.
TEST_F(OverlayTest, TheTestPrintGoesToThePrinterByItsFullName) {
  // A printer whose name does not fit the DEVMODE's 31 characters.
  PRINTER_INFO_2W info{};
  info.pPrinterName = const_cast<LPWSTR>(kLongName);
  info.pDriverName = printer_.model.data();
  info.pPortName = const_cast<LPWSTR>(u"FILE:");
  info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
  info.pDatatype = const_cast<LPWSTR>(u"RAW");
  HANDLE second = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(second, nullptr);
  {
    HMODULE prop = LoadLibraryW((files::DriverDirectory() + u"\\VARNPROP.DLL").c_str());
    ASSERT_NE(prop, nullptr);
    using EventFn = BOOL (*)(LPWSTR, int, DWORD, LONG_PTR);
    // The driver's event function is called directly for the new printer. It takes a writable
    // string, hence the copy of the name.
    auto event = reinterpret_cast<EventFn>(GetProcAddress(prop, "DrvPrinterEvent"));
    std::u16string name = kLongName;
    ASSERT_TRUE(event(name.data(), 3, 0, 0));  // the initialise event
    FreeLibrary(prop);
  }
  const std::string job = root_ + "/test-print.prn";
  // The output file is tied to the full name, so the job parsed below is there only if the dialog
  // opened the printer by that name and not by the shortened one.
  spool::SetJobOutput(kLongName, job);
  // The device name field has 32 places, 31 characters and the terminator. This must be done
  // before OpenContext, which copies dm_ into the context.
  wstr::Copy(dm_.dm.dmDeviceName, 32, std::u16string(kLongName).substr(0, 31));
  Define(u"1", u"Letter!12!0!");
  OpenContext(kLongName);
  const DWORD before = ctx_->ex->overlayBits[0];
  // Without a selection the button is off; with one, the page is printed.
  step([](user::ScriptedUser& u) { u.Click(item(u, IDC_OVERLAYS_TEST_PRINT)); });
  // The click in the step before met a disabled button, so no box may have come. Selecting the row
  // enables the button for the second click.
  step([this](user::ScriptedUser& u) {
    ASSERT_EQ(boxes_.size(), 0u);
    EXPECT_FALSE(IsWindowEnabled(item(u, IDC_OVERLAYS_TEST_PRINT)));
    ClickRow(u, item(u, IDC_OVERLAYS_DEFINED), 0);
    u.Click(item(u, IDC_OVERLAYS_TEST_PRINT));
  });
  step([this](user::ScriptedUser& u) {
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, String(8903));
    EXPECT_EQ(boxes_[0].caption, String(8904));
    EXPECT_EQ(boxes_[0].type, UINT(MB_ICONINFORMATION));
    u.Click(item(u, IDOK));
  });
  EXPECT_EQ(RunOverlayDialog(), IDOK);
  // The DEVMODE is as it was; the job holds one page and the two escape bytes.
  EXPECT_EQ(ctx_->ex->overlayBits[0], before);
  EXPECT_EQ(ctx_->ex->overlayMode, dm_.ex.overlayMode);
  vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job);
  ASSERT_TRUE(r.ok) << r.error.message();
  EXPECT_EQ(r.job.pages.size(), 1u);
  // The passthrough entry gives an offset and a length into the job's bytes, so the two values are
  // read from there.
  ASSERT_EQ(r.job.passthrough.size(), 1u);
  ASSERT_EQ(r.job.passthrough[0].length, 2u);
  EXPECT_EQ(r.job.bytes[r.job.passthrough[0].offset], 0x1B);
  EXPECT_EQ(r.job.bytes[r.job.passthrough[0].offset + 1], 0x1B);
  ClosePrinter(second);
}

TEST_F(OverlayTest, PicturesInEnglishAndGerman) {
  Define(u"1", u"Letterhead!12,7!4!3-5,7");
  Define(u"2", u"Invoice form with a long name!1!1!");
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    // Both the thread's locale and the user default are switched before the context is built, so
    // the dialogs opened afterwards run wholly under the new language.
    SetThreadLocale(lcid);
    locale::SetUserDefault(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    OpenContext();
    // Chooses the second definition beforehand, so the picture also shows a filled list of chosen
    // overlays.
    ctx_->ex->overlayBits[0] = 2;
    step([](user::ScriptedUser& u) { ClickRow(u, item(u, IDC_OVERLAYS_DEFINED), 0); });
    step([lang](user::ScriptedUser& u) {
      std::string error;
      EXPECT_TRUE(
          user::SnapshotWindow(u.Active(), snapshotPath("overlay1300_" + lang + ".png"), &error))
          << error;
      // The double click opens the definition dialog for that row, which the next step takes a
      // picture of.
      ClickRow(u, item(u, IDC_OVERLAYS_DEFINED), 0, true);
    });
    step([lang](user::ScriptedUser& u) {
      std::string error;
      EXPECT_TRUE(
          user::SnapshotWindow(u.Active(), snapshotPath("overlay1400_" + lang + ".png"), &error))
          << error;
      u.Click(item(u, IDOK));
    });
    step([](user::ScriptedUser& u) { u.Click(item(u, IDCANCEL)); });
    RunOverlayDialog();
  }
  SetThreadLocale(1033);
  locale::SetUserDefault(1033);
}

}  // namespace

// Through the sheet: the Job options page's Overlay button, overlays chosen,
// and the DEVMODE the sheet gives back.
namespace {

// Uses the sheet fixture, since here the property sheet makes its own context and the choice has
// to survive the whole way back to the caller's buffer.
class OverlaySheetTest : public SheetTest {};

TEST_F(OverlaySheetTest, OverlaysChosenOnTheJobOptionsPageLeaveInTheDevmode) {
  AddModelPrinter(u"C35", kC35);
  const std::u16string ini = vl::ui::SettingsIniPath();
  // Written before the sheet is opened, so that its overlay dialog finds both definitions.
  WritePrivateProfileStringW(u"Defined Overlay", u"1", u"Letterhead!12,7!4!3-5,7", ini.c_str());
  WritePrivateProfileStringW(u"Defined Overlay", u"2", u"Invoice!1!1!", ini.c_str());
  step([&](user::ScriptedUser& u) { clickTab(u, 1); });
  step([&](user::ScriptedUser& u) { u.Click(GetDlgItem(currentPage(), 261)); });
  step([](user::ScriptedUser& u) {
    HWND defined = GetDlgItem(u.Active(), IDC_OVERLAYS_DEFINED);
    ASSERT_EQ(SendMessageW(defined, LVM_GETITEMCOUNT, 0, 0), 2);
    // The cleared rectangle again asks for the bounds of the whole row; row 1 is the Invoice
    // definition with key 2.
    RECT r{};
    SendMessageW(defined, LVM_GETITEMRECT, 1, LPARAM(&r));
    u.ClickAt(defined, POINT{r.left + 10, (r.top + r.bottom) / 2});
    u.Click(GetDlgItem(u.Active(), IDC_OVERLAYS_ADD));
    u.Click(GetDlgItem(u.Active(), IDC_OVERLAYS_PRINT));
  });
  // The first OK closes the overlay dialog and the next step's OK closes the sheet; both are
  // needed before the choice reaches the output buffer.
  step([](user::ScriptedUser& u) { u.Click(GetDlgItem(u.Active(), IDOK)); });
  step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  // There is no input DEVMODE here, so the sheet starts from the printer's own settings, and the
  // output buffer is sized for the driver's private part as well as the public one.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"C35"), Dm(out), nullptr,
                                DM_IN_PROMPT | DM_OUT_BUFFER),
            IDOK);
  EXPECT_EQ(user_->PendingSteps(), 0u);
  const VLDEVMODE& m = *Vl(out);
  EXPECT_EQ(std::vector<DWORD>(m.ex.overlayBits, m.ex.overlayBits + 4),
            (std::vector<DWORD>{2, 0, 0, 0}));
  EXPECT_EQ(m.ex.overlayMode, 1);
}

}  // namespace
