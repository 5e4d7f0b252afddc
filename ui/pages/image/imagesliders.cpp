// The four sliders of the Image page (colour and monochrome brightness and
// contrast, each -50..50) with their edits; a slider that is a scroll bar
// rather than a trackbar is worked the same way.
#include <algorithm>
#include <string>

#include "model/textnum.h"
#include "platform/user/commctl/trackbar.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "platform/win/wstr.h"
#include "ui/controls/bitmap_control.h"
#include "ui/pages/image/imageparts.h"
#include "ui/pageutil/editfilter.h"
#include "ui/pageutil/pagetext.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace vl::ui::image {
namespace {

// Works the four sliders and their edits as one set, indexed by this enum, whose order the tables,
// the cache and FieldOf must all follow. ShowSliders loads them from the DEVMODE; after that a
// scroll or a typed number ends in Apply, which stores the value and brings slider, edit and
// sample into line. Values run from -50 to 50, slider positions from 0 to 100, and the monochrome
// fields from 78 to 178. g_last holds back repeated writes, and g_filling keeps the page's own
// edit writes from coming back as typing.
enum Slider { kMonoB, kMonoC, kColorB, kColorC, kSliders };

struct SliderInfo {
  int slider;
  int edit;
};
constexpr SliderInfo kInfo[kSliders] = {{IDC_IMAGE_MONO_BRIGHT, IDC_IMAGE_MONO_BRIGHT_EDIT},
                                        {IDC_IMAGE_MONO_CONTRAST, IDC_IMAGE_MONO_CONTRAST_EDIT},
                                        {IDC_IMAGE_COLOR_BRIGHT, IDC_IMAGE_COLOR_BRIGHT_EDIT},
                                        {IDC_IMAGE_COLOR_CONTRAST, IDC_IMAGE_COLOR_CONTRAST_EDIT}};

// The last value each slider showed, process-wide; a value the cache holds
// is not written again.
constexpr int kUnknown = 1000;
// 1000 lies outside -50..50, so the first Apply on an unknown entry always counts as a change.
int g_last[kSliders] = {kUnknown, kUnknown, kUnknown, kUnknown};
// The edits' last accepted texts for the input filter.
WCHAR g_editText[kSliders][65];
// Set while the page writes an edit itself: the EN_CHANGE that follows is
// the page's own filling, not the user's typing.
bool g_filling = false;

SHORT* FieldOf(SheetContext* c, int which) {
  VLDEVMODEEX& ex = *c->ex;
  SHORT* f[kSliders] = {&ex.monoBrightness, &ex.monoContrast, &ex.colorBrightness,
                        &ex.colorContrast};
  return f[which];
}

bool IsMono(int which) {
  return which == kMonoB || which == kMonoC;
}

// Turns the stored field into the slider value: a monochrome 178 becomes 50, while colour values
// pass unchanged.
int Shown(SheetContext* c, int which) {
  const int v = *FieldOf(c, which);
  return IsMono(which) ? v - 128 : v;
}

bool IsTrackbar(HWND w) {
  WCHAR name[64] = {};
  GetClassNameW(w, name, 64);
  // Any other class, or a name that could not be read, is treated as a scroll bar.
  return wstr::EqualI(name, u"msctls_trackbar") || wstr::EqualI(name, u"msctls_trackbar32");
}

void SetPosition(HWND w, int position) {
  if (!w) return;
  if (IsTrackbar(w)) {
    SendMessageW(w, TBM_SETPOS, TRUE, position);
  } else {
    // The arguments are swapped against TBM_SETPOS: here the position is in wParam and the redraw
    // flag in lParam.
    SendMessageW(w, SBM_SETPOS, WPARAM(position), TRUE);
  }
}

int Position(HWND w) {
  if (IsTrackbar(w)) return int(SendMessageW(w, TBM_GETPOS, 0, 0));
  return int(SendMessageW(w, SBM_GETPOS, 0, 0));
}

void ShowEdit(HWND page, int edit, int value) {
  std::u16string t = wstr::FromUtf8(std::to_string(value));
  if (t.size() > 4) t.resize(4);
  // The edit sends EN_CHANGE before SetDlgItemTextW returns, so the flag covers it. Restoring the
  // old value rather than false keeps an outer filling marked.
  const bool was = g_filling;
  g_filling = true;
  SetDlgItemTextW(page, edit, t.c_str());
  g_filling = was;
}

// Writes the value when it differs from the slider's last one, then shows it.
void Apply(HWND page, SheetContext* c, int which, int value, bool fromEdit) {
  // Clamped before the comparison, so pushing past an end, say 51 when 50 is cached, is no change
  // and does not mark the page.
  value = std::clamp(value, -50, 50);
  if (value != g_last[which]) {
    *FieldOf(c, which) = SHORT(IsMono(which) ? value + 128 : value);
    g_last[which] = value;
    SelectCurrentSettingsPreset(page, PresetContextOf(c));
    MarkPageChanged(page);
  }
  // Text being typed is left alone, since rewriting it would disturb the caret.
  if (!fromEdit) ShowEdit(page, kInfo[which].edit, value);
  SetPosition(GetDlgItem(page, kInfo[which].slider), value + 50);
  ShowSampleForSettings(page, c);
}

int SliderOf(HWND page, HWND w) {
  for (int i = 0; i < kSliders; ++i)
    if (GetDlgItem(page, kInfo[i].slider) == w) return i;
  return -1;
}

}  // namespace

void ShowSliders(HWND page, SheetContext* c) {
  VLDEVMODEEX& ex = *c->ex;
  // A monochrome value out of range goes to neutral, not to the nearest end: 77 becomes 128, not
  // 78. The colour fields below do the same with 0.
  for (SHORT* f : {&ex.monoBrightness, &ex.monoContrast})
    if (*f < 78 || *f > 178) *f = 128;
  for (SHORT* f : {&ex.colorBrightness, &ex.colorContrast})
    if (*f < -50 || *f > 50) *f = 0;
  for (int i = 0; i < kSliders; ++i) {
    HWND w = GetDlgItem(page, kInfo[i].slider);
    if (!w) continue;
    if (IsTrackbar(w)) {
      // The range is set before the position because the control holds a position within its
      // range.
      SendMessageW(w, TBM_SETRANGE, FALSE, MAKELONG(0, 100));
    } else {
      SendMessageW(w, SBM_SETRANGE, 0, 100);
    }
    const int v = Shown(c, i);
    // The cache takes the value just loaded, so applying the same one again does not mark the page
    // changed.
    g_last[i] = v;
    SetPosition(w, v + 50);
    ShowEdit(page, kInfo[i].edit, v);
  }
  // The pictures at the slider ends.
  const struct {
    int control;
    UINT bitmap;
  } ends[] = {{IDC_IMAGE_COLOR_BRIGHT_LOW, 15},   {IDC_IMAGE_COLOR_BRIGHT_HIGH, 16},
              {IDC_IMAGE_COLOR_CONTRAST_LOW, 24}, {IDC_IMAGE_COLOR_CONTRAST_HIGH, 25},
              {IDC_IMAGE_MONO_BRIGHT_LOW, 15},    {IDC_IMAGE_MONO_BRIGHT_HIGH, 16},
              {IDC_IMAGE_MONO_CONTRAST_LOW, 17},  {IDC_IMAGE_MONO_CONTRAST_HIGH, 18}};
  for (const auto& e : ends)
    if (HWND w = GetDlgItem(page, e.control)) SetMemBmpImage(w, c->dialogs, e.bitmap);
}

void OnSliderScroll(HWND page, SheetContext* c, HWND slider, WPARAM wParam) {
  const int which = SliderOf(page, slider);
  if (which < 0) return;
  const WORD code = LOWORD(wParam);
  int value;
  // During a drag the message itself carries the position: 70 means a value of 20.
  if (code == SB_THUMBTRACK) {
    value = int(HIWORD(wParam)) - 50;
  } else {
    const int position = Position(slider);
    value = position - 50;
    // A trackbar has already moved when it notifies, but a scroll bar leaves the move to its
    // owner, so the step is added here. From position 50, a line up gives -1 and a page up -5;
    // Apply clamps steps past the ends.
    if (!IsTrackbar(slider)) {
      if (code == SB_LINEUP) value = position - 51;
      if (code == SB_LINEDOWN) value = position - 49;
      if (code == SB_PAGEUP) value = position - 55;
      if (code == SB_PAGEDOWN) value = position - 45;
    }
  }
  Apply(page, c, which, value, false);
}

void OnSliderEdit(HWND page, SheetContext* c, int edit, WORD code) {
  int which = -1;
  for (int i = 0; i < kSliders; ++i)
    if (kInfo[i].edit == edit) which = i;
  if (which < 0) return;
  // Detaches the input method, so text can't be composed in a number field.
  if (code == EN_SETFOCUS) ImmAssociateContext(GetDlgItem(page, edit), nullptr);
  FilterNumberEdit(page, code, edit, 0, -50, 50, g_editText[which], 64, TRUE);
  // The filter above sees every notification, including those from the page's own filling; only
  // the user's changes go on to the slider.
  if (code != EN_CHANGE || g_filling) return;
  WCHAR text[65] = {};
  GetDlgItemTextW(page, edit, text, 65);
  // An empty edit or a lone sign is a number still being typed. The last value stays until a digit
  // arrives.
  if (!text[0] || ((text[0] == u'-' || text[0] == u'+') && !text[1])) return;
  Apply(page, c, which, StringToIntW(text), true);
}

void ResetMonoSliderCache() {
  // Without this, a cached 20 would make Apply skip storing 20 even after the field itself had
  // been reset.
  g_last[kMonoB] = kUnknown;
  g_last[kMonoC] = kUnknown;
}

}  // namespace vl::ui::image
