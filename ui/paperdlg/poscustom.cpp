// The custom pages-per-sheet dialog: a free grid of 1 to 32 columns and
// rows and the order of the pages on the sheet for each orientation.
#include <initializer_list>
#include <tuple>

#include "platform/user/commctl/updown.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/wm/message.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/paperdlg/dialogparam.h"
#include "ui/paperdlg/dialogtext.h"

using namespace vl::ui;

namespace {

// Upper bound of both the column and the row count; two digits hold it, which is why Init limits
// the edits to two characters.
constexpr int kMaxGrid = 32;

const ControlText kTexts[] = {
    {IDC_CUSTOM_NUP_COLUMNS_LABEL, 7411},
    {IDC_CUSTOM_NUP_ROWS_LABEL, 7412},
    {IDC_CUSTOM_NUP_PORTRAIT_LABEL, 7413},
    {IDC_CUSTOM_NUP_LANDSCAPE_LABEL, 7414},
    {IDOK, 1974},
    {IDCANCEL, 1975},
    {-1, 0},
};

// The dialog's working values, in the paper dialogs' work area.
struct PosCustomState {
  // Bits 0 to 3 stand for the portrait order and bits 16 to 19 for the landscape order. It reaches
  // the settings in Accept, so Cancel drops it.
  DWORD order;  // the pending nupOrder
};

// The highest set bit among four bits from first: its index, 0 for none.
int HighestOrderBit(DWORD order, int first) {
  // The scan runs downwards, so the highest bit wins when several are set. For 0x00040002, first 0
  // gives 1 and first 16 gives 2.
  for (int i = 3; i >= 0; --i)
    if (order & (DWORD(1) << (first + i))) return i;
  return 0;
}

// Typing can get round the spin's range, so the text is checked again: empty text, text that is no
// number, 0 and values above 32 all read as 1. "40" gives 1, not 32.
int GridValue(HWND dlg, int control) {
  BOOL ok = FALSE;
  const UINT v = GetDlgItemInt(dlg, control, &ok, FALSE);
  return ok && v >= 1 && v <= UINT(kMaxGrid) ? int(v) : 1;
}

void Init(HWND dlg, SheetContext* ctx) {
  auto* s = WorkAreaAs<PosCustomState>(ctx->work.paperDialogs);
  const VLDEVMODEEX& ex = *ctx->ex;
  s->order = ex.nupOrder;
  const std::u16string caption = LoadLangText(ctx->strings, IDS_CUSTOM_NUP_CAPTION);
  if (!caption.empty()) SetWindowTextW(dlg, caption.c_str());
  if (ctx->dialogFont) SetDialogFont(dlg, ctx->dialogFont);
  SetControlTexts(dlg, kTexts, ctx->strings);
  for (const auto& [edit, spin, value] :
       {std::tuple{IDC_CUSTOM_NUP_COLUMNS, IDC_CUSTOM_NUP_COLUMNS_SPIN, ex.nupColumns},
        std::tuple{IDC_CUSTOM_NUP_ROWS, IDC_CUSTOM_NUP_ROWS_SPIN, ex.nupRows}}) {
    SendDlgItemMessageW(dlg, edit, EM_LIMITTEXT, 2, 0);
    SendDlgItemMessageW(dlg, spin, UDM_SETBUDDY, WPARAM(GetDlgItem(dlg, edit)), 0);
    // The low word of the range is the maximum and the high word the minimum, so this is 1 to 32.
    SendDlgItemMessageW(dlg, spin, UDM_SETRANGE, 0, MAKELONG(kMaxGrid, 1));
    const int v = value >= 1 && value <= kMaxGrid ? int(value) : 1;
    SendDlgItemMessageW(dlg, spin, UDM_SETPOS, 0, v);
    // Written directly, so the edit shows the value whether or not the spin puts its position into
    // its buddy.
    SetDlgItemInt(dlg, edit, UINT(v), FALSE);
  }
  // The index in each order list is also the bit number within its half of the order, as the
  // dialog procedure relies on when it shifts by the selection.
  FillListFromStrings(dlg, IDC_CUSTOM_NUP_PORTRAIT_ORDER, FALSE, 7400, 7403, nullptr,
                      HighestOrderBit(s->order, 0), ctx->strings);
  FillListFromStrings(dlg, IDC_CUSTOM_NUP_LANDSCAPE_ORDER, FALSE, 7400, 7403, nullptr,
                      HighestOrderBit(s->order, 16), ctx->strings);
}

void Accept(HWND dlg, SheetContext* ctx) {
  const auto* s = WorkAreaAs<PosCustomState>(ctx->work.paperDialogs);
  const int columns = GridValue(dlg, IDC_CUSTOM_NUP_COLUMNS);
  int rows = GridValue(dlg, IDC_CUSTOM_NUP_ROWS);
  // The stored grid has at least as many rows as columns: 4 columns by 2 rows is saved as 4 by 4,
  // 16 pages.
  if (rows < columns) rows = columns;
  VLDEVMODEEX& ex = *ctx->ex;
  ex.nupColumns = columns;
  ex.nupRows = rows;
  ex.nupPages = columns * rows;
  ex.nupOrder = s->order;
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR DialogDm_POSCustom(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* ctx = reinterpret_cast<SheetContext*>(lParam);
    // Init reads ctx->ex, so it is skipped when the context or its settings are null.
    if (!KeepDialogParam(hDlg, ctx, ctx && ctx->ex)) return TRUE;
    Init(hDlg, ctx);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  SheetContext* ctx = DialogParam<SheetContext>(hDlg);
  if (!ctx) return FALSE;
  auto* s = WorkAreaAs<PosCustomState>(ctx->work.paperDialogs);
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_CUSTOM_NUP_PORTRAIT_ORDER:
    case IDC_CUSTOM_NUP_LANDSCAPE_ORDER: {
      if (code != CBN_SELCHANGE) return TRUE;
      const LRESULT i = SendDlgItemMessageW(hDlg, id, CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL gives -1 for no selection; the bounds also keep the shift within the four
      // bits of one half.
      if (i < 0 || i > 3) return TRUE;
      // The half that was picked is replaced as a whole, so one bit is left in it, and the other
      // half is kept. With 0x00010001, landscape entry 2 gives 0x00040001.
      if (id == IDC_CUSTOM_NUP_PORTRAIT_ORDER)
        s->order = (s->order & 0xFFFF0000u) | (DWORD(1) << i);
      else
        s->order = (s->order & 0x0000FFFFu) | (DWORD(0x10000) << i);
      return TRUE;
    }
    case IDOK:
      Accept(hDlg, ctx);
      return TRUE;
    case IDCANCEL:
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
