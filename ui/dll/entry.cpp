// The interface DLL's entry point: records the process-wide names and sets
// up the model layer's paper names and user papers for the process.
#include <iterator>

#include "model/datfile.h"
#include "model/modeltable.h"
#include "model/papernames.h"
#include "model/userpaper.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"
#include "ui/common/globals.h"
#include "ui/lang/lang.h"
#include "ui/sheet/sharedwatch.h"

BOOL VL_DllInitialize(HINSTANCE hInstance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    vl::ui::SetInstance(hInstance);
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
    WCHAR family[vl::ui::kFamilyNameChars] = {};
    LoadStringW(hInstance, vl::ui::IDS_OWN_FAMILY_NAME, family, int(std::size(family)));
    vl::ui::SetFamilyDisplayName(family);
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
