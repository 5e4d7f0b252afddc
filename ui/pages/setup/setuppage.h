// The Setup page's parts that its command handlers share.
#pragma once

#include "ui/common/context.h"

inline constexpr int VL_REFRESH_FULL = 0;      // the preset list too
inline constexpr int VL_REFRESH_NOPRESET = 1;  // after a preset was applied

// Every control of the page from the working settings.
void SetupPageRefresh(HWND page, SheetContext* context, int mode);
// The duplex label, combo and picture: shown for duplex models outside booklet and poster
// layout, enabled with the duplex unit.
void ShowDuplexControls(HWND page, SheetContext* context);
// The printer picture for the current source and tray options.
void SetTrayPicture(HWND page, SheetContext* context);
// 1 after warning that booklet and poster need the spooler, on a printer
// that prints directly or only raw data; 0 otherwise.
int WarnDirectPrinting(HWND page, SheetContext* context);

// The preset entry set to entry 1 (current settings) when the settings no
// longer match the selected entry (SetCurrentPreset, in
// ui/pages/shared/setupcombos.h, sets it always).
void MarkPresetChanged(HWND page, SheetContext* context);

// The preview of the layout and the paper and cover summaries.
void UpdateSetupPreview(HWND page, SheetContext* context);
