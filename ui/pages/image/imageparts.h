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
// 346 enabled for colour matching by file, 347 for a user setting; 345 and
// 347 hidden without user settings (a checked 345 falls back to 341).
void UpdateMatchingControls(HWND page, SheetContext* c);

// Combo 347 from the model's CCM info file; the process-wide flag and IDs.
void FillUserColorSettings(HWND page, SheetContext* c);
bool ModelHasUserColorSettings();
// Item data of combo 347 into the group and ID; true when either changed.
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
