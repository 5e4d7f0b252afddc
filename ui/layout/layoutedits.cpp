// The binding margin and overlap width edits of the layout
// options dialog and their spin controls: lengths of 0.1 mm shown in the
// sheet's unit.
#include <cstring>

#include "model/textnum.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "ui/lang/lang.h"
#include "ui/layout/layoutdialog.h"
#include "ui/layout/layoutsaved.h"
#include "ui/layout/lengthtext.h"

namespace layoutdlg {

namespace {

// Any edit other than the margin is taken to be the overlap width.
WCHAR* Remembered(LayoutSaved* s, int edit) {
  return edit == IDC_LAYOUT_MARGIN ? s->marginText : s->overlapText;
}

// The whole buffer is cleared first, because OnLengthEdit copies all of it, not just the text,
// into LayoutSaved.
void ReadText(HWND dlg, int edit, WCHAR (&text)[VL_LAYOUT_EDIT_CHARS + 1]) {
  std::memset(text, 0, sizeof text);
  GetDlgItemTextW(dlg, edit, text, VL_LAYOUT_EDIT_CHARS + 1);
}

bool SameText(const WCHAR* a, const WCHAR* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}

// The stored value of an edit's field.
int FieldValue(const SheetContext* c, int edit) {
  return edit == IDC_LAYOUT_MARGIN ? c->ex->bindingMargin : c->ex->OverlapWidth;
}

// The margin is kept twice: in bindingMargin for the layout in use, and in the field of booklet or
// N-up, from which InitLayoutOptions loads it again. Both must be written together.
void StoreField(SheetContext* c, int edit, int v) {
  VLDEVMODEEX& x = *c->ex;
  if (edit == IDC_LAYOUT_OVERLAP_WIDTH) {
    x.OverlapWidth = v;
    return;
  }
  x.bindingMargin = SHORT(v);
  if (IsBooklet(c))
    x.BandWidth_BookLet = SHORT(v);
  else
    x.BandWidth_Nup = SHORT(v);
}

}  // namespace

void ShowLength(HWND dlg, int edit, int unitLabel, int tenthsMm, const SheetContext* c) {
  WCHAR text[VL_LENGTH_TEXT_CHARS + 8] = {};
  LengthToText(tenthsMm, c->measurement, text);
  // The limit holds for typing only; text set by the program is not cut by it.
  SendDlgItemMessageW(dlg, edit, EM_LIMITTEXT, VL_LENGTH_TEXT_CHARS, 0);
  SetDlgItemTextW(dlg, edit, text);
  WCHAR unit[32] = {};
  // If the unit string does not load, a built-in one is copied; the byte counts include the
  // terminator, (4 + 1) * 2 = 10 for inch and (2 + 1) * 2 = 6 for mm.
  if (LoadLangString(c->strings, c->measurement == 1 ? IDS_LAYOUT_UNIT_INCH : IDS_LAYOUT_UNIT_MM,
                     unit, 32) <= 0)
    std::memcpy(unit, c->measurement == 1 ? u"inch" : u"mm", c->measurement == 1 ? 10 : 6);
  SetDlgItemTextW(dlg, unitLabel, unit);
}

// Only the direction of a step is used, since the value lives in the edit, so a range of two
// positions is enough for either kind of control.
void SetUpSpin(HWND dlg, int spin) {
  HWND w = GetDlgItem(dlg, spin);
  if (!w) return;
  WCHAR cls[32] = {};
  GetClassNameW(w, cls, 32);
  if (SameText(cls, u"msctls_updown") || SameText(cls, u"msctls_updown32"))
    SendMessageW(w, UDM_SETRANGE, 0, MAKELPARAM(WORD(0), WORD(-1)));  // upper 0, lower -1
  else
    SetScrollRange(w, SB_CTL, 0, 1, FALSE);
}

// Stores a typed length as soon as it reads as a number. The remembered text filters out
// notifications that bring no new text, such as losing focus after the last update.
void OnLengthEdit(HWND dlg, SheetContext* c, int edit, WORD code) {
  LayoutSaved* s = LayoutWork(c);
  WCHAR text[VL_LAYOUT_EDIT_CHARS + 1];
  ReadText(dlg, edit, text);
  WCHAR* remembered = Remembered(s, edit);
  if (code == EN_SETFOCUS) {
    std::memcpy(remembered, text, sizeof text);
    return;
  }
  if (code != EN_KILLFOCUS && code != EN_UPDATE) return;
  // While InitLayoutOptions fills the dialog, setting the edits' texts also notifies; those must
  // not count as changes by the user.
  if (s->filling || SameText(text, remembered)) return;
  std::memcpy(remembered, text, sizeof text);
  int v = 0;
  // Text that is no number yet (an empty edit reads as 0) changes nothing.
  if (!ReadTypedLength(text, c->measurement, &v)) return;
  const int maximum = edit == IDC_LAYOUT_MARGIN ? kMarginMax : kOverlapMax;
  // Only the stored value is limited; the edit keeps what was typed, so OnOk can still refuse it.
  if (v > maximum) v = maximum;
  // The same length written differently leaves the preset selection alone.
  if (v == FieldValue(c, edit)) return;
  StoreField(c, edit, v);
  MarkChanged(dlg, c, true);
}

// Steps the number in the edit by one unit of its last shown digit and wraps at both ends: one
// above the maximum gives 0, one below 0 gives the maximum. The new text reaches the DEVMODE
// through the edit's own notification and OnLengthEdit.
void OnLengthSpin(HWND dlg, SheetContext* c, int spin, int up) {
  const int edit = spin == IDC_LAYOUT_MARGIN_SPIN ? IDC_LAYOUT_MARGIN : IDC_LAYOUT_OVERLAP_WIDTH;
  const int limit = spin == IDC_LAYOUT_MARGIN_SPIN ? kMarginMax : kOverlapMax;
  const int maximum = LengthInShownUnit(limit, c->measurement);
  const int digits = LengthDigits(c->measurement);
  WCHAR text[VL_LAYOUT_EDIT_CHARS + 1];
  ReadText(dlg, edit, text);
  int v = 0;
  // Unreadable text counts as 0, so a step up gives 1 and a step down the maximum.
  if (StringToFixed(text, digits, &v) != 0) v = 0;
  v += up;
  if (v > maximum) v = 0;
  if (v < 0) v = maximum;
  WCHAR out[VL_LENGTH_TEXT_CHARS + 8] = {};
  FixedToStringW(out, v, digits);
  SetDlgItemTextW(dlg, edit, out);
}

}  // namespace layoutdlg
