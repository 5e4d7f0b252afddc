// Page handles: the caller's record copied, its callback told of creation
// and release, its template found and made a child of the sheet.
#include "platform/user/propsheet/page.h"

#include <cstring>
#include <unordered_set>

#include "platform/res/res.h"
#include "platform/user/dialog/dialog.h"
#include "platform/win/wstr.h"

namespace user {
namespace {

// Records longer than this are no page record.
constexpr DWORD kLargestRecord = 0x10000;

// The set of handles made and not yet destroyed, built on first use.
std::unordered_set<HPROPSHEETPAGE>& livePages() {
  static std::unordered_set<HPROPSHEETPAGE> pages;
  return pages;
}

}  // namespace

// Only the pointer's value is looked up and nothing behind it is read, so a destroyed handle can
// be asked about.
bool IsLivePage(HPROPSHEETPAGE page) {
  return page && livePages().count(page) != 0;
}

bool PageTemplate(HPROPSHEETPAGE page, DialogTemplate* parsed) {
  const PROPSHEETPAGEW* p = page->record();
  // PSP_DLGINDIRECT tells which member of the union is valid: a template in memory or a resource
  // name.
  bool ok = (p->dwFlags & PSP_DLGINDIRECT)
                ? p->pResource && ReadDialogTemplate(p->pResource, parsed)
                : p->pszTemplate && LoadDialogTemplate(p->hInstance, p->pszTemplate, parsed);
  if (!ok) return false;
  parsed->style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED |
                     DS_MODALFRAME | DS_CENTER | DS_SYSMODAL);
  parsed->style |= WS_CHILD | DS_CONTROL;
  parsed->exStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE);
  parsed->x = parsed->y = 0;
  return true;
}

std::u16string PageTitle(HPROPSHEETPAGE page, const DialogTemplate& parsed) {
  const PROPSHEETPAGEW* p = page->record();
  if (!(p->dwFlags & PSP_USETITLE) || !p->pszTitle) return parsed.title;
  // A pointer that is really a small integer is a string ID and must not be read as text.
  if (!IS_INTRESOURCE(p->pszTitle)) return p->pszTitle;
  WCHAR buf[256] = {};
  int n = LoadStringW(p->hInstance, UINT(reinterpret_cast<ULONG_PTR>(p->pszTitle)), buf, 256);
  return n > 0 ? std::u16string(buf, size_t(n)) : parsed.title;
}

}  // namespace user

extern "C" {

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW page) {
  // The upper limit bounds how much the copy below reads on the word of dwSize.
  if (!page || page->dwSize < sizeof(PROPSHEETPAGEW) || page->dwSize > user::kLargestRecord) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto h = new PSP__;
  // Rounds up to whole units: with units of 32 bytes, 100 bytes take (100 + 31) / 32 = 4.
  size_t words = (page->dwSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  h->storage.reset(new std::max_align_t[words]());
  std::memcpy(h->storage.get(), page, page->dwSize);
  user::livePages().insert(h);
  return h;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page) {
  if (!user::IsLivePage(page)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The handle leaves the set first, so a nested call from the window's destruction or the
  // callback finds it no longer live and cannot delete it twice.
  user::livePages().erase(page);
  if (page->dialog && IsWindow(page->dialog)) DestroyWindow(page->dialog);
  PROPSHEETPAGEW* p = page->record();
  // The release callback gets the sheet's copy of the record, so it must run before the delete.
  if ((p->dwFlags & PSP_USECALLBACK) && p->pfnCallback) p->pfnCallback(nullptr, PSPCB_RELEASE, p);
  delete page;
  return TRUE;
}

}  // extern "C"
