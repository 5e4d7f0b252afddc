// The common property-sheet UI: asks the caller's function for its pages
// and the sheet's header, shows the sheet and reports what the user did.
#include "platform/user/sheetui/compstui.h"

#include <functional>
#include <unordered_set>
#include <vector>

#include "platform/user/propsheet/page.h"
#include "platform/user/propsheet/sheet.h"
#include "platform/user/sheetui/sharing_page.h"

namespace user {
namespace {

// One run of RunCommonSheet. It lives on that function's stack, and its address is the handle
// given to the caller's function.
struct ComSheet {
  std::vector<HPROPSHEETPAGE> pages;
  LONG_PTR result = 0;
  bool adding = true;  // pages are taken until the sheet is shown
};

// The handles now valid. They are plain addresses of stack objects, so comPropSheet looks a handle
// up here before it reads through it.
std::unordered_set<ComSheet*>& liveSheets() {
  static std::unordered_set<ComSheet*> sheets;
  return sheets;
}

LONG_PTR comPropSheet(HANDLE handle, UINT function, LPARAM lParam1, LPARAM lParam2) {
  auto* s = static_cast<ComSheet*>(handle);
  if (!s || !liveSheets().count(s)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE:
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
      // Pages are accepted only during INIT; later the list has been handed on to the sheet.
      if (!s->adding) return 0;
      HPROPSHEETPAGE p =
          function == CPSFUNC_ADD_HPROPSHEETPAGE
              ? reinterpret_cast<HPROPSHEETPAGE>(lParam1)
              : CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
      // One test covers both ways of adding: a bad handle from the caller and a failed creation
      // from a record.
      if (!IsLivePage(p)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      s->pages.push_back(p);
      return reinterpret_cast<LONG_PTR>(p);
    }
    case CPSFUNC_GET_PAGECOUNT:
      return LONG_PTR(s->pages.size());
    case CPSFUNC_SET_RESULT:
      // The last value set wins. It goes to the caller's result and does not affect whether
      // CPSUI_OK or CPSUI_CANCEL is returned.
      s->result = lParam2;
      return 1;
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0;
}

// Drives one sheet from INIT to DESTROY. The ComSheet must be in liveSheets before the first call
// to pfn and out of it on each return, because its address dies with this stack frame.
LONG RunCommonSheet(HWND owner, PFNPROPSHEETUI pfn, LPARAM lParam, LPDWORD result,
                    const std::function<void(std::vector<HPROPSHEETPAGE>&)>& systemPages) {
  if (!pfn) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERR_CPSUI_GETLASTERROR;
  }
  ComSheet s;
  liveSheets().insert(&s);
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof(info);
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.Flags = PSUIINFO_UNICODE;
  info.hComPropSheet = &s;
  info.pfnComPropSheet = comPropSheet;
  info.lParamInit = lParam;
  auto call = [&](WORD reason, LPARAM arg) {
    info.Reason = reason;
    return pfn(&info, arg);
  };
  // For use only while the pages still belong to this function, before they pass to
  // RunPropertySheet.
  auto dropPages = [&] {
    for (HPROPSHEETPAGE p : s.pages)
      if (IsLivePage(p)) DestroyPropertySheetPage(p);
    s.pages.clear();
  };

  // A function that fails INIT gets no DESTROY call, so the pages it had already added are
  // released here.
  if (call(PROPSHEETUI_REASON_INIT, lParam) <= 0) {
    dropPages();
    liveSheets().erase(&s);
    return ERR_CPSUI_GETLASTERROR;
  }
  s.adding = false;
  // Tested before the system's pages are added, so those alone do not make a sheet.
  if (s.pages.empty()) {
    call(PROPSHEETUI_REASON_DESTROY, FALSE);
    liveSheets().erase(&s);
    SetLastError(ERROR_INVALID_DATA);
    return ERR_CPSUI_NO_PROPSHEETPAGE;
  }

  // The system's own pages follow the caller's.
  if (systemPages) systemPages(s.pages);

  PROPSHEETUI_INFO_HEADER hdr{};
  hdr.cbSize = sizeof(hdr);
  hdr.hWndParent = owner;
  // The function's return value is not used; fields it leaves at zero give no extra flags and an
  // empty title.
  call(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&hdr));

  PROPSHEETHEADERW psh{};
  psh.dwSize = sizeof(psh);
  psh.dwFlags = PSH_DEFAULT;
  if (hdr.Flags & PSUIHDRF_NOAPPLYNOW) psh.dwFlags |= PSH_NOAPPLYNOW;
  if (hdr.Flags & PSUIHDRF_PROPTITLE) psh.dwFlags |= PSH_PROPTITLE;
  psh.hwndParent = owner;
  psh.hInstance = hdr.hInst;
  psh.pszCaption = hdr.pTitle ? hdr.pTitle : u"";
  // phpage points into this copy, which must live until the sheet returns, as s.pages is emptied
  // below.
  std::vector<HPROPSHEETPAGE> pages = s.pages;
  psh.nPages = UINT(pages.size());
  psh.phpage = pages.data();
  s.pages.clear();  // the sheet owns and releases them now

  // The hook runs once for each successful Apply and once more for OK, so the function can get
  // SET_RESULT several times in one sheet.
  INT_PTR shown = RunPropertySheet(psh, [&] {
    SETRESULT_INFO sr{};
    sr.cbSize = sizeof(sr);
    sr.hSetResult = &s;
    sr.Result = CPSUI_OK;
    call(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr));
  });
  // Also true for Apply followed by Cancel, since RunPropertySheet then returns 1.
  bool confirmed = shown > 0;
  call(PROPSHEETUI_REASON_DESTROY, confirmed ? TRUE : FALSE);
  liveSheets().erase(&s);
  // Read after DESTROY, so a result set during that last call still counts. The early returns
  // above leave *result untouched.
  if (result) *result = DWORD(s.result);
  if (shown < 0) return ERR_CPSUI_GETLASTERROR;
  return confirmed ? CPSUI_OK : CPSUI_CANCEL;
}

}  // namespace

LONG PrinterPropertySheetUI(HWND owner, PFNPROPSHEETUI pfn, LPARAM lParam, LPDWORD result,
                            HANDLE printer, bool mayChange) {
  return RunCommonSheet(owner, pfn, lParam, result, [&](std::vector<HPROPSHEETPAGE>& pages) {
    // If the page cannot be made, the sheet opens with the caller's pages alone.
    if (HPROPSHEETPAGE sharing = CreateSharingPage(printer, mayChange)) pages.push_back(sharing);
  });
}

}  // namespace user

extern "C" LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI pfn, LPARAM lParam,
                                       LPDWORD result) {
  return user::RunCommonSheet(owner, pfn, lParam, result, nullptr);
}
