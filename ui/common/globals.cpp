// The process-wide names of the interface DLL, which its entry point records
// and every part reads.
#include "ui/common/globals.h"

#include <iterator>

#include "model/datfile.h"
#include "platform/files/files.h"
#include "platform/res/res.h"

namespace vl::ui {

namespace {
// The DLL's instance and the family name of its own table
// (IDS_OWN_FAMILY_NAME), as the entry point records them at
// DLL_PROCESS_ATTACH.
HINSTANCE instance = nullptr;
WCHAR familyName[kFamilyNameChars] = {};

// The texts of the DLL's own table, for the parts that run without it.
struct OwnText {
  UINT id;
  const char16_t* text;
};
constexpr OwnText kOwnTexts[] = {
    {IDS_OWN_WATERMARK_SECTION, u"Watermark"},
    {IDS_OWN_FONTSUBST_SECTION, u"TrueType Substitutions"},
    {IDS_OWN_FONTSUBST_HEISEI_SECTION, u"TrueType Substitutions Heisei"},
    {IDS_OWN_FONTSUBST_OTHER_SECTION, u"TrueType Substitutions VP"},
    {IDS_OWN_OVERLAY_SECTION, u"Defined Overlay"},
    {IDS_OWN_MEDIA_FILE, u"VARN.INI"},
    {IDS_OWN_PAPER_SECTION, u"UserDefPaper"},
    {IDS_OWN_PAPER_COUNT_KEY, u"numDefine"},
    {IDS_OWN_PAPER_ENTRY_KEY, u"PaperEntry"},
    {IDS_OWN_PAPER_KEY, u"Paper%d"},
};

std::u16string modulePath() {
  WCHAR path[MAX_PATH + 1] = {};
  if (instance && GetModuleFileNameW(instance, path, MAX_PATH + 1)) return path;
  if (VLGetModulePath(nullptr, path, MAX_PATH + 1)) return path;
  return files::DriverDirectory() + u"\\VARNPROP.DLL";
}
}  // namespace

void SetInstance(HINSTANCE module) {
  instance = module;
}

HINSTANCE Instance() {
  return instance;
}

void SetFamilyDisplayName(const WCHAR* name) {
  size_t n = 0;
  for (; name && name[n] && n + 1 < std::size(familyName); ++n) familyName[n] = name[n];
  familyName[n] = 0;
}

const WCHAR* FamilyDisplayName() {
  return familyName;
}

std::u16string ModuleDirectory() {
  std::u16string p = modulePath();
  return p.substr(0, p.find_last_of(u"\\/") + 1);
}

std::u16string SettingsIniName() {
  std::u16string p = modulePath();
  std::u16string file = p.substr(p.find_last_of(u"\\/") + 1);
  return file.substr(0, 4) + u".ini";
}

std::u16string OwnString(UINT id) {
  WCHAR text[64] = {};
  if (instance && LoadStringW(instance, id, text, int(std::size(text))) > 0) return text;
  for (const OwnText& t : kOwnTexts)
    if (t.id == id) return t.text;
  return u"";
}

std::u16string SettingsIniPath() {
  WCHAR dir[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryW(dir, MAX_PATH + 1);
  std::u16string path(dir, n <= MAX_PATH ? n : 0);
  if (path.empty() || path.back() != u'\\') path += u'\\';
  return path + SettingsIniName();
}

}  // namespace vl::ui
