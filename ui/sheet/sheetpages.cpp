/*
 * Makes property pages from the language DLLs and hands them to the host through pfnComPropSheet.
 * Each page carries the context in lParam, where its dialog procedure and callback find it. The
 * web-support page takes its template from a DLL of its own, which has to stay loaded as long as
 * the page can be used.
 */
#include "ui/sheet/sheetpages.h"

#include <string>

#include "model/ccmtables.h"
#include "platform/files/bare_name.h"
#include "platform/user/commctl/commctl.h"
#include "platform/user/wm/load_resource.h"
#include "ui/common/globals.h"
#include "ui/controls/registration.h"
#include "ui/lang/lang.h"
#include "ui/pages/shared/pageprocs.h"

namespace vl::ui {

namespace {

constexpr WORD kWebSupportTemplate = 800;
constexpr WORD kWebSupportIcon = 1102;

}  // namespace

HPROPSHEETPAGE MakeSheetPage(SheetContext* c, WORD templateId, UINT titleId, DLGPROC proc,
                             DWORD flags, LPFNPSPCALLBACKW callback) {
  const WORD id = FindLangResourceId(c->dialogs, templateId, RT_DIALOG);
  if (!id) return nullptr;
  // The context has four title slots, and each page made here uses up one; a fifth is refused.
  if (c->pageCount >= 4) return nullptr;
  WCHAR* title = c->pageTitles[c->pageCount++];
  LoadLangString(c->strings, titleId, title, 128);
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = flags | (callback ? PSP_USECALLBACK : 0);
  page.hInstance = c->dialogs;
  page.pszTemplate = MAKEINTRESOURCEW(id);
  page.pszTitle = title;
  page.pfnDlgProc = proc;
  page.lParam = reinterpret_cast<LPARAM>(c);
  page.pfnCallback = callback;
  return CreatePropertySheetPageW(&page);
}

bool AddSheetPage(SheetContext* c, HPROPSHEETPAGE page) {
  if (!page) return false;
  // Once the host accepts the page it owns it. A refused page still belongs to this function and
  // is destroyed below.
  if (c->pfnComPropSheet && c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_ADD_HPROPSHEETPAGE,
                                               reinterpret_cast<LPARAM>(page), 0))
    return true;
  DestroyPropertySheetPage(page);
  return false;
}

void AddWebSupportPage(SheetContext* c) {
  const std::u16string url = GetCapabilityString(c->printer, c->ex->modelName, u"AskVyrURL", 522);
  const std::u16string res = GetCapabilityString(c->printer, c->ex->modelName, u"AskVyrRES", 520);
  // The page needs both strings. A bare file name keeps the path built below inside the module's
  // own directory.
  if (url.empty() || !files::IsBareFileName(res)) return;
  const std::u16string path = ModuleDirectory() + res;
  HMODULE dll = LoadResourceDll(path.c_str());
  if (!dll) return;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.dwFlags = PSP_USEHICON | PSP_HASHELP;
  page.hInstance = dll;
  page.pszTemplate = MAKEINTRESOURCEW(kWebSupportTemplate);
  page.hIcon = LoadIconW(dll, MAKEINTRESOURCEW(kWebSupportIcon));
  page.pfnDlgProc = WebSupportPageProc;
  page.lParam = reinterpret_cast<LPARAM>(c);
  // The context takes over the DLL only with an accepted page, and FreeSheetContext releases it.
  if (AddSheetPage(c, CreatePropertySheetPageW(&page)))
    c->webSupport = dll;
  else
    FreeResourceDll(dll);
}

void RegisterPageClasses(SheetContext* c) {
  RegisterControlClasses(c->instance, c->dialogs);
  InitCommonControls();
}

}  // namespace vl::ui
