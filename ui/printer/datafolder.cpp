/*
 * Checks a configured folder name part by part and creates a folder path level by level. The check
 * sits in DataFolderItem alone; MakeFolderBelow appends the folder it is given as it stands, so a
 * configured name has to pass through DataFolderItem first.
 */
#include "ui/printer/datafolder.h"

#include "platform/files/files.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {

constexpr UINT DAT_DATA_FOLDER = 50;

bool RelativeFolder(const std::u16string& path) {
  if (path.empty()) return false;
  size_t at = 0;
  while (true) {
    size_t sep = path.find(u'\\', at);
    std::u16string part = path.substr(at, sep == std::u16string::npos ? sep : sep - at);
    if (part.empty() || part == u"." || part == u"..") return false;
    for (char16_t c : part)
      if (c == u'/' || c == u':' || c < 32) return false;
    // The last part has passed. A trailing backslash does not end here: "A\" leads to one more
    // round with an empty part, which is refused.
    if (sep == std::u16string::npos) return true;
    at = sep + 1;
  }
}

}  // namespace

std::u16string DataFolderItem(const std::u16string& model, int chars) {
  std::u16string name = DatItem(DAT_DATA_FOLDER, model, u"", chars);
  return RelativeFolder(name) ? name : u"TolVane";
}

std::u16string MakeFolderBelow(const std::u16string& profile, const std::u16string& folder) {
  std::u16string path = profile;
  size_t at = 0;
  while (at <= folder.size()) {
    size_t sep = folder.find(u'\\', at);
    if (sep == std::u16string::npos) sep = folder.size();
    path += u"\\" + folder.substr(at, sep - at);
    // CreateDirectoryW makes a single level, so parents come first: "A\B" creates "A" and then
    // "A\B". The path is returned whether or not a creation succeeds.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryW(path.c_str(), nullptr);
    at = sep + 1;
  }
  return path;
}

}  // namespace vl::ui
