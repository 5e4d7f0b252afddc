// Where a user's settings sets live: the list's section of the settings INI
// and the set files in the user's profile.
#pragma once

#include <string>

#include "ui/presets/presetlist.h"

// The user's profile folder below the profiles directory ("Alice"), or the
// user name when the profile cannot be told.
std::u16string PresetProfileFolder();
// The model's INI data file name up to its first '.' ("VLC35").
std::u16string PresetModelBase(const WCHAR* model);
// The settings INI section of the user and model.
PresetList PresetListFor(const WCHAR* model);
// The folder of the set files: the profile and the .DAT item DataFolder
// (a folder below the profile; "TolVane" when absent or reaching out of it), created when
// missing; the system directory when there is no profile.
std::u16string PresetFolder(const WCHAR* model);
// The set file of set n: "<model base>.B<n>" in the folder.
std::u16string PresetFilePath(const WCHAR* model, int n);
