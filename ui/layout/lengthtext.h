// Lengths of the layout dialog (0.1 mm) as the user sees them: millimetres
// with one decimal or, on a U.S. measurement system, inches with two.
#pragma once

#include "platform/win/types.h"

inline constexpr int VL_LENGTH_TEXT_CHARS = 10;

// The fraction digits shown: 1 in millimetres, 2 in inches.
int LengthDigits(DWORD measurement);
// A limit or value of 0.1 mm in the unit shown: hundredths of an inch are
// rounded, (v x 1000 + 1270) / 2540.
int LengthInShownUnit(int tenthsMm, DWORD measurement);
// The text of a length (at least VL_LENGTH_TEXT_CHARS + 1 characters of room).
void LengthToText(int tenthsMm, DWORD measurement, WCHAR* out);
// Reads a length typed in the shown unit while it is edited: inches back
// with (v x 2540 + 500) / 1000. FALSE for text that is not a number.
BOOL ReadTypedLength(const WCHAR* text, DWORD measurement, int* tenthsMm);
// Reads it when the dialog is confirmed: inches back with v x 254 / 100, so
// that the rounded 1.18 inch becomes 299. FALSE for text that is not a number.
BOOL ReadConfirmedLength(const WCHAR* text, DWORD measurement, int* tenthsMm);
