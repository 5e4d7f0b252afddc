// What the Watermark dialog and the watermark edit dialog share: the
// preview feed, the selection of a list entry, and the edit controls of the
// working record. Both dialogs keep the SheetContext in DWLP_USER.
#pragma once

#include "model/devmode.h"
#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/lang/resource_ids.h"
#include "ui/watermark/watermarkinfo.h"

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
