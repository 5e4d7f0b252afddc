#include "ui/dll/globals.h"

#include "model/datfile.h"
#include "model/modeltable.h"
#include "model/userpaper.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"
#include "platform/win/wstr.h"
#include "ui/sheet/sharedwatch.h"

namespace vl::ui {

namespace {
HINSTANCE instance = nullptr;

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

std::u16string ModuleDirectory() {
  std::u16string p = modulePath();
  return p.substr(0, p.find_last_of(u"\\/") + 1);
}

std::u16string SettingsIniName() {
  std::u16string p = modulePath();
  std::u16string file = p.substr(p.find_last_of(u"\\/") + 1);
  return file.substr(0, 4) + u".ini";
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
    // Other processes may have written the shared settings INI: no cached copy counts.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, vl::ui::SettingsIniName().c_str());
    BuildUDPInfo(FALSE);  // the user-defined papers, for the life of the process
  } else if (reason == DLL_PROCESS_DETACH) {
    vl::ui::JoinSharedPrinterWatches();  // their code is this DLL's
    FreeModelTable();
  }
  return TRUE;
}
