// The parts of the Image page that its procedure calls: the control IDs, the
// refresh of the page from the working DEVMODE, the sample picture, the
// user colour settings of the model's CCM info file and the four sliders.
#pragma once

#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/lang/resource_ids.h"

namespace vl::ui::image {

// The sample picture's bitmaps.
inline constexpr UINT kSampleColour = 200, kSampleMono = 210, kSampleVivid = 221;

// The refresh of the page; full also refills the preset combo.
void RefreshImagePage(HWND page, SheetContext* c, bool full);
// Shows the monochrome group or the colour groups for the working colour
// mode, with the sample picture to match.
void ShowColourModeGroups(HWND page, SheetContext* c);
// The dithering pattern radio the page shows for the working DEVMODE.
int ShownPatternRadio(const SheetContext* c);
// The sample picture with a brightness and contrast and its bitmap.
void SetSamplePicture(HWND page, SheetContext* c, int brightness, int contrast, UINT bitmap);
// The sample for the working settings as the sliders show them.
void ShowSampleForSettings(HWND page, SheetContext* c);
// IDC_IMAGE_ADJ_OPT enabled for colour matching by file,
// IDC_IMAGE_USER_SETTING for a user setting; IDC_IMAGE_ADJ_USER and
// IDC_IMAGE_USER_SETTING hidden without user settings (a checked
// IDC_IMAGE_ADJ_USER falls back to IDC_IMAGE_ADJ_NONE).
void UpdateMatchingControls(HWND page, SheetContext* c);

// IDC_IMAGE_USER_SETTING from the model's CCM info file; the process-wide flag and IDs.
void FillUserColorSettings(HWND page, SheetContext* c);
bool ModelHasUserColorSettings();
// Item data of IDC_IMAGE_USER_SETTING into the group and ID; true when either changed.
bool SelectUserColorSetting(SheetContext* c, LPARAM item);

// Sliders: ranges, positions and edits from the working DEVMODE.
void ShowSliders(HWND page, SheetContext* c);
// WM_HSCROLL from a slider.
void OnSliderScroll(HWND page, SheetContext* c, HWND slider, WPARAM wParam);
// An edit's text applied to its slider.
void OnSliderEdit(HWND page, SheetContext* c, int edit, WORD code);
// Forgets the cached monochrome slider values (the defaults buttons).
void ResetMonoSliderCache();

// Starts the colour swatch utility, or says it is not installed.
void StartSwatchUtility(HWND page, SheetContext* c);

}  // namespace vl::ui::image
