// What each control of the Job options page changes in the working DEVMODE.
#include <cstring>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "ui/common/dialogprocs.h"
#include "ui/conflict/conflictcheck.h"
#include "ui/conflict/conflictdialog.h"
#include "ui/conflict/conflictmask.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/job/jobpage.h"
#include "ui/pages/shared/pagecheck.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pageutil/layoutfeed.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/summary.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetdiffers.h"

namespace {

// Applies the Job page's control notifications to the working DEVMODE and brings the page in line
// with the result. OnJobCommand takes the edits and combos first, then sends button clicks to a
// handler or toggles a field itself. Output bin, finishing and defaults are put to
// CheckSheetChange as a proposal before they are stored, and a result other than 1 leaves the
// setting alone. Dialogs work directly on the live settings, so a copy taken beforehand is put
// back unless they end with OK. Cases that leave the switch by break share the MarkPageChanged at
// the end; those that return early see to it themselves.
void Enable(HWND page, int id, bool enabled) {
  if (HWND w = GetDlgItem(page, id)) EnableWindow(w, enabled ? TRUE : FALSE);
}
// Disables as well as hides, since a hidden control that stays enabled can still be reached by its
// access key.
void ShowEnable(HWND page, int id, bool on) {
  if (HWND w = GetDlgItem(page, id)) {
    ShowWindow(w, on ? SW_SHOW : SW_HIDE);
    EnableWindow(w, on ? TRUE : FALSE);
  }
}

// Shared end of the two combo handlers, used for accepted and refused choices alike.
void AfterListChange(HWND page, SheetContext* c) {
  UpdateLayoutPreview(page, c);
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
  MarkPageChanged(page);
}

// fHbrMode, doubled when PrintMode is 1 and the internal resolution is 1200: a mode of 2 then
// gives 4, otherwise 2.
SHORT Hbr(const SheetContext* c) {
  const VLDEVMODE& dm = c->working;
  const bool doubled =
      dm.ex.PrintMode == 1 && GetInternalDPI(&c->printerInfo, dm.dm.dmPrintQuality) == 1200;
  return SHORT(doubled ? dm.ex.fHbrMode * 2 : dm.ex.fHbrMode);
}

// Runs a dialog of the page on this sheet. Anything but OK puts the working
// settings back as they were, whatever the dialog changed before it ended.
INT_PTR RunDialog(HWND page, SheetContext* c, WORD templateId, DLGPROC proc) {
  VLDEVMODE before;
  std::memcpy(&before, &c->working, sizeof before);
  const INT_PTR r = LangDialogBox(c->instance, c->dialogs, templateId, page, proc, LPARAM(c));
  // A dialog that could not be created does not return IDOK either, so that case also restores the
  // settings.
  if (r != IDOK) std::memcpy(&c->working, &before, sizeof before);
  return r;
}

void OnQuality(HWND page, SheetContext* c, int id) {
  // Indexed by the distance from the first quality radio: three entries for the three-step group,
  // then four for the four-step one. The first radio of the second group has index 3 and gives -4.
  // The values are the standard negative dmPrintQuality codes, from high (-4) to draft (-1).
  static const SHORT kByRadio[7] = {-4, -3, -2, -4, -3, -2, -1};  // 212-218
  const SHORT q = kByRadio[id - IDC_JOB_QUALITY3_FINE];
  VLDEVMODE& dm = c->working;
  dm.dm.dmPrintQuality = q;
  // Worked out from the new quality, so the change record describes the choice just made.
  const int option = GetInternalResOption(&c->printerInfo, q, dm.ex.true1200Request);
  c->lastChange = MakeLastChange(VL_CHANGE_QUALITY, WORD(option));
  ShowQualityPicture(page, c, q);
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
  SetCurrentSettings(page, c);
}

// Normal is applied at once. The other types may first need the private job dialog, and a cancel
// there undoes the type as well.
void OnJobType(HWND page, SheetContext* c, int id) {
  VLDEVMODEEX& x = c->working.ex;
  JobPageState* s = JobState(c);
  if (id == IDC_JOB_TYPE_NORMAL) {
    x.wJobType = 0;
    x.dwJobTypeOption &= ~DWORD(0x4);
    // Choosing Normal forgets an earlier cancel, so the next special type can ask again.
    s->privateJobCancelled = 0;
    Enable(page, IDC_JOB_TYPE_DETAILS, false);
    ShowEnable(page, IDC_JOB_COLLATE, true);
    SetCurrentSettings(page, c);
    return;
  }
  VLDEVMODE before;
  // Taken before the type is written, so that a cancel undoes the type too. RunDialog would copy
  // too late for that, which is why the dialog is started directly below.
  std::memcpy(&before, &c->working, sizeof before);
  // Secure and stored jobs are both type 2; bit 0x4 of dwJobTypeOption, set below, tells them
  // apart.
  x.wJobType = SHORT(id == IDC_JOB_TYPE_PROOF ? 1 : 2);
  if (id == IDC_JOB_TYPE_STORED)
    x.dwJobTypeOption |= 0x4;
  else
    x.dwJobTypeOption &= ~DWORD(0x4);
  INT_PTR r = IDOK;
  // The dialog opens only when bit 0x2 is set, it is not already open and it was not cancelled
  // before. Otherwise r stays IDOK and the type is accepted without asking.
  if (!s->privateJobOpen && !s->privateJobCancelled && (x.dwJobTypeOption & 0x2)) {
    // A modal dialog still lets messages reach this page, so the flag stops a second one from
    // opening on top.
    s->privateJobOpen = 1;
    r = LangDialogBox(c->instance, c->dialogs, IDD_PRIVATE_JOB, page, JobDlgProc, LPARAM(c));
    s->privateJobOpen = 0;
  }
  if (r == IDOK) {
    Enable(page, IDC_JOB_TYPE_DETAILS, true);
    // Proof jobs, type 1, have no collate box.
    ShowEnable(page, IDC_JOB_COLLATE, x.wJobType != 1);
    SetCurrentSettings(page, c);
    return;
  }
  // Cancelled (or the dialog could not be shown): the job stays as it was.
  std::memcpy(&c->working, &before, sizeof before);
  // Set before the focus moves and the page is refreshed, so that neither can bring the dialog up
  // again.
  s->privateJobCancelled = 1;
  CheckRadioButton(page, IDC_JOB_TYPE_NORMAL, IDC_JOB_TYPE_STORED, IDC_JOB_TYPE_NORMAL);
  SetFocus(GetDlgItem(page, IDC_JOB_TYPE_NORMAL));
  JobOptionsRefresh(page, c, FALSE);
}

void OnOrientation(HWND page, SheetContext* c, int id) {
  VLDEVMODE& dm = c->working;
  const SHORT orientation = id == IDC_JOB_PORTRAIT ? 1 : 2;
  if (dm.dm.dmOrientation == orientation) return;
  dm.dm.dmOrientation = orientation;
  // Codes 0 and 1 suit both orientations and stay. A higher one becomes 3 for landscape and 2 for
  // portrait.
  if (dm.ex.nupOrderCode > 1) dm.ex.nupOrderCode = SHORT(orientation == 2 ? 3 : 2);
  ShowOrientationPicture(page, c);
  // Leaves the chosen preset in place if it still matches the settings, where SetCurrentSettings
  // would not ask.
  MarkCurrentSettings(page, c);
  MarkPageChanged(page);
}

// The paper class of the paper in use, for the turned-landscape setting.
WORD OrientationPaperFlags(const SheetContext* c) {
  const VLDEVMODE& dm = c->working;
  const bool fitting = (dm.ex.fitpage & VLFITPAGE_FIT) != 0;
  // When pages are fitted to another paper, the output paper counts, not the document's.
  const SHORT paper = fitting ? SHORT(dm.ex.outputPaperSize) : dm.dm.dmPaperSize;
  if (paper == VL_PAPER_CUSTOM || paper == VL_PAPER_CUSTOM2 || paper == VL_PAPER_CUSTOM3 ||
      paper >= VL_PAPER_FIRSTUSER) {
    const bool envelope =
        fitting ? (dm.ex.fitpage & VLFITPAGE_ENVELOPE) != 0 : dm.ex.fUserDefPaper != 0;
    // Custom papers get fixed flags instead of a table lookup. 7 contains the bit 0x2 that
    // OnLandTurned tests and 1 does not, so envelopes and sheets are remembered separately.
    return envelope ? 7 : 1;
  }
  const int index = SearchPaper(&c->printerInfo, paper);
  // A paper not in the table gives 0 and is treated like a plain sheet.
  return index >= 0 ? GetInternlPaperFlags(&c->printerInfo, index) : 0;
}

void OnLandTurned(HWND page, SheetContext* c) {
  VLDEVMODEEX& x = c->working.ex;
  x.LandDirect = x.LandDirect ? 0 : 1;
  // landDirectByPaper keeps one direction per paper class: bits 4 to 7 for papers with flag 0x2,
  // bits 0 to 3 for the others. Turning on an envelope changes 0x0001 to 0x0011.
  const WORD nibble = WORD(x.LandDirect & 0xF);
  if (OrientationPaperFlags(c) & 0x2)
    x.landDirectByPaper = WORD((x.landDirectByPaper & ~0xF0) | (nibble << 4));
  else
    x.landDirectByPaper = WORD((x.landDirectByPaper & ~0xF) | nibble);
  ShowOrientationPicture(page, c);
  MarkCurrentSettings(page, c);
  MarkPageChanged(page);
}

void OnOutputBin(HWND page, SheetContext* c) {
  HWND combo = GetDlgItem(page, IDC_JOB_BIN);
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const SHORT bin = SHORT(SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0));
  // The proposal is the sheet's present state with only the bin replaced; the working settings
  // stay untouched until the check has passed.
  ConflictProposal p = SheetProposal(c, c->current->dm.dmPaperSize);
  p.bin = bin;
  if (CheckSheetChange(page, c, VL_CHANGE_BIN, WORD(bin), p) == 1) {
    c->working.ex.OutputBin = bin;
    SetCurrentSettings(page, c);
    // The finishing list is set again from the stored marks, since the new bin may have affected
    // it.
    SelectFinishingEntry(page, c->working.ex.finishingMarks);
  } else {
    // Refused: back to the stored bin. Bit 0x10 is no part of the list position, so 0x12 selects
    // entry 2.
    SendMessageW(combo, CB_SETCURSEL, WPARAM(c->working.ex.OutputBin & ~0x10), 0);
  }
  AfterListChange(page, c);
}

void OnFinishing(HWND page, SheetContext* c) {
  HWND combo = GetDlgItem(page, IDC_JOB_FINISHING);
  const LRESULT at = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  const DWORD value = DWORD(SendMessageW(combo, CB_GETITEMDATA, WPARAM(at), 0));
  ConflictProposal p = SheetProposal(c, c->current->dm.dmPaperSize);
  p.finishing = value;
  // The change record gets the list position, because the finishing value uses bits above the 16
  // that a WORD holds.
  if (CheckSheetChange(page, c, VL_CHANGE_FINISHING, WORD(at), p) != 1) {
    SelectFinishingEntry(page, c->working.ex.finishingMarks);
    AfterListChange(page, c);
    return;
  }
  VLDEVMODE& dm = c->working;
  dm.ex.finishingMarks = value;
  SetCurrentSettings(page, c);
  // Runs after the new marks are stored, as the lists are filled from the working settings.
  FillOutputBinCombo(page, c);
  if (GetDlgItem(page, IDC_SETUP_LAYOUT)) FillLayoutCombo(page, c);
  // Finishing on the left edge binds long-edge duplex on the left; on the top, short-edge.
  if (value & 0x1110000) {
    WORD& edge = dm.ex.bindingEdge;
    // Only the listed edges move to 17, and BandArea_Nup follows only then. With edge 19 and
    // dmDuplex 3 the result is edge 17 and dmDuplex 2; single-sided printing (1) is left alone.
    if (edge == 18 || edge == 19 || edge == 20) edge = dm.ex.BandArea_Nup = 17;
    if (dm.dm.dmDuplex == 3) dm.dm.dmDuplex = 2;
  } else if (value & 0x2220000) {
    WORD& edge = dm.ex.bindingEdge;
    // The mirror case, towards edge 18 and dmDuplex 3. A value with bits of both masks never gets
    // here, because the left edge is tested first.
    if (edge == 17 || edge == 19 || edge == 20) edge = dm.ex.BandArea_Nup = 18;
    if (dm.dm.dmDuplex == 2) dm.dm.dmDuplex = 3;
  }
  if (GetDlgItem(page, IDC_SETUP_DUPLEX)) FillDuplexCombo(page, c);
  // The pictures follow dmDuplex: 120 for single-sided, 121 for long-edge and 122 for short-edge.
  // The combo and the picture are not on every page that uses this code.
  if (HWND picture = GetDlgItem(page, IDC_SETUP_DUPLEX_PICTURE))
    SetMemBmpImage(picture, c->dialogs, UINT(119 + dm.dm.dmDuplex));
  AfterListChange(page, c);
}

// The DM_SCALE bit in dmFields is the switch itself: set means the scale in the edit counts, clear
// means automatic.
void OnScaleAuto(HWND page, SheetContext* c) {
  DEVMODEW& dm = c->working.dm;
  if (dm.dmFields & DM_SCALE) {
    dm.dmFields &= ~DM_SCALE;
    // Stored before the edit is written: the EN_UPDATE this causes then finds the same number and
    // is not taken for typing.
    dm.dmScale = 100;
    SetDlgItemInt(page, IDC_JOB_SCALE, 100, FALSE);
  } else {
    dm.dmFields |= DM_SCALE;
  }
  Enable(page, IDC_JOB_SCALE, (dm.dmFields & DM_SCALE) != 0);
  MarkCurrentSettings(page, c);
  MarkPageChanged(page);
}

void OnPrintMode(HWND page, SheetContext* c, int id) {
  VLDEVMODEEX& x = c->working.ex;
  if (id == IDC_JOB_MODE_SPEED) {
    x.printModeSelect = 0;
    x.PrintMode = SHORT(x.flipFlags ? 1 : 0);
  } else {
    x.printModeSelect = 1;
    x.PrintMode = 1;
  }
  // Must follow the PrintMode assignment above, because Hbr reads it.
  x.hbrScale = Hbr(c);
  Enable(page, IDC_JOB_FONTS, x.printModeSelect != 1);
  SetCurrentSettings(page, c);
}

void OnDefaults(HWND page, SheetContext* c) {
  // The defaults put the output bin back to 0, so that bin is checked first; a refusal leaves the
  // whole page as it was.
  ConflictProposal p = SheetProposal(c, c->current->dm.dmPaperSize);
  p.bin = 0;
  if (CheckSheetChange(page, c, VL_CHANGE_BIN, 0, p) != 1) return;
  if (c->working.ex.presetIndex != 0) SetCurrentSettings(page, c);
  if (const UIDEFAULT* shared = GetUIDefauleTBL(c->working.ex.modelName)) {
    // A local copy, so the shared table entry itself is not handed on.
    const UIDEFAULT ui = *shared;
    ApplyJobGroup({&c->printerInfo, &ui, false}, &c->working);
  }
  JobOptionsRefresh(page, c);
  MarkPageChanged(page);
}

void OnRestoreAll(HWND page, SheetContext* c) {
  if (!RestoreModelDefaults(c->printerInfo, &c->working, c)) return;
  if (c->working.ex.presetIndex != 0) SetCurrentSettings(page, c);
  JobOptionsRefresh(page, c);
  MarkPageChanged(page);
}

// A number in the edit that is not the DEVMODE's value.
bool EditDiffers(HWND page, int edit, SHORT current) {
  BOOL ok = FALSE;
  const UINT v = GetDlgItemInt(page, edit, &ok, FALSE);
  // An empty edit, text that is no number, 0 and 1000 all count as no difference, so a half-typed
  // entry does not disturb the settings.
  return ok && v >= 1 && v <= 999 && SHORT(v) != current;
}

}  // namespace

// Returns TRUE for a notification the page deals with, even when nothing changed, and FALSE for
// other controls and codes.
BOOL OnJobCommand(HWND page, SheetContext* c, WORD id, WORD code, HWND) {
  VLDEVMODE& dm = c->working;
  VLDEVMODEEX& x = dm.ex;
  JobPageState* s = JobState(c);
  if (id == IDC_JOB_COPIES) {
    if ((code == EN_CHANGE || code == EN_UPDATE) &&
        EditDiffers(page, IDC_JOB_COPIES, dm.dm.dmCopies)) {
      // Windows sends EN_UPDATE and then EN_CHANGE for one keystroke; marking on the first alone
      // does it once.
      if (code == EN_UPDATE) MarkPageChanged(page);
      SetCurrentSettings(page, c);
    }
    return TRUE;
  }
  if (id == IDC_JOB_SCALE) {
    // Tracks whether the user is in the edit, so that numbers the program writes there are not
    // taken as input.
    if (code == EN_SETFOCUS)
      s->scaleFocused = 1;
    else if (code == EN_KILLFOCUS)
      s->scaleFocused = 0;
    else if (code == EN_UPDATE && s->scaleFocused &&
             EditDiffers(page, IDC_JOB_SCALE, dm.dm.dmScale)) {
      SetCurrentSettings(page, c);
      MarkPageChanged(page);
    }
    return TRUE;
  }
  if (id == IDC_JOB_BIN || id == IDC_JOB_FINISHING) {
    if (code != CBN_SELCHANGE) return TRUE;
    if (id == IDC_JOB_BIN)
      OnOutputBin(page, c);
    else
      OnFinishing(page, c);
    return TRUE;
  }
  if (code != BN_CLICKED) return FALSE;

  switch (id) {
    case IDC_JOB_QUALITY3_FINE:
    case IDC_JOB_QUALITY3_HIGH:
    case IDC_JOB_QUALITY3_STANDARD:
    case IDC_JOB_QUALITY4_FINE:
    case IDC_JOB_QUALITY4_HIGH:
    case IDC_JOB_QUALITY4_STANDARD:
    case IDC_JOB_QUALITY4_DRAFT:
      OnQuality(page, c, id);
      break;
    case IDC_JOB_TONER:
      x.TonerSave = SHORT(x.TonerSave ? 0 : 1);
      SetCurrentSettings(page, c);
      break;
    case IDC_JOB_TONER_OFF:
    case IDC_JOB_TONER_1:
    case IDC_JOB_TONER_2:
      // The three radios store 0, 1 or 2, so their IDs must be consecutive. A click on the current
      // one returns before the page is marked.
      if (x.TonerSave == id - IDC_JOB_TONER_OFF) return TRUE;
      x.TonerSave = SHORT(id - IDC_JOB_TONER_OFF);
      SetCurrentSettings(page, c);
      break;
    case IDC_JOB_TYPE_NORMAL:
    case IDC_JOB_TYPE_PROOF:
    case IDC_JOB_TYPE_SECURE:
    case IDC_JOB_TYPE_STORED:
      OnJobType(page, c, id);
      break;
    case IDC_JOB_TYPE_DETAILS:
    case IDC_JOB_WATERMARK:
    case IDC_JOB_OVERLAY:
    case IDC_JOB_ADVANCED:
    case IDC_JOB_FONTS: {
      struct Opens {
        int button;
        WORD templateId;
        DLGPROC proc;
      };
      static const Opens kOpens[] = {{IDC_JOB_TYPE_DETAILS, IDD_PRIVATE_JOB, JobDlgProc},
                                     {IDC_JOB_WATERMARK, IDD_WATERMARKS, WatermarkDlg},
                                     {IDC_JOB_OVERLAY, IDD_OVERLAYS, OverlayDlgProc},
                                     {IDC_JOB_ADVANCED, IDD_ADVANCED, AdvancedDlgProc},
                                     {IDC_JOB_FONTS, IDD_FONTS, FontDlgProc}};
      for (const Opens& o : kOpens) {
        if (o.button != id) continue;
        // Kept for the comparison after OK; on anything else RunDialog has already restored the
        // settings.
        const VLDEVMODE before = *c->current;
        if (RunDialog(page, c, o.templateId, o.proc) == IDOK) {
          // The font table lives outside the settings: its OK always counts.
          if (id != IDC_JOB_FONTS && SameSettingsApartFromSet(before, *c->current)) {
            // Confirmed without a change: the set chosen stays chosen.
            c->current->ex.presetIndex = before.ex.presetIndex;
            std::memcpy(c->current->ex.presetName, before.ex.presetName,
                        sizeof before.ex.presetName);
          } else {
            // Changed: the current settings, unless the set still holds them.
            if (id == IDC_JOB_FONTS)
              SetCurrentSettings(page, c);
            else
              MarkCurrentSettings(page, c);
            MarkPageChanged(page);
          }
        }
        // Needed after a cancel too, and it runs before the return that skips the shared mark, so
        // a dialog without changes does not mark the page.
        JobOptionsRefresh(page, c, FALSE);
      }
      return TRUE;
    }
    case IDC_JOB_COLLATE:
      x.fCollate = SHORT(x.fCollate ? 0 : 1);
      // Comes after the toggle, so that the collate status is set from the new value.
      SetCollateStatus(&dm, &x, nullptr);
      SetCurrentSettings(page, c);
      break;
    case IDC_JOB_PORTRAIT:
    case IDC_JOB_LANDSCAPE:
      OnOrientation(page, c, id);
      return TRUE;
    case IDC_JOB_LAND_TURNED:
      OnLandTurned(page, c);
      return TRUE;
    case IDC_JOB_PORT_TURNED:
      x.PortDirect = SHORT(x.PortDirect ? 0 : 1);
      ShowOrientationPicture(page, c);
      MarkCurrentSettings(page, c);
      break;
    case IDC_JOB_SCALE_AUTO:
      OnScaleAuto(page, c);
      return TRUE;
    case IDC_JOB_BLANK_SKIP:
      x.BlankPaper_Skip = SHORT(x.BlankPaper_Skip ? 0 : 1);
      SetCurrentSettings(page, c);
      break;
    case IDC_JOB_ENHANCE:
      x.SuperColorOn = SHORT(x.SuperColorOn ? 0 : 1);
      SetCurrentSettings(page, c);
      break;
    case IDC_JOB_MODE_SPEED:
    case IDC_JOB_MODE_QUALITY:
      OnPrintMode(page, c, id);
      break;
    case IDC_DEFAULTS:
      OnDefaults(page, c);
      return TRUE;
    case IDC_RESTORE_ALL:
      OnRestoreAll(page, c);
      return TRUE;
    default:
      return FALSE;
  }
  MarkPageChanged(page);
  return TRUE;
}
