/*
 * Runs the paper feed dialog on the context's current settings. Most clicks write straight into
 * those settings, so the procedure saves the affected fields before it fills the controls, and
 * Cancel puts them back. OK first runs the paper check, then reads the combos and derives the
 * fields that depend on them, such as the output size and the envelope bit. InitPaperFeedDialog
 * draws the controls from the settings and serves both opening and the return to defaults.
 */
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "ui/common/dialogprocs.h"
#include "ui/conflict/conflictmask.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/shared/mediaview.h"
#include "ui/pages/shared/pagecheck.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pages/shared/setuppaper.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/presets/presetapply.h"

namespace {

// The values the dialog changes, as they were when it opened; Cancel puts
// them back.
struct PaperFeedSaved {
  LONG outputPaperSize;
  DWORD fitpage;
  SHORT coverPrint;
  SHORT sourceCover;
  SHORT coverPrintThick;
  SHORT autotray;
  WORD installedOptions;
  SHORT mpfIsManual;
  WORD paperFeedFlags;
};

// Pairs of control ID and string ID; the entry with -1 ends the list.
const ControlText kTexts[] = {{IDC_FEED_OUTPUT_GROUP, 4800},
                              {IDC_FEED_FIT, 4801},
                              {IDC_FEED_OUTPUT_SIZE_LABEL, 5307},
                              {IDC_FEED_COVER_GROUP, 4400},
                              {IDC_FEED_COVER, 4213},
                              {IDC_FEED_COVER_SOURCE_LABEL, 2317},
                              {IDC_FEED_COVER_MEDIA_LABEL, 2306},
                              {IDC_FEED_PAPER_GROUP, 9701},
                              {IDC_FEED_AUTO_TRAY, 4002},
                              {IDC_FEED_SIZE_CHECK, 7808},
                              {IDC_FEED_LONG_EDGE, 2313},
                              {IDC_FEED_TRAY_SIZE, 10902},
                              {IDC_FEED_TRAY_GROUP, 10900},
                              {IDC_FEED_MANUAL, 10901},
                              {IDC_FEED_USER_PAPERS, 10003},
                              {IDOK, 2210},
                              {IDCANCEL, 2211},
                              {IDC_HELP, 2209},
                              {IDC_DEFAULTS, 2207},
                              {-1, 0}};

// Pairs of control ID and help topic in the layout WinHelp expects for HELP_WM_HELP and
// HELP_CONTEXTMENU, ended by two zeros.
const DWORD kHelp[] = {IDC_FEED_OUTPUT_GROUP,
                       5040,
                       IDC_FEED_FIT,
                       5040,
                       IDC_FEED_OUTPUT_SIZE_LABEL,
                       5040,
                       IDC_FEED_OUTPUT_SIZE,
                       5040,
                       IDC_FEED_COVER_GROUP,
                       5048,
                       IDC_FEED_COVER,
                       5048,
                       IDC_FEED_COVER_SOURCE_LABEL,
                       5021,
                       IDC_FEED_COVER_SOURCE,
                       5021,
                       IDC_FEED_COVER_MEDIA_LABEL,
                       5022,
                       IDC_FEED_COVER_MEDIA,
                       5022,
                       IDC_FEED_PAPER_GROUP,
                       5042,
                       IDC_FEED_AUTO_TRAY,
                       5042,
                       IDC_FEED_SIZE_CHECK,
                       5043,
                       IDC_FEED_LONG_EDGE,
                       5044,
                       IDC_FEED_TRAY_SIZE,
                       5049,
                       IDC_FEED_TRAY_GROUP,
                       5045,
                       IDC_FEED_MANUAL,
                       5045,
                       IDC_FEED_USER_PAPERS,
                       5046,
                       IDC_DEFAULTS,
                       5027,
                       IDC_HELP,
                       5047,
                       0,
                       0};

// Null until WM_INITDIALOG has stored the context.
SheetContext* ContextOf(HWND dlg) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// The saved values live in the context's work area, so they last as long as the dialog without an
// allocation.
PaperFeedSaved* Saved(SheetContext* c) {
  return WorkAreaAs<PaperFeedSaved>(c->work.paperFeed);
}

void Save(SheetContext* c) {
  const VLDEVMODEEX& x = c->current->ex;
  *Saved(c) = PaperFeedSaved{x.outputPaperSize,  x.fitpage,         x.CoverPrint,
                             x.Source_Cover,     x.CoverPrintThick, x.autotray,
                             x.installedOptions, x.MPFisManual,     x.paperFeedFlags};
}

// Puts back the nine fields that Save copied. The output width and length are not among them,
// because TakeOutputSize sets them only after OK has passed its check.
void Restore(SheetContext* c) {
  VLDEVMODEEX& x = c->current->ex;
  const PaperFeedSaved& s = *Saved(c);
  x.outputPaperSize = s.outputPaperSize;
  x.fitpage = s.fitpage;
  x.CoverPrint = s.coverPrint;
  x.Source_Cover = s.sourceCover;
  x.CoverPrintThick = s.coverPrintThick;
  x.autotray = s.autotray;
  x.installedOptions = s.installedOptions;
  x.MPFisManual = s.mpfIsManual;
  // The saved copy is a WORD while the flags go back as a BYTE, as OnLongEdge also stores them.
  x.paperFeedFlags = BYTE(s.paperFeedFlags);
}

void Check(HWND dlg, int id, bool on) {
  CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// The output-size combo, usable while fit to page is on.
void ShowOutputSize(HWND dlg, SheetContext* c) {
  // The combo is filled even when fit to page is off; it is then only disabled, and its selection
  // can still be read by OnOk.
  FillOutputSizeCombo(dlg, c);
  const bool fit = (c->current->ex.fitpage & VLFITPAGE_FIT) != 0;
  EnableWindow(GetDlgItem(dlg, IDC_FEED_OUTPUT_SIZE_LABEL), fit);
  EnableWindow(GetDlgItem(dlg, IDC_FEED_OUTPUT_SIZE), fit);
}

void ShowCoverControls(HWND dlg, SheetContext* c) {
  const bool cover = c->current->ex.CoverPrint != 0;
  // The loop runs over control IDs, so the cover labels and combos must keep consecutive numbers
  // from the source label to the media combo.
  for (int id = IDC_FEED_COVER_SOURCE_LABEL; id <= IDC_FEED_COVER_MEDIA; ++id)
    ShowWindow(GetDlgItem(dlg, id), cover ? SW_SHOW : SW_HIDE);
}

// Draws the controls from the settings. It can run more than once for the same dialog, since
// OnDefaults calls it again after the settings have changed.
void InitPaperFeedDialog(HWND dlg, SheetContext* c) {
  const VLDEVMODEEX& x = c->current->ex;
  Check(dlg, IDC_FEED_FIT, x.fitpage & VLFITPAGE_FIT);
  ShowOutputSize(dlg, c);
  Check(dlg, IDC_FEED_COVER, x.CoverPrint != 0);
  ShowCoverControls(dlg, c);
  FillSourceCombo(dlg, c, IDC_FEED_COVER_SOURCE);
  // The media combo's item data are positions in this view, as OnOk reads them, so the view is
  // built before the combo is filled.
  BuildMediaView(c);
  FillMediaCombo(dlg, c, IDC_FEED_COVER_MEDIA);
  Check(dlg, IDC_FEED_AUTO_TRAY, x.autotray != 0);
  Check(dlg, IDC_FEED_SIZE_CHECK, x.paperFeedFlags & VLFEED_SIZECHECK);
  Check(dlg, IDC_FEED_TRAY_SIZE, x.paperFeedFlags & VLFEED_INTRAYSIZE);
  HWND longEdge = GetDlgItem(dlg, IDC_FEED_LONG_EDGE);
  if (c->printerInfo.flags & PI_A3PRINTER) {
    Check(dlg, IDC_FEED_LONG_EDGE, x.paperFeedFlags & VLFEED_LONGEDGE);
  } else {
    // The box is disabled as well as hidden, because a hidden control that is still enabled can be
    // reached through its keyboard mnemonic.
    ShowWindow(longEdge, SW_HIDE);
    EnableWindow(longEdge, FALSE);
  }
  Check(dlg, IDC_FEED_MANUAL, x.MPFisManual != 0);
}

LPARAM SelectedData(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  const int sel = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  // With nothing selected the answer is -1, which is why callers test for 0 or more before using
  // the data.
  return sel < 0 ? -1 : SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0);
}

// The check the dialog's OK and Cancel run for the paper that prints.
int CheckPrintedPaper(HWND dlg, SheetContext* c) {
  const VLDEVMODE* dm = c->current;
  // With fit to page on, the sheet that prints is the output paper; otherwise it is the document's
  // own paper. The proposal is built from the document's paper in both cases.
  const SHORT paper =
      (dm->ex.fitpage & VLFITPAGE_FIT) ? SHORT(dm->ex.outputPaperSize) : dm->dm.dmPaperSize;
  // An answer of 1 means the change is accepted, as OnOk and OnLongEdge test it.
  return CheckSheetChange(dlg, c, VL_CHANGE_PAPER, WORD(paper),
                          SheetProposal(c, dm->dm.dmPaperSize));
}

// The 0.1 mm size of the output paper.
void TakeOutputSize(SheetContext* c) {
  VLDEVMODEEX& x = c->current->ex;
  const SHORT id = SHORT(x.outputPaperSize);
  // Tested first, so a custom paper takes its size from the settings whatever its ID is.
  if (IsCustomSizePaper(id)) {
    x.outputPaperWidth = x.customPaperWidth;
    x.outputPaperLength = x.customPaperLength;
  } else if (id < VL_PAPER_FIRSTUSER) {
    SHORT size[2] = {0, 0};
    // When the lookup fails, the width and length keep their earlier values; the same holds for a
    // user paper without a record.
    if (GetInternlPaper1Par10mmSize(&c->printerInfo, SearchPaper(&c->printerInfo, id), size)) {
      x.outputPaperWidth = size[0];
      x.outputPaperLength = size[1];
    }
  } else if (UDPINFO r{}; UserPaperRecord(c, id, &r)) {
    x.outputPaperWidth = SHORT(r.width);
    x.outputPaperLength = SHORT(r.length);
  }
}

// The check comes before anything is derived, so a refusal leaves only the values the clicks have
// already written. After it, the order matters: the paper ID first, then its size and envelope
// bit, and then the refresh of the page's combos and preset.
void OnOk(HWND dlg, SheetContext* c) {
  if (CheckPrintedPaper(dlg, c) != 1) return;  // the dialog stays open
  VLDEVMODEEX& x = c->current->ex;
  // A selection set by code sends no CBN_SELCHANGE, so the combo is read once more here instead of
  // relying on the notification.
  if (const LPARAM out = SelectedData(dlg, IDC_FEED_OUTPUT_SIZE); out >= 0)
    x.outputPaperSize = LONG(out);
  TakeOutputSize(c);
  // The bit is set or cleared on each OK, so it does not linger from an earlier output paper.
  if (IsEnvelopePaper(&c->printerInfo, SHORT(x.outputPaperSize), x.fPaperKind))
    x.fitpage |= VLFITPAGE_ENVELOPE;
  else
    x.fitpage &= ~VLFITPAGE_ENVELOPE;
  RefreshPaperCombos(dlg, c);
  SetCurrentPreset(dlg, c);
  // The item data is the source's index in the model's table; the settings hold the ID that
  // GetSourceID returns for it.
  if (const LPARAM source = SelectedData(dlg, IDC_FEED_COVER_SOURCE); source >= 0)
    x.Source_Cover = GetSourceID(&c->printerInfo, int(source));
  // The position is checked against the view's count before it is used as an index.
  if (const LPARAM position = SelectedData(dlg, IDC_FEED_COVER_MEDIA);
      position >= 0 && position < c->mediaView.count) {
    const WORD id = GetMediatypeID(&c->printerInfo, int(c->mediaView.indices[position]));
    // Puts the media ID into both 4-bit halves: ID 3 gives 3 * 16 + 3 = 51, which is 0x33.
    x.CoverPrintThick = SHORT(id * 16 + id);
  }
  EndDialog(dlg, IDOK);
}

// Cancel always closes the dialog: the values it opened with are back
// whatever the check answers, so a refused check cannot keep the user in.
void OnCancel(HWND dlg, SheetContext* c) {
  // Restored before the check, so the check looks at the values the dialog opened with and not at
  // the abandoned ones.
  Restore(c);
  CheckPrintedPaper(dlg, c);
  EndDialog(dlg, IDCANCEL);
}

void OnLongEdge(HWND dlg, SheetContext* c) {
  VLDEVMODEEX& x = c->current->ex;
  // The new flags are worked out on the side and stored only when the check accepts them.
  const BYTE toggled = BYTE(x.paperFeedFlags ^ VLFEED_LONGEDGE);
  if (CheckSheetChange(dlg, c, VL_CHANGE_LONGEDGE, toggled,
                       SheetProposal(c, c->current->dm.dmPaperSize)) == 1)
    x.paperFeedFlags = toggled;
  // The box is drawn from the stored flags, so after a refusal it shows the old state again.
  Check(dlg, IDC_FEED_LONG_EDGE, x.paperFeedFlags & VLFEED_LONGEDGE);
}

void OnDefaults(HWND dlg, SheetContext* c) {
  // A model without a defaults table keeps its current settings, and the controls are simply drawn
  // again. The values saved at opening are not touched, so Cancel still goes back to them.
  if (const UIDEFAULT* ui = GetUIDefauleTBL(c->printerInfo.modelName))
    ApplyPaperFeedGroup(PresetSource{&c->printerInfo, ui, false}, c->current);
  InitPaperFeedDialog(dlg, c);
}

// Returns whether the command was handled. The combos come first because their notifications carry
// codes other than BN_CLICKED, which the test below turns away.
bool OnCommand(HWND dlg, SheetContext* c, int id, int code) {
  VLDEVMODEEX& x = c->current->ex;
  switch (id) {
    case IDC_FEED_OUTPUT_SIZE:
      // The choice is stored at once because CheckPrintedPaper reads the output paper from the
      // settings and not from the combo.
      if (code == CBN_SELCHANGE)
        if (const LPARAM out = SelectedData(dlg, IDC_FEED_OUTPUT_SIZE); out >= 0)
          x.outputPaperSize = LONG(out);
      return true;
    case IDC_FEED_COVER_SOURCE:
      if (code == CBN_SELCHANGE)
        if (const LPARAM s = SelectedData(dlg, IDC_FEED_COVER_SOURCE); s >= 0)
          x.Source_Cover = GetSourceID(&c->printerInfo, int(s));
      return true;
    case IDC_FEED_COVER_MEDIA:
      // Nothing is stored while the user chooses; OnOk reads the media combo when the dialog
      // closes.
      return true;
    default:
      break;
  }
  // BN_CLICKED is 0, so the IDOK and IDCANCEL commands that the Enter and Esc keys produce pass
  // this test too.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_FEED_FIT:
      // Only the fit bit is flipped; the envelope bit in the same field stays. The output-size
      // controls are then enabled or disabled to match.
      x.fitpage ^= VLFITPAGE_FIT;
      Check(dlg, IDC_FEED_FIT, x.fitpage & VLFITPAGE_FIT);
      ShowOutputSize(dlg, c);
      return true;
    case IDC_FEED_COVER:
      // Any nonzero value counts as on, so the first click turns it into 0 and later ones
      // alternate between 1 and 0.
      x.CoverPrint = x.CoverPrint ? 0 : 1;
      Check(dlg, IDC_FEED_COVER, x.CoverPrint != 0);
      ShowCoverControls(dlg, c);
      return true;
    case IDC_FEED_AUTO_TRAY:
      x.autotray = x.autotray ? 0 : 1;
      Check(dlg, IDC_FEED_AUTO_TRAY, x.autotray != 0);
      return true;
    case IDC_FEED_SIZE_CHECK:
      x.paperFeedFlags ^= VLFEED_SIZECHECK;
      Check(dlg, IDC_FEED_SIZE_CHECK, x.paperFeedFlags & VLFEED_SIZECHECK);
      return true;
    case IDC_FEED_TRAY_SIZE:
      x.paperFeedFlags ^= VLFEED_INTRAYSIZE;
      Check(dlg, IDC_FEED_TRAY_SIZE, x.paperFeedFlags & VLFEED_INTRAYSIZE);
      return true;
    case IDC_FEED_MANUAL:
      x.MPFisManual = x.MPFisManual ? 0 : 1;
      Check(dlg, IDC_FEED_MANUAL, x.MPFisManual != 0);
      return true;
    case IDC_FEED_LONG_EDGE:
      OnLongEdge(dlg, c);
      return true;
    case IDC_FEED_USER_PAPERS:
      RunUserPaperDialog(dlg, c);
      // The user papers may have changed in that dialog, so the output-size list is filled again.
      ShowOutputSize(dlg, c);
      return true;
    case IDC_DEFAULTS:
      OnDefaults(dlg, c);
      return true;
    case IDC_HELP:
      WinHelpW(dlg, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, 5023);
      return true;
    case IDOK:
      OnOk(dlg, c);
      return true;
    case IDCANCEL:
      OnCancel(dlg, c);
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR PaperFeedDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages can arrive before WM_INITDIALOG has stored the context, so this may be null;
  // WM_INITDIALOG takes it from lParam instead.
  SheetContext* c = ContextOf(dlg);
  switch (message) {
    case WM_INITDIALOG: {
      c = reinterpret_cast<SheetContext*>(lParam);
      SetWindowLongPtrW(dlg, DWLP_USER, LONG_PTR(c));
      if (!c || !c->current) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      WCHAR title[512] = {};
      // When the string does not load, the caption of the dialog template stays.
      if (LoadLangString(c->strings, IDS_PAPER_FEED_CAPTION, title, 512) > 0)
        SetWindowTextW(dlg, title);
      SetDialogFont(dlg, c->dialogFont);
      SetControlTexts(dlg, kTexts, c->strings);
      // Has to run before the user can click anything, since the handlers change the live settings
      // and Cancel relies on this copy.
      Save(c);
      InitPaperFeedDialog(dlg, c);
      return TRUE;
    }
    case WM_COMMAND:
      if (!c) return FALSE;
      return OnCommand(dlg, c, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_HELP: {
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      // The item handle is a window only for this context type; for a menu it would be a menu
      // handle, which WinHelp cannot take here.
      if (help && help->iContextType == HELPINFO_WINDOW)
        WinHelpW(HWND(help->hItemHandle), vl::ui::HelpFilePath().c_str(), HELP_WM_HELP,
                 ULONG_PTR(kHelp));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // For WM_CONTEXTMENU, wParam is the window that was right-clicked, and WinHelp looks its
      // control ID up in the pairs.
      WinHelpW(HWND(wParam), vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU, ULONG_PTR(kHelp));
      return TRUE;
    default:
      return FALSE;
  }
}
