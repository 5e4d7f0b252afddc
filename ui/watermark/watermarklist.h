// The sheet's watermark list: element 0 the none entry, then the stored
// watermarks of the settings INI section "Watermark" in its order; the
// working record the dialogs edit lives in the sheet's watermark work area.
#pragma once

#include <string>

#include "platform/user/wm/window.h"
#include "ui/common/context.h"
#include "ui/watermark/watermarkinfo.h"

// The settings INI section of the watermarks, a text of the DLL's own table.
std::u16string WatermarkSection();

// The watermark dialogs' values kept in the sheet's work area.
struct WatermarkWork {
  WATERMARKINFO working;  // the record the dialogs edit and the preview shows
  BOOL unsaved;           // the working record was edited (drives button 2715)
  BOOL refilling;         // the dialog refills itself: no change is reported
  int sliders[4];         // size, angle, x, y as last shown
  int placement;
  WORD openedFlags;               // watermarkFlags bit 1 when the Watermark dialog opened
  WCHAR openedKey[WM_KEY_CHARS];  // the working key then
};

WatermarkWork* WatermarkWorkOf(SheetContext* context);

// 0, or 1 when an element cannot be had (the elements read so far stay).
// Every key of the section is read, so a rewrite never drops one; the
// section as read is kept as the list's baseline.
int LoadWatermarkList(SheetContext* context);
// Writes what the list added, edited and deleted since it was read onto the
// section as it stands, so that watermarks other sheets and processes
// changed meanwhile stay; an added watermark whose key another writer took
// meanwhile gets the next free number, and the sheet's choice follows it.
void SaveWatermarkList(SheetContext* context);
void FreeWatermarkList(SheetContext* context);
// The model's default watermark: font, size, angle, colour, offsets,
// placement, box mode, weight and italic from its defaults, the character
// set of the font as installed (0 when it is not), empty key and text.
void DefaultWatermark(HWND window, const SheetContext* context, WATERMARKINFO* out);
// 1 when the list changed: a record with a key replaces that element's
// values (0 when none has the key or nothing differs); a record without one
// gets a new key from its text and is appended, keeping that key.
int StoreWatermark(HWND window, SheetContext* context, WATERMARKINFO* record);

// The INI value of a record (15 comma-separated fields) and back; a value
// with missing fields reads them as 0 or empty, and the fields are clamped
// to their limits.
std::u16string FormatWatermarkValue(const WATERMARKINFO& record);
void ParseWatermarkValue(const WCHAR* value, WATERMARKINFO* record);

// The element at position index (0 the none entry), NULL when there is none;
// its payload copied out or in.
HGLOBAL WatermarkElementAt(HandleList* list, int index);
bool CopyWatermarkFrom(HGLOBAL element, WATERMARKINFO* out);
bool CopyWatermarkTo(HGLOBAL element, const WATERMARKINFO& in);
// The element whose key equals key (exactly, or without regard to case);
// its position in *index when found.
HGLOBAL FindWatermark(HandleList* list, const WCHAR* key, bool ignoreCase, int* index);
