/*
 * Turns the user's work on the Setup page's controls into changes of the working DEVMODE.
 * OnSetupCommand picks a handler by control id; the handler reads the item data of the selection
 * and, for paper, source, media, duplex and the first two layouts, asks CheckSheetChange before it
 * writes. Result 1 lets the change through; after a refusal the list is filled or selected again
 * from the DEVMODE. An accepted change then refreshes the page without rebuilding the preset list,
 * moves the sheet off its preset where needed and marks the page changed. The handlers share the
 * DEVMODE through the sheet context, so the order of writing, refreshing and comparing matters.
 */
#include "ui/pages/setup/setupcommands.h"

#include <cstring>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "ui/common/dialogprocs.h"
#include "ui/conflict/conflictmask.h"
#include "ui/controls/bitmap_control.h"
#include "ui/controls/region_selector.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/setup/setuppage.h"
#include "ui/pages/shared/mediaview.h"
#include "ui/pages/shared/pagecheck.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pages/shared/setuppaper.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/traypicture.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetdiffers.h"
#include "ui/presets/presetsheet.h"

namespace {

LPARAM SelectedData(HWND page, int id, int* index = nullptr) {
  HWND combo = GetDlgItem(page, id);
  const int sel = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (index) *index = sel;
  // No selection gives -1, which callers test before they use the data as an id or an index.
  return sel < 0 ? -1 : SendMessageW(combo, CB_GETITEMDATA, WPARAM(sel), 0);
}

void SelectData(HWND page, int id, LPARAM value) {
  HWND combo = GetDlgItem(page, id);
  const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  // The first match wins; without one the selection stays as it was. CB_SETCURSEL sends no
  // CBN_SELCHANGE, so selecting here does not run the control's handler again.
  for (int i = 0; i < n; ++i)
    if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == value) {
      SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
      return;
    }
}

// dmFields names the paper's width and length exactly for paper 256.
void FollowPaperFields(VLDEVMODE* dm) {
  // Other papers get their width and length written too, but with both bits cleared the paper id
  // alone names the size.
  if (dm->dm.dmPaperSize == VL_PAPER_CUSTOM)
    dm->dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  else
    dm->dm.dmFields &= ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
}

void Changed(HWND page) {
  MarkPageChanged(page);
}

// The custom size of paper 256, 263 or 264: the size dialog, then the check
// again for the size the user confirmed.
void ChooseCustomPaper(HWND page, SheetContext* c, SHORT id) {
  VLDEVMODE* dm = c->current;
  VLDEVMODEEX& x = dm->ex;
  // Kept for the second check below, which may turn down the size after it has been written.
  const SHORT width = x.customPaperWidth, length = x.customPaperLength;
  const SHORT userDef = x.fUserDefPaper, kind = x.fPaperKind;
  // The envelope template is used only for paper 256, and only on a model that also lists
  // VL_PAPER_CUSTOM3.
  const WORD templateId =
      id == VL_PAPER_CUSTOM && SearchPaper(&c->printerInfo, VL_PAPER_CUSTOM3) >= 0
          ? IDD_CUSTOM_SIZE_ENVELOPE
          : IDD_CUSTOM_SIZE;
  // The dialog starts from the last custom size and works on this copy, so a cancelled dialog
  // leaves the DEVMODE's size alone.
  CustomSizeRequest request{WORD(x.customPaperWidth), WORD(x.customPaperLength), WORD(x.fPaperKind),
                            c};
  // A confirmed size of nothing is not taken; the dialog checks the model's limits.
  if (LangDialogBox(c->instance, c->dialogs, templateId, page, DialogDm_FreeSize,
                    LPARAM(&request)) == 1 &&
      request.width != 0 && request.length != 0) {
    x.customPaperWidth = SHORT(request.width);
    x.customPaperLength = SHORT(request.length);
    x.fUserDefPaper = x.fPaperKind = SHORT(request.kind);
  }
  // Reached after a cancel too: the paper still becomes the chosen one, with the custom size held
  // before.
  dm->dm.dmPaperSize = id;
  dm->dm.dmPaperWidth = x.customPaperWidth;
  dm->dm.dmPaperLength = x.customPaperLength;
  FillPaperCombo(page, c);
  // Paper 256 with a nonzero paper kind is checked under the id VL_PAPER_CUSTOM3, while
  // dmPaperSize keeps 256.
  const SHORT checked = id == VL_PAPER_CUSTOM && x.fPaperKind ? VL_PAPER_CUSTOM3 : id;
  // Result 2 puts the earlier custom size, unit and kind back. The DEVMODE's width and length take
  // that custom size as well, not the size of the paper selected before, and dmPaperSize is not
  // touched here.
  if (CheckSheetChange(page, c, VL_CHANGE_PAPER, WORD(checked), SheetProposal(c, checked)) == 2) {
    x.customPaperWidth = width;
    x.customPaperLength = length;
    x.fUserDefPaper = userDef;
    x.fPaperKind = kind;
    dm->dm.dmPaperWidth = width;
    dm->dm.dmPaperLength = length;
  }
}

void OnPaper(HWND page, SheetContext* c) {
  VLDEVMODE* dm = c->current;
  const LPARAM data = SelectedData(page, IDC_SETUP_PAPER_SIZE);
  if (data < 0) return;
  const SHORT id = SHORT(data);
  // Picking the selected paper again does nothing, except for a custom size, where it is the way
  // to reopen the size dialog.
  if (id == dm->dm.dmPaperSize && !IsCustomSizePaper(id)) return;
  // This check covers the paper id alone; for a custom paper ChooseCustomPaper checks again once
  // the size is known.
  if (CheckSheetChange(page, c, VL_CHANGE_PAPER, WORD(id), SheetProposal(c, id)) == 1) {
    if (IsCustomSizePaper(id)) {
      ChooseCustomPaper(page, c, id);
    } else if (UDPINFO r{}; SearchPaper(&c->printerInfo, id) == -2 && UserPaperRecord(c, id, &r)) {
      // SearchPaper's -2 sends the id to the user's own papers, and the size comes from that
      // record instead of the model's table.
      dm->dm.dmPaperSize = id;
      dm->dm.dmPaperWidth = SHORT(r.width);
      dm->dm.dmPaperLength = SHORT(r.length);
      // The unit goes with the paper: 1 for a record in inches, 0 otherwise, and 0 for the model's
      // papers below.
      dm->ex.fUserDefPaper = r.inch ? 1 : 0;
    } else {
      SHORT size[2] = {0, 0};
      GetInternlPaper1Par10mmSize(&c->printerInfo, SearchPaper(&c->printerInfo, id), size);
      dm->dm.dmPaperSize = id;
      dm->dm.dmPaperWidth = size[0];
      dm->dm.dmPaperLength = size[1];
      dm->ex.fUserDefPaper = 0;
    }
    // The field bits must suit the new paper before the refresh and the preset comparison read the
    // DEVMODE.
    FollowPaperFields(dm);
    SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
    RefreshPaperCombos(page, c);
    MarkPresetChanged(page, c);
    Changed(page);
  } else {
    // Nothing was written on this path, so filling the list from the DEVMODE drops the refused
    // pick.
    FillPaperCombo(page, c);
  }
  FollowPaperFields(dm);
  RefreshPaperCombos(page, c);
  UpdateSetupPreview(page, c);
}

void TakeSource(HWND page, SheetContext* c, SHORT id) {
  VLDEVMODE* dm = c->current;
  // Compared at the end, so the page is marked changed by what the DEVMODE holds then and not by
  // the check's result.
  const SHORT old = dm->dm.dmDefaultSource;
  // The proposal describes the present settings with one value exchanged, so the check sees the
  // whole combination before anything is stored.
  ConflictProposal p = SheetProposal(c, dm->dm.dmPaperSize);
  p.source = id;
  if (CheckSheetChange(page, c, VL_CHANGE_SOURCE, WORD(id), p) == 1) {
    dm->dm.dmDefaultSource = id;
    RefreshPaperCombos(page, c);
    SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
    MarkPresetChanged(page, c);
  } else {
    FillSourceCombo(page, c, IDC_SETUP_SOURCE);  // the old source selected again
  }
  SetTrayPicture(page, c);
  // The tray picture numbers its regions like the list's entries, so the list position selects the
  // region. It is read after the list was filled again, when positions may have moved.
  const int index = int(SendDlgItemMessageW(page, IDC_SETUP_SOURCE, CB_GETCURSEL, 0, 0));
  SendDlgItemMessageW(page, IDC_SETUP_TRAY_PICTURE, RSM_SETSEL, WPARAM(index), 0);
  if (dm->dm.dmDefaultSource != old) {
    Changed(page);
    UpdateSetupPreview(page, c);
  }
}

void OnSource(HWND page, SheetContext* c) {
  const LPARAM data = SelectedData(page, IDC_SETUP_SOURCE);
  if (data < 0) return;
  // The item data is an index into the model's sources; the DEVMODE and the conflict check want
  // the source id.
  TakeSource(page, c, GetSourceID(&c->printerInfo, int(data)));
}

void OnTrayClick(HWND page, SheetContext* c, int region) {
  HWND combo = GetDlgItem(page, IDC_SETUP_SOURCE);
  const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  // A region without a list entry changes no source, but the picture and the list below are still
  // set again from the DEVMODE.
  if (region >= 0 && region < n) {
    // Selecting by message brings no CBN_SELCHANGE, so TakeSource has to be called directly, and
    // only for a source that differs.
    SendMessageW(combo, CB_SETCURSEL, WPARAM(region), 0);
    const LPARAM data = SendMessageW(combo, CB_GETITEMDATA, WPARAM(region), 0);
    const SHORT id = GetSourceID(&c->printerInfo, int(data));
    if (id != c->current->dm.dmDefaultSource) TakeSource(page, c, id);
  }
  SetTrayPicture(page, c);
  // After a refused source this brings the list back to the DEVMODE's source, and the picture's
  // region then follows the list.
  FillSourceCombo(page, c, IDC_SETUP_SOURCE);
  const int index = int(SendMessageW(combo, CB_GETCURSEL, 0, 0));
  SendDlgItemMessageW(page, IDC_SETUP_TRAY_PICTURE, RSM_SETSEL, WPARAM(index), 0);
  SetFocus(combo);
}

void OnMedia(HWND page, SheetContext* c) {
  VLDEVMODE* dm = c->current;
  const LPARAM position = SelectedData(page, IDC_SETUP_MEDIA);
  // The item data is a position in the media view, not a media index. The view's indices lead to
  // the model's table, so the position must lie inside the view.
  if (position < 0 || position >= c->mediaView.count) return;
  const WORD id = GetMediatypeID(&c->printerInfo, int(c->mediaView.indices[position]));
  ConflictProposal p = SheetProposal(c, dm->dm.dmPaperSize);
  p.media = SHORT(id);
  if (CheckSheetChange(page, c, VL_CHANGE_MEDIA, id, p) == 1) {
    // The id goes into both halves of the code: id 3 gives 3 * 16 + 3 = 51, or 0x33.
    dm->ex.mediaTypeCode = WORD(id * 16 + id);
    RefreshPaperCombos(page, c);
    SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
    MarkPresetChanged(page, c);
    Changed(page);
  } else {
    FillMediaCombo(page, c, IDC_SETUP_MEDIA);
  }
}

void OnPaperFeed(HWND page, SheetContext* c) {
  // The dialog gets the sheet context and works on the live DEVMODE, so only a full copy can show
  // afterwards whether anything changed.
  const VLDEVMODE before = *c->current;
  if (LangDialogBox(c->instance, c->dialogs, IDD_PAPER_FEED, page, PaperFeedDlgProc, LPARAM(c)) !=
      1) {
    // A cancelled dialog may still have rewritten the user papers.
    UpdateSetupPreview(page, c);
    return;
  }
  if (SameSettingsApartFromSet(before, *c->current)) {
    // Confirmed without a change: the set chosen stays chosen.
    c->current->ex.presetIndex = before.ex.presetIndex;
    // Index and name go back together, since the dialog's OK had already replaced the chosen set.
    std::memcpy(c->current->ex.presetName, before.ex.presetName, sizeof before.ex.presetName);
    SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
    return;
  }
  SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
  // The dialog's OK chose the current settings; the entry's name follows here.
  if (c->current->ex.presetIndex == 1)
    SetCurrentPreset(page, c);
  else
    MarkPresetChanged(page, c);
  Changed(page);
}

// The list's item data codes two fields in one number: 0 is the plain layout, 1 and 2 are values
// of dwFinishingMode, and 3 to 8 stand for multipage 1 to 6.
void OnLayout(HWND page, SheetContext* c) {
  VLDEVMODEEX& x = c->current->ex;
  const LPARAM item = SelectedData(page, IDC_SETUP_LAYOUT);
  if (item < 0) return;
  // The present layout in the same code, for the comparison and for going back: finishing mode 0
  // with multipage 2 gives item 4.
  const LPARAM before =
      x.dwFinishingMode ? LPARAM(x.dwFinishingMode) : (x.multipage > 0 ? x.multipage + 2 : 0);
  if (item == before) return;
  if (item == 1 || item == 2) {
    // Items 1 and 2 are turned down on a printer that prints directly, before the conflict check
    // is asked.
    if (WarnDirectPrinting(page, c)) {
      SelectData(page, IDC_SETUP_LAYOUT, before);
      return;
    }
    ConflictProposal p = SheetProposal(c, c->current->dm.dmPaperSize);
    p.layout = DWORD(item);
    const WORD code = item == 1 ? VL_CHANGE_LAYOUT : VL_CHANGE_POSTER;
    if (CheckSheetChange(page, c, code, WORD(item), p) != 1) {
      SelectData(page, IDC_SETUP_LAYOUT, before);
      return;
    }
    // Only the finishing mode is written; multipage and the grid keep their values, and a nonzero
    // mode takes precedence over them when the item is worked out.
    x.dwFinishingMode = DWORD(item);
  } else {
    // Pages, columns and rows by item. Rows 1 and 2 only fill the places of the items handled
    // above; a new list item needs a row here, since the item indexes the table unchecked.
    static const LONG kGrid[9][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {2, 1, 2}, {4, 2, 2},
                                     {6, 2, 3}, {8, 2, 4}, {9, 3, 3}, {16, 4, 4}};
    x.dwFinishingMode = 0;
    // Item 5 stores multipage 3 and takes row {6, 2, 3}: six pages in two columns and three rows.
    x.multipage = item == 0 ? 0 : LONG(item - 2);
    x.nupPages = kGrid[item][0];
    x.nupColumns = kGrid[item][1];
    x.nupRows = kGrid[item][2];
  }
  // A new layout moves the sheet to the current settings without comparing it with the preset.
  SetCurrentPreset(page, c);
  ShowDuplexControls(page, c);
  // Booklet and the other layouts each keep their own binding edge and margin. The active pair is
  // loaded from the one that belongs to the new layout, so switching back and forth loses neither.
  const bool booklet = x.dwFinishingMode == 1;
  x.bindingEdge = booklet ? x.BandArea_BookLet : x.BandArea_Nup;
  x.bindingMargin = booklet ? x.BandWidth_BookLet : x.BandWidth_Nup;
  RefreshPaperCombos(page, c);
  SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
  UpdateSetupPreview(page, c);
  Changed(page);
}

void OnLayoutOptions(HWND page, SheetContext* c) {
  if (LangDialogBox(c->instance, c->dialogs, IDD_LAYOUT_OPTIONS, page, c->calls->layoutOptions,
                    LPARAM(c)) == 1) {
    const VLDEVMODEEX& x = c->current->ex;
    // The dialog may have changed the number of pages, so the list follows it; with a finishing
    // mode set, the entry already selected stays.
    if (x.dwFinishingMode == 0)
      SelectData(page, IDC_SETUP_LAYOUT, x.multipage > 0 ? x.multipage + 2 : 0);
  }
  UpdateSetupPreview(page, c);
}

void OnDuplex(HWND page, SheetContext* c) {
  VLDEVMODE* dm = c->current;
  VLDEVMODEEX& x = dm->ex;
  const LPARAM value = SelectedData(page, IDC_SETUP_DUPLEX);
  // The test covers both an empty selection, which gives -1, and a value the DEVMODE already
  // holds.
  if (value < 1 || value == dm->dm.dmDuplex) return;
  ConflictProposal p = SheetProposal(c, dm->dm.dmPaperSize);
  p.duplex = SHORT(value);
  if (CheckSheetChange(page, c, VL_CHANGE_DUPLEX, WORD(value), p) == 1) {
    dm->dm.dmDuplex = SHORT(value);
    if (HWND picture = GetDlgItem(page, IDC_SETUP_DUPLEX_PICTURE))
      SetMemBmpImage(picture, c->dialogs, UINT(119 + value));
    // Values 2 and 3 each go with one pair of binding edges: 17 and 19, or 18 and 20. An edge from
    // the wrong pair falls back to the first of the right one, so edge 20 with value 2 becomes 17.
    if (value == 2 && (x.bindingEdge == 18 || x.bindingEdge == 20)) {
      x.bindingEdge = 17;
      // OnLayout reloads the binding edge from this field, so without the same value here a later
      // layout change would bring the old edge back.
      x.BandArea_Nup = 17;
    } else if (value == 3 && (x.bindingEdge == 17 || x.bindingEdge == 19)) {
      x.bindingEdge = 18;
      x.BandArea_Nup = 18;
    }
    RefreshPaperCombos(page, c);
    SetCurrentPreset(page, c);
    SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
  } else {
    FillDuplexCombo(page, c);
  }
  UpdateSetupPreview(page, c);
  Changed(page);
}

void OnPresetCommand(HWND page, SheetContext* c, int id) {
  const PresetContext pc = PresetContextOf(c);
  if (id == VL_PRESET_COMBO) {
    // A return of 0 with set 1 selected means the controls need no refresh and the page is not
    // marked.
    if (OnPresetSelected(page, pc) != 0 || c->current->ex.presetIndex != 1) {
      SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
      Changed(page);
    }
  } else if (id == VL_PRESET_SAVE) {
    SavePresetAs(page, pc);
  } else {
    DeletePreset(page, pc);
    // Deleting can leave a set that disables the Delete button below. Focus and default button
    // move to Save first, so the keyboard is not left on a disabled control.
    SetFocus(GetDlgItem(page, VL_PRESET_SAVE));
    SendMessageW(page, DM_SETDEFID, VL_PRESET_SAVE, 0);
  }
  // The list's position is the preset index, and this undoes a selection the command did not take.
  // Sets 0 and 1 cannot be deleted.
  SendDlgItemMessageW(page, VL_PRESET_COMBO, CB_SETCURSEL, WPARAM(c->current->ex.presetIndex), 0);
  EnableWindow(GetDlgItem(page, VL_PRESET_DELETE), c->current->ex.presetIndex >= 2);
}

void OnDefaults(HWND page, SheetContext* c) {
  const PRINFO* info = &c->printerInfo;
  const int index = int(info->paper.defaultIndex);
  const SHORT paper = GetInternlPaperID(info, index);
  // The group's default paper is checked, by id and by index, before any setting is replaced; a
  // refusal leaves the DEVMODE untouched.
  ConflictProposal p = SheetProposal(c, paper);
  p.paperIndex = index;
  if (CheckSheetChange(page, c, VL_CHANGE_PAPER, WORD(paper), p) != 1) return;
  const UIDEFAULT* ui = GetUIDefauleTBL(info->modelName);
  if (!ui) return;
  ApplyLayoutGroup(PresetSource{info, ui, false}, c->current);
  SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
  // Only one group went back to its defaults, so a sheet on a saved set no longer matches it. Set
  // 0 stays selected.
  if (c->current->ex.presetIndex != 0) SetCurrentPreset(page, c);
  Changed(page);
}

// Every group of settings back to the model's defaults (the font
// substitutions too), whatever the selected preset held.
void OnRestoreAll(HWND page, SheetContext* c) {
  // On failure the page is neither refreshed nor marked changed.
  if (!RestoreModelDefaults(c->printerInfo, c->current, c)) return;
  SetupPageRefresh(page, c, VL_REFRESH_NOPRESET);
  if (c->current->ex.presetIndex != 0) SetCurrentPreset(page, c);
  Changed(page);
}

bool IsComboChange(int code) {
  return code == CBN_SELCHANGE;
}

}  // namespace

// The lists claim each of their notifications but act only on a new selection, so true does not
// mean that something changed.
bool OnSetupCommand(HWND page, SheetContext* c, int id, int code, LPARAM lParam) {
  switch (id) {
    case IDC_SETUP_PAPER_SIZE:
      if (IsComboChange(code)) OnPaper(page, c);
      return true;
    case IDC_SETUP_SOURCE:
      if (IsComboChange(code)) OnSource(page, c);
      return true;
    case IDC_SETUP_MEDIA:
      if (IsComboChange(code)) OnMedia(page, c);
      return true;
    case IDC_SETUP_LAYOUT:
      if (IsComboChange(code)) OnLayout(page, c);
      return true;
    case IDC_SETUP_DUPLEX:
      if (IsComboChange(code)) OnDuplex(page, c);
      return true;
    case VL_PRESET_COMBO:
      if (IsComboChange(code)) OnPresetCommand(page, c, id);
      return true;
    case IDC_SETUP_TRAY_PICTURE:
      // The picture sends the clicked region in lParam, where a standard control would send its
      // window handle.
      OnTrayClick(page, c, int(lParam));
      return true;
    default:
      break;
  }
  // From here on the ids are buttons; other notifications of theirs are reported as not handled.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_SETUP_FEED:
      OnPaperFeed(page, c);
      return true;
    case IDC_SETUP_LAYOUT_OPTIONS:
      OnLayoutOptions(page, c);
      return true;
    case VL_PRESET_SAVE:
    case VL_PRESET_DELETE:
      OnPresetCommand(page, c, id);
      return true;
    case IDC_DEFAULTS:
      OnDefaults(page, c);
      return true;
    case IDC_RESTORE_ALL:
      OnRestoreAll(page, c);
      return true;
    case IDC_ABOUT:
      LangDialogBox(c->instance, c->dialogs, IDD_ABOUT, page, AboutDlgProc, LPARAM(c));
      return true;
    default:
      return false;
  }
}
