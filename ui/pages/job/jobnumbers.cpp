// The copies and scale numbers of the Job options page: the spins that step
// them, the check when the page is left, and the preset marking every change
// ends with.
#include <string>

#include "model/modeltable.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "ui/pages/job/jobpage.h"
#include "ui/pageutil/numbererror.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetdiffers.h"
#include "ui/presets/presetsheet.h"

namespace {

// Steps, reads and checks the two numbers as text in their edits, so c->working keeps its old
// values until TakeJobNumbers accepts both. SetJobSpinRanges prepares the spins so that OnJobSpin
// can tell a direction from the scroll message, and OnJobSpin then writes the next number into the
// paired edit. The stepping limits come from kSpins, while TakeJobNumbers carries the same limits
// as literals, so a new range has to be entered in both.
struct SpinRange {
  int spin, edit, minimum, maximum;
};
constexpr SpinRange kSpins[] = {{IDC_JOB_COPIES_SPIN, IDC_JOB_COPIES, 1, 999},
                                {IDC_JOB_SCALE_SPIN, IDC_JOB_SCALE, 25, 400}};

bool IsUpDown(HWND w) {
  WCHAR name[64] = {};
  GetClassNameW(w, name, 64);
  const std::u16string n = name;
  return n == u"msctls_updown" || n == u"msctls_updown32";
}

// The edit's text as an unsigned number: digits only, at least one.
bool ReadNumber(HWND page, int edit, int* value) {
  // At most nine digits are taken, so the largest value, 999999999, fits an int. On failure *value
  // is left as it was.
  WCHAR text[16] = {};
  const int n = GetDlgItemTextW(page, edit, text, 16);
  if (n <= 0 || n > 9) return false;
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    v = v * 10 + (text[i] - u'0');
  }
  *value = v;
  return true;
}

// The focus moves after the message, and the whole text is selected so that typing replaces it.
void Refuse(HWND page, SheetContext* c, int edit, UINT item, int minimum, int maximum) {
  ShowNumberError(c, page, item, minimum, maximum, 0, 0);
  HWND w = GetDlgItem(page, edit);
  SetFocus(w);
  SendMessageW(w, EM_SETSEL, 0, -1);
}

}  // namespace

void SetJobSpinRanges(HWND page) {
  for (const SpinRange& s : kSpins) {
    HWND spin = GetDlgItem(page, s.spin);
    if (!spin) continue;
    // The up-down only reports the direction; the step rule counts.
    if (IsUpDown(spin))
      SendMessageW(spin, UDM_SETRANGE, 0, LPARAM(0xFFFF0000));
    else
      SetScrollRange(spin, SB_CTL, 0, 1, FALSE);
  }
}

BOOL OnJobSpin(HWND page, WPARAM wParam, HWND spin) {
  const int id = GetDlgCtrlID(spin);
  for (const SpinRange& s : kSpins) {
    if (s.spin != id) continue;
    int up;
    switch (LOWORD(wParam)) {
      case SB_LINEUP:
      case SB_PAGEUP:
        up = 1;
        break;
      case SB_LINEDOWN:
      case SB_PAGEDOWN:
        up = 0;
        break;
      // An up-down reports its position here: with the range -1 to 0, up lands on 0 and down on
      // -1, so a zero high word means up.
      case SB_THUMBPOSITION:
        up = HIWORD(wParam) == 0 ? 1 : 0;
        break;
      default:
        return TRUE;
    }
    int v = 0;
    // Empty or unreadable text counts as 0: for copies, up then gives 1 and down wraps to 999.
    // From 999, up wraps to 1.
    if (!ReadNumber(page, s.edit, &v)) v = 0;
    if (up)
      v = v >= s.maximum ? s.minimum : v + 1;
    else
      v = v <= s.minimum ? s.maximum : v - 1;
    SetDlgItemInt(page, s.edit, UINT(v), FALSE);
    return TRUE;
  }
  return FALSE;
}

BOOL TakeJobNumbers(HWND page, SheetContext* c) {
  int copies = 0, scale = 0;
  if (!ReadNumber(page, IDC_JOB_COPIES, &copies) || copies < 1 || copies > 999) {
    Refuse(page, c, IDC_JOB_COPIES, 4120, 1, 999);
    return FALSE;
  }
  if (!ReadNumber(page, IDC_JOB_SCALE, &scale) || scale < 25 || scale > 400) {
    Refuse(page, c, IDC_JOB_SCALE, 3904, 25, 400);
    return FALSE;
  }
  // Stored after both checks, so a refused scale leaves the old copies value in place too.
  c->working.dm.dmCopies = SHORT(copies);
  c->working.dm.dmScale = SHORT(scale);
  return TRUE;
}

void SetCurrentSettings(HWND page, SheetContext* c) {
  SelectCurrentSettingsPreset(page, PresetContextOf(c));
}

void MarkCurrentSettings(HWND page, SheetContext* c) {
  const SHORT index = c->working.ex.presetIndex;
  if (index == 1) return;  // already the current settings
  // Stays TRUE when the model has no default table, so the settings are then marked without a
  // comparison.
  BOOL differs = TRUE;
  if (index >= 2) {
    differs = PresetDiffers({&c->presetSlot.info, &c->presetSlot.ui, true}, c->working);
  } else if (const UIDEFAULT* ui = GetUIDefauleTBL(c->working.ex.modelName)) {
    differs = PresetDiffers({&c->printerInfo, ui, false}, c->working);
  }
  if (differs) SetCurrentSettings(page, c);
}
