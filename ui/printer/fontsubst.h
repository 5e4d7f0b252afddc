// The user's TrueType font substitution table: which TrueType family the
// printer replaces by which of its resident fonts (or downloads), kept in
// the settings INI, one key per family with the font's index as value.
#pragma once

#include <string>

#include "platform/win/types.h"
#include "ui/common/context.h"
#include "ui/fonts/residentfonts.h"
#include "ui/handlelist/handlelist.h"

inline constexpr int FS_NAME_CHARS = 32;
inline constexpr LONG FS_DOWNLOAD = -1;  // an explicit download, overriding a default

struct USERSUBSTINFO {
  HandleListLinks links;  // owned by the list
  WCHAR szTrueType[FS_NAME_CHARS];
  LONG iDeviceFont;  // index of the resident font, or FS_DOWNLOAD
};

// Resident-font record flags (the record's second flag byte).
inline constexpr BYTE FS_FONT_SUBSTITUTES = 0x8;
inline constexpr BYTE FS_FONT_PITCH = 0x1;

// The font dialog's values kept in the sheet's work area.
struct FontSubstWork {
  USERSUBSTINFO working;  // the family selected in the dialog and its device index
  SHORT openedTTOption;   // dmTTOption when the dialog opened
  SHORT openedUseSubst;   // useFontSubst then
  // Which of the two download radios shows dmTTOption 2: the one the user
  // clicked last, the first before any click.
  int downloadRadio;
};

FontSubstWork* FontSubstWorkOf(SheetContext* context);

// The section the model's substitutions live in (a text of the DLL's own table).
std::u16string FontSubstSection(const PRINFO& info);

// 0, or 1 when an element cannot be had (the elements read so far stay).
// Every key of the section is read, then a default for each substitutable
// resident font whose default family the section does not name.
int LoadFontSubstitutions(SheetContext* context);
// Writes what the list added, changed and removed since it was read onto
// the section as it stands, so that other writers' entries made meanwhile
// stay; a model default the list took at its load gives way to an entry
// another writer made for that family.
void SaveFontSubstitutions(SheetContext* context);
void FreeFontSubstitutions(SheetContext* context);
// The list rebuilt from the resident fonts' default families alone.
int DefaultFontSubstitutions(SheetContext* context);

// The element for a family (exact compare), NULL when none.
HGLOBAL FindFontSubstitution(HandleList* list, const WCHAR* trueType, LONG* deviceFont);
// Appends {trueType, deviceFont}; false when the name cannot be an INI key
// (IsSafeSettingsKey) or memory runs out.
bool AddFontSubstitution(HandleList* list, const WCHAR* trueType, LONG deviceFont);

// The resident font table's fields the dialog uses.
DWORD ResidentFontCount(const SheetContext* context);
const WCHAR* ResidentFontName(const SheetContext* context, DWORD index);
BYTE ResidentFontFlags(const SheetContext* context, DWORD index);
WORD ResidentFontKind(const SheetContext* context, DWORD index);
// The TrueType family the model replaces by this font by default; NULL when none.
const WCHAR* ResidentFontDefaultTrueType(const SheetContext* context, DWORD index);
