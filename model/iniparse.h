// Cursor parsers for the comma-separated values of the model data files.
// Each parser advances *cursor to the character that stopped it (the
// separator or the terminator); the caller steps over a separator itself.
// A ';' ends the value: the parsers overwrite it with a terminator.
#pragma once

#include "platform/win/types.h"

// Unsigned number: decimal digits, or hexadecimal after "0x"; other characters
// are skipped; overflow wraps.
DWORD GetIniNumber(WCHAR** cursor, WCHAR sep);
// As GetIniNumber, negated when the element holds a '-'.
int GetIniSignedNumber(WCHAR** cursor, WCHAR sep);
// The text behind the first '"' (terminated at the second), or the element's
// start when it has no quote; "\xHH" escapes are decoded in place.
WCHAR* GetIniString(WCHAR** cursor, WCHAR sep);
// 1 for Yes, 0 for No, 2 for anything else (the caller keeps its default).
int GetYesNo(WCHAR** cursor);
// Decimal number from the start of text up to ',', the end or a non-digit;
// returns the number of digits read.
int GetDecimalNumber(const WCHAR* text, int* value);
// Capability mask of source, bin and finishing tokens
// ("TRAY.12345AMPDF + STK.UD + FIN.UD + EJS23L23PS").
DWORD GetTrayCapability(WCHAR** cursor, WCHAR sep);
// Finisher option mask ("PUNCH.234 + TRAY.12345"); stops only at ';' or the end.
WORD GetOptionCapability(WCHAR** cursor);

// Capability bits of the tray tokens.
inline constexpr DWORD VLCAP_TRAY1 = 0x1;
inline constexpr DWORD VLCAP_TRAY2 = 0x2;
inline constexpr DWORD VLCAP_FRONT = 0x4;
inline constexpr DWORD VLCAP_SOURCEP = 0x8;
inline constexpr DWORD VLCAP_TRAY3 = 0x10;
inline constexpr DWORD VLCAP_TRAY4 = 0x20;
inline constexpr DWORD VLCAP_TRAY5 = 0x40;
inline constexpr DWORD VLCAP_AUTO = 0x80;
inline constexpr DWORD VLCAP_DUPLEX = 0x100;
inline constexpr DWORD VLCAP_FIT = 0x200;
inline constexpr DWORD VLCAP_BIN1 = 0x10000;
inline constexpr DWORD VLCAP_BIN0 = 0x20000;
inline constexpr DWORD VLCAP_BIN17 = 0x40000;
inline constexpr DWORD VLCAP_BIN18 = 0x80000;
// The finishing places of "EJS23L23PS".
inline constexpr DWORD VLCAP_EJS_2 = 0x1000000;
inline constexpr DWORD VLCAP_EJS_3 = 0x4000000;
inline constexpr DWORD VLCAP_EJS_L2 = 0x2000000;
inline constexpr DWORD VLCAP_EJS_L3 = 0x8000000;
inline constexpr DWORD VLCAP_EJS_P = 0x10000000;
inline constexpr DWORD VLCAP_EJS_S = 0x40000000;
inline constexpr DWORD VLCAP_TRAY_ERROR = 0xFF;
inline constexpr DWORD VLCAP_STK_ERROR = 0x30000;
inline constexpr DWORD VLCAP_FIN_ERROR = 0xC0000;
inline constexpr DWORD VLCAP_EJS_ERROR = 0x5F000000;
inline constexpr WORD VLOPTCAP_PUNCH_ERROR = 0x1;
inline constexpr WORD VLOPTCAP_TRAY_ERROR = 0x1A00;
