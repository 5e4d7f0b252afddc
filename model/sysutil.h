// System queries of the interface DLL: the Windows version test, the
// language of the system's user-interface module.
#pragma once

#include "platform/win/types.h"

#ifndef VL_MODEL_KERNEL

// The low word of the system version (major in the low byte, minor in the
// high byte); 3.x with a minor version 10..94 and SPOOL32.EXE in the system
// directory is reported as 3.95 (0x5F03). Compare with WindowsVersionAtLeast.
WORD GetWindowsVersion();
// The first language and code page of "\VarFileInfo\Translation" in the
// version resource of USER.EXE in the system directory.
BOOL GetUserExeLanguage(WORD* language, WORD* codePage);

#endif
