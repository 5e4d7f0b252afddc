// The system's Sharing page of the printer properties as a user works it:
// after the driver's pages, only in the printer properties, sharing the
// printer under a name typed in, unsharing it, refusing names a share
// cannot have, read-only without the right to change the printer, and its
// English and German faces.
#include "platform/user/sheetui/sharing_page.h"

#include <filesystem>

#include "platform/locale/locale.h"
#include "platform/spool/notify.h"
#include "platform/user/controls/button.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "platform/win/wstr.h"
#include "sheet_fixture.h"
#include "tests/support/message_boxes.h"

namespace {

using sheettest::DevModeBuffer;

// The two facts about a printer that these tests compare. Equality and the stream operator let
// EXPECT_EQ check both at once and print them readably when they differ.
struct Sharing {
  bool shared;
  std::u16string name;
  bool operator==(const Sharing&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Sharing& s) {
  return o << (s.shared ? "shared" : "not shared") << ", share name \"" << wstr::ToUtf8(s.name)
           << "\"";
}

std::u16string Text(HWND w) {
  // Longer texts are cut at 255 characters, well above the 80 a share name may have.
  WCHAR t[256] = {};
  GetWindowTextW(w, t, 256);
  return t;
}

class SharingPage : public sheettest::SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // A failed assertion in the base SetUp returns only from that function, so this one has to
    // check and stop by itself.
    if (HasFatalFailure()) return;
    testsupport::CaptureMessageBoxes(&boxes_);
  }
  void TearDown() override {
    user::ResetShellHooks();
    // Puts back the language that the German test changes, so that later tests find English texts
    // again whatever their order.
    locale::SetUserDefault(0);
    SetThreadLocale(1033);
    SheetTest::TearDown();
  }
  // Reads the share state from the spooler, not from the page, so it shows what was really stored.
  // Null means the fixture's own printer.
  Sharing sharing(HANDLE printer = nullptr) {
    DWORD need = 0;
    // The first call has no buffer and only reports the size needed; the second fills it.
    GetPrinterW(printer ? printer : printer_, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    EXPECT_TRUE(GetPrinterW(printer ? printer : printer_, 2, buf.data(), need, &need));
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    // pShareName points into buf, so the text is copied into the result before buf goes away. A
    // null name becomes an empty one.
    return {(pi->Attributes & PRINTER_ATTRIBUTE_SHARED) != 0,
            pi->pShareName ? pi->pShareName : u""};
  }
  // Shares a printer without the sheet. It reads the whole record, changes the name and the flag
  // and writes everything back, so the other settings keep their values.
  void share(HANDLE printer, const char16_t* name) {
    DWORD need = 0;
    GetPrinterW(printer, 2, nullptr, 0, &need);
    std::vector<BYTE> buf(need);
    ASSERT_TRUE(GetPrinterW(printer, 2, buf.data(), need, &need));
    auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    pi->pShareName = const_cast<LPWSTR>(name);
    pi->Attributes |= PRINTER_ATTRIBUTE_SHARED;
    ASSERT_TRUE(SetPrinterW(printer, 2, buf.data(), 0));
  }
  // The tab titles from left to right, read from the control itself.
  std::vector<std::u16string> tabs() const {
    std::vector<std::u16string> out;
    const int n = int(SendMessageW(tab(), TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      WCHAR buf[64] = {};
      TCITEMW it{};
      // The mask asks for the text alone; the control writes it into buf, at most 64 units with
      // the terminator.
      it.mask = TCIF_TEXT;
      it.pszText = buf;
      it.cchTextMax = 64;
      SendMessageW(tab(), TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
      out.push_back(buf);
    }
    return out;
  }
  // Looks only on the page in front, so the Sharing tab has to be selected first.
  HWND item(int id) const { return GetDlgItem(currentPage(), id); }
  // Opens the Sharing page, then the user's steps, then OK.
  LONG work(const std::vector<std::function<void(user::ScriptedUser&)>>& steps, WORD flags = 0,
            bool ok = true) {
    // Tab 1 is Sharing, behind the driver's single Device page. The steps are queued before the
    // sheet opens and played while PrinterPropertiesFlagsW runs; it returns after the last one
    // closes the sheet. With ok false that last click is Cancel.
    step([&](user::ScriptedUser& u) { clickTab(u, 1); });
    for (const auto& s : steps) step(s);
    step([this, ok](user::ScriptedUser& u) { u.Click(button(ok ? IDOK : IDCANCEL)); });
    return PrinterPropertiesFlagsW(nullptr, printer_, flags);
  }
  void snap(const std::string& name) {
    // The pictures go to propsheet-pages, a sibling of the directory that VL_BUILD_BIN names.
    const std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/../propsheet-pages";
    std::filesystem::create_directories(dir);
    std::string error;
    EXPECT_TRUE(user::SnapshotWindow(sheet(), dir + "/" + name + ".png", &error)) << error;
  }
  std::vector<std::u16string> boxes_;
};

TEST_F(SharingPage, FollowsTheDriversPagesInThePrinterPropertiesOnly) {
  step([&](user::ScriptedUser& u) {
    EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Device", u"Sharing"}));
    u.Click(button(IDCANCEL));
  });
  EXPECT_EQ(PrinterPropertiesFlagsW(nullptr, printer_, 0), CPSUI_CANCEL);
  step([&](user::ScriptedUser& u) {
    // The same check on the document sheet, opened below, where no tab may be the Sharing page.
    for (const std::u16string& t : tabs()) EXPECT_NE(t, u"Sharing");
    u.Click(button(IDCANCEL));
  });
  DevModeBuffer out;
  EXPECT_EQ(openDocumentSheet(out.dm(), nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDCANCEL);
}

// Shared under the name typed, the spooler tells the printer's watchers;
// opened again, the page shows it; unshared, the name goes with the share.
TEST_F(SharingPage, SharesUnderTheNameTypedAndUnsharesAgain) {
  // Watches the printer from before the first change, so that each write by the page can be told
  // from none.
  HANDLE change = FindFirstPrinterChangeNotification(printer_, PRINTER_CHANGE_PRINTER, 0, nullptr);
  ASSERT_NE(change, INVALID_HANDLE_VALUE);
  EXPECT_EQ(work({[&](user::ScriptedUser& u) {
                    EXPECT_EQ(Text(item(user::IDC_SHARING_PRINTER)), u"Sheet Test");
                    EXPECT_EQ(IsDlgButtonChecked(currentPage(), user::IDC_SHARING_NOT_SHARED),
                              UINT(BST_CHECKED));
                    EXPECT_FALSE(IsWindowEnabled(item(user::IDC_SHARING_NAME)));
                    // The click ends the step; its effect on the name field is checked in the next
                    // one.
                    u.Click(u.FindByText(u"Shared as:", currentPage()));
                  },
                  [&](user::ScriptedUser& u) {
                    EXPECT_TRUE(IsWindowEnabled(item(user::IDC_SHARING_NAME)));
                    EXPECT_EQ(Text(item(user::IDC_SHARING_NAME)), u"Sheet Test")
                        << "proposed from the printer's name";
                    snap("sharing-en");
                    u.Click(item(user::IDC_SHARING_NAME));
                    // Home, then End with the selection extended, marks the whole proposed name.
                    // Typing then replaces it; otherwise "office" would be added to "Sheet Test".
                    u.PressKey(VK_HOME);
                    u.PressKey(VK_END, true);
                    u.Type(u"office");
                  }}),
            CPSUI_OK);
  EXPECT_EQ(sharing(), (Sharing{true, u"office"}));
  // A timeout of 0 only polls, so the change must have been signalled by the time the sheet has
  // closed.
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_OBJECT_0);
  DWORD what = 0;
  // Fetching the change also resets the handle. Without this the old signal would still be there
  // for the check after the second run.
  FindNextPrinterChangeNotification(change, &what, nullptr, nullptr);
  EXPECT_EQ(what & PRINTER_CHANGE_SET_PRINTER, PRINTER_CHANGE_SET_PRINTER);
  EXPECT_TRUE(boxes_.empty());

  // OK without a change writes nothing.
  EXPECT_EQ(work({[&](user::ScriptedUser&) {
              EXPECT_EQ(IsDlgButtonChecked(currentPage(), user::IDC_SHARING_SHARED_AS),
                        UINT(BST_CHECKED));
              EXPECT_EQ(Text(item(user::IDC_SHARING_NAME)), u"office");
            }}),
            CPSUI_OK);
  EXPECT_NE(WaitForSingleObject(change, 0), WAIT_OBJECT_0);

  EXPECT_EQ(
      work({[&](user::ScriptedUser& u) { u.Click(u.FindByText(u"Not shared", currentPage())); }}),
      CPSUI_OK);
  EXPECT_EQ(sharing(), (Sharing{false, u""}));
  EXPECT_EQ(WaitForSingleObject(change, 0), WAIT_OBJECT_0);
  FindClosePrinterChangeNotification(change);

  // Cancel leaves the printer as it was.
  EXPECT_EQ(
      work({[&](user::ScriptedUser& u) { u.Click(u.FindByText(u"Shared as:", currentPage())); }}, 0,
           false),
      CPSUI_CANCEL);
  EXPECT_EQ(sharing(), (Sharing{false, u""}));
}

// A name a share cannot have keeps the sheet open on the page, says why
// and changes nothing; the user then cancels.
TEST_F(SharingPage, NamesAShareCannotHaveAreRefused) {
  // A second printer that holds the share name "Taken", needed for the last case of the table.
  HANDLE other = nullptr;
  {
    PRINTER_INFO_2W p{};
    p.pPrinterName = const_cast<LPWSTR>(u"Other");
    p.pDriverName = const_cast<LPWSTR>(u"Sheet Test Driver");
    p.pPortName = const_cast<LPWSTR>(u"FILE:");
    other = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&p));
    ASSERT_NE(other, nullptr);
    share(other, u"Taken");
  }
  // Spaces alone count as no name. The last case differs from "Taken" only by case and is still a
  // clash; the message repeats the name as typed and tells which printer has it.
  const struct {
    const char16_t* typed;
    const char16_t* says;
  } cases[] = {
      {u"", u"Type a share name for the printer."},
      {u"   ", u"Type a share name for the printer."},
      {u"a/b", u"A share name has at most 80 characters and none of \\ / , : * ? \" < > |."},
      {u"a\\b", u"A share name has at most 80 characters and none of \\ / , : * ? \" < > |."},
      {u"a,b", u"A share name has at most 80 characters and none of \\ / , : * ? \" < > |."},
      {u"x|y", u"A share name has at most 80 characters and none of \\ / , : * ? \" < > |."},
      {u"taken", u"The share name \"taken\" is used by the printer \"Other\" already."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(wstr::ToUtf8(c.typed));
    // Empties the list so that the comparison below sees only the box of this case.
    boxes_.clear();
    EXPECT_EQ(work({[&](user::ScriptedUser& u) {
                      u.Click(u.FindByText(u"Shared as:", currentPage()));
                      u.Click(item(user::IDC_SHARING_NAME));
                      u.PressKey(VK_HOME);
                      u.PressKey(VK_END, true);
                      // Typing nothing would leave the proposed name in place, so the empty case
                      // deletes the selected text instead.
                      if (*c.typed)
                        u.Type(c.typed);
                      else
                        u.PressKey(VK_DELETE);
                    },
                    [&](user::ScriptedUser& u) { u.Click(button(IDOK)); },
                    [&](user::ScriptedUser&) {
                      EXPECT_EQ(boxes_, std::vector<std::u16string>{c.says});
                      EXPECT_EQ(SendMessageW(tab(), TCM_GETCURSEL, 0, 0), 1) << "still open here";
                    }},
                   0, false),
              CPSUI_CANCEL);
    EXPECT_EQ(sharing(), (Sharing{false, u""}));
  }
  // Eighty characters are the most the box takes.
  EXPECT_EQ(work({[&](user::ScriptedUser& u) {
              u.Click(u.FindByText(u"Shared as:", currentPage()));
              u.Click(item(user::IDC_SHARING_NAME));
              u.PressKey(VK_HOME);
              u.PressKey(VK_END, true);
              // Ninety characters are typed and the field keeps the first eighty, so OK meets a
              // name of allowed length and no message is needed.
              u.Type(std::u16string(90, u'n'));
            }}),
            CPSUI_OK);
  EXPECT_EQ(sharing(), (Sharing{true, std::u16string(80, u'n')}));
  // The refused "taken" has not cost the other printer its share.
  EXPECT_EQ(sharing(other), (Sharing{true, u"Taken"}));
  ClosePrinter(other);
}

// Without the right to change the printer the page only shows.
TEST_F(SharingPage, ReadOnlyWithoutTheRightToChangeThePrinter) {
  // Set through the printer handle, because the page will not allow a change here. The flag passed
  // to work is what locks the page.
  share(printer_, u"kept");
  EXPECT_EQ(work({[&](user::ScriptedUser&) {
                   EXPECT_EQ(Text(item(user::IDC_SHARING_NAME)), u"kept");
                   for (int id : {user::IDC_SHARING_NOT_SHARED, user::IDC_SHARING_SHARED_AS,
                                  user::IDC_SHARING_NAME})
                     EXPECT_FALSE(IsWindowEnabled(item(id))) << id;
                 }},
                 DPS_NOPERMISSION),
            CPSUI_OK);
  // OK still closes the sheet normally, but the share stays as it was.
  EXPECT_EQ(sharing(), (Sharing{true, u"kept"}));
}

TEST_F(SharingPage, InGerman) {
  // Both the user default and the thread's locale are set to German, 1031, before the sheet opens
  // and its texts are loaded.
  locale::SetUserDefault(1031);
  SetThreadLocale(1031);
  share(printer_, u"buero");
  EXPECT_EQ(work({[&](user::ScriptedUser&) {
                   // The Sharing page is the last tab, so back() finds it however many pages the
                   // driver adds.
                   EXPECT_EQ(tabs().back(), u"Freigabe");
                   EXPECT_EQ(Text(item(user::IDC_SHARING_SHARED_AS)), u"&Freigegeben als:");
                   EXPECT_EQ(Text(item(user::IDC_SHARING_NOT_SHARED)), u"&Nicht freigegeben");
                   snap("sharing-de");
                 }},
                 0, false),
            CPSUI_CANCEL);
}

}  // namespace
