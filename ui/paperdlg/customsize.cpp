// The custom paper size dialog: width and length of a custom paper in
// millimetres or inches within the model's limits, and for IDD_CUSTOM_SIZE_ENVELOPE
// whether the paper is an envelope.
#include <initializer_list>

#include "model/paperlookup.h"
#include "platform/user/controls/button.h"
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
#include "ui/paperdlg/sizetext.h"

using namespace vl::ui;

namespace {

const ControlText kTexts[] = {
    {IDC_CUSTOM_SIZE_WIDTH_LABEL, 1960},
    {IDC_CUSTOM_SIZE_LENGTH_LABEL, 1961},
    {IDC_CUSTOM_SIZE_UNIT_GROUP, 1962},
    {IDC_CUSTOM_SIZE_MM, 1963},
    {IDC_CUSTOM_SIZE_INCH, 1964},
    {IDC_CUSTOM_SIZE_KIND_GROUP, 1965},
    {IDC_CUSTOM_SIZE_NORMAL, 1966},
    {IDC_CUSTOM_SIZE_ENVELOPE, 1967},
    {IDC_CUSTOM_SIZE_LIMITS_GROUP, 1968},
    {IDC_CUSTOM_SIZE_LONGEST_LABEL, 1969},
    {IDC_CUSTOM_SIZE_SHORTEST_LABEL, 1970},
    {IDC_CUSTOM_SIZE_WIDEST_LABEL, 1971},
    {IDC_CUSTOM_SIZE_NARROWEST_LABEL, 1972},
    {IDC_CUSTOM_SIZE_DEFAULT, 1973},
    {IDOK, 1974},
    {IDCANCEL, 1975},
    {-1, 0},
};

// One size in both units' texts.
struct SizeTexts {
  // Both texts stand for the same size, so a change of unit only picks the other one.
  WCHAR mm[VL_SIZE_TEXT];
  WCHAR inch[VL_SIZE_TEXT];
};

// The dialog's working values, in the paper dialogs' work area.
struct CustomSizeState {
  // The caller's request, written only when OK succeeds.
  CustomSizeRequest* request;
  SizeTexts width;
  SizeTexts length;
  WORD kind;
  BOOL inch;
};

// Null until WM_INITDIALOG has stored the request, which lets the procedure ignore commands that
// arrive earlier.
CustomSizeState* StateOf(HWND dlg) {
  auto* request = DialogParam<CustomSizeRequest>(dlg);
  if (!request || !request->context) return nullptr;
  return WorkAreaAs<CustomSizeState>(request->context->work.paperDialogs);
}

// The size is in tenths of a millimetre: 2100 stands for 210 mm. Filling both texts together keeps
// them in step.
void SetTexts(SizeTexts* t, int tenthsMm) {
  MmText(tenthsMm, t->mm);
  InchText(tenthsMm, t->inch);
}

void ShowUnit(HWND dlg, const CustomSizeState* s) {
  SetDlgItemTextW(dlg, IDC_CUSTOM_SIZE_WIDTH, s->inch ? s->width.inch : s->width.mm);
  SetDlgItemTextW(dlg, IDC_CUSTOM_SIZE_LENGTH, s->inch ? s->length.inch : s->length.mm);
  ShowSizeLimits(dlg, IDC_CUSTOM_SIZE_LIMITS, s->inch, s->request->context);
  // The modify marks are cleared so that text put in by code does not count as typed. TakeEdits
  // then leaves the stored pair alone instead of reading a converted text back.
  SendDlgItemMessageW(dlg, IDC_CUSTOM_SIZE_WIDTH, EM_SETMODIFY, FALSE, 0);
  SendDlgItemMessageW(dlg, IDC_CUSTOM_SIZE_LENGTH, EM_SETMODIFY, FALSE, 0);
}

// What was typed into an edit, read in the unit shown, into both texts.
void TakeEdits(HWND dlg, CustomSizeState* s) {
  // Each edit has its own limits, which go to ReadSizeText along with the unit currently shown.
  const SizeLimits l = SizeLimitsOf(&s->request->context->printerInfo);
  const struct {
    int control;
    SizeTexts* texts;
    int minimum, maximum;
  } edits[] = {{IDC_CUSTOM_SIZE_WIDTH, &s->width, l.minWidth, l.maxWidth},
               {IDC_CUSTOM_SIZE_LENGTH, &s->length, l.minLength, l.maxLength}};
  for (const auto& e : edits) {
    // An edit the user has not touched keeps its stored texts, so switching units back and forth
    // does not convert the size again and again.
    if (!SendDlgItemMessageW(dlg, e.control, EM_GETMODIFY, 0, 0)) continue;
    WCHAR text[VL_SIZE_TEXT] = {};
    GetDlgItemTextW(dlg, e.control, text, VL_SIZE_TEXT);
    SetTexts(e.texts, ReadSizeText(text, s->inch, e.minimum, e.maximum));
  }
}

void Init(HWND dlg, CustomSizeRequest* request) {
  SheetContext* ctx = request->context;
  // The state lives in the context's work area and so lasts between messages without an
  // allocation. It is reset first because the area may still hold values from an earlier dialog.
  CustomSizeState* s = WorkAreaAs<CustomSizeState>(ctx->work.paperDialogs);
  *s = CustomSizeState{};
  s->request = request;
  const std::u16string caption = LoadLangText(ctx->strings, IDS_CUSTOM_SIZE_CAPTION);
  if (!caption.empty()) SetWindowTextW(dlg, caption.c_str());
  if (ctx->dialogFont) SetDialogFont(dlg, ctx->dialogFont);
  SetControlTexts(dlg, kTexts, ctx->strings);
  // The dialog opens in millimetres, so this button has to agree with the inch flag set to FALSE
  // further down.
  CheckRadioButton(dlg, IDC_CUSTOM_SIZE_MM, IDC_CUSTOM_SIZE_INCH, IDC_CUSTOM_SIZE_MM);
  SetTexts(&s->width, request->width);
  SetTexts(&s->length, request->length);
  // EM_LIMITTEXT restricts what the user can type, not the texts that SetDlgItemTextW puts in.
  SendDlgItemMessageW(dlg, IDC_CUSTOM_SIZE_WIDTH, EM_LIMITTEXT, 5, 0);
  SendDlgItemMessageW(dlg, IDC_CUSTOM_SIZE_LENGTH, EM_LIMITTEXT, 6, 0);
  s->inch = FALSE;
  ShowUnit(dlg, s);
  s->kind = request->kind;
  // The kind buttons may be absent from the dialog. The kind is held in the state regardless, so
  // OK then hands back the kind the request came with.
  if (GetDlgItem(dlg, IDC_CUSTOM_SIZE_NORMAL))
    CheckRadioButton(dlg, IDC_CUSTOM_SIZE_NORMAL, IDC_CUSTOM_SIZE_ENVELOPE,
                     s->kind == 1 ? IDC_CUSTOM_SIZE_ENVELOPE : IDC_CUSTOM_SIZE_NORMAL);
  SetFocus(GetDlgItem(dlg, IDC_CUSTOM_SIZE_WIDTH));
}

void SwitchUnit(HWND dlg, CustomSizeState* s, BOOL inch) {
  // A click on the unit already shown changes nothing and leaves half-typed text as it is.
  if (s->inch == inch) return;
  // The edits are taken before the flag changes, because what was typed is still in the old unit.
  TakeEdits(dlg, s);
  s->inch = inch;
  ShowUnit(dlg, s);
}

void DefaultSize(HWND dlg, CustomSizeState* s) {
  const PRINFO& info = s->request->context->printerInfo;
  SHORT size[2] = {};
  // When the default paper has no size to give, the edits stay as they are.
  if (!GetInternlPaper1Par10mmSize(&info, int(info.paper.defaultIndex), size)) return;
  SetTexts(&s->width, size[0]);
  SetTexts(&s->length, size[1]);
  // Typed text that was not yet taken is overwritten here, and its modify mark goes with it.
  ShowUnit(dlg, s);
}

void Refuse(HWND dlg, const SheetContext* ctx, UINT message, int focus) {
  WarnBox(dlg, ctx->strings, message);
  SetFocus(GetDlgItem(dlg, focus));
}

// Takes what was typed, checks it, and closes the dialog only when every check passes. The first
// failing check decides the message and the edit that gets the focus.
void Accept(HWND dlg, CustomSizeState* s) {
  const SheetContext* ctx = s->request->context;
  TakeEdits(dlg, s);
  // Taken edits are kept in both texts; the marks go so that a refused OK
  // does not read them a second time.
  SendDlgItemMessageW(dlg, IDC_CUSTOM_SIZE_WIDTH, EM_SETMODIFY, FALSE, 0);
  SendDlgItemMessageW(dlg, IDC_CUSTOM_SIZE_LENGTH, EM_SETMODIFY, FALSE, 0);
  const SizeLimits l = SizeLimitsOf(&ctx->printerInfo);
  // The millimetre texts are checked whichever unit is shown, so a size typed in inches is judged
  // by its converted value.
  const int width = ReadSizeText(s->width.mm, false, l.minWidth, l.maxWidth);
  const int length = ReadSizeText(s->length.mm, false, l.minLength, l.maxLength);
  if (width < l.minWidth || width > l.maxWidth)
    return Refuse(dlg, ctx, IDS_PAPER_WIDTH_RANGE, IDC_CUSTOM_SIZE_WIDTH);
  if (length < l.minLength || length > l.maxLength)
    return Refuse(dlg, ctx, IDS_PAPER_LENGTH_RANGE, IDC_CUSTOM_SIZE_LENGTH);
  // With both sizes in range, a width of 2100 and a length of 1480 are refused here unless the
  // model allows wide paper.
  if (length < width && !l.wideAllowed)
    return Refuse(dlg, ctx, IDS_PAPER_LENGTH_SHORT, IDC_CUSTOM_SIZE_WIDTH);
  // The request is written only at this point, so Cancel or a refused OK leaves the caller's
  // values untouched.
  s->request->width = WORD(width);
  s->request->length = WORD(length);
  s->request->kind = s->kind;
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR DialogDm_FreeSize(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<CustomSizeRequest*>(lParam);
    // KeepDialogParam has already ended the dialog when it returns false, so nothing more may be
    // set up.
    if (!KeepDialogParam(hDlg, request, request && request->context)) return TRUE;
    Init(hDlg, request);
    // FALSE tells the dialog manager to leave the focus where Init put it, on the width edit.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  CustomSizeState* s = StateOf(hDlg);
  if (!s) return FALSE;
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_CUSTOM_SIZE_MM:
    case IDC_CUSTOM_SIZE_INCH:
      if (code != BN_CLICKED) return FALSE;
      SwitchUnit(hDlg, s, id == IDC_CUSTOM_SIZE_INCH);
      return TRUE;
    case IDC_CUSTOM_SIZE_NORMAL:
    case IDC_CUSTOM_SIZE_ENVELOPE:
      if (code != BN_CLICKED) return FALSE;
      // The choice stays in the working state until Accept copies it into the request.
      s->kind = id == IDC_CUSTOM_SIZE_ENVELOPE ? 1 : 0;
      return TRUE;
    case IDC_CUSTOM_SIZE_DEFAULT:
      if (code != BN_CLICKED) return FALSE;
      DefaultSize(hDlg, s);
      return TRUE;
    case IDOK:
      Accept(hDlg, s);
      return TRUE;
    case IDCANCEL:
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
