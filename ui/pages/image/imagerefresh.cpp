// The Image page shown from the working DEVMODE: the radios, the groups of
// the colour mode, the sample picture and the dependent enabling.
#include <initializer_list>

#include "model/devmode_defaults.h"
#include "model/printerlookup.h"
#include "platform/files/files.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/wm/message.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/image/imageparts.h"
#include "ui/pageutil/layoutfeed.h"
#include "ui/pageutil/pagetext.h"
#include "ui/pageutil/summary.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace vl::ui::image {
namespace {

// Puts the working DEVMODE on the Image page's controls. RefreshImagePage sets the radios and
// checks, has ShowSliders load the sliders, then calls ShowColourModeGroups, which shows the
// controls of the current colour mode and ends with the sample picture. In matching mode that path
// also goes through UpdateMatchingControls. A refresh is not purely reading: ShowSliders replaces
// slider values that are out of range, and UpdateMatchingControls can reset coloradjust, so code
// that reads those fields belongs after these calls.
constexpr int kMonoGroup[] = {
    IDC_IMAGE_MONO_SPACER_2, IDC_IMAGE_MONO_SPACER_3, IDC_IMAGE_MONO_BRIGHT_LABEL,
    IDC_IMAGE_MONO_BRIGHT_RANGE, IDC_IMAGE_MONO_SPACER, IDC_IMAGE_MONO_BRIGHT_EDIT,
    IDC_IMAGE_MONO_BRIGHT, IDC_IMAGE_MONO_CONTRAST_LABEL, IDC_IMAGE_MONO_CONTRAST_RANGE,
    IDC_IMAGE_MONO_CONTRAST_EDIT, IDC_IMAGE_MONO_CONTRAST, IDC_IMAGE_MONO_CONTRAST_LOW,
    IDC_IMAGE_MONO_CONTRAST_HIGH, IDC_IMAGE_MONO_SPACER_1, IDC_IMAGE_MONO_SPACER_4,
    IDC_IMAGE_MONO_SPACER_5, IDC_IMAGE_MONO_SPACER_6,
    // the dithering of monochrome output
    IDC_IMAGE_DITHER_LABEL, IDC_IMAGE_DITHER_FINE, IDC_IMAGE_DITHER_COARSE, IDC_IMAGE_PATTERN_LABEL,
    IDC_IMAGE_PATTERN_1, IDC_IMAGE_PATTERN_2, IDC_IMAGE_PATTERN_3};
constexpr int kHalftoneGroup[] = {IDC_IMAGE_HALFTONE_GROUP, IDC_IMAGE_HALFTONE_FINE,
                                  IDC_IMAGE_HALFTONE_SMOOTH, IDC_IMAGE_HALFTONE_DETAIL};
constexpr int kAdjustGroup[] = {IDC_IMAGE_ADJ_GROUP,
                                IDC_IMAGE_ADJ_NONE,
                                IDC_IMAGE_ADJ_FILE,
                                IDC_IMAGE_ADJ_SETTING_LABEL,
                                IDC_IMAGE_ADJ_SOFT,
                                IDC_IMAGE_ADJ_USER,
                                IDC_IMAGE_ADJ_OPT,
                                IDC_IMAGE_USER_SETTING,
                                IDC_IMAGE_COLOR_BRIGHT_LABEL,
                                IDC_IMAGE_COLOR_BRIGHT_RANGE,
                                IDC_IMAGE_COLOR_BRIGHT_EDIT,
                                IDC_IMAGE_COLOR_BRIGHT,
                                IDC_IMAGE_COLOR_CONTRAST_LABEL,
                                IDC_IMAGE_COLOR_CONTRAST_EDIT,
                                IDC_IMAGE_COLOR_CONTRAST,
                                IDC_IMAGE_COLOR_CONTRAST_LOW,
                                IDC_IMAGE_COLOR_CONTRAST_HIGH,
                                IDC_IMAGE_COLOR_SPACER,
                                IDC_IMAGE_COLOR_CONTRAST_RANGE};
constexpr int kFinishGroup[] = {IDC_IMAGE_FINISH_GROUP, IDC_IMAGE_FINISH_1, IDC_IMAGE_FINISH_2,
                                IDC_IMAGE_FINISH_4, IDC_IMAGE_FINISH_PICTURE};
// Kept apart from the mono and adjustment groups because both modes show these two pictures; in
// either list they would be hidden with that group.
constexpr int kBrightPictures[] = {IDC_IMAGE_COLOR_BRIGHT_LOW, IDC_IMAGE_COLOR_BRIGHT_HIGH};

// The two colour data files of the outside colour utility, looked for in
// the system directory.
constexpr const char16_t* kColourDataFiles[] = {u"VYRCOL1.DAT", u"VYRCOL2.DAT"};

bool Rozy(const SheetContext* c) {
  return (c->printerInfo.flags & PI_ROZ) != 0;
}
bool Office(const SheetContext* c) {
  return (c->printerInfo.flags & PI_OFFICEDOCUMENT) != 0;
}

// A control the dialog does not have is passed over, so the ID lists may name more than a page
// holds.
void Show(HWND page, int id, bool show) {
  if (HWND w = GetDlgItem(page, id)) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}
template <size_t N>
void ShowAll(HWND page, const int (&ids)[N], bool show) {
  for (int id : ids) Show(page, id, show);
}
void Enable(HWND page, int id, bool on) {
  if (HWND w = GetDlgItem(page, id)) EnableWindow(w, on);
}
void Check(HWND page, int id, bool on) {
  SendDlgItemMessageW(page, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
// Clears every other radio in the list explicitly. An ID outside the list leaves the whole set
// unchecked.
void CheckOne(HWND page, std::initializer_list<int> ids, int on) {
  for (int id : ids) Check(page, id, id == on);
}

// Both files have to be there: the first one whose attributes can't be read ends the search with
// false. The disk is asked at each refresh, so the answer follows files that come or go while the
// sheet is open.
bool ColourDataFilesPresent() {
  const std::u16string dir = files::SystemDirectory();
  for (const char16_t* f : kColourDataFiles) {
    const std::u16string path = dir + u"\\" + f;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  }
  return true;
}

// The black-finish controls of the model, shown with the colour groups.
void ShowFinishGroup(HWND page, const SheetContext* c, bool show) {
  // The group box is common to both kinds of model. PI_ROZ then decides which radios go inside it,
  // and the other set is hidden even when show is true.
  Show(page, IDC_IMAGE_FINISH_GROUP, show);
  for (int id :
       {IDC_IMAGE_FINISH_1, IDC_IMAGE_FINISH_2, IDC_IMAGE_FINISH_4, IDC_IMAGE_FINISH_PICTURE})
    Show(page, id, show && Rozy(c));
  for (int id : {IDC_IMAGE_FINISH_COMPOSITE, IDC_IMAGE_FINISH_PURE})
    Show(page, id, show && !Rozy(c));
}

int ColourModeRadio(const VLDEVMODEEX& ex) {
  // Monochrome output wins over colorModeChoice, which may still hold the last colour choice.
  if (ex.colorOutput == 0) return IDC_IMAGE_MONO;
  switch (ex.colorModeChoice) {
    case 0:
      return IDC_IMAGE_MATCHING;
    case 1:
      return IDC_IMAGE_FIXED_1;
    case 2:
      return IDC_IMAGE_FIXED_2;
    // Choice 3 lands here, as does any value without a case, so one radio is always checked.
    default:
      return IDC_IMAGE_AUTO;
  }
}

}  // namespace

int ShownPatternRadio(const SheetContext* c) {
  // The high byte names the pattern and the low byte the fine or coarse dithering, which
  // RefreshImagePage reads separately. Any high byte other than 0xFD, 0xFE or 0xFF leaves the
  // choice to the resolution: 600 dpi shows pattern 3, while 300 dpi or less shows pattern 1.
  const int high = c->ex->Dizaling >> 8;
  if (high == 0xFD) return IDC_IMAGE_PATTERN_3;
  if (high == 0xFE) return IDC_IMAGE_PATTERN_1;
  if (high == 0xFF) return IDC_IMAGE_PATTERN_2;
  return GetInternalDPI(&c->printerInfo, c->current->dm.dmPrintQuality) > 300 ? IDC_IMAGE_PATTERN_3
                                                                              : IDC_IMAGE_PATTERN_1;
}

void SetSamplePicture(HWND page, SheetContext* c, int brightness, int contrast, UINT bitmap) {
  HWND picture = GetDlgItem(page, IDC_IMAGE_SAMPLE);
  if (!picture) return;
  const VLDEVMODEEX& ex = *c->ex;
  // Only the picture is darkened for this adjustment: a slider at 10 is drawn with 5, and the
  // DEVMODE keeps 10.
  if (ex.colorOutput == 1 && ex.colorModeChoice == 0 && ex.coloradjust == 2) brightness -= 5;
  MemBmpColorAdjust a{};
  // The same value goes into all three entries, so the adjustment does not shift the picture's hue
  // by itself.
  for (int i = 0; i < 3; ++i) {
    a.brightness[i] = int16_t(brightness);
    a.contrast[i] = int16_t(contrast);
  }
  SetMemBmpImage(picture, c->dialogs, bitmap);
  SetMemBmpColorAdjust(picture, &a);
}

void ShowSampleForSettings(HWND page, SheetContext* c) {
  const VLDEVMODEEX& ex = *c->ex;
  if (ex.colorOutput == 0) {
    // The monochrome fields are stored with 128 as neutral, so a stored 140 is drawn as 12. The
    // colour fields below are already centred on 0.
    SetSamplePicture(page, c, ex.monoBrightness - 128, ex.monoContrast - 128, kSampleMono);
  } else if (ex.colorModeChoice == 0) {
    SetSamplePicture(page, c, ex.colorBrightness, ex.colorContrast, kSampleColour);
  } else {
    // Outside matching the colour sliders are hidden and their values must not affect the sample.
    // Only automatic mode on an office model with ColorDensity set brightens it, by 20.
    const int b = ex.colorModeChoice == 3 && Office(c) && ex.ColorDensity ? 20 : 0;
    SetSamplePicture(page, c, b, 0, ex.colorModeChoice == 1 ? kSampleVivid : kSampleColour);
  }
}

void UpdateMatchingControls(HWND page, SheetContext* c) {
  VLDEVMODEEX& ex = *c->ex;
  const bool user = ModelHasUserColorSettings();
  // A DEVMODE can ask for a user setting the model does not offer. The fallback is written into
  // the DEVMODE, not just shown, and comes first because the enabling below reads coloradjust
  // again.
  if (!user && ex.coloradjust == 3) {
    ex.coloradjust = 0;
    CheckOne(page, {IDC_IMAGE_ADJ_NONE, IDC_IMAGE_ADJ_FILE, IDC_IMAGE_ADJ_SOFT, IDC_IMAGE_ADJ_USER},
             IDC_IMAGE_ADJ_NONE);
  }
  const bool matching = ex.colorOutput != 0 && ex.colorModeChoice == 0;
  Show(page, IDC_IMAGE_ADJ_USER, matching && user);
  Show(page, IDC_IMAGE_USER_SETTING, matching && user);
  Enable(page, IDC_IMAGE_ADJ_USER, user && c->mayChange);
  // Each combo follows its own radio: coloradjust 1 opens the file choice, 3 the user setting.
  // mayChange off disables both whatever the radio says.
  Enable(page, IDC_IMAGE_ADJ_OPT, ex.coloradjust == 1 && c->mayChange);
  Enable(page, IDC_IMAGE_USER_SETTING, user && ex.coloradjust == 3 && c->mayChange);
}

void ShowColourModeGroups(HWND page, SheetContext* c) {
  const VLDEVMODEEX& ex = *c->ex;
  const bool mono = ex.colorOutput == 0;
  // There are three layouts: monochrome, matching, and the remaining colour modes, where both
  // slider groups are hidden.
  const bool matching = !mono && ex.colorModeChoice == 0;
  ShowAll(page, kMonoGroup, mono);
  Show(page, IDC_IMAGE_SWATCH, !mono);
  ShowAll(page, kHalftoneGroup, matching);
  ShowAll(page, kAdjustGroup, matching);
  ShowFinishGroup(page, c, matching);
  ShowAll(page, kBrightPictures, mono || matching);
  // Has to follow the showing of kAdjustGroup, which also reveals the user setting controls. This
  // call hides them again on a model without user settings.
  if (matching) UpdateMatchingControls(page, c);
  Enable(page, IDC_IMAGE_DENSITY, !mono && ex.colorModeChoice == 3 && Office(c) && c->mayChange);
  ShowSampleForSettings(page, c);
}

void RefreshImagePage(HWND page, SheetContext* c, bool full) {
  VLDEVMODEEX& ex = *c->ex;
  if (full) FillPresetCombo(page, PresetContextOf(c));

  CheckOne(page, {IDC_IMAGE_DITHER_FINE, IDC_IMAGE_DITHER_COARSE},
           (ex.Dizaling & 0xFF) == 3 ? IDC_IMAGE_DITHER_COARSE : IDC_IMAGE_DITHER_FINE);
  CheckOne(page, {IDC_IMAGE_PATTERN_1, IDC_IMAGE_PATTERN_2, IDC_IMAGE_PATTERN_3},
           ShownPatternRadio(c));
  Check(page, IDC_IMAGE_SMOOTH, (ex.fColor & 0x2) != 0);

  // Runs before the sample picture is drawn further down, so the sample uses values already
  // brought back into range.
  ShowSliders(page, c);

  Check(page, IDC_IMAGE_EXT_COLOR, ex.extColorCheck != 0);
  Show(page, IDC_IMAGE_EXT_COLOR, ColourDataFilesPresent());
  const int opt = FillComboFromStrings(page, c, IDC_IMAGE_ADJ_OPT, 5, 6500, ex.coloradjustOpt);
  SendDlgItemMessageW(page, IDC_IMAGE_ADJ_OPT, CB_SETCURSEL, WPARAM(opt), 0);
  // The stored value is added to the first ID, so the three IDs must be consecutive and in the
  // order of the values: 0 fine, 1 smooth, 2 detail.
  CheckOne(page, {IDC_IMAGE_HALFTONE_FINE, IDC_IMAGE_HALFTONE_SMOOTH, IDC_IMAGE_HALFTONE_DETAIL},
           IDC_IMAGE_HALFTONE_FINE + ex.halftone);
  const int adjust = ex.coloradjust == 1   ? IDC_IMAGE_ADJ_FILE
                     : ex.coloradjust == 2 ? IDC_IMAGE_ADJ_SOFT
                     : ex.coloradjust == 3 ? IDC_IMAGE_ADJ_USER
                                           : IDC_IMAGE_ADJ_NONE;
  // This may check the user radio on a model without user settings; in matching mode
  // UpdateMatchingControls, reached through ShowColourModeGroups, then moves it to none.
  CheckOne(page, {IDC_IMAGE_ADJ_NONE, IDC_IMAGE_ADJ_FILE, IDC_IMAGE_ADJ_SOFT, IDC_IMAGE_ADJ_USER},
           adjust);
  if (Rozy(c)) {
    // Only the low four bits hold the finish. 0x14 gives 4 and so the third radio with bitmap 293;
    // a value other than 2 or 4 shows the first radio, and both remaining radios share bitmap 292.
    const int nibble = ex.fDriverOption2 & 0xF;
    const int radio = nibble == 2   ? IDC_IMAGE_FINISH_2
                      : nibble == 4 ? IDC_IMAGE_FINISH_4
                                    : IDC_IMAGE_FINISH_1;
    CheckOne(page, {IDC_IMAGE_FINISH_1, IDC_IMAGE_FINISH_2, IDC_IMAGE_FINISH_4}, radio);
    SetMemBmpImage(GetDlgItem(page, IDC_IMAGE_FINISH_PICTURE), c->dialogs,
                   radio == IDC_IMAGE_FINISH_4 ? 293 : 292);
  } else {
    // Zero means pure; any other value shows as composite.
    CheckOne(page, {IDC_IMAGE_FINISH_COMPOSITE, IDC_IMAGE_FINISH_PURE},
             ex.blackFinishMode == 0 ? IDC_IMAGE_FINISH_PURE : IDC_IMAGE_FINISH_COMPOSITE);
  }

  SetMemBmpCheck(GetDlgItem(page, IDC_IMAGE_SAMPLE), TRUE, FALSE);
  Show(page, IDC_IMAGE_DENSITY, Office(c));
  CheckOne(
      page,
      {IDC_IMAGE_AUTO, IDC_IMAGE_MATCHING, IDC_IMAGE_MONO, IDC_IMAGE_FIXED_1, IDC_IMAGE_FIXED_2},
      ColourModeRadio(ex));
  // Also enables or disables the density check, whose visibility was settled just above by the
  // model alone.
  ShowColourModeGroups(page, c);

  Check(page, IDC_IMAGE_DENSITY, ex.ColorDensity != 0);
  if (c->printerInfo.flags & PI_MONOCHROME)
    for (int id : {IDC_IMAGE_AUTO, IDC_IMAGE_MATCHING, IDC_IMAGE_FIXED_1}) Enable(page, id, false);
  // Either of the two low bits is enough to show the check.
  Check(page, IDC_IMAGE_OVERPRINT, (ex.fOverPrint & 0x3) != 0);
  UpdateLayoutPreview(page, c);
  ShowPaperSummary(page, c, IDC_PAPER_SUMMARY);
  UpdateSettingsSummary(page, c, VL_SUMMARY_ALL);
}

}  // namespace vl::ui::image
