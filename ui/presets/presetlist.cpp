#include "ui/presets/presetlist.h"

#include <algorithm>

#include "platform/profile/profile.h"

namespace {

constexpr const WCHAR* kEntry = u"Entry";
constexpr const WCHAR* kCount = u"numDefine";

std::u16string Read(const PresetList& l, const std::u16string& key, DWORD chars) {
  return profile::ReadString(l.section.c_str(), key.c_str(), l.ini.c_str(), chars);
}

// The changes of one operation on the list, made on the section as it
// stands under the file's write lock and written back whole in one
// replacement, so a kill never leaves "Entry" and "numDefine" apart.
class Change {
 public:
  explicit Change(const PresetList& l)
      : list_(l),
        lock_(l.ini.c_str()),
        entries_(profile::ReadSection(l.section.c_str(), l.ini.c_str())) {}
  // Deleted first, so the key is written anew at the section's end.
  void Write(const std::u16string& key, const std::u16string& value) {
    profile::EraseEntry(entries_, key);
    entries_.emplace_back(key, value);
  }
  void Commit() { profile::WriteSections({{list_.section, entries_}}, list_.ini.c_str()); }

 private:
  const PresetList& list_;
  profile::WriteLock lock_;
  profile::Entries entries_;
};

std::u16string FileKey(int n) {
  std::string s = "FILE" + std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

std::u16string Number(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// The tokens of "Entry" with their places, so one can be cut out whole.
struct Token {
  int number;         // -1 when the token is not a plain decimal number
  size_t begin, end;  // the token and its comma
};

std::vector<Token> Tokens(const std::u16string& entry) {
  std::vector<Token> out;
  size_t at = 0;
  while (at < entry.size()) {
    size_t comma = entry.find(u',', at);
    size_t stop = comma == std::u16string::npos ? entry.size() : comma;
    int value = 0;
    bool ok = stop > at && stop - at <= 4;
    for (size_t i = at; ok && i < stop; ++i) {
      if (entry[i] < u'0' || entry[i] > u'9')
        ok = false;
      else
        value = value * 10 + (entry[i] - u'0');
    }
    out.push_back({ok ? value : -1, at, comma == std::u16string::npos ? stop : comma + 1});
    at = stop + 1;
  }
  return out;
}

}  // namespace

std::u16string PresetSectionName(const std::u16string& profileFolder,
                                 const std::u16string& modelBase) {
  return profileFolder + u", " + modelBase + u", Driver Setting File";
}

std::vector<int> ReadPresetEntries(const PresetList& list) {
  std::vector<int> numbers;
  for (const Token& t : Tokens(Read(list, kEntry, 512))) {
    if (int(numbers.size()) == VL_PRESET_MAX) break;
    if (t.number >= 0) numbers.push_back(t.number);
  }
  return numbers;
}

int ReadPresetCount(const PresetList& list) {
  std::u16string v = Read(list, kCount, 32);
  if (v.empty()) return -1;
  int n = 0;
  for (WCHAR c : v) {
    if (c < u'0' || c > u'9') break;
    n = std::min(n * 10 + (c - u'0'), 1000);
  }
  return n;
}

std::u16string ReadPresetName(const PresetList& list, int n) {
  return Read(list, FileKey(n), 128);
}

BOOL InitPresetList(const PresetList& list, const std::u16string& defaultsName,
                    const std::u16string& currentName) {
  Change change(list);
  if (ReadPresetCount(list) >= 0) return FALSE;
  change.Write(u"FILE1", defaultsName);
  change.Write(u"FILE2", currentName);
  change.Write(kEntry, u"1,2,");
  change.Write(kCount, u"2");
  change.Commit();
  return TRUE;
}

int FindPreset(const PresetList& list, const std::u16string& name) {
  for (int n : ReadPresetEntries(list))
    if (n > 2 && n <= VL_PRESET_MAX && ReadPresetName(list, n) == name) return n;
  return 0;
}

BOOL PresetNameExists(const PresetList& list, const std::u16string& name) {
  for (int n : ReadPresetEntries(list))
    if (n >= 1 && n <= VL_PRESET_MAX && ReadPresetName(list, n) == name) return TRUE;
  return FALSE;
}

int AddPresetEntry(const PresetList& list, const std::u16string& name) {
  Change change(list);
  // A set of this name that another sheet saved since the name was checked
  // is the one saved again: the list keeps each name once.
  if (const int same = FindPreset(list, name)) return same;
  bool used[VL_PRESET_MAX + 1] = {};
  for (int n : ReadPresetEntries(list))
    if (n >= 1 && n <= VL_PRESET_MAX) used[n] = true;
  int n = VL_PRESET_MAX;
  for (int i = 1; i <= VL_PRESET_MAX; ++i)
    if (!used[i]) {
      n = i;
      break;
    }
  change.Write(FileKey(n), name);
  std::u16string entry = Read(list, kEntry, 512);
  change.Write(kEntry, entry + Number(n) + u",");
  change.Write(kCount, Number(std::max(ReadPresetCount(list), 0) + 1));
  change.Commit();
  return n;
}

int RemovePresetEntry(const PresetList& list, const std::u16string& name) {
  Change change(list);
  const int n = FindPreset(list, name);
  if (n == 0) return 0;
  std::u16string entry = Read(list, kEntry, 512);
  for (const Token& t : Tokens(entry)) {
    if (t.number != n) continue;
    entry.erase(t.begin, t.end - t.begin);
    change.Write(kEntry, entry);
    change.Write(kCount, Number(std::max(ReadPresetCount(list) - 1, 0)));
    change.Commit();
    return n;
  }
  return 0;
}
