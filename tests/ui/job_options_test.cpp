// The Job options page and its Advanced dialog as a person uses them: the
// printing preferences opened through the spooler's settings call, the page
// chosen by its tab, its controls worked with the mouse and keyboard, OK or
// Cancel pressed, and the settings that come out checked.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "platform/locale/locale.h"
#include "platform/user/commctl/trackbar.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "tests/support/command.h"
#include "tests/support/command_folder.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/sheet_fixture.h"
#include "tools/jobfile/job.h"
#include "tools/jobfile/plane_decoder.h"
#include "tools/jobfile/plane_ink.h"
#include "ui/lang/resource_ids.h"

namespace {

using Act = std::function<void(user::ScriptedUser&, HWND page)>;

// Fixture for tests that drive the sheet through queued steps. A test sets up a printer with
// Printer, builds a list of acts, and hands it to Run, which queues them and then makes the
// blocking settings call that works them off. Checks on live controls therefore belong inside
// acts, while checks on the resulting settings come after Run returns.
class JobOptionsTest : public SheetTest {
 protected:
  // A failed ASSERT in the base SetUp only leaves that function, so the failure is tested for here
  // before going on. From then on message boxes land in boxes_, where the tests read their text
  // and number.
  void SetUp() override {
    SheetTest::SetUp();
    if (HasFatalFailure()) return;
    testsupport::CaptureMessageBoxes(&boxes_);
  }
  // The help test installs a shell hook that refers to its own local variables. Resetting the
  // hooks here keeps that hook from being called after those variables are gone.
  void TearDown() override {
    user::ResetShellHooks();
    SheetTest::TearDown();
  }

  // A printer of the model with these options installed (installedOptions bits).
  void Printer(const char16_t* model, DWORD installed) {
    // The handle is kept because Install writes through it later. The printer goes by the name P
    // throughout, which is also the name Run passes to DocumentPropertiesW.
    printer_ = AddModelPrinter(u"P", model);
    DefaultSettings(u"P");  // writes the device options once
    Install(installed);
  }
  // Replaces the whole DeviceOption value, so options left out of the argument are taken away.
  // Printer calls it after DefaultSettings, which writes that value itself and would otherwise
  // have the last word. It may be called again later to change the equipment of the same printer.
  void Install(DWORD installed) {
    SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DeviceOption"), REG_DWORD,
                    reinterpret_cast<LPBYTE>(&installed), sizeof installed);
  }

  // Opens the printing preferences (with in as the caller's settings when
  // given) on the Job options page, runs the acts one after the other, then
  // presses OK or Cancel; the settings that come out.
  std::vector<BYTE> Run(const std::vector<Act>& acts, bool ok = true,
                        std::vector<BYTE>* in = nullptr, DWORD extraMode = 0) {
    // Steps are queued before the sheet exists and run once DocumentPropertiesW has opened it. The
    // page handle is read in a step of its own after the tab click, so that it is the Job options
    // page and not the one shown first.
    step([this](user::ScriptedUser& u) { clickTab(u, 1); });
    step([this](user::ScriptedUser&) { page_ = currentPage(); });
    // The act is copied into the step, but page_ is read through this when the step runs. Reading
    // it while queuing would hand over null or the destroyed page of the previous Run.
    for (const Act& a : acts) step([this, a](user::ScriptedUser& u) { a(u, page_); });
    // The closing click is skipped when the sheet is already gone, so a sheet that closed too
    // early shows up in the expectations below and not as a click on a missing window.
    step([this, ok](user::ScriptedUser& u) {
      if (sheet()) u.Click(button(ok ? IDOK : IDCANCEL));
    });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    // DM_IN_BUFFER is added only with caller's settings; without it the sheet starts from the
    // printer's own. extraMode lets a test add a flag such as DM_NOPERMISSION.
    const DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0) | extraMode;
    // Returns only when the sheet has closed, so all queued steps have to run inside this call.
    const LONG r = DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"P"), Dm(out),
                                       in ? Dm(*in) : nullptr, mode);
    EXPECT_EQ(r, ok ? IDOK : IDCANCEL);
    // A step left over means the sheet closed before all acts were done, so some checks inside the
    // acts did not run.
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return out;
  }

  HANDLE printer_ = nullptr;
  // Set anew by each Run once the tab is chosen; valid only while that sheet is open.
  HWND page_ = nullptr;
  // Boxes add up over the runs of one test, so a loop over cases clears this before each case.
  std::vector<std::u16string> boxes_;
};

// The acts a person does on the page (or, for In, in the dialog in front).
Act Click(int id) {
  // The control is looked up when the act runs, since no window exists yet when the list of acts
  // is built.
  return [id](user::ScriptedUser& u, HWND page) { u.Click(GetDlgItem(page, id)); };
}
Act ClickIn(int id) {
  // The page handle is ignored: the control sits in a dialog in front of the sheet and is not a
  // child of the page.
  return [id](user::ScriptedUser& u, HWND) { u.Click(u.Find(id)); };
}
Act Key(UINT vk) {
  // The key goes to whatever has the focus, so an act that clicks the wanted control has to come
  // before it.
  return [vk](user::ScriptedUser& u, HWND) { u.PressKey(vk); };
}
// Replaces the edit's text by typing over all of it.
Act TypeIn(int id, std::u16string text) {
  // Home followed by End with the extending flag selects the whole text, so what is typed next
  // takes its place.
  return [id, text](user::ScriptedUser& u, HWND page) {
    u.Click(GetDlgItem(page, id));
    u.PressKey(VK_HOME);
    u.PressKey(VK_END, true);
    // Typing an empty string would leave the selected text standing, so Delete is what empties the
    // edit.
    if (text.empty())
      u.PressKey(VK_DELETE);
    else
      u.Type(text);
  };
}
// The scale box 254 ("Auto") cleared, so that the scale edit takes a number.
Act ScaleOn() {
  // Clicks only when Auto is checked. Settings that already carry a scale open with Auto off, and
  // a blind click would then turn it on and lock the edit.
  return [](user::ScriptedUser& u, HWND page) {
    if (IsDlgButtonChecked(page, IDC_JOB_SCALE_AUTO) == BST_CHECKED)
      u.Click(GetDlgItem(page, IDC_JOB_SCALE_AUTO));
  };
}
Act Pick(int id, int index) {
  // index is the position in the list, not the code stored with the item; ItemData reads that
  // code.
  return [id, index](user::ScriptedUser& u, HWND page) { u.PickItem(GetDlgItem(page, id), index); };
}
// One arrow of an up-down control: the upper half steps up, the lower down.
Act Spin(int id, bool up) {
  // The click lands in the middle across and close to the top or bottom edge. In a control 20
  // pixels high that is y = 2 for up and y = 17 for down, well inside the right half either way.
  return [id, up](user::ScriptedUser& u, HWND page) {
    HWND spin = GetDlgItem(page, id);
    RECT r{};
    GetClientRect(spin, &r);
    u.ClickAt(spin, POINT{r.right / 2, up ? 2 : r.bottom - 3});
  };
}
// Whatever dialog came up in front of the sheet is cancelled; nothing when none did.
Act CancelAnyDialog() {
  // The page's parent is the sheet, so a front window equal to it means that no dialog came up.
  // The search is limited to the front window because the sheet has a Cancel button of its own,
  // which would end the run.
  return [](user::ScriptedUser& u, HWND page) {
    HWND front = u.Active();
    if (front && front != GetParent(page)) u.Click(u.Find(IDCANCEL, front));
  };
}
// The dialog in front of the sheet (the conflict dialog) is confirmed.
Act AcceptAnyDialog() {
  // Limited to the front window for the same reason: the sheet's own OK would close it before the
  // remaining acts.
  return [](user::ScriptedUser& u, HWND page) {
    HWND front = u.Active();
    if (front && front != GetParent(page)) u.Click(u.Find(IDOK, front));
  };
}
// Wraps a check as an act, so that it sees the controls at that point of the sequence. An ASSERT
// inside leaves only this function; the acts after it still run.
Act Expect(std::function<void(HWND page)> f) {
  return [f](user::ScriptedUser&, HWND page) { f(page); };
}

bool Checked(HWND page, int id) {
  return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// A view into the vector's bytes, not a copy. The vector must outlive the reference, and after a
// new result is assigned to the vector the view has to be taken again.
const VLDEVMODE& Vlo(const std::vector<BYTE>& b) {
  return *reinterpret_cast<const VLDEVMODE*>(b.data());
}

// Cases pass no settings in, so each starts from the printer's defaults and can be compared with
// the same d, whatever the case before it chose.
TEST_F(JobOptionsTest, CopiesScaleOrientationQualityAndTonerReachTheSettings) {
  Printer(kC35, VLOPT_DUPLEX);
  const std::vector<BYTE> defaults = DefaultSettings(u"P");
  const VLDEVMODE& d = Vlo(defaults);
  // One copy and portrait have to be the starting point; otherwise the cases that return to 1 or
  // leave the orientation alone would prove nothing.
  ASSERT_EQ(d.dm.dmCopies, 1);
  ASSERT_EQ(d.dm.dmOrientation, 1);

  struct Case {
    const char* name;
    std::vector<Act> acts;
    std::function<void(const VLDEVMODE&)> check;
  };
  // The spin case starts at 999: one step up wraps to 1, one step down wraps back to 999, and a
  // second step down gives 998. In the digits case the fourth digit of 1234 is not taken, which
  // leaves 123.
  const std::vector<Case> cases = {
      {"copies typed",
       {TypeIn(IDC_JOB_COPIES, u"5")},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmCopies, 5); }},
      {"copies and scale typed before a dialog of the page stay",
       {TypeIn(IDC_JOB_COPIES, u"12"), ScaleOn(), TypeIn(IDC_JOB_SCALE, u"250"),
        Click(IDC_JOB_ADVANCED), ClickIn(IDOK)},
       [](const VLDEVMODE& o) {
         // Both numbers were typed before the Advanced dialog opened. Its OK must not bring back
         // the values the settings held before the typing.
         EXPECT_EQ(o.dm.dmCopies, 12);
         EXPECT_EQ(o.dm.dmScale, 250);
       }},
      {"copies: at most three digits",
       {TypeIn(IDC_JOB_COPIES, u"1234")},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmCopies, 123); }},
      {"copies spin wraps round both ways",
       {TypeIn(IDC_JOB_COPIES, u"999"), Spin(IDC_JOB_COPIES_SPIN, true),
        Expect([](HWND p) { EXPECT_EQ(GetDlgItemInt(p, IDC_JOB_COPIES, nullptr, FALSE), 1u); }),
        Spin(IDC_JOB_COPIES_SPIN, false), Spin(IDC_JOB_COPIES_SPIN, false)},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmCopies, 998); }},
      {"collate",
       {Click(IDC_JOB_COLLATE)},
       [&](const VLDEVMODE& o) {
         // The click flips the default, whichever it is. The driver's own flag and the public
         // dmCollate field must agree, and DM_COLLATE must be set so that other readers of the
         // structure take the field as valid.
         EXPECT_EQ(o.ex.fCollate, d.ex.fCollate ? 0 : 1);
         EXPECT_EQ(o.dm.dmCollate, o.ex.fCollate);
         EXPECT_TRUE(o.dm.dmFields & DM_COLLATE);
       }},
      {"landscape turned by half a turn",
       {Click(IDC_JOB_LANDSCAPE), Click(IDC_JOB_LAND_TURNED), Expect([](HWND p) {
          // The turned box goes with landscape and does not replace it, so both stay checked.
          EXPECT_TRUE(Checked(p, IDC_JOB_LANDSCAPE));
          EXPECT_TRUE(Checked(p, IDC_JOB_LAND_TURNED));
        })},
       [](const VLDEVMODE& o) {
         // The half turn leaves dmOrientation at landscape (2) and is stored in the driver's
         // private fields.
         EXPECT_EQ(o.dm.dmOrientation, 2);
         EXPECT_EQ(o.ex.LandDirect, 0);
         EXPECT_EQ(o.ex.landDirectByPaper & 0xFF, 0);  // Letter: bits 0-3 take it
       }},
      {"portrait turned",
       {Click(IDC_JOB_PORT_TURNED)},
       [](const VLDEVMODE& o) {
         // Portrait stays 1 here as well; only PortDirect records the turn.
         EXPECT_EQ(o.dm.dmOrientation, 1);
         EXPECT_EQ(o.ex.PortDirect, 1);
       }},
      {"scale typed once Auto is off",
       {Expect([&](HWND p) {
          // Auto has no field of its own: the box is checked exactly when DM_SCALE is missing from
          // dmFields.
          EXPECT_EQ(Checked(p, IDC_JOB_SCALE_AUTO), !(d.dm.dmFields & DM_SCALE));
        }),
        ScaleOn(),
        Expect([](HWND p) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_SCALE))); }),
        TypeIn(IDC_JOB_SCALE, u"150")},
       [](const VLDEVMODE& o) {
         EXPECT_EQ(o.dm.dmScale, 150);
         EXPECT_TRUE(o.dm.dmFields & DM_SCALE);
       }},
      {"scale back to Auto",
       {ScaleOn(), TypeIn(IDC_JOB_SCALE, u"150"), Click(IDC_JOB_SCALE_AUTO)},
       [](const VLDEVMODE& o) {
         // The 150 typed before is dropped: Auto puts 100 back and also clears DM_SCALE, without
         // which the sheet would open with Auto off the next time.
         EXPECT_EQ(o.dm.dmScale, 100);
         EXPECT_FALSE(o.dm.dmFields & DM_SCALE);
       }},
      {"quality fine",
       {Click(IDC_JOB_QUALITY4_FINE),
        Expect([](HWND p) { EXPECT_TRUE(Checked(p, IDC_JOB_QUALITY4_FINE)); })},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmPrintQuality, -4); }},
      {"quality draft",
       {Click(IDC_JOB_QUALITY4_DRAFT)},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmPrintQuality, -1); }},
      {"toner save",
       {Click(IDC_JOB_TONER)},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.ex.TonerSave, 1); }},
      {"blank pages skipped",
       {Click(IDC_JOB_BLANK_SKIP)},
       [&](const VLDEVMODE& o) { EXPECT_EQ(o.ex.BlankPaper_Skip, d.ex.BlankPaper_Skip ? 0 : 1); }},
      {"print mode quality keeps the fonts button off",
       {Click(IDC_JOB_MODE_QUALITY),
        Expect([](HWND p) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_FONTS))); })},
       [](const VLDEVMODE& o) {
         // Choosing the print mode by hand sets two fields, one for the choice being made and one
         // for the mode chosen.
         EXPECT_EQ(o.ex.printModeSelect, 1);
         EXPECT_EQ(o.ex.PrintMode, 1);
       }},
      {"defaults undo the page's changes",
       {TypeIn(IDC_JOB_COPIES, u"7"), Click(IDC_JOB_QUALITY4_FINE), Click(IDC_JOB_LANDSCAPE),
        Click(IDC_JOB_TONER), Click(IDC_DEFAULTS)},
       [&](const VLDEVMODE& o) {
         // Copies, quality, orientation and toner save were all changed first, so each of these
         // lines shows one change being undone.
         EXPECT_EQ(o.dm.dmCopies, 1);
         EXPECT_EQ(o.dm.dmPrintQuality, d.dm.dmPrintQuality);
         EXPECT_EQ(o.dm.dmOrientation, 1);
         EXPECT_EQ(o.ex.TonerSave, d.ex.TonerSave);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    std::vector<BYTE> out = Run(c.acts);
    c.check(Vlo(out));
    // No case here enters a value out of range, so a message box from the page would be a wrong
    // refusal.
    EXPECT_TRUE(boxes_.empty());
  }
}

// Each case enters a bad value, tries to leave by OK and then by another tab, and is refused both
// times. Then it enters a good value, and the OK pressed by Run has to go through.
TEST_F(JobOptionsTest, CopiesAndScaleOutOfRangeKeepThePageOpen) {
  Printer(kC35, VLOPT_DUPLEX);
  struct Case {
    const char* name;
    std::vector<Act> bad;
    // The edit that must hold the focus after the refusal, so that the person can type the
    // correction at once.
    int edit;
    std::u16string message;
    std::vector<Act> fix;
    std::function<void(const VLDEVMODE&)> check;
  };
  // The scale cases stand on both sides of the limits: 24 and 401 are refused, 25 and 400 are
  // taken. For copies, 0 and an empty edit get the same message.
  const std::vector<Case> cases = {
      {"copies 0",
       {TypeIn(IDC_JOB_COPIES, u"0")},
       227,
       u"The number of copies must be a number from 1 to 999.",
       {TypeIn(IDC_JOB_COPIES, u"2")},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmCopies, 2); }},
      {"copies empty",
       {TypeIn(IDC_JOB_COPIES, u"")},
       227,
       u"The number of copies must be a number from 1 to 999.",
       {TypeIn(IDC_JOB_COPIES, u"4")},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmCopies, 4); }},
      {"scale 24",
       {ScaleOn(), TypeIn(IDC_JOB_SCALE, u"24")},
       252,
       u"The scale must be a number from 25 to 400.",
       {TypeIn(IDC_JOB_SCALE, u"25")},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmScale, 25); }},
      {"scale 401",
       {ScaleOn(), TypeIn(IDC_JOB_SCALE, u"401")},
       252,
       u"The scale must be a number from 25 to 400.",
       {TypeIn(IDC_JOB_SCALE, u"400")},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.dm.dmScale, 400); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    std::vector<Act> acts = c.bad;
    // OK is refused: the message, the focus in the edit, the sheet still there.
    acts.push_back([this](user::ScriptedUser& u, HWND) { u.Click(button(IDOK)); });
    // The case is captured by value. The ASSERT on the count comes first because the next line
    // reads boxes_[0].
    acts.push_back([this, c](user::ScriptedUser&, HWND page) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], c.message);
      EXPECT_EQ(GetFocus(), GetDlgItem(page, c.edit));
      EXPECT_TRUE(IsWindow(page));
    });
    // Another tab is refused the same way.
    acts.push_back([this](user::ScriptedUser& u, HWND) { clickTab(u, 0); });
    // A second box shows that the tab change was checked too, and the unchanged current page shows
    // that the switch did not happen.
    acts.push_back([this](user::ScriptedUser&, HWND page) {
      EXPECT_EQ(boxes_.size(), 2u);
      EXPECT_EQ(currentPage(), page);
    });
    for (const Act& a : c.fix) acts.push_back(a);
    // Run presses OK once more after the fix. If the page still refused, the sheet would stay open
    // and the call would not end with IDOK.
    std::vector<BYTE> out = Run(acts);
    c.check(Vlo(out));
  }
}

TEST_F(JobOptionsTest, AModelWithoutDraftShowsThreeQualities) {
  Printer(kC22, 0);
  std::vector<BYTE> in = DefaultSettings(u"P");
  // -1 is the draft quality, which the three radios of this model do not offer.
  Vl(in)->dm.dmPrintQuality = -1;
  std::vector<BYTE> out = Run({Expect([](HWND p) {
                                // The page holds two sets of quality radios, 212 to 214 for three
                                // levels and 215 to 218 for four, and only the set that fits the
                                // model may show.
                                for (int id : {212, 213, 214})
                                  EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, id))) << id;
                                for (int id : {215, 216, 217, 218})
                                  EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, id))) << id;
                                // The stored draft has no radio here, so High is shown checked in
                                // its place.
                                EXPECT_TRUE(Checked(p, IDC_JOB_QUALITY3_HIGH));
                              })},
                              true, &in);
  // Nothing chosen, nothing changed.
  EXPECT_EQ(Vlo(out).dm.dmPrintQuality, -1);
  // Starts again from the same input with -1, so the -4 can only come from this click.
  out = Run({Click(IDC_JOB_QUALITY3_FINE)}, true, &in);
  EXPECT_EQ(Vlo(out).dm.dmPrintQuality, -4);
  // Neither the bin nor the finishing on a model that is not A3.
  Run({Expect([](HWND p) {
    for (int id : {242, 245}) EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, id))) << id;
  })});
}

TEST_F(JobOptionsTest, JobTypes) {
  struct Case {
    const char* name;
    DWORD installed;
    // Changes the caller's settings before the sheet opens, on top of the printer's defaults.
    std::function<void(VLDEVMODE&)> in;
    std::vector<Act> acts;
    std::function<void(const VLDEVMODE&)> check;
  };
  // Bit 0x2 of dwJobTypeOption decides how the private job cases run. The cases that set it have a
  // dialog to cancel after the click; those that clear it expect the job type to be taken at once.
  const std::vector<Case> cases = {
      {"without the hard disk the job is normal",
       0,
       [](VLDEVMODE& dm) { dm.ex.wJobType = 1; },
       {Expect([](HWND p) {
         EXPECT_TRUE(Checked(p, IDC_JOB_TYPE_NORMAL));
         // Job type 1 was passed in, but without the hard disk the other job types are disabled
         // and the page falls back to normal.
         for (int id : {221, 222, 223, 224}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, id)));
       })},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.ex.wJobType, 0); }},
      {"proof hides collate",
       VLOPT_HDD,
       [](VLDEVMODE& dm) { dm.ex.dwJobTypeOption &= ~0x2u; },
       {Click(IDC_JOB_TYPE_PROOF), Expect([](HWND p) {
          EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, IDC_JOB_COLLATE)));
          EXPECT_TRUE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_TYPE_DETAILS)));
        })},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.ex.wJobType, 1); }},
      {"stored",
       VLOPT_HDD,
       [](VLDEVMODE& dm) { dm.ex.dwJobTypeOption &= ~0x2u; },
       {Click(IDC_JOB_TYPE_STORED)},
       [](const VLDEVMODE& o) {
         // Stored and secure jobs share wJobType 2. Bit 0x4 tells them apart: set for stored,
         // clear for secure, as the case after this one checks.
         EXPECT_EQ(o.ex.wJobType, 2);
         EXPECT_TRUE(o.ex.dwJobTypeOption & 0x4);
       }},
      {"private job dialog not confirmed: normal again, then not asked again",
       VLOPT_HDD,
       [](VLDEVMODE& dm) { dm.ex.dwJobTypeOption |= 0x2; },
       {Click(IDC_JOB_TYPE_SECURE), CancelAnyDialog(), Expect([](HWND p) {
          // The cancelled dialog takes the choice back, and with a normal job there are no details
          // to edit.
          EXPECT_TRUE(Checked(p, IDC_JOB_TYPE_NORMAL));
          EXPECT_FALSE(Checked(p, IDC_JOB_TYPE_SECURE));
          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, IDC_JOB_TYPE_DETAILS)));
        }),
        // The cancelled flag stands: the secure job is taken without the dialog.
        Click(IDC_JOB_TYPE_SECURE),
        Expect([](HWND p) { EXPECT_TRUE(Checked(p, IDC_JOB_TYPE_SECURE)); })},
       [](const VLDEVMODE& o) {
         EXPECT_EQ(o.ex.wJobType, 2);
         EXPECT_FALSE(o.ex.dwJobTypeOption & 0x4);
       }},
      {"normal clears the cancelled flag: the dialog is due again",
       VLOPT_HDD,
       [](VLDEVMODE& dm) { dm.ex.dwJobTypeOption |= 0x2; },
       {Click(IDC_JOB_TYPE_SECURE), CancelAnyDialog(), Click(IDC_JOB_TYPE_NORMAL),
        Click(IDC_JOB_TYPE_STORED), CancelAnyDialog(),
        Expect([](HWND p) { EXPECT_TRUE(Checked(p, IDC_JOB_TYPE_NORMAL)); })},
       [](const VLDEVMODE& o) {
         // The second cancel is what counts here. Had the click on Normal not cleared the flag,
         // the stored job would have been taken without a dialog, CancelAnyDialog would have done
         // nothing, and wJobType would be 2.
         EXPECT_EQ(o.ex.wJobType, 0);
         EXPECT_FALSE(o.ex.dwJobTypeOption & 0x4);
       }},
  };
  Printer(kC35, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The options are written before the defaults are fetched, so that the input settings fit the
    // equipment of this case.
    Install(c.installed);
    std::vector<BYTE> in = DefaultSettings(u"P");
    if (c.in) c.in(*Vl(in));
    std::vector<BYTE> out = Run(c.acts, true, &in);
    c.check(Vlo(out));
  }
}

// List entries carry the code that goes into the settings, such as 17 or 18 for a bin, which
// differs from their position. For a position not in the list the combo box gives CB_ERR, here
// 0xFFFFFFFF.
DWORD ItemData(HWND page, int combo, int index) {
  return DWORD(SendDlgItemMessageW(page, combo, CB_GETITEMDATA, WPARAM(index), 0));
}

TEST_F(JobOptionsTest, OutputBinAndFinishingWithTheirConflicts) {
  Printer(kC35, VLOPT_FINISHER | VLOPT_HDD | VLOPT_DUPLEX);
  // Filled by an act while the sheet is open and read by the check after Run. It is declared
  // outside the cases because both hold a reference to it.
  DWORD picked = 0;
  // index is copied into the act because this parameter is gone by the time the act runs; picked
  // is taken by reference so that the value gets out.
  auto remember = [&](int index) {
    return Expect([&picked, index](HWND p) { picked = ItemData(p, IDC_JOB_FINISHING, index); });
  };
  struct Case {
    const char* name;
    std::function<void(VLDEVMODE&)> in;
    std::vector<Act> acts;
    std::function<void(const VLDEVMODE&)> check;
  };
  // A null in means the defaults are used unchanged, and a null check means the acts do all the
  // checking.
  const std::vector<Case> cases = {
      {"the lists with the finisher",
       nullptr,
       {Expect([](HWND p) {
         // The counts are asserted before the entries are read, since the positions below mean
         // nothing in a list of another length.
         ASSERT_EQ(SendDlgItemMessageW(p, IDC_JOB_BIN, CB_GETCOUNT, 0, 0), 3);
         EXPECT_EQ(ItemData(p, IDC_JOB_BIN, 0), 0u);
         EXPECT_EQ(ItemData(p, IDC_JOB_BIN, 1), 17u);
         EXPECT_EQ(ItemData(p, IDC_JOB_BIN, 2), 18u);
         ASSERT_EQ(SendDlgItemMessageW(p, IDC_JOB_FINISHING, CB_GETCOUNT, 0, 0), 5);
         EXPECT_EQ(ItemData(p, IDC_JOB_FINISHING, 0), 0u);
         EXPECT_EQ(ItemData(p, IDC_JOB_FINISHING, 1), 1u);
         // Entry 1 is bit 0 alone. Entry 2 is entry 3 with that bit added, so it combines the two.
         EXPECT_EQ(ItemData(p, IDC_JOB_FINISHING, 2), ItemData(p, IDC_JOB_FINISHING, 3) | 1);
         EXPECT_TRUE(IsWindowVisible(GetDlgItem(p, IDC_JOB_FINISHING)));
       })},
       nullptr},
      {"finishing at bin 0 refused in the conflict dialog",
       [](VLDEVMODE& dm) {
         // Bin 0 with no finishing is the state in which picking a finishing raises the conflict.
         // It is set outright so that the case does not depend on the defaults.
         dm.ex.OutputBin = 0;
         dm.ex.finishingMarks = 0;
       },
       {Pick(IDC_JOB_FINISHING, 1), CancelAnyDialog(), Expect([](HWND p) {
          // Refusing must also put the list back to its first entry, or the page would show a
          // finishing that the settings do not have.
          EXPECT_EQ(SendDlgItemMessageW(p, IDC_JOB_FINISHING, CB_GETCURSEL, 0, 0), 0);
        })},
       [](const VLDEVMODE& o) {
         EXPECT_EQ(o.ex.finishingMarks, 0u);
         EXPECT_EQ(o.ex.OutputBin, 0);
       }},
      {"finishing at bin 0 accepted: the bin moves",
       [](VLDEVMODE& dm) {
         dm.ex.OutputBin = 0;
         dm.ex.finishingMarks = 0;
       },
       {Pick(IDC_JOB_FINISHING, 1), AcceptAnyDialog()},
       [](const VLDEVMODE& o) {
         // The finishing is kept and the bin gives way. Which bin it moves to is left open here;
         // only bin 0 is ruled out.
         EXPECT_EQ(o.ex.finishingMarks, 1u);
         EXPECT_NE(o.ex.OutputBin, 0);
       }},
      {"a top-edge finishing turns long-edge duplex into short-edge",
       [](VLDEVMODE& dm) {
         // Bin 18 already takes finishing, so the binding edge is the only conflict left. dmDuplex
         // 2 is long-edge duplex and goes with bindingEdge 17; those edge codes have nothing to do
         // with the bins of the same numbers.
         dm.ex.OutputBin = 18;
         dm.ex.finishingMarks = 0;
         dm.dm.dmDuplex = 2;
         dm.ex.bindingEdge = 17;
       },
       {remember(4), Pick(IDC_JOB_FINISHING, 4), AcceptAnyDialog()},
       [&](const VLDEVMODE& o) {
         EXPECT_EQ(o.ex.finishingMarks, picked);
         // Confirms that entry 4 really is one of the top-edge finishings, so a reordered list
         // cannot let the case pass with another entry.
         EXPECT_TRUE(picked & 0x2220000);
         // Duplex and the two edge fields have to move together: 2 becomes 3, and both edges end
         // at 18.
         EXPECT_EQ(o.dm.dmDuplex, 3);
         EXPECT_EQ(o.ex.bindingEdge, 18);
         EXPECT_EQ(o.ex.BandArea_Nup, 18);
       }},
      {"a left-edge finishing turns short-edge duplex into long-edge",
       [](VLDEVMODE& dm) {
         // The reverse of the case before: short-edge duplex with edge 18 has to end as long-edge
         // duplex with edge 17.
         dm.ex.OutputBin = 18;
         dm.ex.finishingMarks = 0;
         dm.dm.dmDuplex = 3;
         dm.ex.bindingEdge = 18;
       },
       {remember(3), Pick(IDC_JOB_FINISHING, 3), AcceptAnyDialog()},
       [&](const VLDEVMODE& o) {
         EXPECT_EQ(o.ex.finishingMarks, picked);
         EXPECT_TRUE(picked & 0x1110000);
         EXPECT_EQ(o.dm.dmDuplex, 2);
         EXPECT_EQ(o.ex.bindingEdge, 17);
       }},
      {"bin picked",
       [](VLDEVMODE& dm) {
         // Entry 2 of the bin list carries code 18, so picking position 2 has to store 18.
         dm.ex.OutputBin = 0;
         dm.ex.finishingMarks = 0;
       },
       {Pick(IDC_JOB_BIN, 2), AcceptAnyDialog()},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.ex.OutputBin, 18); }},
      {"a stored bin 1, which the finisher has not: its tray shown and kept",
       [](VLDEVMODE& dm) {
         dm.ex.OutputBin = 1;
         dm.ex.finishingMarks = 0;
       },
       {Expect([](HWND p) {
         // CB_GETCURSEL gives -1 when nothing is selected, so this is asserted before it is used
         // as a position.
         const LRESULT at = SendDlgItemMessageW(p, IDC_JOB_BIN, CB_GETCURSEL, 0, 0);
         ASSERT_GE(at, 0) << "nothing shown";
         EXPECT_EQ(ItemData(p, IDC_JOB_BIN, int(at)), 17u);
       })},
       [](const VLDEVMODE& o) { EXPECT_EQ(o.ex.OutputBin, 17); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> in = DefaultSettings(u"P");
    if (c.in) c.in(*Vl(in));
    std::vector<BYTE> out = Run(c.acts, true, &in);
    if (c.check) c.check(Vlo(out));
  }
  // Without the finisher: bins 0 and 1, no finishing.
  Install(VLOPT_DUPLEX);
  // Install replaced all option bits, so the finisher and the hard disk are both gone for the runs
  // from here on.
  Run({Expect([](HWND p) {
    ASSERT_EQ(SendDlgItemMessageW(p, IDC_JOB_BIN, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(ItemData(p, IDC_JOB_BIN, 1), 1u);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, IDC_JOB_FINISHING)));
  })});
  // A finisher's bin stored for a printer without one: bin 1 shown and kept.
  std::vector<BYTE> stacker = DefaultSettings(u"P");
  // The opposite mismatch: 18 is not among bins 0 and 1, so the page shows bin 1 and OK stores 1
  // although nothing was picked.
  Vl(stacker)->ex.OutputBin = 18;
  const std::vector<BYTE> out = Run({Expect([](HWND p) {
                                      const LRESULT at =
                                          SendDlgItemMessageW(p, IDC_JOB_BIN, CB_GETCURSEL, 0, 0);
                                      ASSERT_GE(at, 0) << "nothing shown";
                                      EXPECT_EQ(ItemData(p, IDC_JOB_BIN, int(at)), 1u);
                                    })},
                                    true, &stacker);
  EXPECT_EQ(Vlo(out).ex.OutputBin, 1);
}

TEST_F(JobOptionsTest, AdvancedDialogOkTakesTheCopiesAndCancelPutsEverythingBack) {
  Printer(kC35, VLOPT_DUPLEX);
  const std::vector<BYTE> defaults = DefaultSettings(u"P");
  const VLDEVMODE& d = Vlo(defaults);
  // In the dialog: the raw-data box, then thin-out to its first step and toner save to its last.
  const std::vector<Act> work = {
      Click(IDC_JOB_ADVANCED), ClickIn(1226), ClickIn(1211), Key(VK_HOME),
      ClickIn(2575),           Key(VK_END),   ClickIn(1236),
  };
  // Takes the list by value, so the shared acts stay as they are and can be run once with OK and
  // once with Cancel. The button closes only the dialog; Run still confirms the sheet afterwards.
  auto with = [&](std::vector<Act> acts, int button) {
    acts.push_back(ClickIn(button));
    return acts;
  };
  std::vector<BYTE> out = Run(with(work, IDOK));
  const VLDEVMODE& o = Vlo(out);
  // The box is flipped from whatever the default is, so only this one bit may differ.
  EXPECT_EQ(o.ex.fDriverOption, d.ex.fDriverOption ^ VLDRVOPT_SPOOLEMF);
  EXPECT_EQ(o.ex.ImageThinOut, 33);
  EXPECT_EQ(o.ex.TonerSave, 2);
  // The last click in the dialog changes the sign of the density and keeps its magnitude: 3 would
  // become -3 and -3 would become 3, while 0 stays 0.
  EXPECT_EQ(o.ex.PrDensity,
            d.ex.PrDensity >= 0 ? -std::abs(d.ex.PrDensity) : std::abs(d.ex.PrDensity));

  out = Run(with(work, IDCANCEL));
  // Taken anew because the assignment replaced the bytes that o refers to.
  const VLDEVMODE& c = Vlo(out);
  // The sheet itself was confirmed, so equal values here mean the dialog's Cancel undid each
  // change, not that the whole sheet was dropped.
  EXPECT_EQ(c.ex.fDriverOption, d.ex.fDriverOption);
  EXPECT_EQ(c.ex.ImageThinOut, d.ex.ImageThinOut);
  EXPECT_EQ(c.ex.TonerSave, d.ex.TonerSave);
  EXPECT_EQ(c.ex.PrDensity, d.ex.PrDensity);

  // Defaults write the thin-out at once; Cancel puts it back too.
  std::vector<BYTE> in = defaults;
  // A value from the caller, so putting it back means returning to 50 and not to the printer's
  // default.
  Vl(in)->ex.ImageThinOut = 50;
  out = Run({Click(IDC_JOB_ADVANCED), ClickIn(IDC_DEFAULTS), ClickIn(IDCANCEL)}, true, &in);
  EXPECT_EQ(Vlo(out).ex.ImageThinOut, 50);

  // A thin-out outside the table shows 66 and keeps its value; the density
  // slider shows the magnitude.
  Vl(in)->ex.PrDensity = -4;
  Vl(in)->ex.ImageThinOut = 40;
  out = Run({Click(IDC_JOB_ADVANCED), Expect([](HWND) {
               // The act is handed the page, but these controls belong to the dialog, which is the
               // active window at this point.
               HWND dlg = GetActiveWindow();
               // Positions count from 0, so magnitude 4 sits at position 3. The sign is not part
               // of the slider, which is why -4 has to come out unchanged below.
               EXPECT_EQ(SendDlgItemMessageW(dlg, 1237, TBM_GETPOS, 0, 0), 3);  // 4
               EXPECT_EQ(SendDlgItemMessageW(dlg, 1211, TBM_GETPOS, 0, 0), 2);
               // The number field shows the true 40 although the slider can only stand at a step
               // of its table.
               EXPECT_EQ(GetDlgItemInt(dlg, 2703, nullptr, TRUE), 40u);
             }),
             ClickIn(IDOK)},
            true, &in);
  // OK without touching the sliders must not write their positions back: the sign and the 40 would
  // both be lost.
  EXPECT_EQ(Vlo(out).ex.PrDensity, -4);
  EXPECT_EQ(Vlo(out).ex.ImageThinOut, 40);
}

TEST_F(JobOptionsTest, PicturesOfThePageAndTheAdvancedDialogInEnglishAndGerman) {
  Printer(kC35, VLOPT_FINISHER | VLOPT_HDD | VLOPT_DUPLEX);
  // VL_BUILD_BIN has to be set in the environment, since a std::string cannot be made from the
  // null pointer getenv gives otherwise.
  const std::string dir = std::string(std::getenv("VL_BUILD_BIN")) + "/snapshots";
  std::filesystem::create_directories(dir);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    // The act copies the folder, the language and the name, because the parameters are gone when
    // it runs. For the dialog in German the file is advanced-de.png.
    auto picture = [&, lang](const std::string& name, bool dialog) {
      return [=, this](user::ScriptedUser& u, HWND) {
        std::string error;
        EXPECT_TRUE(user::SnapshotWindow(dialog ? u.Active() : sheet(),
                                         dir + "/" + name + "-" + lang + ".png", &error))
            << error;
      };
    };
    // The button's text is checked before any picture is taken, so a picture in the wrong language
    // comes with a failure. The run ends with Cancel, as no settings are wanted from it.
    Run({Expect([lcid](HWND p) {
           WCHAR t[64] = {};
           GetDlgItemTextW(p, IDC_JOB_ADVANCED, t, 64);
           EXPECT_EQ(std::u16string(t), lcid == 1033 ? u"Ad&vanced..." : u"Er&weitert...");
         }),
         picture("job-options", false), Click(IDC_JOB_ADVANCED), picture("advanced", true),
         ClickIn(IDCANCEL)},
        false);
  }
  // The loop ends in German; the thread goes back to English for whatever runs after this in the
  // same process.
  SetThreadLocale(1033);
}

TEST_F(JobOptionsTest, WithoutPermissionNothingCanBeChanged) {
  Printer(kC35, VLOPT_HDD | VLOPT_DUPLEX);
  std::vector<BYTE> in = DefaultSettings(u"P");
  std::vector<BYTE> out = Run(
      {Expect([](HWND p) {
         // Being disabled is checked first; the clicks that follow then show that a click on such
         // a control has no effect either.
         for (int id : {215, 219, 221, 227, 228, 229, 231, 233, 252, 254, 260, 262, 265, 20, 21})
           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(p, id))) << id;
       }),
       Click(IDC_JOB_LANDSCAPE), Click(IDC_JOB_COLLATE), Click(IDC_JOB_ADVANCED)},
      true, &in, DM_NOPERMISSION);
  // Compared with the input and not with fixed values: OK still succeeds without permission, but
  // has to give back what was passed in.
  EXPECT_EQ(Vlo(out).dm.dmOrientation, Vlo(in).dm.dmOrientation);
  EXPECT_EQ(Vlo(out).ex.fCollate, Vlo(in).ex.fCollate);
}

TEST_F(JobOptionsTest, HelpForThePageAndForAControl) {
  Printer(kC35, VLOPT_DUPLEX);
  std::vector<std::pair<UINT, ULONG_PTR>> asked;
  // Takes the place of the real help call and notes the command and its data in the order they
  // come.
  user::Shell().winHelp = [&](HWND, const std::u16string&, UINT command, ULONG_PTR data) {
    asked.emplace_back(command, data);
    return TRUE;
  };
  // The sheet's Help button comes first and F1 in the copies edit second; the indexes into asked
  // below rely on that order.
  Run({[this](user::ScriptedUser& u, HWND) { u.Click(button(IDHELP)); },
       [](user::ScriptedUser& u, HWND p) {
         u.Click(GetDlgItem(p, IDC_JOB_COPIES));
         u.PressKey(VK_F1);
       }},
      false);
  ASSERT_GE(asked.size(), 1u);
  // The Help button asks for the page's topic by number, while F1 passes a table from which the
  // control's topic is looked up.
  EXPECT_EQ(asked[0], std::make_pair(HELP_CONTEXT, ULONG_PTR(5173)));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].first, HELP_WM_HELP);
  // The page's table names the copies edit with its help context.
  const DWORD* table = reinterpret_cast<const DWORD*>(asked[1].second);
  // The table is a run of pairs, control id and then help context, ended by a zero id. It is read
  // after the sheet has closed, so it has to outlive the page.
  bool found = false;
  for (; table[0]; table += 2)
    if (table[0] == 227) found = table[1] == 5165;
  EXPECT_TRUE(found);
}

// The settings command stores what the page was given; the print command
// prints with it. The job is read back with the job parser: the copies in the
// PJL settings, the resolution of the planes, and a line of text that runs
// across the sheet in portrait and along it in landscape.
class JobOptionsPrinted : public CommandFolderTest {
 protected:
  // Returns the tool's output and hands its exit status back through the pointer, so that a failed
  // status can be reported together with what the tool printed.
  std::string Command(const std::string& tool, const std::string& args, int* status) {
    const testsupport::CommandRun r = RunTool(tool, args);
    *status = r.status;
    return r.out;
  }
  // The box round the black ink of the job's first page: {width, height}.
  static std::pair<int, int> InkBox(const vl::jobfile::Job& job) {
    vl::jobfile::DecodeResult d = vl::jobfile::decodePage(job, job.pages.at(0));
    EXPECT_TRUE(d.ok) << d.error;
    // Plane 3 holds the black ink, in which the text is printed. A job without that plane gives an
    // empty box.
    const vl::jobfile::PlaneBits* k = d.plane(3);
    if (!k) return {0, 0};
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    const vl::jobfile::InkStats ink = vl::jobfile::inkIn(*k, vl::jobfile::wholePlane(*k));
    if (ink.count) {
      // The right and bottom of the ink box lie one past the last dot, so 1 is taken off here and
      // added again in the size. Ink from 100 to 700 gives x1 = 699 and a width of 600.
      x0 = int(ink.box.left), x1 = int(ink.box.right) - 1;
      y0 = int(ink.box.top), y1 = int(ink.box.bottom) - 1;
    }
    return {x1 - x0 + 1, y1 - y0 + 1};
  }
};

TEST_F(JobOptionsPrinted, CopiesCollateOrientationAndQualityReachThePrintedJob) {
  int status = -1;
  // The script types 3 copies and clicks collate (229), landscape (232) and the draft quality
  // (218). Its OK stores the settings, which the print commands below then pick up.
  const std::string props = Command(
      "vl-props", "-e 'page 2; type 227 \"3\"; click 229; click 232; click 218; ok'", &status);
  ASSERT_EQ(status, 0) << props;
  // The page starts collated (the model's default), so the click turns it off.
  EXPECT_NE(props.find("copies          3, not collated"), std::string::npos) << props;
  EXPECT_NE(props.find("orientation     landscape"), std::string::npos) << props;
  EXPECT_NE(props.find("quality         300 dpi"), std::string::npos) << props;

  const std::string text = dir_ + "/line.txt";
  std::ofstream(text) << "A line of text that runs across the page\n";
  const std::string landscape = dir_ + "/landscape.prn", portrait = dir_ + "/portrait.prn";
  // The comma makes the command run first and then yields the status it wrote, so the value
  // compared is the new one. No orientation is given, so this job takes the stored landscape.
  ASSERT_EQ((Command("vl-print", "--quiet -o '" + landscape + "' '" + text + "'", &status), status),
            0);
  // The orientation on the command line overrides the stored landscape for this job only;
  // everything else comes from the same settings.
  ASSERT_EQ(
      (Command("vl-print", "--quiet --orientation portrait -o '" + portrait + "' '" + text + "'",
               &status),
       status),
      0);

  vl::jobfile::ParseResult l = vl::jobfile::parseJobFile(landscape);
  ASSERT_TRUE(l.ok) << l.error.message();
  ASSERT_EQ(l.job.pages.size(), 1u);
  const vl::jobfile::PjlBlock* pjl = vl::jobfile::settingsFor(l.job, l.job.pages[0]);
  // Asserted because the lines below read through the pointer.
  ASSERT_NE(pjl, nullptr);
  // Not collated: the printer makes the three copies of each page.
  EXPECT_EQ(pjl->settings.at("QTY"), "1");
  EXPECT_EQ(pjl->settings.at("COPIES"), "3");
  // 300 dpi planes across a Letter sheet, less its margins (8.5 in x 300 = 2550).
  const vl::jobfile::PlaneHeader& plane = l.job.pages[0].planes.at(0);
  EXPECT_EQ(plane.mode, vl::jobfile::kMode300);
  // The lower limit leaves up to 150 dots, half an inch at 300 dpi, for the two margins together.
  EXPECT_GT(plane.width, 2400u);
  EXPECT_LE(plane.width, 2550u);

  vl::jobfile::ParseResult p = vl::jobfile::parseJobFile(portrait);
  ASSERT_TRUE(p.ok) << p.error.message();
  // Both sizes are in dots of 300 dpi planes, so width and height can be compared directly.
  const auto across = InkBox(p.job), along = InkBox(l.job);
  // The factor 4 asks for a box that is clearly long and thin, so small differences in the font do
  // not matter.
  EXPECT_GT(across.first, 4 * across.second);  // portrait: the line runs across the sheet
  EXPECT_GT(along.second, 4 * along.first);    // landscape: it runs down the sheet
}

// Each quality radio prints at the resolution its place says: the finest
// the model has for the first ("Fine"), coarser or the same for each next,
// the coarsest for the last ("Draft", or "Standard" on the models with three
// levels). The settings command names the resolution, the job's planes have
// it across (their width on Letter) and along (their mode).
TEST_F(JobOptionsPrinted, EachQualityRadioPrintsAtTheResolutionOfItsPlace) {
  // dpi and lines are separate because a quality can have more lines along the sheet than dots
  // across it, and the settings command names only the dots across.
  struct Case {
    const char* model;
    int radio;
    int dpi;    // across the sheet, as the settings command says it
    int lines;  // along the sheet, per inch
  };
  // On the models with three levels the first two radios both read 600 dpi in the settings; only
  // 1200 against 600 lines tells them apart. Radios 216 and 217 of the first model are expected to
  // print alike.
  const Case cases[] = {
      {"VYR VELLORA Color 3500", 215, 1200, 1200}, {"VYR VELLORA Color 3500", 216, 600, 600},
      {"VYR VELLORA Color 3500", 217, 600, 600},   {"VYR VELLORA Color 3500", 218, 300, 300},
      {"VYR VELLORA Color 2200", 212, 600, 1200},  {"VYR VELLORA Color 2200", 213, 600, 600},
      {"VYR VELLORA Color 2200", 214, 300, 300},   {"VYR VELLORA Mono 1800", 212, 600, 1200},
      {"VYR VELLORA Mono 1800", 213, 600, 600},    {"VYR VELLORA Mono 1800", 214, 300, 300},
  };
  const std::string text = dir_ + "/line.txt";
  std::ofstream(text) << "A line of text\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " radio " + std::to_string(c.radio));
    int status = -1;
    // Goes to both commands, so that the job is printed for the same model whose settings were
    // just stored. The space at the end parts it from the next argument.
    const std::string model = std::string("--model '") + c.model + "' ";
    const std::string props = Command(
        "vl-props", model + "-e 'page 2; click " + std::to_string(c.radio) + "; ok'", &status);
    ASSERT_EQ(status, 0) << props;
    EXPECT_NE(props.find("quality         " + std::to_string(c.dpi) + " dpi"), std::string::npos)
        << props;
    // The same file is written again for each case, so it has to be parsed before the next one
    // prints.
    const std::string job = dir_ + "/quality.prn";
    ASSERT_EQ(
        (Command("vl-print", model + "--quiet -o '" + job + "' '" + text + "'", &status), status),
        0);
    vl::jobfile::ParseResult r = vl::jobfile::parseJobFile(job);
    ASSERT_TRUE(r.ok) << r.error.message();
    ASSERT_EQ(r.job.pages.size(), 1u);
    const vl::jobfile::PlaneHeader& plane = r.job.pages[0].planes.at(0);
    // Letter is 8.5 inches across; the margins take at most a sixth of an inch a side.
    EXPECT_LE(plane.width, uint32_t(c.dpi * 17 / 2));
    // At 600 dpi the sheet is 5100 dots across, so the width must lie above 5100 - 200 - 8 = 4892.
    // At 300 dpi the limits are 2442 and 2550, which keeps the resolutions well apart.
    EXPECT_GT(plane.width, uint32_t(c.dpi * 17 / 2 - c.dpi / 3 - 8));
    // 300 dpi has its own mode, and twice as many lines as dots gives the 600x1200 one. All else
    // expects kMode600, including 1200 by 1200, which is told from 600 by 600 by the width checked
    // above.
    const uint32_t mode = c.dpi == 300           ? vl::jobfile::kMode300
                          : c.lines == 2 * c.dpi ? vl::jobfile::kMode600x1200
                                                 : vl::jobfile::kMode600;
    EXPECT_EQ(plane.mode, mode);
  }
}

}  // namespace
