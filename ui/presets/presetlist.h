// The list of a user's saved settings sets for one model, kept in a section
// of the settings INI: "Entry" holds the set numbers in use ("1,2,5,"),
// "FILE<n>" each set's name and "numDefine" the number of sets. Numbers 1
// and 2 name the model defaults and the current settings.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

inline constexpr int VL_PRESET_MAX = 16;
inline constexpr int VL_PRESET_NAME_CHARS = 31;

struct PresetList {
  std::u16string ini;      // the settings INI
  std::u16string section;  // "<profile folder>, <model base>, Driver Setting File"
};

// The section name of a user (profile folder) and a model base.
std::u16string PresetSectionName(const std::u16string& profileFolder,
                                 const std::u16string& modelBase);

// The set numbers of "Entry", whole decimal tokens only, at most 16.
std::vector<int> ReadPresetEntries(const PresetList& list);
// "numDefine"; -1 when the key is missing.
int ReadPresetCount(const PresetList& list);
// The name of set n ("FILE<n>"), empty when there is none.
std::u16string ReadPresetName(const PresetList& list, int n);

// Writes the first-use section (the two fixed names, "Entry" "1,2,",
// "numDefine" 2) when "numDefine" is missing; TRUE when it did.
BOOL InitPresetList(const PresetList& list, const std::u16string& defaultsName,
                    const std::u16string& currentName);

// The first listed set number above 2 whose name equals name (case
// sensitive); 0 when none.
int FindPreset(const PresetList& list, const std::u16string& name);
BOOL PresetNameExists(const PresetList& list, const std::u16string& name);

// Lists name under the smallest free number 1-16 (16 when all are taken)
// and counts it; returns the number. A set of that name already listed
// (saved by another sheet meanwhile) is not listed again: its number.
int AddPresetEntry(const PresetList& list, const std::u16string& name);
// Takes the set named name out of "Entry" and the count; its "FILE<n>" and
// set file stay for the next save to reuse. The fixed entries are never
// removed. Returns the number removed, 0 when nothing was.
int RemovePresetEntry(const PresetList& list, const std::u16string& name);
