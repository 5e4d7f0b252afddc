// Modules this stand-in's Windows provides itself where the machine root
// has no file of the name: USER.EXE in the system directory, the user-
// interface module, whose version resource names the system's language and
// its ANSI code page (those of the user default locale here).
#pragma once

#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace res {

// The resource-file bytes of the module a Windows path names, or false
// when the system provides none under that path.
bool BuiltInModule(std::u16string_view windowsPath, std::vector<BYTE>& bytes);

}  // namespace res
