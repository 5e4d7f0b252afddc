// A page handle: the sheet's own copy of the caller's PROPSHEETPAGEW (and
// whatever the caller placed after it, dwSize bytes), the page's dialog once
// made, and the template read for the sheet's layout.
#pragma once

#include <memory>
#include <string>

#include "platform/user/dialog/template.h"
#include "platform/user/propsheet/propsheet.h"

struct PSP__ {
  std::unique_ptr<std::max_align_t[]> storage;  // dwSize bytes, aligned for the record
  HWND dialog = nullptr;
  bool created = false;  // its dialog was made (it hears PSN_APPLY and PSN_RESET)
  PROPSHEETPAGEW* record() { return reinterpret_cast<PROPSHEETPAGEW*>(storage.get()); }
};

namespace user {

// true when page is a handle CreatePropertySheetPageW made and nobody destroyed.
bool IsLivePage(HPROPSHEETPAGE page);
// The page's template with the style of a sheet's child (WS_CHILD,
// DS_CONTROL, no caption, frame or visibility); false when it cannot be
// found or read.
bool PageTemplate(HPROPSHEETPAGE page, DialogTemplate* parsed);
// The tab text: the title when PSP_USETITLE (a string or a string ID of the
// page's module), else the template's caption.
std::u16string PageTitle(HPROPSHEETPAGE page, const DialogTemplate& parsed);

}  // namespace user
