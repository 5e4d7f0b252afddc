#include "platform/res/system_modules.h"

#include <string>

#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "platform/res/res.h"
#include "platform/win/wstr.h"

namespace res {
namespace {

constexpr WORD kVersionResource = 16;  // RT_VERSION

void put16(std::vector<BYTE>& b, size_t at, WORD v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
void append32(std::vector<BYTE>& b, DWORD v) {
  for (int i = 0; i < 4; ++i) b.push_back(BYTE(v >> (8 * i)));
}
void align4(std::vector<BYTE>& b) {
  b.resize((b.size() + 3) & ~size_t(3));
}

// One block of a version resource: length, value length, type, the key,
// the value and the children, each on a 4-byte boundary.
std::vector<BYTE> block(const std::u16string& key, const std::vector<BYTE>& value, WORD type,
                        WORD valueLength, const std::vector<std::vector<BYTE>>& children) {
  std::vector<BYTE> b(6, 0);
  for (char16_t c : key + u'\0') {
    b.push_back(BYTE(c));
    b.push_back(BYTE(c >> 8));
  }
  align4(b);
  b.insert(b.end(), value.begin(), value.end());
  for (const auto& child : children) {
    align4(b);
    b.insert(b.end(), child.begin(), child.end());
  }
  put16(b, 0, WORD(b.size()));
  put16(b, 2, valueLength);
  put16(b, 4, type);
  return b;
}

// VS_VERSION_INFO of the user-interface module: a fixed part for the
// system's version and one translation.
std::vector<BYTE> userVersion(WORD language, WORD codePage) {
  std::vector<BYTE> fixed;
  append32(fixed, 0xFEEF04BD);  // signature
  append32(fixed, 0x00010000);  // structure version
  append32(fixed, 0x00050000);  // file version 5.0
  append32(fixed, 0x08930000);  // .2195.0
  append32(fixed, 0x00050000);  // product version
  append32(fixed, 0x08930000);
  append32(fixed, 0x3F);     // flags mask
  append32(fixed, 0);        // flags
  append32(fixed, 0x40004);  // VOS_NT_WINDOWS32
  append32(fixed, 2);        // VFT_DLL
  append32(fixed, 0);
  append32(fixed, 0);
  append32(fixed, 0);
  std::vector<BYTE> pair = {BYTE(language), BYTE(language >> 8), BYTE(codePage),
                            BYTE(codePage >> 8)};
  auto translation = block(u"Translation", pair, 0, WORD(pair.size()), {});
  auto varFileInfo = block(u"VarFileInfo", {}, 1, 0, {translation});
  return block(u"VS_VERSION_INFO", fixed, 0, WORD(fixed.size()), {varFileInfo});
}

}  // namespace

bool BuiltInModule(std::u16string_view windowsPath, std::vector<BYTE>& bytes) {
  std::u16string path(windowsPath);
  if (path.find_first_of(u"\\/:") == std::u16string::npos)
    path = files::SystemDirectory() + u"\\" + path;
  if (!wstr::EqualI(path, files::SystemDirectory() + u"\\USER.EXE")) return false;
  const WORD language = GetSystemDefaultLangID();
  Entry e;
  e.type.id = kVersionResource;
  e.name.id = 1;
  e.language = language;
  e.data = userVersion(language, WORD(GetACP()));
  bytes = Write({e});
  return true;
}

}  // namespace res
