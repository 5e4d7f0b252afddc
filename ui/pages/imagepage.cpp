// The Image page: colour or monochrome output and the colour mode,
// halftone, colour matching, brightness and contrast, dithering, black
// finish and overprint of the working DEVMODE.
#include <string>

#include "model/ccmtables.h"
#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "platform/win/wstr.h"
#include "ui/common/sheetcontext.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/imageparts.h"
#include "ui/pages/pagenotify.h"
#include "ui/pages/pageprocs.h"
#include "ui/pageutil/capability.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/pageutil/summary.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace {

using namespace vl::ui::image;

// Turns the Image page's dialog messages into changes of the working DEVMODE. ImageDlgProc stores
// the sheet context in the window at WM_INITDIALOG and fetches it again for later messages.
// Showing the page refills the controls, while WM_COMMAND goes through OnCommand to one handler
// per group of controls. Those handlers mostly return early when the setting already has the
// clicked value; otherwise they write the fields, adjust dependent ones and end in Changed.
// Monochrome is the one mode that can be refused, so its handler can also put the radios back.
constexpr ControlText kTexts[] = {
    {310, 5800},  {311, 5904},  {312, 5900},  {313, 5901},  {314, 5902},  {315, 5903},
    {316, 7000},  {327, 7002},  {330, 6000},  {331, 6101},  {332, 6102},  {333, 6100},
    {340, 6300},  {341, 6400},  {342, 6401},  {343, 6402},  {344, 6403},  {345, 6404},
    {350, 6200},  {351, 6600},  {356, 6601},  {2606, 7200}, {2607, 7201}, {2611, 7202},
    {2593, 2500}, {2594, 2501}, {2595, 2502}, {2597, 2503}, {2598, 2504}, {2599, 2505},
    {2600, 2506}, {2629, 2510}, {370, 8003},  {371, 8007},  {372, 8004},  {373, 8005},
    {1224, 7300}, {380, 7001},  {20, 2207},   {21, 2208},   {50, 2209},   {-1, 0}};

// {control, help context} pairs, ended by zeros, for WinHelp.
constexpr DWORD kHelp[] = {
    310,  5280, 311,  5280, 312,  5280, 313,  5280, 314,  5280, 315,  5280, 320,  5281, 327,
    5280, 340,  5284, 341,  5284, 342,  5284, 343,  5284, 344,  5284, 345,  5284, 346,  5284,
    347,  5284, 350,  5286, 351,  5286, 352,  5286, 353,  5286, 354,  5286, 355,  5286, 2615,
    5286, 356,  5287, 357,  5287, 358,  5287, 361,  5287, 362,  5287, 2618, 5287, 2606, 5286,
    2607, 5286, 2608, 5286, 2609, 5286, 2610, 5286, 2611, 5288, 2612, 5288, 2613, 5288, 2614,
    5288, 359,  5288, 360,  5288, 2593, 5121, 2594, 5121, 2595, 5121, 2597, 5122, 2598, 5122,
    2599, 5122, 2600, 5122, 2629, 5125, 370,  5285, 371,  5285, 372,  5285, 373,  5285, 374,
    5285, 2698, 5285, 2699, 5285, 1224, 5264, 380,  5282, 60,   5010, 20,   5027, 0,    0};

// The controls a sheet without permission to change settings disables;
// overprint and density are settings too, so they are among them.
constexpr int kLocked[] = {311,  312,  313,  314,  315,  316,  320,  327,  331,  332,  333,
                           341,  342,  343,  344,  345,  346,  347,  351,  352,  353,  354,
                           355,  356,  357,  358,  359,  360,  361,  362,  371,  372,  373,
                           374,  380,  60,   20,   21,   1224, 2594, 2595, 2598, 2599, 2600,
                           2629, 2607, 2609, 2610, 2611, 2613, 2614};

// Used twice: for the page's own Help button, and by OnPageNotify for the sheet's notifications.
constexpr int kPageHelp = 5283;

// Null until OnInit has stored the pointer. A dialog gets messages such as WM_SETFONT before
// WM_INITDIALOG, so ImageDlgProc must test the result.
SheetContext* Context(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

bool Checked(HWND page, int id) {
  return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Writes every button in the list, so the group is right whatever was checked before. If "on" is
// not in the list, all of them end up unchecked.
void CheckRadio(HWND page, std::initializer_list<int> ids, int on) {
  for (int id : ids)
    SendDlgItemMessageW(page, id, BM_SETCHECK, id == on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// "Set current": the preset combo shows the current settings; the sheet
// hears of the change.
void Changed(HWND page, SheetContext* c) {
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
  SelectCurrentSettingsPreset(page, PresetContextOf(c));
  MarkPageChanged(page);
}

bool Office(const SheetContext* c) {
  return (c->printerInfo.flags & PI_OFFICEDOCUMENT) != 0;
}

// The radio that stands for the stored mode. colorOutput is tested first because OnMonochrome
// leaves colorModeChoice at 0, which would otherwise read as the matching mode. A choice outside 0
// to 3 shows as automatic.
int CurrentModeRadio(const VLDEVMODEEX& ex) {
  if (ex.colorOutput == 0) return IDC_IMAGE_MONO;
  // Indexed by colorModeChoice; OnColourMode writes the same numbers, so the two must change
  // together.
  static constexpr int byChoice[] = {IDC_IMAGE_MATCHING, IDC_IMAGE_FIXED_1, IDC_IMAGE_FIXED_2,
                                     IDC_IMAGE_AUTO};
  return ex.colorModeChoice >= 0 && ex.colorModeChoice <= 3 ? byChoice[ex.colorModeChoice]
                                                            : IDC_IMAGE_AUTO;
}

// Asks CheckMonochromeChange before any mode field is written, so a refusal needs only the
// controls put back.
void OnMonochrome(HWND page, SheetContext* c) {
  VLDEVMODEEX& ex = *c->ex;
  if (ex.colorOutput == 0) return;
  const int quality = c->current->dm.dmPrintQuality;
  // Recorded before the check and left in place on a refusal; the value is 0x10008.
  c->lastChange = (DWORD(1) << 16) | 8;
  const int dpi = GetInternalDPI(&c->printerInfo, quality);
  const int option = GetInternalResOption(&c->printerInfo, quality, ex.true1200Request);
  if (!CheckMonochromeChange(page, c, dpi, option, 0)) {
    // The settings still hold the colour mode here, so they tell which radio to check again in
    // place of the clicked one.
    const int radio = CurrentModeRadio(ex);
    CheckRadio(
        page,
        {IDC_IMAGE_AUTO, IDC_IMAGE_MATCHING, IDC_IMAGE_MONO, IDC_IMAGE_FIXED_1, IDC_IMAGE_FIXED_2},
        radio);
    SetFocus(GetDlgItem(page, radio));
    // Density can be used only in automatic mode and only on printers with the office document
    // flag.
    EnableWindow(GetDlgItem(page, IDC_IMAGE_DENSITY), radio == IDC_IMAGE_AUTO && Office(c));
    return;
  }
  // colorOutput and the public dmColor field must agree: 0 goes with 1 (monochrome) here, 1 goes
  // with 2 (colour) in OnColourMode.
  ex.colorOutput = 0;
  ex.colorModeChoice = 0;
  c->current->dm.dmColor = 1;
  ShowColourModeGroups(page, c);
  EnableWindow(GetDlgItem(page, IDC_IMAGE_DENSITY), FALSE);
  Changed(page, c);
}

void OnColourMode(HWND page, SheetContext* c, int radio) {
  VLDEVMODEEX& ex = *c->ex;
  // Compares radios, not raw fields: a stored choice of 7 shows as automatic, so clicking
  // automatic then leaves it at 7.
  if (CurrentModeRadio(ex) == radio) return;
  ex.colorOutput = 1;
  c->current->dm.dmColor = 2;
  switch (radio) {
    case IDC_IMAGE_AUTO:
      // The choice numbers are the table positions in CurrentModeRadio: 3 automatic, 0 matching, 1
      // and 2 the fixed modes.
      ex.colorModeChoice = 3;
      ex.autoColorFlag = 1;
      ex.useCcmTables = 0;
      break;
    case IDC_IMAGE_MATCHING:
      ex.colorModeChoice = 0;
      ex.useCcmTables = 1;
      break;
    case IDC_IMAGE_FIXED_1:
      ex.colorModeChoice = 1;
      break;
    // OnCommand passes four radios only, so this is IDC_IMAGE_FIXED_2.
    default:
      ex.colorModeChoice = 2;
      break;
  }
  // Runs once the mode fields are final, and before the groups and the summary are shown from
  // them.
  MargeScreen_Black(&ex);
  ShowColourModeGroups(page, c);
  Changed(page, c);
}

// The halftone is 0, 1 or 2, the distance of the clicked radio from the first one.
void OnHalftone(HWND page, SheetContext* c, SHORT halftone) {
  VLDEVMODEEX& ex = *c->ex;
  if (ex.halftone == halftone) return;
  ex.halftone = halftone;
  // A level chosen under the old halftone is dropped before MargeScreen_Black works on the
  // settings.
  ex.blackFinishLevel = 0;
  MargeScreen_Black(&ex);
  Changed(page, c);
}

void OnColourAdjust(HWND page, SheetContext* c, SHORT adjust) {
  VLDEVMODEEX& ex = *c->ex;
  if (ex.coloradjust == adjust) return;
  ex.coloradjust = adjust;
  // The matching controls and the sample both depend on coloradjust, so it is stored before either
  // is updated.
  UpdateMatchingControls(page, c);
  ShowSampleForSettings(page, c);
  Changed(page, c);
}

void OnBlackFinish(HWND page, SheetContext* c, int radio) {
  VLDEVMODEEX& ex = *c->ex;
  // One bit per finish: 1, 2 or 4, held in the low four bits of fDriverOption2.
  const WORD nibble = radio == IDC_IMAGE_FINISH_1 ? 1 : radio == IDC_IMAGE_FINISH_2 ? 2 : 4;
  if ((ex.fDriverOption2 & 0xF) == nibble) return;
  // Replaces the low four bits and keeps the rest: 0x0031 with the third finish becomes 0x0034.
  ex.fDriverOption2 = WORD((ex.fDriverOption2 & ~0xF) | nibble);
  MargeScreen_Black(&ex);
  SetMemBmpImage(GetDlgItem(page, IDC_IMAGE_FINISH_PICTURE), c->dialogs,
                 radio == IDC_IMAGE_FINISH_4 ? 293 : 292);
  Changed(page, c);
}

// Dizaling packs two choices: the low byte is the dither (1 fine, 3 coarse), the high byte the
// pattern (0xFE, 0xFF or 0xFD). Each radio replaces its own byte and keeps the other.
void OnDither(HWND page, SheetContext* c, int radio) {
  VLDEVMODEEX& ex = *c->ex;
  WORD value = ex.Dizaling;
  switch (radio) {
    case IDC_IMAGE_DITHER_FINE:
      // For example 0xFE03, coarse with the first pattern, becomes 0xFE01.
      value = WORD((value & 0xFF00) | 1);
      break;
    case IDC_IMAGE_DITHER_COARSE:
      value = WORD((value & 0xFF00) | 3);
      break;
    case IDC_IMAGE_PATTERN_1:
      // For example 0xFD01 becomes 0xFE01; the dither in the low byte stays.
      value = WORD((value & 0xFF) | 0xFE00);
      break;
    case IDC_IMAGE_PATTERN_2:
      value = WORD((value & 0xFF) | 0xFF00);
      break;
    default:
      value = WORD((value & 0xFF) | 0xFD00);
      break;
  }
  // Unchanged: the radio the refresh shows for the value was clicked.
  const bool pattern = radio >= IDC_IMAGE_PATTERN_1;
  // A low byte other than 3 shows as fine. With 0 stored, a click on fine is therefore no change
  // and the 0 stays. The test above needs the pattern radios to have higher IDs than the dither
  // ones.
  const int shown =
      pattern ? ShownPatternRadio(c)
              : ((ex.Dizaling & 0xFF) == 3 ? IDC_IMAGE_DITHER_COARSE : IDC_IMAGE_DITHER_FINE);
  if (shown == radio) return;
  ex.Dizaling = value;
  Changed(page, c);
}

// With "all" the whole model's defaults are restored, otherwise only the image group. A model
// without a default table keeps its settings, but the page is still refreshed.
void Defaults(HWND page, SheetContext* c, bool all) {
  if (all) {
    RestoreModelDefaults(c->printerInfo, &c->working, c);
  } else if (const UIDEFAULT* ui = GetUIDefauleTBL(c->ex->modelName)) {
    ApplyImageGroup(PresetSource{&c->printerInfo, ui, false}, &c->working);
  }
  // The settings may have been replaced behind the sliders, so the cache is dropped before the
  // refresh, as after a preset is chosen.
  ResetMonoSliderCache();
  RefreshImagePage(page, c, false);
  if (c->ex->presetIndex != 0) SelectCurrentSettingsPreset(page, PresetContextOf(c));
  MarkPageChanged(page);
}

// Edits and combos come first because they send codes other than BN_CLICKED; the second switch
// sees clicks only.
void OnCommand(HWND page, SheetContext* c, WORD id, WORD code) {
  VLDEVMODEEX& ex = *c->ex;
  switch (id) {
    case IDC_IMAGE_COLOR_BRIGHT_EDIT:
    case IDC_IMAGE_COLOR_CONTRAST_EDIT:
    case IDC_IMAGE_MONO_BRIGHT_EDIT:
    case IDC_IMAGE_MONO_CONTRAST_EDIT:
      OnSliderEdit(page, c, id, code);
      return;
    case IDC_IMAGE_ADJ_OPT:
      if (code == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
        const SHORT value = SHORT(SendDlgItemMessageW(page, id, CB_GETITEMDATA, WPARAM(at), 0));
        // With no selection the item data read above means nothing, so the position is tested
        // before the value is used.
        if (at >= 0 && value != ex.coloradjustOpt) {
          ex.coloradjustOpt = value;
          MarkPageChanged(page);
        }
      }
      return;
    case IDC_IMAGE_USER_SETTING:
      if (code == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
        // Passes the item data, not the combo position. The data counts the colour settings first,
        // then the gamma ones: with 3 colour settings, item 4 is the gamma setting at index 1. The
        // result is false when the setting was already in use.
        if (at >= 0 &&
            SelectUserColorSetting(c, SendDlgItemMessageW(page, id, CB_GETITEMDATA, WPARAM(at), 0)))
          MarkPageChanged(page);
      }
      return;
    case VL_PRESET_COMBO:
      if (code == CBN_SELCHANGE && OnPresetSelected(page, PresetContextOf(c)) != 0) {
        ResetMonoSliderCache();
        // Must come before the refresh: when the preset's user setting is not in the model's list,
        // this call changes coloradjust and the setting ID.
        FillUserColorSettings(page, c);
        RefreshImagePage(page, c, false);
      }
      return;
    default:
      break;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_IMAGE_MONO:
      return OnMonochrome(page, c);
    case IDC_IMAGE_AUTO:
    case IDC_IMAGE_MATCHING:
    case IDC_IMAGE_FIXED_1:
    case IDC_IMAGE_FIXED_2:
      return OnColourMode(page, c, id);
    case IDC_IMAGE_EXT_COLOR:
      ex.extColorCheck = ex.extColorCheck ? 0 : 1;
      return Changed(page, c);
    case IDC_IMAGE_DENSITY:
      // Any non-zero value counts as on, so the toggle yields 0 or 1, and the sample picture
      // follows the new state.
      ex.ColorDensity = ex.ColorDensity ? 0 : 1;
      SetSamplePicture(page, c, ex.ColorDensity ? 20 : 0, 0, kSampleColour);
      return Changed(page, c);
    case IDC_IMAGE_OVERPRINT: {
      // The box sets bit 0 when checked and clears it when not.
      const WORD value = Checked(page, id) ? WORD(ex.fOverPrint | 0x1) : WORD(ex.fOverPrint & ~0x1);
      if (value == ex.fOverPrint) return;
      ex.fOverPrint = value;
      return Changed(page, c);
    }
    case IDC_IMAGE_HALFTONE_FINE:
    case IDC_IMAGE_HALFTONE_SMOOTH:
    case IDC_IMAGE_HALFTONE_DETAIL:
      // Needs the three halftone radio IDs to be consecutive, in the order fine, smooth, detail.
      return OnHalftone(page, c, SHORT(id - IDC_IMAGE_HALFTONE_FINE));
    case IDC_IMAGE_ADJ_NONE:
      return OnColourAdjust(page, c, 0);
    case IDC_IMAGE_ADJ_FILE:
      return OnColourAdjust(page, c, 1);
    case IDC_IMAGE_ADJ_SOFT:
      return OnColourAdjust(page, c, 2);
    // Value 3 is also the one FillUserColorSettings resets to 0 when the model has no user
    // settings.
    case IDC_IMAGE_ADJ_USER:
      return OnColourAdjust(page, c, 3);
    case IDC_IMAGE_FINISH_1:
    case IDC_IMAGE_FINISH_2:
    case IDC_IMAGE_FINISH_4:
      return OnBlackFinish(page, c, id);
    case IDC_IMAGE_DITHER_FINE:
    case IDC_IMAGE_DITHER_COARSE:
    case IDC_IMAGE_PATTERN_1:
    case IDC_IMAGE_PATTERN_2:
    case IDC_IMAGE_PATTERN_3:
      return OnDither(page, c, id);
    case IDC_IMAGE_SMOOTH:
      // Flips bit 1 without reading the box, so the box and the bit must agree before the click.
      ex.fColor = WORD(ex.fColor ^ 0x2);
      return Changed(page, c);
    case IDC_IMAGE_SWATCH:
      return StartSwatchUtility(page, c);
    case IDC_DEFAULTS:
      return Defaults(page, c, false);
    case IDC_RESTORE_ALL:
      return Defaults(page, c, true);
    case IDC_HELP:
      WinHelpW(page, vl::ui::HelpFilePath().c_str(), HELP_CONTEXT, kPageHelp);
      return;
    case VL_PRESET_SAVE:
      return SavePresetAs(page, PresetContextOf(c));
    case VL_PRESET_DELETE:
      return DeletePreset(page, PresetContextOf(c));
    default:
      return;
  }
}

// Does only what stays fixed while the sheet is open: context, font, texts and the choice of
// finish controls. The settings themselves are shown by OnActivate.
void OnInit(HWND page, SheetContext* c) {
  SetWindowLongPtrW(page, DWLP_USER, LONG_PTR(c));
  // The page takes the font of the sheet around it. WM_GETFONT gives null when the system font is
  // in use, and the page then keeps its own.
  c->dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
  if (c->dialogFont) SetDialogFont(page, c->dialogFont);
  SetControlTexts(page, kTexts, c->strings);
  // The flag picks one of two sets of finish controls; the other set is hidden.
  const bool roz = (c->printerInfo.flags & PI_ROZ) != 0;
  for (int id :
       {IDC_IMAGE_FINISH_1, IDC_IMAGE_FINISH_2, IDC_IMAGE_FINISH_4, IDC_IMAGE_FINISH_PICTURE})
    ShowWindow(GetDlgItem(page, id), roz ? SW_SHOW : SW_HIDE);
  for (int id : {IDC_IMAGE_FINISH_COMPOSITE, IDC_IMAGE_FINISH_PURE})
    ShowWindow(GetDlgItem(page, id), roz ? SW_HIDE : SW_SHOW);
}

// The order matters: filling the user settings can correct coloradjust, which the refresh then
// works from, and the lock comes last so that nothing before it can enable a control again.
void OnActivate(HWND page, SheetContext* c) {
  FillUserColorSettings(page, c);
  RefreshImagePage(page, c, true);
  if (!c->mayChange)
    for (int id : kLocked)
      if (HWND w = GetDlgItem(page, id)) EnableWindow(w, FALSE);
}

BOOL OnNotify(HWND page, SheetContext* c, const NMHDR* n) {
  // The user committed: the CCM info file's update flag is cleared now,
  // not each time the page is shown.
  if (n->code == PSN_APPLY && ModelHasUserColorSettings()) {
    const std::u16string model(wstr::Field(c->ex->modelName));
    ResetCCMInfoUpdate(c->printer, model.c_str());
  }
  // Runs for every notification, PSN_APPLY included, so the step above adds to the shared handling
  // and does not replace it.
  return OnPageNotify(page, c, n->code, kPageHelp);
}

}  // namespace

INT_PTR ImageDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For a property sheet page, lParam is the PROPSHEETPAGE; its own lParam carries the sheet
    // context.
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    auto* c = psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
    if (c) OnInit(hDlg, c);
    return TRUE;
  }
  SheetContext* c = Context(hDlg);
  if (!c) return FALSE;
  switch (message) {
    // Runs each time the page comes to the front, so changes made on other pages show up here.
    case WM_CHILDACTIVATE:
      OnActivate(hDlg, c);
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(hDlg, c, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      OnCommand(hDlg, c, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
      OnSliderScroll(hDlg, c, reinterpret_cast<HWND>(lParam), wParam);
      return TRUE;
    case WM_HELP: {
      const auto* h = reinterpret_cast<const HELPINFO*>(lParam);
      // Menu items also raise WM_HELP, but their handle is no window that kHelp could be searched
      // for.
      if (h && h->iContextType == HELPINFO_WINDOW)
        WinHelpW(reinterpret_cast<HWND>(h->hItemHandle), vl::ui::HelpFilePath().c_str(),
                 HELP_WM_HELP, ULONG_PTR(kHelp));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // The logo is the one control that gets no context menu help.
      if (reinterpret_cast<HWND>(wParam) != GetDlgItem(hDlg, IDC_LOGO))
        WinHelpW(reinterpret_cast<HWND>(wParam), vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU,
                 ULONG_PTR(kHelp));
      return TRUE;
    case WM_NCPAINT:
    case WM_QUERYNEWPALETTE:
      // Returning FALSE afterwards leaves the message to the default dialog handling as well.
      SetMemBmpColorAdjust(GetDlgItem(hDlg, IDC_IMAGE_SAMPLE), nullptr);
      return FALSE;
    case WM_USER + 1:
      return TRUE;
    default:
      return FALSE;
  }
}
