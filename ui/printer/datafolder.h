// The printer family's folder in a user's profile: the .DAT item DataFolder
// below the profile folder, where the preset set files and the colour-cache
// files lie.
#pragma once

#include <string>

namespace vl::ui {

// The item (at most chars - 1 characters) when it names folders below the
// profile (names joined by backslashes, none empty, "." or "..", no drive,
// no forward slash); "TolVane" when it is absent or would reach out of it.
std::u16string DataFolderItem(const std::u16string& model, int chars);

// profile + "\" + folder, each level created when missing.
std::u16string MakeFolderBelow(const std::u16string& profile, const std::u16string& folder);

}  // namespace vl::ui
