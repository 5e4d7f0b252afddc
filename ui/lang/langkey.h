// Reads of the language key HKEY_LOCAL_MACHINE\SOFTWARE\Tolvane\VPVLLG\0.0
// and its per-DLL subkeys. A key or value that does not exist is no error:
// the read just fails. Nothing is ever written.
#pragma once

#include "platform/win/types.h"

inline constexpr const WCHAR* VL_LANG_KEY = u"SOFTWARE\\Tolvane\\VPVLLG\\0.0";

// Up to four bytes of value (zero-extended) from the language key, or from its
// subkey when subkey is not NULL.
BOOL LangKeyReadDword(const WCHAR* subkey, const WCHAR* value, DWORD* out);
// The value as text into out (bytes of room, terminated); *bytes gets the
// size of the data read.
BOOL LangKeyReadText(const WCHAR* value, WCHAR* out, DWORD bytes, DWORD* dataBytes);
