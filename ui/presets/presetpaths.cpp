/*
 * Works out where a user's settings sets are kept by joining two keys, the user's profile and the
 * model's data file name. PresetListFor combines them into an INI section, and PresetFilePath into
 * a file in the profile. Both go through PresetModelBase, so the list and the set files agree on
 * the model.
 */
#include "ui/presets/presetpaths.h"

#include "model/datfile.h"
#include "model/userpaper.h"
#include "platform/files/files.h"
#include "ui/printer/datafolder.h"

namespace {

std::u16string ProfileDirectory() {
  WCHAR dir[MAX_PATH] = {0};
  DWORD size = MAX_PATH;
  if (!GetUserProfileDirectoryW(nullptr, dir, &size)) return u"";
  return dir;
}

}  // namespace

std::u16string PresetProfileFolder() {
  std::u16string profile = ProfileDirectory();
  WCHAR root[MAX_PATH] = {0};
  DWORD size = MAX_PATH;
  if (!profile.empty() && GetProfilesDirectoryW(root, &size)) {
    std::u16string base = root;
    // With the root "C:\Users" and the profile "C:\Users\Alice", the rest is "\Alice" and the
    // result "Alice". The comparison is case sensitive; a profile that does not begin with the
    // root falls through to the user name.
    if (profile.size() > base.size() && profile.compare(0, base.size(), base) == 0) {
      std::u16string rest = profile.substr(base.size());
      if (!rest.empty() && rest[0] == u'\\') rest.erase(0, 1);
      if (!rest.empty()) return rest;
    }
  }
  return files::UserName();
}

std::u16string PresetModelBase(const WCHAR* model) {
  WCHAR file[VL_DATAPATH_CHARS] = {0};
  GetModelIniFileName(model, file, FALSE);
  std::u16string base = file;
  size_t dot = base.find(u'.');
  // The first dot counts, not the last: "A.B.C" gives "A". A name without a dot is kept whole.
  if (dot != std::u16string::npos) base.resize(dot);
  return base;
}

PresetList PresetListFor(const WCHAR* model) {
  WCHAR ini[MAX_PATH] = {0};
  GetSettingsIniName(ini, MAX_PATH);
  return {ini, PresetSectionName(PresetProfileFolder(), PresetModelBase(model))};
}

std::u16string PresetFolder(const WCHAR* model) {
  std::u16string profile = ProfileDirectory();
  if (profile.empty()) return files::SystemDirectory();
  // The 51 includes the terminator, so the item can have up to 50 characters.
  return vl::ui::MakeFolderBelow(profile, vl::ui::DataFolderItem(model ? model : u"", 51));
}

std::u16string PresetFilePath(const WCHAR* model, int n) {
  std::string num = std::to_string(n);
  return PresetFolder(model) + u"\\" + PresetModelBase(model) + u".B" +
         std::u16string(num.begin(), num.end());
}
