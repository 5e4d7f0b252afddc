// The About box: the driver's model line, version and legal notice, and
// the maker's logo.
#include <string>

#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/paint.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/capability.h"
#include "ui/pageutil/pagetext.h"

namespace {

constexpr DWORD kNoLogo = 0xFFFFFFFF;

// This DLL's own texts (its own string table, not the string DLL's): its
// version and its legal notice.
constexpr UINT kVersionText = 2100;
constexpr UINT kNoticeText = 2108;

const ControlText kTexts[] = {{IDOK, 10307}, {-1, 0}};

// The model line: the resource text with its first "%s" replaced by the
// model name. The text is never used as a format, so a '%' in it stays as
// it is and a missing "%s" just leaves the model out.
std::u16string ModelLine(HMODULE strings, const WCHAR* model, size_t modelChars) {
  WCHAR pattern[512] = {};
  LoadLangString(strings, IDS_ABOUT_MODEL_LINE, pattern, 512);
  std::u16string text = pattern;
  size_t n = 0;
  while (n < modelChars && model[n]) ++n;
  if (const size_t at = text.find(u"%s"); at != std::u16string::npos)
    text.replace(at, 2, std::u16string(model, n));
  return text;
}

void ShowLogo(HWND dlg, const SheetContext* c) {
  HWND logo = GetDlgItem(dlg, IDC_ABOUT_LOGO);
  if (!logo) return;
  if (c->printerInfo.iLogoBmpID == kNoLogo) {
    ShowWindow(logo, SW_HIDE);
    return;
  }
  SetMemBmpImage(logo, c->dialogs,
                 GetCapabilityNewLogo(c->printer, c->current->ex.modelName) == 1 ? 4 : 1);
}

}  // namespace

INT_PTR AboutDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      auto* c = reinterpret_cast<SheetContext*>(lParam);
      if (!c) return TRUE;
      WCHAR caption[128] = {};
      if (LoadLangString(c->strings, IDS_ABOUT_CAPTION, caption, 128)) SetWindowTextW(dlg, caption);
      if (c->dialogFont) SetDialogFont(dlg, c->dialogFont);
      SetControlTexts(dlg, kTexts, c->strings);
      const VLDEVMODEEX& ex = (c->flags & SHEET_DEVICE) ? c->working.ex : c->current->ex;
      WCHAR own[512] = {};
      LoadStringW(c->instance, kVersionText, own, 512);
      SetDlgItemTextW(dlg, IDC_ABOUT_VERSION, own);
      SetDlgItemTextW(dlg, IDC_ABOUT_MODEL,
                      ModelLine(c->strings, ex.modelName, std::size(ex.modelName)).c_str());
      own[0] = 0;
      LoadStringW(c->instance, kNoticeText, own, 512);
      SetDlgItemTextW(dlg, IDC_ABOUT_NOTICE, own);
      ShowLogo(dlg, c);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_NCPAINT:
      UpdateWindow(dlg);
      SetMemBmpColorAdjust(GetDlgItem(dlg, IDC_ABOUT_LOGO), nullptr);
      return FALSE;
    case WM_QUERYNEWPALETTE:
      SetMemBmpColorAdjust(GetDlgItem(dlg, IDC_ABOUT_LOGO), nullptr);
      return TRUE;
    default:
      return FALSE;
  }
}
