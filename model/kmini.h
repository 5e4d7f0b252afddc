// Read-only INI lookup of the rendering driver over a file that the engine
// maps into memory: exact, case-sensitive byte matches of "[section]" and
// "key=" at line starts.
#pragma once

#include "platform/win/types.h"

// Copies the value of key into buffer (at most count - 1 characters, each byte
// widened as it stands) or, when there is none, the default; returns the
// characters in buffer. After the section header the scan goes on to the end
// of the file, so a key in a later section is found too.
DWORD GetPrivateProfileStringKm(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                                WCHAR* buffer, DWORD count, const WCHAR* fileName);
// Decimal digits from the start of the value; 0 when the key is missing.
UINT GetPrivateProfileIntKm(const WCHAR* section, const WCHAR* key, INT defaultValue,
                            const WCHAR* fileName);
