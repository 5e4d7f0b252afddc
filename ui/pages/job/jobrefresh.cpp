// The Job options page from the working DEVMODE: every control's state,
// the pictures, and the output bin and finishing lists.
#include <cstring>

#include "model/devmode.h"
#include "model/records.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/job/jobpage.h"
#include "ui/pageutil/capability.h"
#include "ui/pageutil/summary.h"

namespace {

// Carries the working settings into the page's controls, with JobOptionsRefresh as the driver and
// the other functions handling single groups or pictures. It is not a pure display step: the job
// type and the output bin in c->working are corrected when the installed options do not allow
// them, so the summary is updated last, from the corrected values. What appears also depends on
// the model data in printerInfo, and controls that do not apply are hidden or disabled. Show and
// Enable skip an id the page does not have.
void Show(HWND page, int id, bool visible) {
  if (HWND w = GetDlgItem(page, id)) ShowWindow(w, visible ? SW_SHOW : SW_HIDE);
}
void Enable(HWND page, int id, bool enabled) {
  if (HWND w = GetDlgItem(page, id)) EnableWindow(w, enabled ? TRUE : FALSE);
}
// A hidden control is disabled too, since the access key of a control that is merely hidden can
// still reach it.
void ShowEnable(HWND page, int id, bool on) {
  Show(page, id, on);
  Enable(page, id, on);
}
void Check(HWND page, int id, bool checked) {
  CheckDlgButton(page, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

// Three quality radios when the model offers no draft level.
bool ThreeQualityLevels(const SheetContext* c) {
  // The fourth entry belongs to the draft level, and -1 there means the level is absent.
  return c->printerInfo.QualityType[3] == -1;
}

// Both radio sets sit on the page, and the one that does not fit the model is hidden and cleared.
// A quality without a radio of its own falls to High: with three levels, -1 selects
// IDC_JOB_QUALITY3_HIGH, and so does a positive value such as 600.
void ShowQuality(HWND page, SheetContext* c) {
  const int q = c->working.dm.dmPrintQuality;
  const bool three = ThreeQualityLevels(c);
  // The loops and the CheckRadioButton ranges need the ids of a set to be consecutive, starting at
  // Fine.
  for (int id = IDC_JOB_QUALITY3_FINE; id < IDC_JOB_QUALITY3_FINE + 3; ++id) Show(page, id, three);
  for (int id = IDC_JOB_QUALITY4_FINE; id < IDC_JOB_QUALITY4_FINE + 4; ++id) Show(page, id, !three);
  if (three) {
    const int id = q == -4   ? IDC_JOB_QUALITY3_FINE
                   : q == -2 ? IDC_JOB_QUALITY3_STANDARD
                             : IDC_JOB_QUALITY3_HIGH;
    CheckRadioButton(page, IDC_JOB_QUALITY3_FINE, IDC_JOB_QUALITY3_STANDARD, id);
    // Id 0 lies outside the range, so the hidden set ends with no radio checked.
    CheckRadioButton(page, IDC_JOB_QUALITY4_FINE, IDC_JOB_QUALITY4_DRAFT, 0);
  } else {
    const int id = q == -4   ? IDC_JOB_QUALITY4_FINE
                   : q == -2 ? IDC_JOB_QUALITY4_STANDARD
                   : q == -1 ? IDC_JOB_QUALITY4_DRAFT
                             : IDC_JOB_QUALITY4_HIGH;
    CheckRadioButton(page, IDC_JOB_QUALITY4_FINE, IDC_JOB_QUALITY4_DRAFT, id);
    CheckRadioButton(page, IDC_JOB_QUALITY3_FINE, IDC_JOB_QUALITY3_STANDARD, 0);
  }
  ShowQualityPicture(page, c, q);
}

void ShowJobType(HWND page, SheetContext* c) {
  VLDEVMODEEX& x = c->working.ex;
  const bool disk = (x.installedOptions & VLOPT_HDD) != 0;
  // The reset changes c->working itself and must come before the radio is chosen, or a type that
  // needs the disk would still be shown as selected.
  if (!disk) x.wJobType = 0;
  int id = IDC_JOB_TYPE_NORMAL;
  // Type 2 covers two radios, told apart by bit 0x4 of dwJobTypeOption: set gives Stored, clear
  // gives Secure. An unknown type, such as 3, stays at Normal.
  if (x.wJobType == 1)
    id = IDC_JOB_TYPE_PROOF;
  else if (x.wJobType == 2)
    id = (x.dwJobTypeOption & 0x4) ? IDC_JOB_TYPE_STORED : IDC_JOB_TYPE_SECURE;
  CheckRadioButton(page, IDC_JOB_TYPE_NORMAL, IDC_JOB_TYPE_STORED, id);
  for (int r = IDC_JOB_TYPE_NORMAL; r <= IDC_JOB_TYPE_STORED; ++r) Enable(page, r, disk);
  Enable(page, IDC_JOB_TYPE_DETAILS, x.wJobType != 0);
  ShowEnable(page, IDC_JOB_COLLATE, x.wJobType != 1);
}

void ShowFinishing(HWND page, SheetContext* c) {
  const bool a3 = (c->printerInfo.flags & PI_A3PRINTER) != 0;
  const bool finisher = (c->working.ex.installedOptions & VLOPT_FINISHER) != 0;
  // This loop just hides. On an A3 model the bin controls keep the state they had, whereas the
  // finishing pair is set again below: shown with a finisher, hidden without one.
  if (!a3)
    for (int id : {IDC_JOB_BIN_LABEL, IDC_JOB_BIN_NOTE, IDC_JOB_BIN, IDC_JOB_FINISHING_LABEL,
                   IDC_JOB_FINISHING})
      ShowEnable(page, id, false);
  FillFinishingCombo(page, c);
  for (int id : {IDC_JOB_FINISHING_LABEL, IDC_JOB_FINISHING}) ShowEnable(page, id, a3 && finisher);
}

}  // namespace

void ShowQualityPicture(HWND page, const SheetContext* c, int quality) {
  HWND picture = GetDlgItem(page, IDC_JOB_QUALITY_PICTURE);
  if (!picture) return;
  // An out-of-range quality is drawn as -3, which gives bitmap 19 + 3 = 22.
  if (quality < -4 || quality > -1) quality = -3;
  SetMemBmpCheck(picture, TRUE, FALSE);
  MemBmpColorAdjust none;
  std::memset(&none, 0, sizeof none);
  SetMemBmpColorAdjust(picture, &none);
  SetMemBmpImage(picture, c->dialogs, UINT(19 - quality));  // 23 fine ... 20 draft
}

void ShowOrientationPicture(HWND page, const SheetContext* c) {
  HWND picture = GetDlgItem(page, IDC_JOB_ORIENT_PICTURE);
  if (!picture) return;
  const VLDEVMODEEX& x = c->working.ex;
  UINT bitmap;
  // The two fields count in opposite senses: portrait is turned when PortDirect is nonzero (133),
  // landscape when LandDirect is not 1 (132). For the values 0 and 1 this agrees with the check
  // boxes set in JobOptionsRefresh.
  if (c->working.dm.dmOrientation == DMORIENT_PORTRAIT)
    bitmap = x.PortDirect ? 133 : 130;
  else
    bitmap = x.LandDirect == 1 ? 131 : 132;
  SetMemBmpImage(picture, c->dialogs, bitmap);
}

void FillOutputBinCombo(HWND page, SheetContext* c) {
  HWND combo = GetDlgItem(page, IDC_JOB_BIN);
  if (!combo) return;
  // The item data carries the bin number, while the position in this table picks the text: bin 17
  // is entry 2 and reads IDS_BIN_FIRST + 2. The order must therefore match the strings.
  static const LPARAM kBins[4] = {0, 1, 17, 18};
  const bool finisher = (c->working.ex.installedOptions & VLOPT_FINISHER) != 0;
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // A stored bin the printer cannot take becomes the one it uses instead:
  // with the finisher the finisher tray for bin 1, without it bin 1 for the
  // finisher's bins.
  SHORT& bin = c->working.ex.OutputBin;
  // bin refers into c->working, so the replacement changes the setting and not just the list.
  if (finisher && bin == 1) bin = 17;
  if (!finisher && (bin == 17 || bin == 18)) bin = 1;
  for (int a = 0; a < 4; ++a) {
    // With the finisher the list holds 0, 17 and 18, without it 0 and 1. After the replacement
    // above, a stored value from kBins has an entry to select.
    if (finisher ? a == 1 : a > 1) continue;
    WCHAR text[128] = {};
    LoadLangString(c->strings, UINT(IDS_BIN_FIRST + a), text, 128);
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) continue;
    // The index comes from CB_ADDSTRING because a sorted list may place the text elsewhere than at
    // the end.
    SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), kBins[a]);
    if (kBins[a] == bin) SendMessageW(combo, CB_SETCURSEL, WPARAM(at), 0);
  }
}

void FillFinishingCombo(HWND page, SheetContext* c) {
  HWND combo = GetDlgItem(page, IDC_JOB_FINISHING);
  if (!combo) return;
  const WORD type = c->printerInfo.wFinisherType;
  DWORD a = 0x10000, b = 0x20000;
  // Bit 0x4 wins when both bits are set. The type picks the pair of codes: with 0x2 alone the
  // entries carry 0, 1, 0x100001, 0x100000 and 0x200000.
  if (type & 0x4) {
    a = 0x1000000;
    b = 0x2000000;
  } else if (type & 0x2) {
    a = 0x100000;
    b = 0x200000;
  }
  const DWORD data[5] = {0, 1, a | 1, a, b};
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < 5; ++i) {
    WCHAR text[128] = {};
    LoadLangString(c->strings, UINT(IDS_FINISHING_FIRST + i), text, 128);
    LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(data[i]));
  }
  // The list was emptied above, so marks of another finisher type, such as 0x10000 with type bit
  // 0x2, leave nothing selected, and c->working keeps them.
  SelectFinishingEntry(page, c->working.ex.finishingMarks);
}

int SelectFinishingEntry(HWND page, DWORD value) {
  HWND combo = GetDlgItem(page, IDC_JOB_FINISHING);
  if (!combo) return 0;
  // If the count fails, CB_ERR (-1) makes i start at -2 and the loop is skipped. CB_SETCURSEL
  // sends no CBN_SELCHANGE, so a selection made here is not taken for a choice by the user.
  for (LRESULT i = SendMessageW(combo, CB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
    if (DWORD(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == value) {
      SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
      return 1;
    }
  }
  return 0;
}

void JobOptionsRefresh(HWND page, SheetContext* c, BOOL withNumbers) {
  VLDEVMODE& dm = c->working;
  VLDEVMODEEX& x = dm.ex;

  // An orientation other than DMORIENT_PORTRAIT counts as landscape, here and in the picture.
  CheckRadioButton(page, IDC_JOB_PORTRAIT, IDC_JOB_LANDSCAPE,
                   dm.dm.dmOrientation == DMORIENT_PORTRAIT ? IDC_JOB_PORTRAIT : IDC_JOB_LANDSCAPE);
  ShowOrientationPicture(page, c);
  Check(page, IDC_JOB_LAND_TURNED, x.LandDirect == 0);
  Check(page, IDC_JOB_PORT_TURNED, x.PortDirect == 1);

  ShowQuality(page, c);

  Check(page, IDC_JOB_ENHANCE, x.SuperColorOn != 0);
  // Enhancement needs color output in the settings and support in the model. Otherwise the check
  // box is hidden, though its state still follows SuperColorOn.
  const bool enhance =
      x.colorOutput != 0 && GetCapabilityInt(c->printer, x.modelName, u"SuperColor") != 0;
  ShowEnable(page, IDC_JOB_ENHANCE, enhance);

  Check(page, IDC_JOB_TONER, x.TonerSave != 0);
  // Toner save is shown twice, as a check box and as three radios with consecutive ids: 2 checks
  // the box and IDC_JOB_TONER_OFF + 2. A value outside 0 to 2 leaves the radios as they were.
  if (x.TonerSave >= 0 && x.TonerSave <= 2)
    CheckRadioButton(page, IDC_JOB_TONER_OFF, IDC_JOB_TONER_2, IDC_JOB_TONER_OFF + x.TonerSave);
  CheckRadioButton(page, IDC_JOB_MODE_SPEED, IDC_JOB_MODE_QUALITY,
                   (x.printModeSelect & 1) ? IDC_JOB_MODE_QUALITY : IDC_JOB_MODE_SPEED);
  Enable(page, IDC_JOB_FONTS, x.printModeSelect != 1);

  ShowJobType(page, c);

  SendDlgItemMessageW(page, IDC_JOB_COPIES, EM_LIMITTEXT, 3, 0);
  if (withNumbers) SetDlgItemInt(page, IDC_JOB_COPIES, UINT(dm.dm.dmCopies), FALSE);
  SetJobSpinRanges(page);
  Check(page, IDC_JOB_COLLATE, x.fCollate != 0);

  FillOutputBinCombo(page, c);
  ShowFinishing(page, c);

  SendDlgItemMessageW(page, IDC_JOB_SCALE, EM_LIMITTEXT, 3, 0);
  if (withNumbers) SetDlgItemInt(page, IDC_JOB_SCALE, UINT(dm.dm.dmScale), FALSE);
  SetJobSpinRanges(page);
  // Automatic scaling is the absence of DM_SCALE in dmFields. The edit is then disabled, but its
  // number still comes from dmScale.
  const bool scaled = (dm.dm.dmFields & DM_SCALE) != 0;
  Check(page, IDC_JOB_SCALE_AUTO, !scaled);
  Enable(page, IDC_JOB_SCALE, scaled);

  Check(page, IDC_JOB_BLANK_SKIP, x.BlankPaper_Skip != 0);
  if (HWND logo = GetDlgItem(page, IDC_LOGO))
    SetMemBmpImage(logo, c->dialogs,
                   GetCapabilityNewLogo(c->printer, x.modelName) == 1 ? 331 : 330);
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
}

// Has no counterpart that turns the controls on again; a refresh enables some of them, so this has
// to run after it. A new control that changes settings needs its id in the list.
void DisableJobPageControls(HWND page) {
  static const int kIds[] = {IDC_JOB_QUALITY_PICTURE,
                             IDC_JOB_QUALITY3_FINE,
                             IDC_JOB_QUALITY3_HIGH,
                             IDC_JOB_QUALITY3_STANDARD,
                             IDC_JOB_QUALITY4_FINE,
                             IDC_JOB_QUALITY4_HIGH,
                             IDC_JOB_QUALITY4_STANDARD,
                             IDC_JOB_QUALITY4_DRAFT,
                             IDC_JOB_ENHANCE,
                             IDC_JOB_TONER,
                             IDC_JOB_TONER_OFF,
                             IDC_JOB_TONER_1,
                             IDC_JOB_TONER_2,
                             IDC_JOB_TYPE_NORMAL,
                             IDC_JOB_TYPE_PROOF,
                             IDC_JOB_TYPE_SECURE,
                             IDC_JOB_TYPE_STORED,
                             IDC_JOB_TYPE_DETAILS,
                             IDC_JOB_COPIES_LABEL,
                             IDC_JOB_COPIES,
                             IDC_JOB_COPIES_SPIN,
                             IDC_JOB_COLLATE,
                             IDC_JOB_PORTRAIT,
                             IDC_JOB_LANDSCAPE,
                             IDC_JOB_LAND_TURNED,
                             IDC_JOB_PORT_TURNED,
                             IDC_JOB_ORIENT_PICTURE,
                             IDC_JOB_BIN_NOTE,
                             IDC_JOB_BIN,
                             IDC_JOB_FINISHING_LABEL,
                             IDC_JOB_FINISHING,
                             IDC_JOB_SCALE_PERCENT,
                             IDC_JOB_SCALE,
                             IDC_JOB_SCALE_SPIN,
                             IDC_JOB_SCALE_AUTO,
                             IDC_JOB_MODE_SPEED,
                             IDC_JOB_MODE_QUALITY,
                             IDC_JOB_WATERMARK,
                             IDC_JOB_OVERLAY,
                             IDC_JOB_ADVANCED,
                             IDC_JOB_FONTS,
                             IDC_JOB_BLANK_SKIP,
                             IDC_DEFAULTS,
                             IDC_RESTORE_ALL,
                             IDC_LOGO};
  for (int id : kIds) Enable(page, id, false);
}
