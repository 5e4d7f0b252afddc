// The Advanced dialog's sliders. Each position indexes a table of values;
// the value is written when a move ends (density into the working copy,
// toner save and thin-out straight into the working DEVMODE).
#include <string>

#include "platform/user/commctl/trackbar.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "ui/advanced/advancedwork.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace {

constexpr SHORT kDensity[5] = {1, 2, 3, 4, 5};
constexpr SHORT kToner[3] = {0, 1, 2};
constexpr SHORT kThinOut[4] = {33, 50, 66, 100};

struct Slider {
  int id;
  const SHORT* values;
  int count;
  int absent;  // the position shown for a value not in the table
};
// The last number is a position, not a value: an unlisted density shows at 4, toner save at 0 and
// thin-out at 66.
constexpr Slider kSliders[] = {{IDC_ADVANCED_DENSITY_SLIDER, kDensity, 5, 3},
                               {IDC_ADVANCED_TONER_SAVE, kToner, 3, 0},
                               {IDC_ADVANCED_THINOUT, kThinOut, 4, 2}};

// Any other class is handled as a scroll bar, which takes different calls and does not move by
// itself.
bool IsTrackbar(HWND w) {
  WCHAR name[64] = {};
  GetClassNameW(w, name, 64);
  const std::u16string n = name;
  return n == u"msctls_trackbar" || n == u"msctls_trackbar32";
}

int PositionOf(const Slider& s, SHORT value) {
  for (int i = 0; i < s.count; ++i)
    if (s.values[i] == value) return i;
  return s.absent;
}

// The range goes first, because a position is held within the range in force when it is set.
void Place(HWND w, int last, int pos) {
  if (IsTrackbar(w)) {
    SendMessageW(w, TBM_SETRANGE, TRUE, MAKELONG(0, last));
    SendMessageW(w, TBM_SETPOS, TRUE, pos);
  } else {
    SetScrollRange(w, SB_CTL, 0, last, FALSE);
    SetScrollPos(w, SB_CTL, pos, TRUE);
  }
}

// Points at the live field, so a write through it takes effect at once. Every id not named here
// means thin-out; another slider would need its own line.
SHORT* Field(SheetContext* c, int id) {
  if (id == IDC_ADVANCED_DENSITY_SLIDER) return &AdvancedWorkOf(c)->densityMagnitude;
  if (id == IDC_ADVANCED_TONER_SAVE) return &c->working.ex.TonerSave;
  return &c->working.ex.ImageThinOut;
}

}  // namespace

void RefreshAdvancedSliders(HWND dialog, SheetContext* c) {
  for (const Slider& s : kSliders) {
    HWND w = GetDlgItem(dialog, s.id);
    if (w) Place(w, s.count - 1, PositionOf(s, *Field(c, s.id)));
  }
  // Shows the stored number even when the table lacks it: a thin-out of 75 reads 75 while the
  // slider stands at 66. Nothing is stored until a move ends.
  SetDlgItemInt(dialog, IDC_ADVANCED_THINOUT_VALUE, UINT(c->working.ex.ImageThinOut), TRUE);
  const BOOL on = AdvancedWorkOf(c)->densityPositive ? TRUE : FALSE;
  for (int id = IDC_ADVANCED_DENSITY_SLIDER; id <= IDC_ADVANCED_DENSITY_DARK; ++id)
    if (HWND w = GetDlgItem(dialog, id)) EnableWindow(w, on);
}

void OnAdvancedSlider(HWND dialog, SheetContext* c, WPARAM wParam, HWND slider) {
  const int id = GetDlgCtrlID(slider);
  const Slider* s = nullptr;
  for (const Slider& k : kSliders)
    if (k.id == id) s = &k;
  if (!s) return;
  const bool track = IsTrackbar(slider);
  const WORD code = LOWORD(wParam);
  const int last = s->count - 1;
  HWND owner = GetParent(dialog);
  // During a drag the position comes with the message, as a scroll bar's own position has not
  // moved yet.
  int pos = code == SB_THUMBTRACK ? int(SHORT(HIWORD(wParam)))
            : track               ? int(SendMessageW(slider, TBM_GETPOS, 0, 0))
                                  : GetScrollPos(slider, SB_CTL);
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
      SelectCurrentSettingsPreset(owner, PresetContextOf(c));
      // A trackbar has already moved when it reports a step; a scroll bar has not, so the step is
      // made here.
      if (!track) --pos;
      break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      SelectCurrentSettingsPreset(owner, PresetContextOf(c));
      if (!track) ++pos;
      break;
    case SB_TOP:
      pos = 0;
      break;
    case SB_BOTTOM:
      pos = last;
      break;
    default:
      break;
  }
  // Clamped before it indexes the table.
  if (pos < 0) pos = 0;
  if (pos > last) pos = last;
  // Only the end of a move stores a value, and the page is marked changed only if the value
  // differs. A scroll bar at position 2 of thin-out first steps to 3 and shows 100; the
  // SB_ENDSCROLL that follows reads 3 back and stores 100.
  if (code == SB_ENDSCROLL) {
    SHORT* field = Field(c, id);
    if (*field != s->values[pos]) {
      *field = s->values[pos];
      if (owner) MarkPageChanged(owner);
    }
  }
  // The number follows the slider during a drag, before anything is stored.
  if (id == IDC_ADVANCED_THINOUT)
    SetDlgItemInt(dialog, IDC_ADVANCED_THINOUT_VALUE, UINT(s->values[pos]), TRUE);
  // Keeps the scroll bar where the step or drag put it, since the closing message reads the
  // position from there.
  if (!track && code != SB_ENDSCROLL) SetScrollPos(slider, SB_CTL, pos, TRUE);
  if (track && code == SB_ENDSCROLL) SendMessageW(slider, TBM_SETPOS, TRUE, pos);
}
