// What the Watermark dialog and the watermark edit dialog share: the
// preview feed, the selection of a list entry, and the edit controls of the
// working record. Both dialogs keep the SheetContext in DWLP_USER.
#pragma once

#include "model/devmode.h"
#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/watermark/watermarkinfo.h"

// Control IDs.
inline constexpr int IDC_WM_LIST = 911;
inline constexpr int IDC_WM_PREVIEW = 912;
inline constexpr int IDC_WM_NEW = 913;
inline constexpr int IDC_WM_DELETE = 914;
inline constexpr int IDC_WM_EDIT = 915;
inline constexpr int IDC_WM_PRINTFLAG = 916;
inline constexpr int IDC_WM_UNSAVED = 2715;
inline constexpr int IDC_WM_TEXT = 1011;
inline constexpr int IDC_WM_SIZE_LABEL = 1012, IDC_WM_SIZE = 1013, IDC_WM_SIZE_SLIDER = 1014,
                     IDC_WM_SIZE_SPIN = 2717;
inline constexpr int IDC_WM_ANGLE_LABEL = 1015, IDC_WM_ANGLE = 1016, IDC_WM_ANGLE_SLIDER = 1017,
                     IDC_WM_ANGLE_SPIN = 2718;
inline constexpr int IDC_WM_X_LABEL = 1033, IDC_WM_X = 1034, IDC_WM_X_SPIN = 1035,
                     IDC_WM_X_SLIDER = 2721;
inline constexpr int IDC_WM_Y_LABEL = 1036, IDC_WM_Y = 1037, IDC_WM_Y_SPIN = 1038,
                     IDC_WM_Y_SLIDER = 2722;
inline constexpr int IDC_WM_FONT = 1018;
inline constexpr int IDC_WM_COLOR = 1019;
inline constexpr int IDC_WM_BOX_FIRST = 1021, IDC_WM_BOX_LAST = 1024;
inline constexpr int IDC_WM_PLACEMENT = 1031;
inline constexpr int IDC_WM_CENTRED = 2719, IDC_WM_OFFSET = 2720;

// Strings.
inline constexpr UINT IDS_WM_NONE = 1702;
inline constexpr UINT IDS_WM_CAPTION = 2006;
inline constexpr UINT IDS_WM_CONFIRM_DELETE = 3802;
inline constexpr UINT IDS_WM_LIST_FULL = 3905;
inline constexpr UINT IDS_WM_PLACEMENT_FIRST = 10100;  // 10100..10106
inline constexpr UINT IDS_WM_EDIT_CAPTION = 10400;

SheetContext* DialogContext(HWND dialog);

// Sends the record and the sheet's geometry (paper size and margins, the
// model's watermark margins, in points) to the preview 912.
void UpdateWatermarkPreview(HWND dialog, const SheetContext* context, const WATERMARKINFO* record);
// Copies list entry i (the list box's selection, or 0 to start a new
// watermark) into the working record, the controls, the preview and the
// DEVMODE.
void SelectWatermark(HWND dialog, BOOL startNew);
// The DEVMODE's watermark fields from the entry at list position index.
void WatermarkToDevmode(const WATERMARKINFO& record, int index, VLDEVMODEEX* ex);
// Shows the working record in the edit controls the template has.
void FillWatermarkControls(HWND dialog, SheetContext* context);
// The edit controls' messages (edits, sliders, spins, font, colour, box and
// placement); true when the message was one of theirs.
bool OnWatermarkControls(HWND dialog, SheetContext* context, UINT message, WPARAM wParam,
                         LPARAM lParam);
// Button 2715 follows the unsaved-edits flag while the text is not empty.
void ShowUnsaved(HWND dialog, SheetContext* context);
