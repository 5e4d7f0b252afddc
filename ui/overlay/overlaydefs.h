// The overlay definitions of the settings INI ("Defined Overlay"), kept in
// a sheet's overlay list: a name, up to three form numbers and the pages
// they apply to, each under a key bit that the DEVMODE's overlay slots name.
#pragma once

#include <functional>

#include "platform/win/types.h"
#include "ui/common/context.h"
#include "ui/handlelist/handlelist.h"

inline constexpr int VL_OVERLAY_MAX = 32;   // definitions, one key bit each
inline constexpr int VL_OVERLAY_SLOTS = 4;  // chosen for a document
inline constexpr int VL_OVERLAY_NAME = 64;  // characters with the terminator
inline constexpr int VL_OVERLAY_FORMS = 32;
inline constexpr int VL_OVERLAY_PAGES = 256;
inline constexpr DWORD VL_OVERLAY_RANGE = 4;  // page code: the page range

// One element of the overlay list. The links are native handles, so the
// element is 720 bytes only where handles are 32 bits wide; the data after
// them is laid out as stored.
struct OverlayDefinition {
  HandleListLinks links;
  DWORD key;  // 1 << i, unique
  WCHAR name[VL_OVERLAY_NAME];
  WCHAR forms[VL_OVERLAY_FORMS];  // "12,7"
  DWORD pageCode;                 // 0-4
  WCHAR pages[VL_OVERLAY_PAGES];  // canonical page range for code 4
};
static_assert(sizeof(OverlayDefinition) - sizeof(HandleListLinks) == 712);

// The overlay dialogs' work area of the sheet context: the definition being
// edited, the keys of deleted definitions, and what Cancel puts back.
struct OverlayWork {
  HGLOBAL record;  // one OverlayDefinition, zero-initialised
  DWORD retired;   // keys that once named a definition that was deleted
  HGLOBAL saved;   // the working DEVMODE as the overlay dialog found it
  WORD editState;  // definition dialog: bit 0 a row selected, bit 1 a field edited
  BOOL filling;    // the dialog is setting its own fields
};

OverlayWork* OverlayWorkOf(SheetContext* context);
// The record being edited (NULL without one).
OverlayDefinition* LockOverlayRecord(SheetContext* context);
void UnlockOverlayRecord(SheetContext* context);

// 0, or 1 when memory ran out: sets up the list and reads the section (at
// most 32 definitions; a key that is not a single free bit is skipped).
int LoadOverlayDefinitions(SheetContext* context);
// Rewrites the section with every definition of the list, and the retired keys.
void SaveOverlayDefinitions(SheetContext* context);
void FreeOverlayDefinitions(SheetContext* context);

// Each definition in list order; the walk stops when f returns false.
void ForEachOverlay(HandleList* list, const std::function<bool(OverlayDefinition&)>& f);
// A copy of the definition with the key; false when there is none.
bool FindOverlay(HandleList* list, DWORD key, OverlayDefinition* out);
// Writes the definition's fields (not its links) over the one with its key.
bool UpdateOverlay(HandleList* list, const OverlayDefinition& d);
// Appends a copy under a new key; 0 when the list is full or memory ran out.
DWORD AddOverlay(SheetContext* context, const OverlayDefinition& d);
// Removes the definition and retires its key.
bool RemoveOverlay(SheetContext* context, DWORD key);
// The lowest key bit that no definition holds and none held before it was
// deleted; once every bit has been used, the retired ones are free again.
DWORD NewOverlayKey(SheetContext* context);
