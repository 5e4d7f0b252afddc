// Access rights of the settings INI, which every user of the machine writes.
#pragma once

#include "platform/win/types.h"

// A DACL of full control for Administrators and SYSTEM and read, write and
// delete for Users; when the file refuses it, Administrators become its
// owner (with SeTakeOwnershipPrivilege if needed, put back afterwards) and
// the DACL is set again. 1 when the DACL was set.
int SecureSettingsIni(const WCHAR* path);
