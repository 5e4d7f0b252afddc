// The INI reader of the flavour being built: the profile API in the user
// flavour, the mapped-file reader in the kernel flavour.
#pragma once

#include "platform/win/types.h"

DWORD VLReadIniString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                      WCHAR* buffer, DWORD count, const WCHAR* fileName);
UINT VLReadIniInt(const WCHAR* section, const WCHAR* key, INT defaultValue, const WCHAR* fileName);
