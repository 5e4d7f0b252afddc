// The watermark edit dialog (IDD_WATERMARK_EDIT): edits the working record in
// place; OK takes the fields as they stand, Cancel leaves the edits in the
// working record for the Watermark dialog to put back.
#include <algorithm>

#include "model/printerinfo.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/watermark/watermarklist.h"
#include "ui/watermark/watermarkui.h"

namespace {

// Label and button texts of the template.
constexpr ControlText kTexts[] = {{IDC_WM_SIZE_LABEL, 10410},
                                  {IDC_WM_ANGLE_LABEL, 10411},
                                  {IDC_WM_X_LABEL, 10412},
                                  {IDC_WM_Y_LABEL, 10413},
                                  {IDC_WM_FONT, 10414},
                                  {IDC_WM_COLOR, 10415},
                                  {IDC_WM_BOX_FIRST, 10416},
                                  {IDC_WM_BOX_CIRCLE, 10417},
                                  {IDC_WM_BOX_FRAME, 10418},
                                  {IDC_WM_BOX_LAST, 10419},
                                  {IDC_WM_CENTRED, 10420},
                                  {IDC_WM_OFFSET, 10421},
                                  {IDC_WM_TEXT_LABEL, 10422},
                                  {IDC_WM_PLACEMENT_LABEL, 10423},
                                  {IDC_WM_BOX_GROUP, 10424},
                                  {IDOK, 10425},
                                  {IDCANCEL, 10426},
                                  {IDC_HELP, 10427},
                                  {-1, 0}};

// Controls a sheet without permission to change shows disabled.
constexpr int kLocked[] = {
    IDC_WM_PRINTFLAG, IDC_WM_SIZE,     IDC_WM_ANGLE,      IDC_WM_COLOR,       IDC_WM_X,
    IDC_WM_Y,         IDC_WM_TEXT,     IDC_WM_FONT,       IDC_WM_SIZE_SLIDER, IDC_WM_ANGLE_SLIDER,
    IDC_WM_X_SLIDER,  IDC_WM_Y_SLIDER, IDC_WM_SIZE_LABEL, IDC_WM_ANGLE_LABEL, IDC_WM_X_LABEL,
    IDC_WM_Y_LABEL};

// Text that is no number, or one too large to read, gives the fallback; a readable number is
// clamped. Typing 700 as the size gives 600, while an emptied size box keeps the size the record
// already had.
int number(HWND dialog, int id, int lo, int hi, int fallback) {
  BOOL ok = FALSE;
  int v = int(GetDlgItemInt(dialog, id, &ok, TRUE));
  return ok ? std::clamp(v, lo, hi) : fallback;
}

// Runs when OK is pressed and overwrites the record field by field, using its current numbers as
// fallbacks. Font, placement and box mode are not read here; they stay as the record has them.
void takeFields(HWND dialog, WATERMARKINFO& r) {
  r.wFontSize = WORD(number(dialog, IDC_WM_SIZE, WM_SIZE_MIN, WM_SIZE_MAX, r.wFontSize));
  r.wAngle = SHORT(number(dialog, IDC_WM_ANGLE, WM_ANGLE_MIN, WM_ANGLE_MAX, r.wAngle));
  r.xOffset = number(dialog, IDC_WM_X, WM_OFFSET_MIN, WM_OFFSET_MAX, int(r.xOffset));
  r.yOffset = number(dialog, IDC_WM_Y, WM_OFFSET_MIN, WM_OFFSET_MAX, int(r.yOffset));
  // The colour is not read from a control here, only cut to its low 24 bits.
  r.dwColor &= WM_COLOR_MAX;
  // The local buffer holds at most 63 characters and the terminator; longer input is cut by the
  // read.
  WCHAR text[WM_TEXT_CHARS] = {};
  GetDlgItemTextW(dialog, IDC_WM_TEXT, text, WM_TEXT_CHARS);
  // The whole field is zeroed first, so a shorter text leaves no tail of the old one and the
  // filtered copy below ends in a zero.
  std::fill(std::begin(r.szText), std::end(r.szText), u'\0');
  // Commas separate the fields of the stored value, so they are dropped here together with control
  // characters: "A,B" becomes "AB". The write index j never passes i, which keeps the last element
  // zero.
  for (int i = 0, j = 0; i < WM_TEXT_CHARS - 1 && text[i]; ++i)
    if (text[i] != u',' && text[i] >= 32) r.szText[j++] = text[i];
}

}  // namespace

INT_PTR WatermarkEditDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* c = reinterpret_cast<SheetContext*>(lParam);
    // Stored before the early return and before the controls are filled, because later messages
    // find the sheet only through DialogContext.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    WatermarkWork* w = WatermarkWorkOf(c);
    if (!w) return TRUE;
    WCHAR caption[128] = {};
    if (LoadLangString(c->strings, IDS_WM_EDIT_CAPTION, caption, 128) > 0)
      SetWindowTextW(dialog, caption);
    if (c->dialogFont) SetDialogFont(dialog, c->dialogFont);
    SetControlTexts(dialog, kTexts, c->strings);
    // OK stays disabled while the controls are filled; its final state is set after that, when the
    // working text can be judged.
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    if (!c->mayChange)
      for (int id : kLocked) EnableWindow(GetDlgItem(dialog, id), FALSE);
    w->unsaved = FALSE;
    FillWatermarkControls(dialog, c);
    EnableWindow(GetDlgItem(dialog, IDOK), c->mayChange && w->working.szText[0] != 0);
    return TRUE;
  }
  // Messages can arrive before WM_INITDIALOG has stored the context. It is null then,
  // WatermarkWorkOf passes the null on, and the message goes to the default handling.
  SheetContext* c = DialogContext(dialog);
  WatermarkWork* w = WatermarkWorkOf(c);
  if (!w) return FALSE;
  if (OnWatermarkControls(dialog, c, msg, wParam, lParam)) {
    // The test reads the working record and not the text box, so it has to come after the shared
    // handler has had the message.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDC_WM_TEXT && HIWORD(wParam) == EN_CHANGE)
      EnableWindow(GetDlgItem(dialog, IDOK), c->mayChange && w->working.szText[0] != 0);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      if (!c->mayChange) return TRUE;
      takeFields(dialog, w->working);
      // A text of commas alone is empty once filtered. The dialog then stays open, although the
      // working record has already taken the other fields.
      if (!w->working.szText[0]) return TRUE;
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    case IDC_HELP:
      WinHelpW(dialog, GetHelpFileName(c->printer), HELP_CONTEXT, 5207);
      return TRUE;
    default:
      return FALSE;
  }
}
