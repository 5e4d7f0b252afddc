#include "ui/common/globals.h"

#include <iterator>

#include "model/datfile.h"
#include "model/modeltable.h"
#include "model/papernames.h"
#include "model/userpaper.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"
#include "platform/win/wstr.h"
#include "ui/lang/lang.h"
#include "ui/sheet/sharedwatch.h"

namespace vl::ui {

namespace {
HINSTANCE instance = nullptr;
// String 2115 of the DLL's own table, as DLL_PROCESS_ATTACH loads it.
WCHAR familyName[32] = {};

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

HINSTANCE Instance() {
  return instance;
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

BOOL VL_DllInitialize(HINSTANCE hInstance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    vl::ui::instance = hInstance;
    WCHAR path[MAX_PATH + 1] = {};
    if (GetModuleFileNameW(hInstance, path, MAX_PATH + 1)) {
      VLSetModulePath(hInstance, path);
      LoadLibraryW(path);  // pinned: never freed, so the process keeps one copy
    }
    // The model's paper, source and media names come through the
    // language-aware loader; a module it does not know, such as this DLL,
    // is read with plain LoadStringW.
    SetPaperNameLoader(LoadLangString);
    if (reinterpret_cast<ULONG_PTR>(hInstance) > 32) LoadPaperInfoName(hInstance);
    LoadStringW(hInstance, vl::ui::IDS_OWN_FAMILY_NAME, vl::ui::familyName,
                int(std::size(vl::ui::familyName)));
    WCHAR section[VL_UDP_SECTION_CHARS] = {};
    if (LoadStringW(hInstance, vl::ui::IDS_OWN_PAPER_SECTION, section, int(std::size(section))))
      SetUserPaperSection(section);
    SetUserPaperKeys(vl::ui::OwnString(vl::ui::IDS_OWN_PAPER_COUNT_KEY).c_str(),
                     vl::ui::OwnString(vl::ui::IDS_OWN_PAPER_ENTRY_KEY).c_str(),
                     vl::ui::OwnString(vl::ui::IDS_OWN_PAPER_KEY).c_str());
    // Other processes may have written the shared settings INI: no cached copy counts.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, vl::ui::SettingsIniName().c_str());
    BuildUDPInfo(FALSE);  // the user-defined papers, for the life of the process
  } else if (reason == DLL_PROCESS_DETACH) {
    vl::ui::JoinSharedPrinterWatches();  // their code is this DLL's
    FreeModelTable();
  }
  return TRUE;
}
