// Wide-string routines of the rendering driver's copy of the model layer,
// which cannot call the Win32 string functions.
#pragma once

#include "platform/win/types.h"

// Wide characters before the terminating 0.
int lstrlenKm(const WCHAR* s);
// 0 when both strings have the same length and are equal with a-z read as A-Z,
// else -1 (never a positive value).
int lstrcmpiKm(const WCHAR* a, const WCHAR* b);
// 0 when the first n bytes are equal, else the signed difference of the first
// differing pair; letters compare with their case.
int lmemcmpiKm(const void* a, const void* b, ULONG n);
// Copies at most count - 1 characters and zero-fills dst up to count characters,
// so dst is always terminated; count 0 does nothing.
void CopyStringW(WCHAR* dst, const WCHAR* src, ULONG count);
// Absolute value of a signed 32-bit number (the most negative value stays as it is).
LONG MYABS(LONG value);
