// Making, finding and releasing the per-sheet context, and the one routine
// that writes a sheet's result back.
#pragma once

#include "ui/common/context.h"
#include "ui/common/exports.h"

// A zero-filled, locked context; NULL when the block cannot be had.
SheetContext* AllocSheetContext();
// A new context for a sheet of the printer, handed the common UI's sheet
// handle and callback, and active; NULL when the block cannot be had.
SheetContext* StartSheetContext(const WCHAR* printerName, HANDLE printer,
                                const PROPSHEETUI_INFO& ui);
// Whether the context is one that INIT made and DESTROY has not freed yet.
bool IsLiveSheetContext(const SheetContext* context);
// Document sheet: the resident fonts, the cached page icons, the resource
// DLLs, the web-support DLL, the lists and the block.
void FreeSheetContext(SheetContext* context);
// Device sheet: the page icons, the two resource DLLs and the block.
void FreeDeviceSheetContext(SheetContext* context);

// 1, or -1 for a null or inactive context. Pages call it from PSN_APPLY with
// saveWorking 1 (after setting SHEET_CHANGED); the frame with 0.
VL_PROP_EXPORT LONG CommitSheet(SheetContext* context, BOOL saveWorking);
