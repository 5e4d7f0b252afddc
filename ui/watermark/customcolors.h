// The colour chooser's 16 custom colours, one table for the process, kept
// in the settings INI section "Custom Colors" as "Color0".."Color15" =
// "red,green,blue".
#pragma once

#include "platform/gdi/gdi.h"

inline constexpr int WM_CUSTOM_COLORS = 16;
inline constexpr const WCHAR* WM_COLORS_SECTION = u"Custom Colors";

// The process-wide table, each entry 0xC0C0C0 until loaded or chosen.
COLORREF* CustomColorTable();
// Reads the section's keys in their order, at most 16, into the table's
// entries from the first; 1 only when memory cannot be had.
int LoadCustomColors(COLORREF* table);
// Writes the entries the table changed since it was loaded onto the section
// as it stands, so that colours another writer chose meanwhile stay; the
// section is left as "Color0".."Color15", and nothing is written when the
// table changed nothing.
void SaveCustomColors(const COLORREF* table);
