// The Setup page as a person uses it: the document sheet opened through the
// spooler's settings call, the page's paper, source, media, layout and duplex
// combos worked with the mouse, the conflicts they raise answered, the
// paper-feed dialog opened from its button, OK or Cancel pressed, and the
// settings that come out checked.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "platform/locale/locale.h"
#include "platform/profile/profile.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/shell/shell.h"
#include "platform/user/testing/snapshot.h"
#include "tests/support/message_boxes.h"
#include "tests/ui/sheet_fixture.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/resource_ids.h"
#include "ui/printer/printerdata.h"

namespace {

constexpr WORD kFinisher = 0x1;  // installedOptions: finisher
// The conflict dialog is told apart from the other dialogs by this control: conflictDialog() looks
// for it in the active window, and one case reads the dialog's rows out of it with list-view
// messages.
constexpr int kConflictList = 2212;
// Finding this edit in the active window tells the custom size dialog from the sheet and from the
// conflict dialog, which a step may meet in its place.
constexpr int kCustomWidth = 1911;  // the custom size dialog's width edit

// A case queues its user actions with first() and step(), then calls Open(), and the actions run
// while DocumentPropertiesW has the sheet up. Nothing queued has happened before Open(), so values
// a step writes may be read only after it returns. The steps capture locals by reference, so those
// locals must live until Open() has returned.
class SetupPageTest : public SheetTest {
 protected:
  void SetUp() override {
    SheetTest::SetUp();
    // An ASSERT in the base SetUp returns only from that function, so its failure has to be asked
    // for here before the printer is added.
    if (HasFatalFailure()) return;
    testsupport::CaptureMessageBoxes(&boxes_);
    printer_ = AddModelPrinter(u"C35", kC35);
    // The model as the page sees it, for the cases to pick their papers from.
    GetBinaryFileData(kC35, nullptr);
    const PRINFO* p = GetPrinterInfo(kC35);
    ASSERT_NE(p, nullptr);
    // The record is copied, so the searches below work on the fixture's own PRINFO and not through
    // the pointer. When the ASSERT above fails, the test body does not run and info_ stays zeroed.
    info_ = *p;
  }
  // A shell hook set by a case may capture that case's locals by reference, so the hooks are
  // dropped here, before the base class takes the rest down.
  void TearDown() override {
    user::ResetShellHooks();
    SheetTest::TearDown();
  }

  // The id is looked up on the page showing at that moment, so the same helper serves the Job
  // options page after clickTab(). It needs an open sheet, which means calling it from inside a
  // step.
  HWND item(int id) const { return GetDlgItem(currentPage(), id); }
  // Position in the result equals the row in the combo, which is what lets Pick() turn a found
  // value back into a row number.
  static std::vector<LPARAM> Data(HWND combo) {
    std::vector<LPARAM> out;
    const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0));
    return out;
  }
  // A combo with nothing selected gives -1, the same value the cases use to start their "shown"
  // variables, so a missing selection fails the comparison with a real entry.
  static LPARAM Selected(HWND combo) {
    const int sel = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    return sel < 0 ? -1 : SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0);
  }
  // CB_GETLBTEXT carries no buffer length, so an entry must fit in 127 characters and its
  // terminator.
  static std::u16string Text(HWND combo, int index) {
    WCHAR t[128] = {};
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), LPARAM(t));
    return t;
  }
  // The user picks the entry of the combo whose item data is value.
  static void Pick(user::ScriptedUser& u, HWND combo, LPARAM value) {
    // The first row with the value wins. A value that is not listed is recorded as a non-fatal
    // failure, so the steps queued after it still run and can close the sheet.
    const std::vector<LPARAM> d = Data(combo);
    for (size_t i = 0; i < d.size(); ++i)
      if (d[i] == value) return u.PickItem(combo, int(i));
    ADD_FAILURE() << "no entry with data " << value;
  }
  // The conflict dialog open on top of the sheet, or NULL.
  HWND conflictDialog(user::ScriptedUser& u) const {
    HWND active = u.Active();
    // The sheet is ruled out first, then the list control must be present; the custom size and
    // paper-feed dialogs are thus not mistaken for a conflict. The test depends on sheet_, so
    // first() must have run for this opening.
    return active != sheet_ && u.Find(kConflictList, active) ? active : nullptr;
  }
  // Opens the sheet on the settings, runs the steps and returns what comes out.
  std::vector<BYTE> Open(const std::vector<BYTE>& in, LONG expected = IDOK) {
    // The result starts as all zeros, so fields that match the input afterwards were written by
    // the call. The input goes in as a copy because the call takes a pointer it could write
    // through, and the cases compare the result with the settings they passed.
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    std::vector<BYTE> copy = in;
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(copy),
                                  DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              expected);
    // A step left over means the sheet closed earlier than the script assumed. It is reported here
    // because it would otherwise still be queued when the same case opens the next sheet.
    EXPECT_EQ(user_->PendingSteps(), 0u);
    return out;
  }
  // Every opening makes a new sheet window, so each script has to begin with first(): it notes the
  // active window as the sheet before the action can open anything on top. The function object is
  // copied into the step, but whatever it captured by reference is not.
  void first(std::function<void(user::ScriptedUser&)> f) {
    step([this, f](user::ScriptedUser& u) {
      sheet_ = u.Active();
      f(u);
    });
  }
  // A paper of the model whose source capability flags have none of mask
  // (or, with has, some of it); 0 when there is none.
  SHORT PaperWithCaps(DWORD mask, bool has) const {
    for (int i = 0; i < int(info_.paper.count); ++i) {
      const SHORT id = GetInternlPaperID(&info_, i);
      // 256 is the user size, and 264 is never expected in the page's list, so neither would do as
      // an ordinary paper to pick; 263 is passed over with them.
      if (id == 256 || id == 263 || id == 264) continue;
      // The flags are reduced to yes or no and compared with has. With mask 0x100 and has false,
      // flags 0xE0100 give true and are skipped, while 0xE0001 give false and the paper is
      // returned. For a mask of several bits one set bit is enough to count as having it.
      if (((GetInternlPaperfSource(&info_, i) & mask) != 0) == has) return id;
    }
    return 0;
  }
  // Accepted conflicts and papers the finisher cannot take are both expected to end on this paper.
  // The model stores it as an index into its paper table, hence the lookup to get the id.
  SHORT DefaultPaperId() const { return GetInternlPaperID(&info_, info_.paper.defaultIndex); }

  HANDLE printer_ = nullptr;
  // Set by first() for the current opening; once Open() returns, the handle refers to a closed
  // sheet.
  HWND sheet_ = nullptr;
  PRINFO info_{};
  // Message boxes are captured into this list instead of waiting for an answer. It keeps growing
  // within a case, so a case that counts boxes per round clears it first.
  std::vector<std::u16string> boxes_;
};

// What the user answers when the conflict dialog opens: it must (or must not) open.
enum class Conflict { None, Ok, Cancel, Any };

// One row of the table below: start edits a fresh copy of the default settings, one entry of one
// combo is picked, and expect looks at what the sheet returns. value is the entry's item data, not
// its row.
struct ComboCase {
  const char* name;
  std::function<void(VLDEVMODE&)> start;  // the settings the sheet opens on
  int combo;
  LPARAM value;
  Conflict conflict;
  std::function<void(const VLDEVMODE&)> expect;
};

// Every case runs the same script: the pick, three steps that answer whatever dialogs come up,
// then OK on the sheet. A new combo rule can be covered by adding a row, as long as it raises no
// more than three dialogs.
TEST_F(SetupPageTest, EachComboChangesTheSettingsAndItsConflictsAreAnswered) {
  const SHORT oneSided = PaperWithCaps(0x100, false);  // cannot be printed on both sides
  ASSERT_NE(oneSided, 0);
  const SHORT a4 = 9, letter = 1;
  // The source and media combos hold indexes into the model's tables, while the settings hold ids.
  // The case below therefore picks the index found for source 1 and expects the id 1 in
  // dmDefaultSource.
  const int tray1 = SearchSource(&info_, 1);
  ASSERT_GE(tray1, 0);
  // As with the source, an index is picked and an id comes out: media id 3 is stored as 0x33, once
  // in each nibble of mediaTypeCode.
  const int heavy1 = SearchMediatype(&info_, 3);
  ASSERT_GE(heavy1, 0);
  const std::vector<BYTE> defaults = DefaultSettings(u"C35");
  const SHORT defaultPaper = Vl(const_cast<std::vector<BYTE>&>(defaults))->dm.dmPaperSize;

  const ComboCase cases[] = {
      {"paper A4: its size, no user-size fields", [](VLDEVMODE& d) { d.dm.dmPaperSize = 1; }, 112,
       a4, Conflict::None,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.dm.dmPaperSize, 9);
         // Sizes are in tenths of a millimetre, so A4 at 210 x 297 mm reads 2100 x 2970.
         EXPECT_EQ(d.dm.dmPaperWidth, 2100);
         EXPECT_EQ(d.dm.dmPaperLength, 2970);
         // 0xC is DM_PAPERLENGTH (0x4) together with DM_PAPERWIDTH (0x8). A paper with an id of
         // its own must leave both clear, and the user size in the next case must set both.
         EXPECT_EQ(d.dm.dmFields & 0xC, 0u);
         EXPECT_EQ(d.ex.fUserDefPaper, 0);
       }},
      {"paper 256: the user size kept while the size dialog is not confirmed",
       [](VLDEVMODE& d) {
         // The size is put only in the driver's own custom fields. The expected 1500 x 2500 in
         // dmPaperWidth and dmPaperLength can then come only from there, since the size dialog is
         // cancelled.
         d.ex.customPaperWidth = 1500;
         d.ex.customPaperLength = 2500;
       },
       112, 256, Conflict::Any,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.dm.dmPaperSize, 256);
         EXPECT_EQ(d.dm.dmFields & 0xC, 0xCu);
         EXPECT_EQ(d.dm.dmPaperWidth, 1500);
         EXPECT_EQ(d.dm.dmPaperLength, 2500);
       }},
      {"source tray 1", [](VLDEVMODE& d) { d.dm.dmDefaultSource = 7; }, 114, tray1, Conflict::Any,
       [](const VLDEVMODE& d) { EXPECT_EQ(d.dm.dmDefaultSource, 1); }},
      {"media heavy paper 1 in both nibbles", [](VLDEVMODE& d) { d.ex.mediaTypeCode = 0x11; }, 116,
       heavy1, Conflict::Any, [](const VLDEVMODE& d) { EXPECT_EQ(d.ex.mediaTypeCode, 0x33); }},
      {"duplex on a one-sided paper, conflict cancelled: nothing changes",
       [&](VLDEVMODE& d) {
         // The start has no conflict, because dmDuplex 1 is one-sided printing. Picking 2, duplex
         // on the long edge, is what makes the paper unsuitable.
         d.dm.dmPaperSize = oneSided;
         d.dm.dmDuplex = 1;
       },
       131, 2, Conflict::Cancel,
       [&](const VLDEVMODE& d) {
         EXPECT_EQ(d.dm.dmDuplex, 1);
         EXPECT_EQ(d.dm.dmPaperSize, oneSided);
       }},
      {"duplex on a one-sided paper, conflict accepted: the default paper",
       [&](VLDEVMODE& d) {
         d.dm.dmPaperSize = oneSided;
         d.dm.dmDuplex = 1;
       },
       131, 2, Conflict::Ok,
       [&](const VLDEVMODE& d) {
         // The choice just made wins and the older setting gives way: duplex stays at 2 and the
         // paper moves to the default. The next case makes the same pair of choices in the other
         // order, and there the paper stays and duplex goes back to 1.
         EXPECT_EQ(d.dm.dmDuplex, 2);
         EXPECT_EQ(d.dm.dmPaperSize, DefaultPaperId());
       }},
      {"one-sided paper while duplex is on, accepted: duplex off",
       [&](VLDEVMODE& d) {
         d.dm.dmPaperSize = letter;
         d.dm.dmDuplex = 2;
       },
       112, oneSided, Conflict::Ok,
       [&](const VLDEVMODE& d) {
         EXPECT_EQ(d.dm.dmPaperSize, oneSided);
         EXPECT_EQ(d.dm.dmDuplex, 1);
       }},
      {"one-sided paper while duplex is on, cancelled: the old paper",
       [&](VLDEVMODE& d) {
         d.dm.dmPaperSize = letter;
         d.dm.dmDuplex = 2;
       },
       112, oneSided, Conflict::Cancel,
       [&](const VLDEVMODE& d) {
         // Cancelling undoes only the new choice; the paper returns to letter, and the duplex
         // setting that clashed with it is left as it was.
         EXPECT_EQ(d.dm.dmPaperSize, letter);
         EXPECT_EQ(d.dm.dmDuplex, 2);
       }},
      {"short-edge duplex turns a left binding to the top",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 1;
         d.dm.dmDuplex = 2;
         // Edge codes as the case names show them: 17 is left, 18 top and 20 bottom. The N-up edge
         // starts equal to the binding edge, and the two must move together from 17 to 18.
         d.ex.bindingEdge = 17;
         d.ex.BandArea_Nup = 17;
       },
       131, 3, Conflict::None,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.dm.dmDuplex, 3);
         EXPECT_EQ(d.ex.bindingEdge, 18);
         EXPECT_EQ(d.ex.BandArea_Nup, 18);
       }},
      {"long-edge duplex turns a bottom binding to the left",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 1;
         d.dm.dmDuplex = 3;
         // The opposite direction: a bottom edge does not suit long-edge duplex, so 20 becomes 17
         // in both fields when dmDuplex goes from 3 to 2.
         d.ex.bindingEdge = 20;
         d.ex.BandArea_Nup = 20;
       },
       131, 2, Conflict::None,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.dm.dmDuplex, 2);
         EXPECT_EQ(d.ex.bindingEdge, 17);
         EXPECT_EQ(d.ex.BandArea_Nup, 17);
       }},
      {"16 pages per sheet", [](VLDEVMODE&) {}, 121, 8, Conflict::None,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.ex.dwFinishingMode, 0u);
         // The layout entry's item data is not the stored code. Entry 8 is stored as multipage 6
         // and entry 3 as multipage 1, two less each time; entries 1 and 2 are booklet and poster
         // and go to dwFinishingMode instead.
         EXPECT_EQ(d.ex.multipage, 6);
         EXPECT_EQ(d.ex.nupPages, 16);
         // Columns times rows must give the page count, here 4 x 4 = 16.
         EXPECT_EQ(d.ex.nupColumns, 4);
         EXPECT_EQ(d.ex.nupRows, 4);
       }},
      {"2 pages per sheet, then the binding of N-up",
       [](VLDEVMODE& d) {
         d.ex.BandArea_Nup = 17;
         d.ex.BandWidth_Nup = 100;
         // A booklet edge different from the N-up edge is set on purpose: the result 17 then shows
         // that the N-up pair was copied into the active binding, and not the booklet's 21.
         d.ex.BandArea_BookLet = 21;
       },
       121, 3, Conflict::None,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.ex.multipage, 1);
         EXPECT_EQ(d.ex.nupPages, 2);
         EXPECT_EQ(d.ex.nupColumns, 1);
         EXPECT_EQ(d.ex.nupRows, 2);
         // The active binding is taken over from the N-up fields, edge 17 and width 100, when the
         // N-up layout is chosen.
         EXPECT_EQ(d.ex.bindingEdge, 17);
         EXPECT_EQ(d.ex.bindingMargin, 100);
       }},
      {"booklet with the booklet binding",
       [](VLDEVMODE& d) {
         d.dm.dmPaperSize = 1;
         // Booklet has its own stored edge and width. Choosing the layout must copy this pair, 21
         // and 50, into bindingEdge and bindingMargin.
         d.ex.BandArea_BookLet = 21;
         d.ex.BandWidth_BookLet = 50;
       },
       121, 1, Conflict::Any,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.ex.dwFinishingMode, 1u);
         EXPECT_EQ(d.ex.bindingEdge, 21);
         EXPECT_EQ(d.ex.bindingMargin, 50);
       }},
      {"poster", [](VLDEVMODE& d) { d.dm.dmPaperSize = 1; }, 121, 2, Conflict::Any,
       [](const VLDEVMODE& d) { EXPECT_EQ(d.ex.dwFinishingMode, 2u); }},
      {"back to normal from 4 pages per sheet",
       [](VLDEVMODE& d) {
         // All four fields describe 4-up, in two columns and two rows, so that going back to
         // normal has to reset each one and not just the multipage code.
         d.ex.multipage = 2;
         d.ex.nupPages = 4;
         d.ex.nupColumns = 2;
         d.ex.nupRows = 2;
       },
       121, 0, Conflict::None,
       [](const VLDEVMODE& d) {
         EXPECT_EQ(d.ex.multipage, 0);
         EXPECT_EQ(d.ex.nupPages, 1);
         EXPECT_EQ(d.ex.nupColumns, 1);
         EXPECT_EQ(d.ex.nupRows, 1);
       }},
  };
  (void)defaultPaper;
  for (const ComboCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from its own copy of the defaults, so a change made by one row of the table
    // cannot reach the next.
    std::vector<BYTE> in = defaults;
    c.start(*Vl(in));
    bool conflictSeen = false;
    first([&](user::ScriptedUser& u) { Pick(u, item(c.combo), c.value); });
    // A change checked twice (a user size) may ask twice; the custom size
    // dialog that a user size opens is left unconfirmed.
    for (int i = 0; i < 3; ++i)
      step([&](user::ScriptedUser& u) {
        // One step answers at most one dialog, and a step that finds just the sheet does nothing.
        // Three of them therefore cover anything from no dialog to three in a row.
        if (HWND dlg = conflictDialog(u)) {
          conflictSeen = true;
          u.Click(u.Find(c.conflict == Conflict::Cancel ? IDCANCEL : IDOK, dlg));
        } else if (HWND size = u.Active(); size != sheet_ && u.Find(kCustomWidth, size)) {
          u.Click(u.Find(IDCANCEL, size));
        }
      });
    step([&](user::ScriptedUser& u) {
      // The ASSERT leaves only this step. With a dialog still open OK is not pressed on the sheet,
      // and the message names the reason.
      ASSERT_EQ(u.Active(), sheet_) << "a dialog is still open";
      u.Click(button(IDOK));
    });
    std::vector<BYTE> out = Open(in);
    // Checked only after Open(), since conflictSeen is written by steps that run inside it.
    if (c.conflict == Conflict::Ok || c.conflict == Conflict::Cancel) {
      EXPECT_TRUE(conflictSeen);
    } else if (c.conflict == Conflict::None) {
      EXPECT_FALSE(conflictSeen);
    }
    c.expect(*Vl(out));
  }
}

// A user size only the front tray feeds: the sheet opened on it and the
// size picked again show the front tray in the source box, and keep it.
TEST_F(SetupPageTest, TheStoredUserSizePickedAgainShowsItsTray) {
  // The size goes into both the public paper fields and the driver's custom fields, as a stored
  // user size would have it: 100.0 x 150.0 mm, written as 1000 x 1500. The source is set to 7,
  // automatic, so the front tray must come from the page.
  std::vector<BYTE> in = DefaultSettings(u"C35");
  VLDEVMODE& d = *Vl(in);
  d.dm.dmPaperSize = 256;
  d.dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
  d.dm.dmPaperWidth = d.ex.customPaperWidth = 1000;
  d.dm.dmPaperLength = d.ex.customPaperLength = 1500;
  d.dm.dmDefaultSource = 7;
  std::u16string opened, repicked;
  // The entry's text is compared, not its data, because two source ids stand for the front tray.
  // An empty selection gives an empty string, which fails the comparison.
  auto shown = [&] {
    HWND combo = item(IDC_SETUP_SOURCE);
    const int sel = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    return sel < 0 ? std::u16string() : Text(combo, sel);
  };
  first([&](user::ScriptedUser& u) {
    // The source box has to be read before the pick, or the state on opening would be lost.
    opened = shown();
    Pick(u, item(IDC_SETUP_PAPER_SIZE), 256);
  });
  for (int i = 0; i < 3; ++i)
    step([&](user::ScriptedUser& u) {
      if (HWND dlg = conflictDialog(u)) {
        u.Click(u.Find(IDOK, dlg));
      } else if (HWND size = u.Active(); size != sheet_ && u.Find(kCustomWidth, size)) {
        // Confirmed here, unlike in the combo cases, so that the page takes the same size a second
        // time and has to work out the source again.
        u.Click(u.Find(IDOK, size));
      }
    });
  step([&](user::ScriptedUser& u) {
    // Read only after the dialogs have been answered, when the repeated pick has taken full
    // effect.
    repicked = shown();
    u.Click(button(IDOK));
  });
  std::vector<BYTE> out = Open(in);
  EXPECT_EQ(opened, u"Front tray");
  EXPECT_EQ(repicked, u"Front tray");
  const SHORT source = Vl(out)->dm.dmDefaultSource;
  EXPECT_TRUE(source == 4 || source == 257) << source;  // both are the front tray
  EXPECT_EQ(Vl(out)->dm.dmPaperWidth, 1000);
  EXPECT_EQ(Vl(out)->dm.dmPaperLength, 1500);
}

// A conflict found while the source is automatic already offers no change
// to automatic: every row the dialog lists changes its setting, and where
// no row would be left the dialog does not open. A user size, a
// user-defined paper and fitting to an envelope, each from automatic.
TEST_F(SetupPageTest, TheConflictDialogOffersOnlyChangesThatChangeSomething) {
  const SHORT envelope10 = 20;
  // acts holds one function per step. The envelope case needs two, because the paper-feed dialog
  // that the first click opens can be worked only in the following step.
  const struct {
    const char* name;
    std::vector<std::function<void(user::ScriptedUser&)>> acts;
  } cases[] = {
      {"user size", {[&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_PAPER_SIZE), 256); }}},
      {"user-defined paper",
       {[&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_PAPER_SIZE), 277); }}},
      {"fit to an envelope",
       {[&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); },
        [&](user::ScriptedUser& u) {
          HWND dlg = u.Active();
          u.Click(u.Find(IDC_FEED_FIT, dlg));
          Pick(u, u.Find(IDC_FEED_OUTPUT_SIZE, dlg), envelope10);
          u.Click(u.Find(IDOK, dlg));
        }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> in = DefaultSettings(u"C35");
    // 7 is automatic selection, the state in which a row offering a change to automatic would
    // change nothing.
    Vl(in)->dm.dmDefaultSource = 7;
    std::vector<std::vector<std::u16string>> rows;
    // Defaults is pressed first because it makes the page read the user-defined papers from the
    // settings file, and the second case picks paper 277 from that list.
    first([&](user::ScriptedUser& u) { u.Click(item(IDC_DEFAULTS)); });
    for (const auto& act : c.acts) step(act);
    for (int i = 0; i < 3; ++i)
      step([&](user::ScriptedUser& u) {
        if (HWND dlg = conflictDialog(u)) {
          HWND list = u.Find(kConflictList, dlg);
          const int n = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
          for (int r = 0; r < n; ++r) {
            // The cells are copied out before OK is pressed, since the list is gone with its
            // dialog. Rows from several conflicts in one run are gathered in the same vector and
            // all checked at the end.
            std::vector<std::u16string> row;
            for (int col = 0; col < 3; ++col) {
              WCHAR text[128] = {};
              LVITEMW it{};
              it.iSubItem = col;
              it.pszText = text;
              // The message writes into text, so this count has to match the array's size.
              it.cchTextMax = 128;
              SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(r), LPARAM(&it));
              row.push_back(text);
            }
            rows.push_back(row);
          }
          u.Click(u.Find(IDOK, dlg));
        } else if (HWND size = u.Active(); size != sheet_ && u.Find(kCustomWidth, size)) {
          u.Click(u.Find(IDOK, size));
        }
      });
    step([&](user::ScriptedUser& u) {
      ASSERT_EQ(u.Active(), sheet_) << "a dialog is still open";
      u.Click(button(IDOK));
    });
    Open(in);
    // An empty list passes: when there is nothing useful to offer, the dialog is expected not to
    // open at all. Columns 1 and 2 are the two values that must differ in each row.
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 3u);
      EXPECT_TRUE(row[1] != row[2]) << "a row that changes nothing";
    }
  }
}

// The Setup page checks its changes with the settings the Job options page
// checks: a choice the Job options page took without a conflict is not
// refused when the Setup page checks again. On the Color 3500 the finisher
// feeds the other way (its capabilities say so), so staples on A4 from the
// front tray into the stacker bin need no change of feed direction or bin.
// (One-sided: this model's front tray cannot feed duplex.)
TEST_F(SetupPageTest, ItChecksWhatTheJobOptionsPageAcceptedWithTheSameSettings) {
  DWORD installed = 0x1 | 0x2 | 0x8;  // finisher, hard disk, duplex unit
  DefaultSettings(u"C35");            // the device options written once
  // Set after the DefaultSettings() call above, which writes the device options the first time; in
  // this order the value here is the one that stands when the sheets open.
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"DeviceOption"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&installed), sizeof installed),
            DWORD(ERROR_SUCCESS));
  // The case rests on this capability bit of the model. Without it, staples on A4 from the front
  // tray could rightly raise a conflict.
  ASSERT_TRUE(info_.wFinisherType & 0x2);
  const int front = SearchSource(&info_, 4);
  ASSERT_GE(front, 0);
  const int fullMedia = SearchMediatype(&info_, 11);  // every source, bin and finishing
  ASSERT_GE(fullMedia, 0);
  using Act = std::function<void(user::ScriptedUser&)>;
  // The first case opens on source 1 so that choosing the front tray is a real change. The others
  // open on it already, and all of them must end with dmDefaultSource 4.
  struct Case {
    const char* name;
    SHORT source;  // the source the sheet opens on
    std::vector<Act> acts;
  };
  const Case cases[] = {
      {"the front tray chosen", 1, {[&](user::ScriptedUser& u) {
         Pick(u, item(IDC_SETUP_SOURCE), front);
       }}},
      {"a media type chosen", 4, {[&](user::ScriptedUser& u) {
         Pick(u, item(IDC_SETUP_MEDIA), fullMedia);
       }}},
      {"the paper-feed dialog confirmed",
       4,
       {[&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); },
        [&](user::ScriptedUser& u) {
          ASSERT_NE(u.Active(), sheet_);
          u.Click(u.Find(IDOK, u.Active()));
        }}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The starting point has no output bin or finishing chosen, so the 18 and the staple found at
    // the end can come only from the picks on the Job options page.
    std::vector<BYTE> in = DefaultSettings(u"C35");
    Vl(in)->dm.dmPaperSize = 9;
    Vl(in)->dm.dmDefaultSource = k.source;
    Vl(in)->dm.dmDuplex = 1;  // the front tray feeds one side only
    Vl(in)->ex.OutputBin = 0;
    Vl(in)->ex.finishingMarks = 0;
    std::vector<std::string> conflicts;
    auto answer = [&](const char* where) {
      // where is copied because the returned step runs long after answer() has returned, when the
      // parameter no longer exists; conflicts is a local of the loop body and can be held by
      // reference.
      return [&, where](user::ScriptedUser& u) {
        if (HWND dlg = conflictDialog(u)) {
          conflicts.push_back(where);
          // Refusing puts the choice back, so an unwanted conflict shows twice: by its place in
          // the list and by the settings that come out.
          u.Click(u.Find(IDCANCEL, dlg));
        }
      };
    };
    // The Job options choices come first, each followed by a step that would catch a conflict. The
    // point of the case is that the later Setup change does not raise what these steps did not.
    first([&](user::ScriptedUser& u) { clickTab(u, 1); });
    step([&](user::ScriptedUser& u) { Pick(u, item(IDC_JOB_BIN), 18); });  // the stacker bin
    step(answer("job options: bin"));
    step([&](user::ScriptedUser& u) { Pick(u, item(IDC_JOB_FINISHING), 1); });  // staple
    step(answer("job options: staple"));
    // Back to the first tab, so that item() finds the Setup page's controls for the acts that
    // follow.
    step([&](user::ScriptedUser& u) { clickTab(u, 0); });
    for (const Act& a : k.acts) step(a);
    step(answer("setup"));
    step([&](user::ScriptedUser& u) {
      ASSERT_EQ(u.Active(), sheet_) << "a dialog is still open";
      u.Click(button(IDOK));
    });
    std::vector<BYTE> out = Open(in);
    // front() is safe on the empty list only because GoogleTest evaluates the streamed message
    // just when the check fails, and then there is at least one entry.
    EXPECT_TRUE(conflicts.empty()) << conflicts.front();
    EXPECT_EQ(Vl(out)->ex.OutputBin, 18);
    EXPECT_EQ(Vl(out)->ex.finishingMarks, 1u);
    EXPECT_EQ(Vl(out)->dm.dmDefaultSource, 4);
    // Bit 0x2 is the long-edge feed setting. It is compared with the input and not with a
    // constant, because the rule is that the feed direction does not change, whichever way the
    // defaults have it.
    EXPECT_EQ(Vl(out)->ex.paperFeedFlags & 0x2, Vl(in)->ex.paperFeedFlags & 0x2);
  }
}

TEST_F(SetupPageTest, UserDefinedPapersTakeTheirSizeAndUnitFromTheList) {
  // The shipped user papers: 276 "Index card", 101.6 x 152.4 mm, shown in
  // inches; 277 "Postcard" in millimetres. The
  // Defaults button reads the list again from the settings file that the
  // printer's installation wrote.
  // Beside the paper list the page names the unit of a user paper's size,
  // and nothing for the model's own papers.
  struct Case {
    // Width and length are the expected sizes in tenths of a millimetre, 101.6 mm giving 1016.
    // inch is the expected fUserDefPaper: 1 for a size in inches, 0 for millimetres.
    SHORT id, width, length, inch;
    const char16_t* unit;
  };
  for (const Case& c :
       {Case{276, 1016, 1524, 1, u"Size in inches"}, Case{277, 1000, 1480, 0, u"Size in mm"}}) {
    SCOPED_TRACE(c.id);
    std::vector<BYTE> in = DefaultSettings(u"C35");
    // The sheet opens with the opposite unit, 0 for the inch paper and 1 for the millimetre paper,
    // so the right value at the end must have come from picking the paper.
    Vl(in)->ex.fUserDefPaper = SHORT(1 - c.inch);
    auto unit = [&] {
      WCHAR t[64] = {};
      GetWindowTextW(item(IDC_SETUP_PAPER_UNIT), t, 64);
      return std::u16string(t);
    };
    // The question mark makes sure that an empty text was really read from the page: the expected
    // value before the pick is itself empty.
    std::u16string before = u"?", after;
    first([&](user::ScriptedUser& u) {
      ASSERT_NE(item(IDC_SETUP_PAPER_UNIT), nullptr);
      before = unit();
      u.Click(item(IDC_DEFAULTS));
    });
    step([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_PAPER_SIZE), c.id); });
    for (int i = 0; i < 2; ++i)
      step([&](user::ScriptedUser& u) {
        if (HWND dlg = conflictDialog(u)) u.Click(u.Find(IDOK, dlg));
      });
    step([&](user::ScriptedUser& u) {
      after = unit();
      u.Click(button(IDOK));
    });
    std::vector<BYTE> out = Open(in);
    EXPECT_EQ(before, u"");
    EXPECT_EQ(after, c.unit);
    const VLDEVMODE& d = *Vl(out);
    EXPECT_EQ(d.dm.dmPaperSize, c.id);
    EXPECT_EQ(d.dm.dmPaperWidth, c.width);
    EXPECT_EQ(d.dm.dmPaperLength, c.length);
    EXPECT_EQ(d.ex.fUserDefPaper, c.inch);
    // User-defined papers have ids of their own, so the width and length flags that mark the free
    // user size 256 stay clear, although fUserDefPaper may be set.
    EXPECT_EQ(d.dm.dmFields & 0xC, 0u);
  }
}

// The paper list names a user-defined paper once, followed by its size once,
// in its own unit.
TEST_F(SetupPageTest, UserDefinedPapersShowTheirNameAndSizeOnce) {
  std::vector<std::pair<LPARAM, std::u16string>> seen;
  first([&](user::ScriptedUser& u) { u.Click(item(IDC_DEFAULTS)); });
  // Reading waits for the step after Defaults, when the page has rebuilt its paper list.
  step([&](user::ScriptedUser& u) {
    HWND combo = item(IDC_SETUP_PAPER_SIZE);
    const std::vector<LPARAM> d = Data(combo);
    // Entries from id 276 upwards are the user-defined ones. They are kept in list order, so the
    // comparison at the end also catches a wrong order, a duplicate or an extra paper.
    for (size_t i = 0; i < d.size(); ++i)
      if (d[i] >= 276) seen.push_back({d[i], Text(combo, int(i))});
    u.Click(button(IDCANCEL));
  });
  Open(DefaultSettings(u"C35"), IDCANCEL);
  // The inch figures follow from the stored size: at 254 tenths of a millimetre to the inch, 1016
  // gives 4.00 and 1524 gives 6.00.
  EXPECT_EQ(seen, (std::vector<std::pair<LPARAM, std::u16string>>{
                      {276, u"Index card 4.00 x 6.00in"},
                      {277, u"Postcard 100.0 x 148.0mm"},
                      {278, u"Envelope C6 114.0 x 162.0mm"}}));
}

// A round trip through two openings: what the first sheet returns is the input of the second. It
// guards the way back from the stored code 6 to the list entry with data 8.
TEST_F(SetupPageTest, SixteenUpShowsItsItemWhenTheSheetOpensAgain) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  first([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_LAYOUT), 8); });
  step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
  std::vector<BYTE> out = Open(in);
  // Fatal on purpose, because opening the second sheet on settings without 16-up would say nothing
  // about the way back.
  ASSERT_EQ(Vl(out)->ex.multipage, 6);
  LPARAM shown = -1;
  first([&](user::ScriptedUser& u) {
    shown = Selected(item(IDC_SETUP_LAYOUT));
    u.Click(button(IDCANCEL));
  });
  Open(out, IDCANCEL);
  EXPECT_EQ(shown, 8);
}

TEST_F(SetupPageTest, CancelOfTheSheetGivesBackTheSettingsUnchanged) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  // Letter is set so that picking paper 9 is a real change, whatever paper the defaults have.
  Vl(in)->dm.dmPaperSize = 1;
  first([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_PAPER_SIZE), 9); });
  step([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_LAYOUT), 4); });
  step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
  std::vector<BYTE> out = Open(in, IDCANCEL);
  // The whole buffers are compared, and the list of differences must be empty. As Open() hands in
  // a zeroed result, this also shows that the settings are written out when the sheet is
  // cancelled.
  EXPECT_EQ(Differences(out, in), std::vector<size_t>{});
}

TEST_F(SetupPageTest, WithoutPermissionTheControlsAreDisabled) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  // The ids of enabled controls are gathered, so that a failure names the controls concerned
  // instead of only saying that one was enabled.
  std::vector<int> enabled;
  first([&](user::ScriptedUser& u) {
    for (int id : {112, 114, 116, 117, 121, 122, 131, 141, 142, 143, 150, 20})
      if (IsWindowEnabled(item(id))) enabled.push_back(id);
    u.Click(button(IDCANCEL));
  });
  std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
  // Called directly because Open() does not pass DM_NOPERMISSION. The step queued above runs
  // inside this call just the same.
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, const_cast<LPWSTR>(u"C35"), Dm(out), Dm(in),
                                DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT | DM_NOPERMISSION),
            IDCANCEL);
  EXPECT_EQ(enabled, std::vector<int>{});
}

TEST_F(SetupPageTest, WithAFinisherPapersItCannotTakeAreNotOffered) {
  // The mask has three bits, and a paper passes the finisher with any one of them. Only a paper
  // with none of the three is of use here.
  const SHORT unfinishable = PaperWithCaps(0xE0000, false);
  if (unfinishable == 0) GTEST_SKIP() << "every paper of the model passes the finisher";
  std::vector<BYTE> in = DefaultSettings(u"C35");
  // The finisher is installed in the printer's device options.
  Vl(in)->ex.installedOptions |= kFinisher;
  // The option has to be stored with the printer before the sheet opens; setting the bit in the
  // settings alone is not what this case relies on.
  ASSERT_TRUE(SetRegDevOption(printer_, Vl(in)));
  Vl(in)->dm.dmPaperSize = unfinishable;
  // Both the paper and the output size start on a paper that will be missing from the lists, so
  // each of the two combos has to fall back to the default.
  Vl(in)->ex.outputPaperSize = unfinishable;
  std::vector<LPARAM> papers, outputSizes;
  LPARAM shown = -1, outputShown = -1;
  first([&](user::ScriptedUser& u) {
    papers = Data(item(IDC_SETUP_PAPER_SIZE));
    shown = Selected(item(IDC_SETUP_PAPER_SIZE));
    // Clicked last in this step, after the page's own combo has been read; the dialog it opens is
    // examined in the next step.
    u.Click(item(IDC_SETUP_FEED));
  });
  step([&](user::ScriptedUser& u) {
    outputSizes = Data(u.Find(IDC_FEED_OUTPUT_SIZE, u.Active()));
    outputShown = Selected(u.Find(IDC_FEED_OUTPUT_SIZE, u.Active()));
    u.Click(u.Find(IDCANCEL, u.Active()));
  });
  step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
  std::vector<BYTE> out = Open(in);
  for (int i = 0; i < int(info_.paper.count); ++i) {
    const SHORT id = GetInternlPaperID(&info_, i);
    const bool passes = (GetInternlPaperfSource(&info_, i) & 0xE0000) != 0;
    const bool listed = std::find(papers.begin(), papers.end(), id) != papers.end();
    // Checked in both directions: a suitable paper must be listed and an unsuitable one must not.
    // 264 is the exception, left out even when its flags pass.
    EXPECT_EQ(listed, passes && id != 264) << "paper " << id;
    if (!passes) {
      // For the output sizes only the absence of unsuitable papers is required; a suitable one
      // that is missing there is not reported.
      EXPECT_EQ(std::find(outputSizes.begin(), outputSizes.end(), id), outputSizes.end()) << id;
    }
  }
  EXPECT_EQ(shown, DefaultPaperId());
  EXPECT_EQ(outputShown, DefaultPaperId());
  EXPECT_EQ(Vl(out)->dm.dmPaperSize, DefaultPaperId());
  // Without the finisher every paper but 264 is offered.
  Vl(in)->ex.installedOptions &= WORD(~kFinisher);
  ASSERT_TRUE(SetRegDevOption(printer_, Vl(in)));
  // papers is assigned anew, so nothing from the opening with the finisher is left in the check
  // that follows.
  first([&](user::ScriptedUser& u) {
    papers = Data(item(IDC_SETUP_PAPER_SIZE));
    u.Click(button(IDCANCEL));
  });
  Open(in, IDCANCEL);
  EXPECT_NE(std::find(papers.begin(), papers.end(), unfinishable), papers.end());
}

TEST_F(SetupPageTest, TheShippedMediaAreAllShownWhateverTheSettingsFileAsks) {
  // No shipped model has the special media 6, 8 or 18 that the keys show,
  // so the list is the model's with and without them.
  std::vector<BYTE> in = DefaultSettings(u"C35");
  for (const char16_t* value : {u"0", u"1"}) {
    // All three keys take the same value, and they are written before the sheet opens so that the
    // page can find them while it fills the list.
    for (const char16_t* key : {u"ShowCustomMediaType", u"ShowSpecial1", u"ShowSpecial2"})
      WritePrivateProfileStringW(u"MediaTypeCustom", key, value, u"VARN.INI");
    std::vector<LPARAM> media;
    std::u16string firstName;
    first([&](user::ScriptedUser& u) {
      media = Data(item(IDC_SETUP_MEDIA));
      firstName = Text(item(IDC_SETUP_MEDIA), 0);
      u.Click(button(IDCANCEL));
    });
    Open(in, IDCANCEL);
    ASSERT_EQ(int(media.size()), int(info_.media.count));
    // The item data has to count up from 0 without gaps, because the other cases use it as an
    // index into the model's media table.
    for (int k = 0; k < int(media.size()); ++k) EXPECT_EQ(media[k], k);
    EXPECT_EQ(firstName, u"Printer default");
  }
}

// Duplex turned on for a one-sided paper: the conflict dialog comes up with
// its warning sign from the dialog DLL beside the rows, in either language.
TEST_F(SetupPageTest, TheConflictDialogShowsItsWarningSign) {
  const SHORT oneSided = PaperWithCaps(0x100, false);
  ASSERT_NE(oneSided, 0);
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    // The user default and the thread's locale are changed together, before the sheet opens, so
    // that both agree on the language of the dialogs.
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    std::vector<BYTE> in = DefaultSettings(u"C35");
    Vl(in)->dm.dmPaperSize = oneSided;
    Vl(in)->dm.dmDuplex = 1;
    // Zero and false are values the checks reject, so a dialog that never opened fails the case
    // here as well.
    UINT picture = 0;
    bool visible = false;
    first([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_DUPLEX), 2); });
    step([&](user::ScriptedUser& u) {
      HWND dlg = conflictDialog(u);
      ASSERT_NE(dlg, nullptr);
      HWND sign = GetDlgItem(dlg, IDC_CONFLICT_PICTURE);
      // The bitmap control answers this message with its picture, which is compared as a number
      // after the sheet has closed.
      picture = UINT(SendMessageW(sign, MBM_GETBITMAP, 0, 0));
      visible = IsWindowVisible(sign);
      std::string error;
      EXPECT_TRUE(
          user::SnapshotWindow(dlg, SnapshotPath("conflict2200_setup_" + lang + ".png"), &error))
          << error;
      u.Click(u.Find(IDCANCEL, dlg));
    });
    step([&](user::ScriptedUser& u) { u.Click(button(IDOK)); });
    std::vector<BYTE> out = Open(in);
    EXPECT_EQ(picture, 294u);
    EXPECT_TRUE(visible);
    EXPECT_EQ(Vl(out)->dm.dmDuplex, 1);  // cancelled: the duplex choice is put back
  }
  // The last round leaves German set, so English is restored for whatever runs next in the same
  // process.
  locale::SetUserDefault(1033);
  SetThreadLocale(1033);
}

TEST_F(SetupPageTest, ARefusedMediaChangeShowsThePreviousMedia) {
  // Transparencies from a source that cannot feed them: the conflict is cancelled.
  std::vector<BYTE> in = DefaultSettings(u"C35");
  const int transparency = SearchMediatype(&info_, 7);
  ASSERT_GE(transparency, 0);
  SHORT source = 0;
  // Takes the first source of the model that is neither automatic (7) nor the front tray (4 or
  // 257); the loop ends as soon as source is no longer 0.
  for (int i = 0; i < int(info_.source.count) && !source; ++i) {
    const SHORT id = GetSourceSourceID(&info_, i);
    if (id != 7 && id != 4 && id != 257) source = id;
  }
  ASSERT_NE(source, 0) << "the model has no source besides 4, 7 and 257";
  Vl(in)->dm.dmDefaultSource = source;
  // Media id 1 in both nibbles. After the refusal the code must be 0x11 again, and the combo must
  // show the index belonging to id 1.
  Vl(in)->ex.mediaTypeCode = 0x11;
  bool conflictSeen = false;
  LPARAM shownAfter = -1;
  first([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_MEDIA), transparency); });
  step([&](user::ScriptedUser& u) {
    if (HWND dlg = conflictDialog(u)) {
      conflictSeen = true;
      u.Click(u.Find(IDCANCEL, dlg));
    }
  });
  step([&](user::ScriptedUser& u) {
    // Read while the sheet is still open and after the conflict was cancelled; the settings could
    // be right while the combo still showed the refused media.
    shownAfter = Selected(item(IDC_SETUP_MEDIA));
    u.Click(button(IDOK));
  });
  std::vector<BYTE> out = Open(in);
  ASSERT_TRUE(conflictSeen) << "no conflict for transparencies from source " << source;
  EXPECT_EQ(Vl(out)->ex.mediaTypeCode, 0x11);
  EXPECT_EQ(shownAfter, SearchMediatype(&info_, 1));
}

TEST_F(SetupPageTest, BookletAndPosterAreRefusedOnAPrinterThatPrintsDirectly) {
  // A second printer of the same model that differs by its direct attribute, so the refusal cannot
  // be due to the model.
  HANDLE direct = AddModelPrinter(u"Direct", kC35, PRINTER_ATTRIBUTE_DIRECT);
  std::vector<BYTE> in(VL_DM_TOTALSIZE, 0);
  // With only DM_OUT_BUFFER no sheet appears; the call fills the buffer with the printer's
  // settings, and no steps are needed for it.
  ASSERT_EQ(DocumentPropertiesW(nullptr, direct, const_cast<LPWSTR>(u"Direct"), Dm(in), nullptr,
                                DM_OUT_BUFFER),
            IDOK);
  for (LPARAM layout : {LPARAM(1), LPARAM(2)}) {
    // Each round expects exactly one box, so the one from the booklet round must not be counted
    // with the poster's.
    boxes_.clear();
    LPARAM shown = -1;
    first([&](user::ScriptedUser& u) { Pick(u, item(IDC_SETUP_LAYOUT), layout); });
    step([&](user::ScriptedUser& u) {
      // The box is captured and needs no answer, so the next step already finds the combo back on
      // entry 0, the normal layout.
      shown = Selected(item(IDC_SETUP_LAYOUT));
      u.Click(button(IDOK));
    });
    std::vector<BYTE> out(VL_DM_TOTALSIZE, 0);
    // Written out here because Open() is bound to the fixture's own printer.
    EXPECT_EQ(DocumentPropertiesW(nullptr, direct, const_cast<LPWSTR>(u"Direct"), Dm(out), Dm(in),
                                  DM_IN_BUFFER | DM_OUT_BUFFER | DM_IN_PROMPT),
              IDOK);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find(u"spooler"), std::u16string::npos);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Vl(out)->ex.dwFinishingMode, 0u);
  }
}

// The paper-feed dialog opened from button 117.
class PaperFeedTest : public SetupPageTest {
 protected:
  // Opens the dialog from the page and runs inside before pressing button.
  using Inside = std::function<void(user::ScriptedUser&, HWND)>;
  // Runs one visit to the dialog and returns the sheet's settings. The order is inside, each
  // function of more, the given button, after if there is one, and then OK on the sheet. The sheet
  // is confirmed even when the dialog is cancelled, so the result shows what the dialog left
  // behind.
  std::vector<BYTE> Feed(const std::vector<BYTE>& in, Inside inside, int button,
                         std::function<void(user::ScriptedUser&)> after = nullptr,
                         std::vector<Inside> more = {}) {
    first([&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); });
    step([&, inside](user::ScriptedUser& u) {
      feed_ = u.Active();
      ASSERT_NE(feed_, sheet_);
      inside(u, feed_);
    });
    // Each function gets a step of its own, so that it finds the dialog as the clicks before it
    // have left it, for instance with controls that a check box has just revealed.
    for (const Inside& f : more) step([&, f](user::ScriptedUser& u) { f(u, feed_); });
    step([&, button](user::ScriptedUser& u) { u.Click(u.Find(button, feed_)); });
    if (after) step(after);
    step([&](user::ScriptedUser& u) {
      ASSERT_EQ(u.Active(), sheet_) << "the paper-feed dialog is still open";
      // The parameter button hides the fixture's function of the same name, so the sheet's button
      // has to be reached through this.
      u.Click(this->button(IDOK));
    });
    return Open(in);
  }
  HWND feed_ = nullptr;
};

TEST_F(PaperFeedTest, OkStoresWhatWasChangedAndCancelPutsItBack) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  const VLDEVMODEEX before = Vl(in)->ex;
  // One click on each box turns it over, whatever it was. The same function serves both runs, and
  // only the button that closes the dialog differs.
  auto toggle = [](user::ScriptedUser& u, HWND dlg) {
    u.Click(u.Find(IDC_FEED_COVER, dlg));
    u.Click(u.Find(IDC_FEED_AUTO_TRAY, dlg));
    u.Click(u.Find(IDC_FEED_SIZE_CHECK, dlg));
    u.Click(u.Find(IDC_FEED_MANUAL, dlg));
  };
  std::vector<BYTE> cancelled = Feed(in, toggle, IDCANCEL);
  EXPECT_EQ(Vl(cancelled)->ex.CoverPrint, before.CoverPrint);
  EXPECT_EQ(Vl(cancelled)->ex.autotray, before.autotray);
  EXPECT_EQ(Vl(cancelled)->ex.paperFeedFlags, before.paperFeedFlags);
  EXPECT_EQ(Vl(cancelled)->ex.MPFisManual, before.MPFisManual);

  std::vector<BYTE> taken = Feed(in, toggle, IDOK);
  EXPECT_EQ(Vl(taken)->ex.CoverPrint, before.CoverPrint ? 0 : 1);
  EXPECT_EQ(Vl(taken)->ex.autotray, before.autotray ? 0 : 1);
  // The exclusive or flips bit 0 alone, so the check also demands that the other feed flags keep
  // their values: 0x2 would have to become 0x3.
  EXPECT_EQ(Vl(taken)->ex.paperFeedFlags, before.paperFeedFlags ^ 0x1);
  EXPECT_EQ(Vl(taken)->ex.MPFisManual, before.MPFisManual ? 0 : 1);
  // OK chose the current settings in the preset list.
  EXPECT_EQ(Vl(taken)->ex.presetIndex, 1);
  EXPECT_EQ(std::u16string(Vl(taken)->ex.presetName), u"Current settings");
}

TEST_F(PaperFeedTest, FitToAnOutputSizeStoresItsSizeAndTheCoverSheetItsSourceAndMedia) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  Vl(in)->dm.dmPaperSize = 1;
  Vl(in)->ex.fitpage = 0;
  Vl(in)->ex.CoverPrint = 0;
  const int tray1 = SearchSource(&info_, 1);
  const int heavy2 = SearchMediatype(&info_, 4);
  std::u16string entry;
  bool coverHidden = false, coverShown = false;
  std::vector<BYTE> out = Feed(in,
                               [&](user::ScriptedUser& u, HWND dlg) {
                                 // Looked at before the cover box is clicked; the following step
                                 // looks again and must find the control visible.
                                 coverHidden = !IsWindowVisible(u.Find(IDC_FEED_COVER_SOURCE, dlg));
                                 u.Click(u.Find(IDC_FEED_FIT, dlg));
                                 u.Click(u.Find(IDC_FEED_COVER, dlg));
                               },
                               IDOK, nullptr,
                               {[&](user::ScriptedUser& u, HWND dlg) {
                                  coverShown = IsWindowVisible(u.Find(IDC_FEED_COVER_SOURCE, dlg));
                                  Pick(u, u.Find(IDC_FEED_OUTPUT_SIZE, dlg), 9);
                                  Pick(u, u.Find(IDC_FEED_COVER_SOURCE, dlg), tray1);
                                  Pick(u, u.Find(IDC_FEED_COVER_MEDIA, dlg), heavy2);
                                },
                                [&](user::ScriptedUser& u, HWND dlg) {
                                  HWND combo = u.Find(IDC_FEED_OUTPUT_SIZE, dlg);
                                  // The selected entry's text is read one step after the pick,
                                  // because it names the pair of papers, from letter to A4.
                                  entry = Text(combo, int(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
                                }});
  const VLDEVMODEEX& x = Vl(out)->ex;
  EXPECT_TRUE(coverHidden);
  EXPECT_TRUE(coverShown);
  EXPECT_EQ(entry, u"Letter -> A4 (210 x 297 mm)");
  EXPECT_EQ(x.fitpage & 0x11, 0x1u);
  EXPECT_EQ(x.outputPaperSize, 9);
  EXPECT_EQ(x.outputPaperWidth, 2100);
  EXPECT_EQ(x.outputPaperLength, 2970);
  EXPECT_EQ(x.CoverPrint, 1);
  // The combo entry was an index, yet the source id 1 is stored; the media likewise ends up as id
  // 4 in both nibbles, 0x44.
  EXPECT_EQ(x.Source_Cover, 1);
  EXPECT_EQ(x.CoverPrintThick, 0x44);
}

// The cover-sheet summary beside the tray picture names the source the
// cover sheet comes from as the paper-feed dialog's list names it: every
// tray of a printer with four trays, the front tray and automatic
// selection, and every paper type, in English and German.
TEST_F(PaperFeedTest, TheCoverSheetSummaryNamesTheSourceTheListShows) {
  DWORD trays = 3;  // three optional trays: trays 1 to 4
  DefaultSettings(u"C35");
  // Stored after the first DefaultSettings() call and before any sheet opens, so that the source
  // list is built with all four trays.
  ASSERT_EQ(SetPrinterDataW(printer_, const_cast<LPWSTR>(u"SourceOption"), REG_DWORD,
                            reinterpret_cast<LPBYTE>(&trays), sizeof trays),
            DWORD(ERROR_SUCCESS));
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    SCOPED_TRACE(lcid);
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    std::vector<BYTE> in = DefaultSettings(u"C35");
    Vl(in)->ex.CoverPrint = 0;
    std::vector<std::pair<std::u16string, std::u16string>> seen;  // {list entry, summary}
    int entries = 0;
    // A first visit only counts the entries. The steps of a visit are queued before its sheet
    // opens, so the number of rounds has to be known beforehand.
    first([&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); });
    step([&](user::ScriptedUser& u) {
      entries = int(SendMessageW(u.Find(IDC_FEED_COVER_SOURCE, u.Active()), CB_GETCOUNT, 0, 0));
      u.Click(u.Find(IDCANCEL, u.Active()));
    });
    Open(in, IDCANCEL);
    ASSERT_GE(entries, 14);  // automatic, trays 1-4, the front tray, eight paper types
    for (int i = 0; i < entries; ++i) {
      first([&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); });
      // i is copied into the step, which keeps the row number with the round that queued it.
      step([&, i](user::ScriptedUser& u) {
        HWND dlg = u.Active();
        u.Click(u.Find(IDC_FEED_COVER, dlg));  // cover sheet on
        HWND list = u.Find(IDC_FEED_COVER_SOURCE, dlg);
        u.PickItem(list, i);
        // The pair is completed in two steps: the entry's text while the dialog is open, the
        // summary once OK has brought the page back.
        seen.push_back({Text(list, i), u""});
        u.Click(u.Find(IDOK, dlg));
      });
      step([&](user::ScriptedUser& u) {
        WCHAR t[128] = {};
        GetWindowTextW(item(IDC_COVER_SUMMARY), t, 128);
        seen.back().second = t;
        // The sheet is cancelled, so every entry is tried from the same settings.
        u.Click(button(IDCANCEL));
      });
      Open(in, IDCANCEL);
    }
    const std::u16string prefix =
        std::u16string(lcid == 1033 ? u"Cover sheet" : u"Deckblatt") + u" : ";
    ASSERT_EQ(seen.size(), size_t(entries));
    for (const auto& [entry, summary] : seen) EXPECT_EQ(summary, prefix + entry);
  }
  locale::SetUserDefault(1033);
  SetThreadLocale(1033);
}

// OK checks the paper that will print: fitted to a paper that cannot be
// printed on both sides while duplex is on, it asks; the answer Cancel
// refuses, and the dialog stays open with what was chosen in it. Then
// either OK with the conflict's changes accepted takes the choice (duplex
// off), or Cancel puts back what the dialog opened with and closes it.
TEST_F(PaperFeedTest, ARefusedOkKeepsTheDialogOpenAndCancelStillCloses) {
  const SHORT a6 = 70;  // cannot be printed on both sides
  ASSERT_GE(SearchPaper(&info_, a6), 0);
  ASSERT_FALSE(GetInternlPaperfSource(&info_, SearchPaper(&info_, a6)) & 0x100);
  // then is the button pressed on the second try; fit, output and duplex are the settings expected
  // after it.
  struct Case {
    const char* name;
    int then;  // IDOK (the conflict's changes accepted) or IDCANCEL
    LONG fit, output;
    SHORT duplex;
  };
  for (const Case& k : {Case{"then OK", IDOK, 1, a6, 1}, Case{"then Cancel", IDCANCEL, 0, 9, 2}}) {
    SCOPED_TRACE(k.name);
    std::vector<BYTE> in = DefaultSettings(u"C35");
    Vl(in)->dm.dmPaperSize = 1;
    Vl(in)->dm.dmDuplex = 2;
    Vl(in)->ex.fitpage = 0;
    // A4 is stored as the output size so that the two endings differ: a6 when the choice is taken,
    // 9 when the dialog puts back what it opened with.
    Vl(in)->ex.outputPaperSize = 9;
    int asked = 0;
    bool stayedOpen = false, fitShown = false;
    HWND feed = nullptr;
    first([&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); });
    step([&](user::ScriptedUser& u) {
      feed = u.Active();
      u.Click(u.Find(IDC_FEED_FIT, feed));  // fit to an output size
    });
    // Picked one step after the fit box was clicked, so that the dialog has already reacted to it.
    step([&](user::ScriptedUser& u) { Pick(u, u.Find(IDC_FEED_OUTPUT_SIZE, feed), a6); });
    step([&](user::ScriptedUser& u) { u.Click(u.Find(IDOK, feed)); });
    step([&](user::ScriptedUser& u) {
      if (HWND dlg = conflictDialog(u)) {
        ++asked;
        u.Click(u.Find(IDCANCEL, dlg));
      }
    });
    step([&](user::ScriptedUser& u) {
      // Both are asked: the window must still exist, and it must be the active one again now that
      // the conflict dialog is closed.
      stayedOpen = u.Active() == feed && IsWindow(feed);
      fitShown = IsDlgButtonChecked(feed, IDC_FEED_FIT) == BST_CHECKED;
      u.Click(u.Find(k.then, feed));
    });
    // After the second OK the conflict returns and is accepted this time. After Cancel no dialog
    // is found and the step does nothing.
    step([&](user::ScriptedUser& u) {
      if (HWND dlg = conflictDialog(u)) {
        ++asked;
        u.Click(u.Find(IDOK, dlg));
      }
    });
    step([&](user::ScriptedUser& u) {
      ASSERT_EQ(u.Active(), sheet_) << "the paper-feed dialog is still open";
      u.Click(button(IDOK));
    });
    std::vector<BYTE> out = Open(in);
    // OK asks again because the refused choice is still in the dialog, which makes two questions;
    // closing with Cancel checks nothing and leaves it at one.
    EXPECT_EQ(asked, k.then == IDOK ? 2 : 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(fitShown);
    EXPECT_EQ(Vl(out)->ex.fitpage & 0x1, k.fit);
    EXPECT_EQ(Vl(out)->ex.outputPaperSize, k.output);
    EXPECT_EQ(Vl(out)->dm.dmDuplex, k.duplex);
  }
}

TEST_F(PaperFeedTest, LongEdgeFeedIsOfferedOnTheA3Model) {
  std::vector<BYTE> in = DefaultSettings(u"C35");
  // All feed flags start clear, so bit 0x2 in the result can come only from the click on the
  // long-edge box.
  Vl(in)->ex.paperFeedFlags = 0;
  bool shown = false;
  std::vector<BYTE> out = Feed(in,
                               [&](user::ScriptedUser& u, HWND dlg) {
                                 shown = IsWindowVisible(u.Find(IDC_FEED_LONG_EDGE, dlg));
                                 u.Click(u.Find(IDC_FEED_LONG_EDGE, dlg));
                               },
                               IDOK, nullptr, {[&](user::ScriptedUser& u, HWND dlg) {
                                 // Runs before the dialog's own OK is pressed, and accepts a
                                 // conflict if the click on the long-edge box raised one.
                                 if (HWND c = conflictDialog(u); c && c != dlg)
                                   u.Click(u.Find(IDOK, c));
                               }});
  ASSERT_TRUE(info_.flags & PI_A3PRINTER);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Vl(out)->ex.paperFeedFlags & 0x2, 0x2);
}

TEST_F(PaperFeedTest, HelpButtonsOpenTheirTopics) {
  std::vector<std::pair<UINT, ULONG_PTR>> calls;
  // The hook notes each call and reports success without opening help. It refers to the local
  // list, which is why TearDown() must remove it.
  user::Shell().winHelp = [&](HWND, const std::u16string&, UINT command, ULONG_PTR data) {
    calls.emplace_back(command, data);
    return TRUE;
  };
  std::vector<BYTE> in = DefaultSettings(u"C35");
  first([&](user::ScriptedUser& u) { u.Click(button(9)); });  // the sheet's Help
  step([&](user::ScriptedUser& u) { u.Click(item(IDC_SETUP_FEED)); });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDC_HELP, u.Active())); });
  step([&](user::ScriptedUser& u) { u.Click(u.Find(IDCANCEL, u.Active())); });
  step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
  Open(in, IDCANCEL);
  // The order matters: the sheet's own topic first, then the one of the paper-feed dialog.
  const std::vector<std::pair<UINT, ULONG_PTR>> expected = {{HELP_CONTEXT, 5029},
                                                            {HELP_CONTEXT, 5023}};
  EXPECT_EQ(calls, expected);
}

// Pictures of the page and the dialog in English and German, to look at.
TEST_F(PaperFeedTest, PicturesInEnglishAndGerman) {
  for (LCID lcid : {LCID(1033), LCID(1031)}) {
    locale::SetUserDefault(lcid);
    SetThreadLocale(lcid);
    const std::string lang = lcid == 1033 ? "en" : "de";
    std::vector<BYTE> in = DefaultSettings(u"C35");
    std::u16string label;
    first([&](user::ScriptedUser& u) {
      std::string error;
      EXPECT_TRUE(user::SnapshotWindow(sheet_, SnapshotPath("setup100_" + lang + ".png"), &error))
          << error;
      WCHAR t[64] = {};
      // The label is read with its ampersand, the mark of the access key, so the expected texts
      // contain it too.
      GetWindowTextW(item(IDC_SETUP_PAPER_SIZE_LABEL), t, 64);
      label = t;
      u.Click(item(IDC_SETUP_FEED));
    });
    step([&](user::ScriptedUser& u) {
      // Clicked in a step of its own, so that the picture taken in the next one shows the dialog
      // with the cover sheet's controls.
      u.Click(u.Find(IDC_FEED_COVER, u.Active()));
    });  // cover sheet on
    step([&](user::ScriptedUser& u) {
      HWND dlg = u.Active();
      std::string error;
      EXPECT_TRUE(user::SnapshotWindow(dlg, SnapshotPath("paperfeed600_" + lang + ".png"), &error))
          << error;
      u.Click(u.Find(IDCANCEL, dlg));
    });
    step([&](user::ScriptedUser& u) { u.Click(button(IDCANCEL)); });
    Open(in, IDCANCEL);
    EXPECT_EQ(label, lcid == 1033 ? u"Paper &size:" : u"Papier&format:");
  }
  // German was the last language set, so English is put back here too.
  locale::SetUserDefault(1033);
  SetThreadLocale(1033);
}

}  // namespace
