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
#include "ui/pages/image/imageparts.h"
#include "ui/pages/shared/pagenotify.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pageutil/capability.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/pageutil/summary.h"
#include "ui/presets/presetapply.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace {

using namespace vl::ui::image;

// Each row pairs a control with the string SetControlTexts puts on it. The row with -1 ends the
// table, so new rows go above it.
constexpr ControlText kTexts[] = {{IDC_IMAGE_MODE_GROUP, 5800},
                                  {IDC_IMAGE_AUTO, 5904},
                                  {IDC_IMAGE_MATCHING, 5900},
                                  {IDC_IMAGE_MONO, 5901},
                                  {IDC_IMAGE_FIXED_1, 5902},
                                  {IDC_IMAGE_FIXED_2, 5903},
                                  {IDC_IMAGE_EXT_COLOR, 7000},
                                  {IDC_IMAGE_DENSITY, 7002},
                                  {IDC_IMAGE_HALFTONE_GROUP, 6000},
                                  {IDC_IMAGE_HALFTONE_FINE, 6101},
                                  {IDC_IMAGE_HALFTONE_SMOOTH, 6102},
                                  {IDC_IMAGE_HALFTONE_DETAIL, 6100},
                                  {IDC_IMAGE_ADJ_GROUP, 6300},
                                  {IDC_IMAGE_ADJ_NONE, 6400},
                                  {IDC_IMAGE_ADJ_FILE, 6401},
                                  {IDC_IMAGE_ADJ_SETTING_LABEL, 6402},
                                  {IDC_IMAGE_ADJ_SOFT, 6403},
                                  {IDC_IMAGE_ADJ_USER, 6404},
                                  {IDC_IMAGE_COLOR_BRIGHT_LABEL, 6200},
                                  {IDC_IMAGE_COLOR_BRIGHT_RANGE, 6600},
                                  {IDC_IMAGE_COLOR_CONTRAST_LABEL, 6601},
                                  {IDC_IMAGE_MONO_BRIGHT_LABEL, 7200},
                                  {IDC_IMAGE_MONO_BRIGHT_RANGE, 7201},
                                  {IDC_IMAGE_MONO_CONTRAST_LABEL, 7202},
                                  {IDC_IMAGE_DITHER_LABEL, 2500},
                                  {IDC_IMAGE_DITHER_FINE, 2501},
                                  {IDC_IMAGE_DITHER_COARSE, 2502},
                                  {IDC_IMAGE_PATTERN_LABEL, 2503},
                                  {IDC_IMAGE_PATTERN_1, 2504},
                                  {IDC_IMAGE_PATTERN_2, 2505},
                                  {IDC_IMAGE_PATTERN_3, 2506},
                                  {IDC_IMAGE_SMOOTH, 2510},
                                  {IDC_IMAGE_FINISH_GROUP, 8003},
                                  {IDC_IMAGE_FINISH_1, 8007},
                                  {IDC_IMAGE_FINISH_2, 8004},
                                  {IDC_IMAGE_FINISH_4, 8005},
                                  {IDC_IMAGE_OVERPRINT, 7300},
                                  {IDC_IMAGE_SWATCH, 7001},
                                  {IDC_DEFAULTS, 2207},
                                  {IDC_RESTORE_ALL, 2208},
                                  {IDC_HELP, 2209},
                                  {-1, 0}};

// {control, help context} pairs, ended by zeros, for WinHelp.
constexpr DWORD kHelp[] = {IDC_IMAGE_MODE_GROUP,
                           5280,
                           IDC_IMAGE_AUTO,
                           5280,
                           IDC_IMAGE_MATCHING,
                           5280,
                           IDC_IMAGE_MONO,
                           5280,
                           IDC_IMAGE_FIXED_1,
                           5280,
                           IDC_IMAGE_FIXED_2,
                           5280,
                           IDC_IMAGE_SAMPLE,
                           5281,
                           IDC_IMAGE_DENSITY,
                           5280,
                           IDC_IMAGE_ADJ_GROUP,
                           5284,
                           IDC_IMAGE_ADJ_NONE,
                           5284,
                           IDC_IMAGE_ADJ_FILE,
                           5284,
                           IDC_IMAGE_ADJ_SETTING_LABEL,
                           5284,
                           IDC_IMAGE_ADJ_SOFT,
                           5284,
                           IDC_IMAGE_ADJ_USER,
                           5284,
                           IDC_IMAGE_ADJ_OPT,
                           5284,
                           IDC_IMAGE_USER_SETTING,
                           5284,
                           IDC_IMAGE_COLOR_BRIGHT_LABEL,
                           5286,
                           IDC_IMAGE_COLOR_BRIGHT_RANGE,
                           5286,
                           IDC_IMAGE_COLOR_BRIGHT_EDIT,
                           5286,
                           IDC_IMAGE_COLOR_BRIGHT,
                           5286,
                           IDC_IMAGE_COLOR_BRIGHT_LOW,
                           5286,
                           IDC_IMAGE_COLOR_BRIGHT_HIGH,
                           5286,
                           IDC_IMAGE_COLOR_SPACER,
                           5286,
                           IDC_IMAGE_COLOR_CONTRAST_LABEL,
                           5287,
                           IDC_IMAGE_COLOR_CONTRAST_EDIT,
                           5287,
                           IDC_IMAGE_COLOR_CONTRAST,
                           5287,
                           IDC_IMAGE_COLOR_CONTRAST_LOW,
                           5287,
                           IDC_IMAGE_COLOR_CONTRAST_HIGH,
                           5287,
                           IDC_IMAGE_COLOR_CONTRAST_RANGE,
                           5287,
                           IDC_IMAGE_MONO_BRIGHT_LABEL,
                           5286,
                           IDC_IMAGE_MONO_BRIGHT_RANGE,
                           5286,
                           IDC_IMAGE_MONO_SPACER,
                           5286,
                           IDC_IMAGE_MONO_BRIGHT_EDIT,
                           5286,
                           IDC_IMAGE_MONO_BRIGHT,
                           5286,
                           IDC_IMAGE_MONO_CONTRAST_LABEL,
                           5288,
                           IDC_IMAGE_MONO_CONTRAST_RANGE,
                           5288,
                           IDC_IMAGE_MONO_CONTRAST_EDIT,
                           5288,
                           IDC_IMAGE_MONO_CONTRAST,
                           5288,
                           IDC_IMAGE_MONO_CONTRAST_LOW,
                           5288,
                           IDC_IMAGE_MONO_CONTRAST_HIGH,
                           5288,
                           IDC_IMAGE_DITHER_LABEL,
                           5121,
                           IDC_IMAGE_DITHER_FINE,
                           5121,
                           IDC_IMAGE_DITHER_COARSE,
                           5121,
                           IDC_IMAGE_PATTERN_LABEL,
                           5122,
                           IDC_IMAGE_PATTERN_1,
                           5122,
                           IDC_IMAGE_PATTERN_2,
                           5122,
                           IDC_IMAGE_PATTERN_3,
                           5122,
                           IDC_IMAGE_SMOOTH,
                           5125,
                           IDC_IMAGE_FINISH_GROUP,
                           5285,
                           IDC_IMAGE_FINISH_1,
                           5285,
                           IDC_IMAGE_FINISH_2,
                           5285,
                           IDC_IMAGE_FINISH_4,
                           5285,
                           IDC_IMAGE_FINISH_PICTURE,
                           5285,
                           IDC_IMAGE_FINISH_COMPOSITE,
                           5285,
                           IDC_IMAGE_FINISH_PURE,
                           5285,
                           IDC_IMAGE_OVERPRINT,
                           5264,
                           IDC_IMAGE_SWATCH,
                           5282,
                           IDC_LOGO,
                           5010,
                           IDC_DEFAULTS,
                           5027,
                           0,
                           0};

// The controls a sheet without permission to change settings disables;
// overprint and density are settings too, so they are among them.
constexpr int kLocked[] = {IDC_IMAGE_AUTO,
                           IDC_IMAGE_MATCHING,
                           IDC_IMAGE_MONO,
                           IDC_IMAGE_FIXED_1,
                           IDC_IMAGE_FIXED_2,
                           IDC_IMAGE_EXT_COLOR,
                           IDC_IMAGE_SAMPLE,
                           IDC_IMAGE_DENSITY,
                           IDC_IMAGE_HALFTONE_FINE,
                           IDC_IMAGE_HALFTONE_SMOOTH,
                           IDC_IMAGE_HALFTONE_DETAIL,
                           IDC_IMAGE_ADJ_NONE,
                           IDC_IMAGE_ADJ_FILE,
                           IDC_IMAGE_ADJ_SETTING_LABEL,
                           IDC_IMAGE_ADJ_SOFT,
                           IDC_IMAGE_ADJ_USER,
                           IDC_IMAGE_ADJ_OPT,
                           IDC_IMAGE_USER_SETTING,
                           IDC_IMAGE_COLOR_BRIGHT_RANGE,
                           IDC_IMAGE_COLOR_BRIGHT_EDIT,
                           IDC_IMAGE_COLOR_BRIGHT,
                           IDC_IMAGE_COLOR_BRIGHT_LOW,
                           IDC_IMAGE_COLOR_BRIGHT_HIGH,
                           IDC_IMAGE_COLOR_CONTRAST_LABEL,
                           IDC_IMAGE_COLOR_CONTRAST_EDIT,
                           IDC_IMAGE_COLOR_CONTRAST,
                           IDC_IMAGE_MONO_CONTRAST_LOW,
                           IDC_IMAGE_MONO_CONTRAST_HIGH,
                           IDC_IMAGE_COLOR_CONTRAST_LOW,
                           IDC_IMAGE_COLOR_CONTRAST_HIGH,
                           IDC_IMAGE_FINISH_1,
                           IDC_IMAGE_FINISH_2,
                           IDC_IMAGE_FINISH_4,
                           IDC_IMAGE_FINISH_PICTURE,
                           IDC_IMAGE_SWATCH,
                           IDC_LOGO,
                           IDC_DEFAULTS,
                           IDC_RESTORE_ALL,
                           IDC_IMAGE_OVERPRINT,
                           IDC_IMAGE_DITHER_FINE,
                           IDC_IMAGE_DITHER_COARSE,
                           IDC_IMAGE_PATTERN_1,
                           IDC_IMAGE_PATTERN_2,
                           IDC_IMAGE_PATTERN_3,
                           IDC_IMAGE_SMOOTH,
                           IDC_IMAGE_MONO_BRIGHT_RANGE,
                           IDC_IMAGE_MONO_BRIGHT_EDIT,
                           IDC_IMAGE_MONO_BRIGHT,
                           IDC_IMAGE_MONO_CONTRAST_LABEL,
                           IDC_IMAGE_MONO_CONTRAST_EDIT,
                           IDC_IMAGE_MONO_CONTRAST};

// Topic for the Help button and for the sheet's own notifications; F1 and right clicks look up the
// control in kHelp instead.
constexpr int kPageHelp = 5283;

// The pointer is stored by OnInit and is null before that, in which case ImageDlgProc does not
// handle the message.
SheetContext* Context(HWND page) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(page, DWLP_USER));
}

bool Checked(HWND page, int id) {
  return SendDlgItemMessageW(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Sets or clears each button in the list, so exactly the one equal to on ends up marked, whatever
// a click had done before. If on is not in the list, they are all cleared.
void CheckRadio(HWND page, std::initializer_list<int> ids, int on) {
  for (int id : ids)
    SendDlgItemMessageW(page, id, BM_SETCHECK, id == on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// "Set current": the preset combo shows the current settings; the sheet
// hears of the change.
void Changed(HWND page, SheetContext* c) {
  // Handlers call this after the working settings hold the new value, since the summary text is
  // rebuilt from the context. Those that found nothing to change return before reaching it, so
  // clicking the current choice does not disturb the selected preset.
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
  SelectCurrentSettingsPreset(page, PresetContextOf(c));
  MarkPageChanged(page);
}

// Printers with this flag are the ones for which a refused monochrome change may leave the density
// box enabled.
bool Office(const SheetContext* c) {
  return (c->printerInfo.flags & PI_OFFICEDOCUMENT) != 0;
}

// Turns the stored settings back into the radio that stands for them. Monochrome output wins over
// any stored colour choice; for colour, choices 0, 1, 2 and 3 give matching, fixed 1, fixed 2 and
// auto. OnColourMode writes the same numbers, so the two must be changed together.
int CurrentModeRadio(const VLDEVMODEEX& ex) {
  if (ex.colorOutput == 0) return IDC_IMAGE_MONO;
  static constexpr int byChoice[] = {IDC_IMAGE_MATCHING, IDC_IMAGE_FIXED_1, IDC_IMAGE_FIXED_2,
                                     IDC_IMAGE_AUTO};
  // The range test protects the array index; a choice such as 7 or -1 is shown as auto.
  return ex.colorModeChoice >= 0 && ex.colorModeChoice <= 3 ? byChoice[ex.colorModeChoice]
                                                            : IDC_IMAGE_AUTO;
}

// Switches to monochrome if CheckMonochromeChange agrees. Nothing in the colour fields is written
// until then, so a refusal can be undone by marking the radio that CurrentModeRadio still derives
// from the settings.
void OnMonochrome(HWND page, SheetContext* c) {
  VLDEVMODEEX& ex = *c->ex;
  if (ex.colorOutput == 0) return;
  const int quality = c->current->dm.dmPrintQuality;
  // Packs 1 into the high word and 8 into the low word, giving 0x10008. It is set ahead of
  // CheckMonochromeChange, so it is already in place when that runs.
  c->lastChange = (DWORD(1) << 16) | 8;
  // The resolution and its option are both derived from the same dmPrintQuality value, so the
  // check gets a matching pair.
  const int dpi = GetInternalDPI(&c->printerInfo, quality);
  const int option = GetInternalResOption(&c->printerInfo, quality, ex.true1200Request);
  // Zero means the change is refused. The click has already moved the mark to monochrome on the
  // screen, so the radios, the focus and the density box are put back before returning.
  if (!CheckMonochromeChange(page, c, dpi, option, 0)) {
    const int radio = CurrentModeRadio(ex);
    CheckRadio(
        page,
        {IDC_IMAGE_AUTO, IDC_IMAGE_MATCHING, IDC_IMAGE_MONO, IDC_IMAGE_FIXED_1, IDC_IMAGE_FIXED_2},
        radio);
    SetFocus(GetDlgItem(page, radio));
    // Density goes with the auto mode on a printer that has the office flag; any other combination
    // disables the box.
    EnableWindow(GetDlgItem(page, IDC_IMAGE_DENSITY), radio == IDC_IMAGE_AUTO && Office(c));
    return;
  }
  // The three fields move together: the output, the mode choice and the public dmColor, where 1 is
  // the Windows value for monochrome. Leaving dmColor behind would make the public part of the
  // DEVMODE disagree with the private part.
  ex.colorOutput = 0;
  ex.colorModeChoice = 0;
  c->current->dm.dmColor = 1;
  ShowColourModeGroups(page, c);
  // Monochrome is never the auto mode, so the density box is switched off without testing the
  // printer.
  EnableWindow(GetDlgItem(page, IDC_IMAGE_DENSITY), FALSE);
  Changed(page, c);
}

// Writes the colour mode for the clicked radio. Coming from monochrome it also turns colour output
// back on, which is why the output and dmColor are set before the mode is looked at.
void OnColourMode(HWND page, SheetContext* c, int radio) {
  VLDEVMODEEX& ex = *c->ex;
  // Stops a click on the mode already in force from rewriting the settings and deselecting a
  // preset. From monochrome this test lets any colour radio through, because CurrentModeRadio then
  // gives the monochrome one.
  if (CurrentModeRadio(ex) == radio) return;
  ex.colorOutput = 1;
  // 2 is the Windows value for colour, the counterpart of the 1 written by OnMonochrome.
  c->current->dm.dmColor = 2;
  switch (radio) {
    case IDC_IMAGE_AUTO:
      ex.colorModeChoice = 3;
      ex.autoColorFlag = 1;
      // Auto turns the colour matching tables off and matching turns them on; the two fixed modes
      // leave that field as it was.
      ex.useCcmTables = 0;
      break;
    case IDC_IMAGE_MATCHING:
      ex.colorModeChoice = 0;
      ex.useCcmTables = 1;
      break;
    case IDC_IMAGE_FIXED_1:
      ex.colorModeChoice = 1;
      break;
    // OnCommand passes four ids to this method, and three have their own case, so this branch is
    // the second fixed mode.
    default:
      ex.colorModeChoice = 2;
      break;
  }
  // Called once the new mode is stored, because it works on the whole private structure; the
  // groups and the summary follow so that they show its result.
  MargeScreen_Black(&ex);
  ShowColourModeGroups(page, c);
  Changed(page, c);
}

// The halftone number comes from OnCommand, which derives it from the button's id.
void OnHalftone(HWND page, SheetContext* c, SHORT halftone) {
  VLDEVMODEEX& ex = *c->ex;
  if (ex.halftone == halftone) return;
  ex.halftone = halftone;
  // A new halftone drops the black finish level back to 0, and this is done before
  // MargeScreen_Black gets the structure.
  ex.blackFinishLevel = 0;
  MargeScreen_Black(&ex);
  Changed(page, c);
}

// Takes 0 for none, 1 for file, 2 for soft and 3 for user, as OnCommand passes them. The value is
// stored first because the matching controls and the sample picture are then updated from the
// context.
void OnColourAdjust(HWND page, SheetContext* c, SHORT adjust) {
  VLDEVMODEEX& ex = *c->ex;
  if (ex.coloradjust == adjust) return;
  ex.coloradjust = adjust;
  UpdateMatchingControls(page, c);
  ShowSampleForSettings(page, c);
  Changed(page, c);
}

// The finish is kept in the low four bits of fDriverOption2 as 1, 2 or 4, and not as the position
// 0, 1 or 2 of the radio.
void OnBlackFinish(HWND page, SheetContext* c, int radio) {
  VLDEVMODEEX& ex = *c->ex;
  const WORD nibble = radio == IDC_IMAGE_FINISH_1 ? 1 : radio == IDC_IMAGE_FINISH_2 ? 2 : 4;
  if ((ex.fDriverOption2 & 0xF) == nibble) return;
  // Only the low four bits are replaced, since the others carry something else: 0x0031 with the
  // third radio becomes 0x0034.
  ex.fDriverOption2 = WORD((ex.fDriverOption2 & ~0xF) | nibble);
  MargeScreen_Black(&ex);
  // The first two finishes share picture 292 and the third has 293.
  SetMemBmpImage(GetDlgItem(page, IDC_IMAGE_FINISH_PICTURE), c->dialogs,
                 radio == IDC_IMAGE_FINISH_4 ? 293 : 292);
  Changed(page, c);
}

// One word holds two independent choices: the low byte is the dither, 1 for fine or 3 for coarse,
// and the high byte is the pattern. Each case keeps the byte it does not own, so 0xFE01 with
// coarse clicked becomes 0xFE03, and with the second pattern 0xFF01.
void OnDither(HWND page, SheetContext* c, int radio) {
  VLDEVMODEEX& ex = *c->ex;
  WORD value = ex.Dizaling;
  switch (radio) {
    case IDC_IMAGE_DITHER_FINE:
      value = WORD((value & 0xFF00) | 1);
      break;
    case IDC_IMAGE_DITHER_COARSE:
      value = WORD((value & 0xFF00) | 3);
      break;
    case IDC_IMAGE_PATTERN_1:
      value = WORD((value & 0xFF) | 0xFE00);
      break;
    case IDC_IMAGE_PATTERN_2:
      value = WORD((value & 0xFF) | 0xFF00);
      break;
    // The remaining id that OnCommand sends here is the third pattern, high byte 0xFD.
    default:
      value = WORD((value & 0xFF) | 0xFD00);
      break;
  }
  // Unchanged: the radio the refresh shows for the value was clicked.
  const bool pattern = radio >= IDC_IMAGE_PATTERN_1;
  // Compares radios, not words, because several stored values can look the same. A low byte of 0
  // is shown as fine; clicking fine then leaves the 0 in place and does not report a change.
  const int shown =
      pattern ? ShownPatternRadio(c)
              : ((ex.Dizaling & 0xFF) == 3 ? IDC_IMAGE_DITHER_COARSE : IDC_IMAGE_DITHER_FINE);
  if (shown == radio) return;
  ex.Dizaling = value;
  Changed(page, c);
}

// Restores the whole model defaults, or just the image group from the model's default table. When
// the model has no table nothing is applied, but the page is still refreshed and marked changed.
void Defaults(HWND page, SheetContext* c, bool all) {
  if (all) {
    RestoreModelDefaults(c->printerInfo, &c->working, c);
  } else if (const UIDEFAULT* ui = GetUIDefauleTBL(c->ex->modelName)) {
    ApplyImageGroup(PresetSource{&c->printerInfo, ui, false}, &c->working);
  }
  // The slider cache is dropped before the refresh, so that values remembered from the old
  // settings are not used while the new ones are shown.
  ResetMonoSliderCache();
  RefreshImagePage(page, c, false);
  // The restored settings may no longer match the selected preset, so the combo goes back to the
  // current-settings entry; with index 0 there is nothing to move.
  if (c->ex->presetIndex != 0) SelectCurrentSettingsPreset(page, PresetContextOf(c));
  MarkPageChanged(page);
}

// Works in two passes. The first switch takes the controls whose notifications are not clicks,
// namely the edits and the combos; the rest must be BN_CLICKED, so a new button belongs in the
// second switch and a new combo in the first.
void OnCommand(HWND page, SheetContext* c, WORD id, WORD code) {
  VLDEVMODEEX& ex = *c->ex;
  switch (id) {
    case IDC_IMAGE_COLOR_BRIGHT_EDIT:
    case IDC_IMAGE_COLOR_CONTRAST_EDIT:
    case IDC_IMAGE_MONO_BRIGHT_EDIT:
    case IDC_IMAGE_MONO_CONTRAST_EDIT:
      // The code is passed on untested, so OnSliderEdit decides which edit notifications matter.
      OnSliderEdit(page, c, id, code);
      return;
    case IDC_IMAGE_ADJ_OPT:
      if (code == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
        // The setting is the number attached to the entry, not its position, so the list may be
        // ordered freely. With nothing selected the position is -1 and the value read here is an
        // error code, which the test on at below throws away.
        const SHORT value = SHORT(SendDlgItemMessageW(page, id, CB_GETITEMDATA, WPARAM(at), 0));
        if (at >= 0 && value != ex.coloradjustOpt) {
          ex.coloradjustOpt = value;
          MarkPageChanged(page);
        }
      }
      return;
    case IDC_IMAGE_USER_SETTING:
      if (code == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
        // The position is tested first, so SelectUserColorSetting is never handed the data of a
        // missing selection; the page is marked changed only when it reports success.
        if (at >= 0 &&
            SelectUserColorSetting(c, SendDlgItemMessageW(page, id, CB_GETITEMDATA, WPARAM(at), 0)))
          MarkPageChanged(page);
      }
      return;
    case VL_PRESET_COMBO:
      // A nonzero result means a preset was taken over, which can alter any setting on the page.
      // The slider cache is dropped and the user colour list refilled before the page is shown
      // again.
      if (code == CBN_SELCHANGE && OnPresetSelected(page, PresetContextOf(c)) != 0) {
        ResetMonoSliderCache();
        FillUserColorSettings(page, c);
        RefreshImagePage(page, c, false);
      }
      return;
    default:
      break;
  }
  // From here on only clicks count; without this test a focus or double-click notification from a
  // button could toggle a setting.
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
      // Any nonzero value counts as on and becomes 0, so the field holds just 0 or 1 after a
      // click.
      ex.extColorCheck = ex.extColorCheck ? 0 : 1;
      return Changed(page, c);
    case IDC_IMAGE_DENSITY:
      ex.ColorDensity = ex.ColorDensity ? 0 : 1;
      // The sample is chosen from the new density value, so the field is flipped first.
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
      // The value is the id's distance from the fine button, which gives 0, 1 and 2 as long as the
      // three ids are consecutive in the order fine, smooth, detail.
      return OnHalftone(page, c, SHORT(id - IDC_IMAGE_HALFTONE_FINE));
    case IDC_IMAGE_ADJ_NONE:
      return OnColourAdjust(page, c, 0);
    case IDC_IMAGE_ADJ_FILE:
      return OnColourAdjust(page, c, 1);
    case IDC_IMAGE_ADJ_SOFT:
      return OnColourAdjust(page, c, 2);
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
      // Flips bit 1 and keeps the others: 0x5 becomes 0x7, and a second click gives 0x5 again.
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

void OnInit(HWND page, SheetContext* c) {
  // Stored before the texts and the font are set, since those calls can send messages back to the
  // page and ImageDlgProc needs the context for them.
  SetWindowLongPtrW(page, DWLP_USER, LONG_PTR(c));
  // The font is taken from the property sheet, the page's parent, so the page matches the frame; a
  // null result leaves the page's own font.
  c->dialogFont = reinterpret_cast<HFONT>(SendMessageW(GetParent(page), WM_GETFONT, 0, 0));
  if (c->dialogFont) SetDialogFont(page, c->dialogFont);
  SetControlTexts(page, kTexts, c->strings);
  // The flag picks one of two finish layouts: the three radios with their picture, or the
  // composite and pure controls. Exactly one of them is shown.
  const bool roz = (c->printerInfo.flags & PI_ROZ) != 0;
  for (int id :
       {IDC_IMAGE_FINISH_1, IDC_IMAGE_FINISH_2, IDC_IMAGE_FINISH_4, IDC_IMAGE_FINISH_PICTURE})
    ShowWindow(GetDlgItem(page, id), roz ? SW_SHOW : SW_HIDE);
  for (int id : {IDC_IMAGE_FINISH_COMPOSITE, IDC_IMAGE_FINISH_PURE})
    ShowWindow(GetDlgItem(page, id), roz ? SW_HIDE : SW_SHOW);
}

// OnInit does not load the settings into the controls; that happens here on each activation, so
// edits made elsewhere in the sheet show up.
void OnActivate(HWND page, SheetContext* c) {
  FillUserColorSettings(page, c);
  RefreshImagePage(page, c, true);
  // The lock comes after the refresh, which would otherwise be able to enable controls again. Ids
  // without a window on this page are skipped.
  if (!c->mayChange)
    for (int id : kLocked)
      if (HWND w = GetDlgItem(page, id)) EnableWindow(w, FALSE);
}

BOOL OnNotify(HWND page, SheetContext* c, const NMHDR* n) {
  // The user committed: the CCM info file's update flag is cleared now,
  // not each time the page is shown.
  if (n->code == PSN_APPLY && ModelHasUserColorSettings()) {
    // Makes a terminated copy of the model name for the call that follows.
    const std::u16string model(wstr::Field(c->ex->modelName));
    ResetCCMInfoUpdate(c->printer, model.c_str());
  }
  return OnPageNotify(page, c, n->code, kPageHelp);
}

}  // namespace

INT_PTR ImageDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
    // The property sheet passes its page structure in lParam, and the sheet's context travels in
    // that structure's own lParam.
    auto* c = psp ? reinterpret_cast<SheetContext*>(psp->lParam) : nullptr;
    // Without a context nothing is stored, so later messages find null and are not handled.
    if (c) OnInit(hDlg, c);
    return TRUE;
  }
  SheetContext* c = Context(hDlg);
  if (!c) return FALSE;
  switch (message) {
    case WM_CHILDACTIVATE:
      OnActivate(hDlg, c);
      return TRUE;
    case WM_NOTIFY:
      return OnNotify(hDlg, c, reinterpret_cast<const NMHDR*>(lParam));
    case WM_COMMAND:
      OnCommand(hDlg, c, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
      // Trackbars report through WM_HSCROLL, with their own window handle in lParam to tell them
      // apart.
      OnSliderScroll(hDlg, c, reinterpret_cast<HWND>(lParam), wParam);
      return TRUE;
    case WM_HELP: {
      const auto* h = reinterpret_cast<const HELPINFO*>(lParam);
      // F1 on a menu item reports a different context type and gets no help here. For a control,
      // WinHelp finds the topic by looking up its id in kHelp.
      if (h && h->iContextType == HELPINFO_WINDOW)
        WinHelpW(reinterpret_cast<HWND>(h->hItemHandle), vl::ui::HelpFilePath().c_str(),
                 HELP_WM_HELP, ULONG_PTR(kHelp));
      return TRUE;
    }
    case WM_CONTEXTMENU:
      // A right click on the logo opens nothing, although F1 still finds the logo's entry in
      // kHelp.
      if (reinterpret_cast<HWND>(wParam) != GetDlgItem(hDlg, IDC_LOGO))
        WinHelpW(reinterpret_cast<HWND>(wParam), vl::ui::HelpFilePath().c_str(), HELP_CONTEXTMENU,
                 ULONG_PTR(kHelp));
      return TRUE;
    case WM_NCPAINT:
    case WM_QUERYNEWPALETTE:
      // Both messages touch just the colour sample, and FALSE leaves the frame and palette
      // handling to the defaults.
      SetMemBmpColorAdjust(GetDlgItem(hDlg, IDC_IMAGE_SAMPLE), nullptr);
      return FALSE;
    // Answered with TRUE and otherwise ignored, so the message does not fall through to default
    // handling.
    case WM_USER + 1:
      return TRUE;
    default:
      return FALSE;
  }
}
