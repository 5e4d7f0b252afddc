// The edit controls of the working watermark: text, size, angle, offsets
// (each an edit with a spin button and a slider), font, colour, box mode
// and placement. Every change goes to the preview at once.
#include <algorithm>
#include <string>

#include "platform/user/commctl/trackbar.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/scrollbar.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/draw/draw.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/paint.h"
#include "platform/user/wm/rect.h"
#include "platform/win/wstr.h"
#include "ui/controls/watermark_preview.h"
#include "ui/lang/lang.h"
#include "ui/watermark/customcolors.h"
#include "ui/watermark/watermarkfont.h"
#include "ui/watermark/watermarklist.h"
#include "ui/watermark/watermarkui.h"

namespace {

// Edits the working watermark through the dialog's controls and keeps record, preview, edit and
// slider in step. Sliders, spin buttons and the Centred button do not touch the record: they write
// a number into an edit, and the EN_CHANGE this raises brings it to onNumberChange, which updates
// preview, slider and record. FillWatermarkControls goes the other way, from record to controls,
// and holds the refilling flag so that the changes it causes are not taken for the user's.
// OnWatermarkControls is the entry point for messages and tells the dialog procedure whether one
// was its own.
enum FieldIndex { kSize, kAngle, kX, kY };

// The controls and limits of one number. The limits are inclusive, and chars is how much the user
// may type into the edit.
struct Field {
  int edit, spin, slider;
  int minimum, maximum, fallback;
  int chars;
};

// The rows stand in FieldIndex order, because the same index also picks the record's member and
// the entry of the sliders array.
constexpr Field kFields[4] = {
    {IDC_WM_SIZE, IDC_WM_SIZE_SPIN, IDC_WM_SIZE_SLIDER, WM_SIZE_MIN, WM_SIZE_MAX, WM_SIZE_DEFAULT,
     4},
    {IDC_WM_ANGLE, IDC_WM_ANGLE_SPIN, IDC_WM_ANGLE_SLIDER, WM_ANGLE_MIN, WM_ANGLE_MAX,
     WM_ANGLE_DEFAULT, 5},
    {IDC_WM_X, IDC_WM_X_SPIN, IDC_WM_X_SLIDER, WM_OFFSET_MIN, WM_OFFSET_MAX, 0, 5},
    {IDC_WM_Y, IDC_WM_Y_SPIN, IDC_WM_Y_SLIDER, WM_OFFSET_MIN, WM_OFFSET_MAX, 0, 5},
};

int valueOf(const WATERMARKINFO& r, int f) {
  switch (f) {
    case kSize:
      return r.wFontSize;
    case kAngle:
      return r.wAngle;
    case kX:
      return int(r.xOffset);
    default:
      return int(r.yOffset);
  }
}

// The value must already be within the field's limits: size is cut to WORD and angle to SHORT, so
// a size of -1 would be stored as 65535.
void setValue(WATERMARKINFO& r, int f, int v) {
  switch (f) {
    case kSize:
      r.wFontSize = WORD(v);
      break;
    case kAngle:
      r.wAngle = SHORT(v);
      break;
    case kX:
      r.xOffset = v;
      break;
    default:
      r.yOffset = v;
      break;
  }
}

// Any of a field's three controls leads to its index; -1 tells the caller that the control belongs
// to no number field.
int fieldOfControl(int id) {
  for (int f = 0; f < 4; ++f)
    if (kFields[f].edit == id || kFields[f].spin == id || kFields[f].slider == id) return f;
  return -1;
}

// A slider may be a trackbar or a plain scroll bar, which take different messages, so the window
// class decides. Class names do not depend on case, hence EqualI.
bool isTrackbar(HWND control) {
  WCHAR name[64] = {};
  GetClassNameW(control, name, 64);
  return wstr::EqualI(wstr::View(name), u"msctls_trackbar") ||
         wstr::EqualI(wstr::View(name), u"msctls_trackbar32");
}

void setSlider(HWND dialog, int f, int v) {
  HWND s = GetDlgItem(dialog, kFields[f].slider);
  if (!s) return;
  if (isTrackbar(s))
    SendMessageW(s, TBM_SETPOS, TRUE, v);
  else
    SetScrollPos(s, SB_CTL, v, TRUE);
}

HWND preview(HWND dialog) {
  return GetDlgItem(dialog, IDC_WM_PREVIEW);
}

// Packs X into the low and Y into the high 16 bits. The cast to WORD keeps the sign bits of a
// negative X out of Y's half: X -5 and Y 10 give 0x000AFFFB.
LPARAM offsets(const WATERMARKINFO& r) {
  return LPARAM(DWORD(WORD(SHORT(r.xOffset))) | (DWORD(WORD(SHORT(r.yOffset))) << 16));
}

// Centred is shown only when both offsets are 0; one of them alone is enough for Offset.
void showOffsetRadio(HWND dialog, const WATERMARKINFO& r) {
  if (GetDlgItem(dialog, IDC_WM_CENTRED))
    CheckRadioButton(dialog, IDC_WM_CENTRED, IDC_WM_OFFSET,
                     r.xOffset == 0 && r.yOffset == 0 ? IDC_WM_CENTRED : IDC_WM_OFFSET);
}

void markEdited(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  w->unsaved = TRUE;
  ShowUnsaved(dialog, c);
}

// Sends the field's value to the preview with a repaint.
void previewField(HWND dialog, const WATERMARKINFO& r, int f, int v) {
  HWND p = preview(dialog);
  if (!p) return;
  switch (f) {
    case kSize:
      SendMessageW(p, WPM_SETFONTSIZE, 1, v);
      break;
    case kAngle:
      // A negative angle is sent as the same turn counted from 0: -45 goes out as 315.
      SendMessageW(p, WPM_SETANGLE, 1, v < 0 ? v + 360 : v);
      break;
    default: {
      // The offset message carries both axes, so the new value is put into a copy beside the other
      // axis. The record itself is left for onNumberChange to update.
      WATERMARKINFO both = r;
      setValue(both, f, v);
      SendMessageW(p, WPM_SETOFFSET, 1, offsets(both));
      break;
    }
  }
}

// A number the field's text reads as: an optional '-' then digits.
bool readNumber(const std::u16string& t, long* out) {
  size_t i = t[0] == u'-' ? 1 : 0;
  // Stops both empty text and a lone minus sign.
  if (i >= t.size()) return false;
  long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    // The cap keeps a long run of digits from overflowing: 99999999 ends as 1000000.
    v = std::min(v * 10 + long(t[i] - u'0'), 1000000L);
  }
  *out = t[0] == u'-' ? -v : v;
  return true;
}

// The caret goes after the text, where the user's typing continues.
void setEditNumber(HWND dialog, int id, int v) {
  const std::u16string text = wstr::FromUtf8(std::to_string(v));
  // Setting the text makes the edit send EN_CHANGE, so unless refilling is set, onNumberChange has
  // already handled this value when the caret is placed.
  SetDlgItemTextW(dialog, id, text.c_str());
  SendDlgItemMessageW(dialog, id, EM_SETSEL, text.size(), LPARAM(text.size()));
}

// Takes over a number typed by the user or written by a slider, spin or button. Each correction
// rewrites the edit and returns at once, since the rewritten text arrives here again as a nested
// change with an acceptable value.
void onNumberChange(HWND dialog, SheetContext* c, int f) {
  WatermarkWork* w = WatermarkWorkOf(c);
  WCHAR buf[16] = {};
  GetDlgItemTextW(dialog, kFields[f].edit, buf, 16);
  const std::u16string text = buf;
  if (text.empty() || text == u"-") return;  // still being typed
  long v = 0;
  const int old = valueOf(w->working, f);
  if (!readNumber(text, &v)) {
    MessageBeep(MB_ICONASTERISK);
    // The nested change finds the value the record already holds, so putting it back does not mark
    // the watermark as edited.
    setEditNumber(dialog, kFields[f].edit, old);
    return;
  }
  // A size of 0 or less empties the field instead of going to the minimum, so the user can type
  // on. The nested change stops at the empty text and the record keeps its last size.
  if (f == kSize && v <= 0) {
    if (v < 0) MessageBeep(MB_ICONASTERISK);
    SetDlgItemTextW(dialog, kFields[f].edit, u"");
    return;
  }
  // An angle out of range is refused and the former one put back, whereas sizes and offsets go to
  // the nearest limit.
  if (f == kAngle && (v < WM_ANGLE_MIN || v > WM_ANGLE_MAX)) {
    MessageBeep(MB_ICONASTERISK);
    setEditNumber(dialog, kFields[f].edit, old);
    return;
  }
  const int clamped = int(std::clamp<long>(v, kFields[f].minimum, kFields[f].maximum));
  if (clamped != v) {
    setEditNumber(dialog, kFields[f].edit, clamped);  // its own change does the rest
    return;
  }
  previewField(dialog, w->working, f, clamped);
  // This is the position last shown, from which onSlider steps and by which it tells a real move
  // from a repeat.
  w->sliders[f] = clamped;
  setSlider(dialog, f, clamped);
  // Only a real difference reaches the record and the unsaved mark; typing the same number again
  // changes neither.
  if (clamped != old) {
    setValue(w->working, f, clamped);
    if (f == kX || f == kY) showOffsetRadio(dialog, w->working);
    markEdited(dialog, c);
  }
}

void onTextChange(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  // The buffer is longer than the text may be, so an overlong paste is seen as such and corrected
  // in the edit too.
  WCHAR buf[WM_TEXT_CHARS + 8] = {};
  GetDlgItemTextW(dialog, IDC_WM_TEXT, buf, WM_TEXT_CHARS + 8);
  std::u16string text, typed = buf;
  for (WCHAR ch : typed)
    if (ch >= 32 && ch != u',') text += ch;
  if (text.size() > WM_TEXT_CHARS - 1) text.resize(WM_TEXT_CHARS - 1);
  // Control characters, commas and excess length have been taken out by now. Typing "A,B" gives
  // "AB", which differs from the edit, so the edit is rewritten and the nested change, with
  // nothing left to strip, stores it.
  if (text != typed) {
    MessageBeep(MB_ICONASTERISK);
    SetDlgItemTextW(dialog, IDC_WM_TEXT, text.c_str());  // its own change does the rest
    SendDlgItemMessageW(dialog, IDC_WM_TEXT, EM_SETSEL, text.size(), LPARAM(text.size()));
    return;
  }
  const bool changed = !wstr::EqualI(wstr::View(w->working.szText), text);
  // The copy writes no terminator; the zeros left behind the new text supply it and remove the
  // tail of a longer old one.
  std::fill(std::begin(w->working.szText), std::end(w->working.szText), u'\0');
  std::copy(text.begin(), text.end(), w->working.szText);
  if (HWND p = preview(dialog))
    SendMessageW(p, WPM_SETTEXT, 1, reinterpret_cast<LPARAM>(w->working.szText));
  if (changed) markEdited(dialog, c);
}

void onSlider(HWND dialog, SheetContext* c, HWND control, WORD code, WORD thumb) {
  const int f = fieldOfControl(GetDlgCtrlID(control));
  // A spin button's id also finds a field, and spin buttons send scroll messages of their own;
  // those stop here because onSpin handles the press.
  if (f < 0 || GetDlgCtrlID(control) != kFields[f].slider) return;
  WatermarkWork* w = WatermarkWorkOf(c);
  int pos = w->sliders[f];
  if (isTrackbar(control)) {
    pos = int(SendMessageW(control, TBM_GETPOS, 0, 0));
  } else {
    // A plain scroll bar only reports what was clicked, so the new position is worked out from the
    // last one shown. A page is 10, the same as setRange gives a trackbar.
    switch (code) {
      case SB_LINEUP:
        pos -= 1;
        break;
      case SB_LINEDOWN:
        pos += 1;
        break;
      case SB_PAGEUP:
        pos -= 10;
        break;
      case SB_PAGEDOWN:
        pos += 10;
        break;
      case SB_THUMBPOSITION:
      case SB_THUMBTRACK:
        // The thumb position comes as 16 unsigned bits, and SHORT gives it back its sign: 0xFFD3
        // is -45.
        pos = SHORT(thumb);
        break;
      default:
        return;
    }
  }
  pos = std::clamp(pos, kFields[f].minimum, kFields[f].maximum);
  // Several messages can arrive for one position during a drag; the repeats must not rewrite the
  // edit.
  if (pos == w->sliders[f]) return;
  w->sliders[f] = pos;
  // A trackbar has moved its own thumb, but a scroll bar stays where it was until told.
  if (!isTrackbar(control)) SetScrollPos(control, SB_CTL, pos, TRUE);
  setEditNumber(dialog, kFields[f].edit, pos);
}

// One press of a spin button: the field's value one up or down, wrapping
// at the limits.
void onSpin(HWND dialog, SheetContext* c, int f, int delta) {
  WatermarkWork* w = WatermarkWorkOf(c);
  // The step starts from the record, not from the edit's text, so a field left empty or half typed
  // goes on from its last accepted value.
  int v = valueOf(w->working, f) + (delta > 0 ? 1 : -1);
  if (v > kFields[f].maximum) v = kFields[f].minimum;
  if (v < kFields[f].minimum) v = kFields[f].maximum;
  setEditNumber(dialog, kFields[f].edit, v);
}

void chooseFont(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  WATERMARKINFO& r = w->working;
  LOGFONTW lf{};
  for (int i = 0; i < WM_FONT_CHARS - 1 && r.szFont[i]; ++i) lf.lfFaceName[i] = r.szFont[i];
  lf.lfWeight = r.lfWeight;
  lf.lfItalic = r.lfItalic;
  lf.lfCharSet = r.lfCharSet;
  HDC dc = GetDC(dialog);
  // Turns points into pixels for the screen: 36 points at 96 dots per inch give -48, where the
  // minus sign asks for character height rather than cell height.
  lf.lfHeight = -MulDiv(GetDeviceCaps(dc, LOGPIXELSY), r.wFontSize, 72);
  ReleaseDC(dialog, dc);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dialog;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_TTONLY;
  cf.nFontType = 0x2000;  // SCREEN_FONTTYPE
  // Until the user confirms, only the local LOGFONT has been filled, so a cancel leaves the record
  // as it was.
  if (!ChooseFontW(&cf)) return;
  std::fill(std::begin(r.szFont), std::end(r.szFont), u'\0');
  for (int i = 0; i < WM_FONT_CHARS - 1 && lf.lfFaceName[i]; ++i) r.szFont[i] = lf.lfFaceName[i];
  // The dialog gives the size in tenths of a point, so 240 becomes 24 before the limits are
  // applied.
  r.wFontSize = WORD(std::clamp(cf.iPointSize / 10, WM_SIZE_MIN, WM_SIZE_MAX));
  r.lfWeight = lf.lfWeight;
  r.lfItalic = lf.lfItalic;
  r.lfCharSet = lf.lfCharSet;
  // The flag keeps the edit's EN_CHANGE away from onNumberChange, so slider and preview are set by
  // hand below.
  WatermarkWorkOf(c)->refilling = TRUE;
  setEditNumber(dialog, IDC_WM_SIZE, r.wFontSize);
  WatermarkWorkOf(c)->refilling = FALSE;
  w->sliders[kSize] = r.wFontSize;
  setSlider(dialog, kSize, r.wFontSize);
  if (HWND p = preview(dialog)) {
    // Sent with 0 where previewField sends 1 to repaint; the drawing is left to the InvalidateRect
    // below, once the whole font is in place.
    SendMessageW(p, WPM_SETFONTSIZE, 0, r.wFontSize);
    SendMessageW(p, WPM_SETOFFSET, 0, offsets(r));
  }
  UpdateWatermarkPreview(dialog, c, &r);
  if (HWND p = preview(dialog)) InvalidateRect(p, nullptr, TRUE);
  markEdited(dialog, c);
}

void chooseColour(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  COLORREF* table = CustomColorTable();
  // Read again at each opening, so colours stored by another writer show up, and SaveCustomColors
  // can tell what this dialog changed.
  LoadCustomColors(table);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = dialog;
  cc.rgbResult = w->working.dwColor;
  cc.lpCustColors = table;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (ChooseColorW(&cc)) {
    w->working.dwColor = cc.rgbResult & WM_COLOR_MAX;
    if (HWND p = preview(dialog)) SendMessageW(p, WPM_SETCOLOR, 1, LPARAM(w->working.dwColor));
    markEdited(dialog, c);
  }
  // Runs after a cancel as well, so custom colours the dialog has put into the table are not lost
  // with the refused choice.
  SaveCustomColors(table);
}

void setRange(HWND dialog, int f) {
  HWND s = GetDlgItem(dialog, kFields[f].slider);
  if (s) {
    if (isTrackbar(s)) {
      // Both limits travel in one 32-bit value, minimum low and maximum high, so each must fit a
      // signed 16-bit number.
      SendMessageW(s, TBM_SETRANGE, FALSE,
                   LPARAM(DWORD(WORD(SHORT(kFields[f].minimum))) |
                          (DWORD(WORD(SHORT(kFields[f].maximum))) << 16)));
      SendMessageW(s, TBM_SETPAGESIZE, 0, 10);
    } else {
      SetScrollRange(s, SB_CTL, kFields[f].minimum, kFields[f].maximum, FALSE);
    }
  }
  if (HWND spin = GetDlgItem(dialog, kFields[f].spin)) {
    // The spin button serves only for its direction: its own range is -1 to 0, while the real
    // value, its limits and the wrapping are onSpin's business.
    SendMessageW(spin, UDM_SETRANGE, 0, LPARAM(DWORD(WORD(0)) | (DWORD(WORD(SHORT(-1))) << 16)));
    SendMessageW(spin, UDM_SETPOS, 0, 0);
  }
  if (HWND e = GetDlgItem(dialog, kFields[f].edit)) {
    SendMessageW(e, EM_LIMITTEXT, WPARAM(kFields[f].chars), 0);
    // Without an input method context the digits go straight into the edit, with no composition in
    // between.
    ImmAssociateContext(e, nullptr);
  }
}

}  // namespace

// Shows the working record in whichever of the controls the dialog has, after correcting values
// out of range. The corrections are made in the record itself, so storing it later stores them
// too.
void FillWatermarkControls(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  if (!w) return;
  WATERMARKINFO& r = w->working;
  // The former state is put back at the end, so a caller that already holds the flag still holds
  // it afterwards.
  const BOOL wasRefilling = w->refilling;
  w->refilling = TRUE;
  if (r.wFontSize == 0 || r.wFontSize > WM_SIZE_MAX) r.wFontSize = WM_SIZE_DEFAULT;
  if (r.wAngle < WM_ANGLE_MIN || r.wAngle > WM_ANGLE_MAX) r.wAngle = WM_ANGLE_DEFAULT;
  if (r.xOffset < WM_OFFSET_MIN || r.xOffset > WM_OFFSET_MAX) r.xOffset = 0;
  if (r.yOffset < WM_OFFSET_MIN || r.yOffset > WM_OFFSET_MAX) r.yOffset = 0;
  if (r.BasePos < 0 || r.BasePos > 6) r.BasePos = WM_PLACEMENT_CENTRE;
  if (HWND combo = GetDlgItem(dialog, IDC_WM_PLACEMENT)) {
    // Filled only while empty, as this runs again for each refill and would otherwise add the
    // seven names again.
    if (SendMessageW(combo, CB_GETCOUNT, 0, 0) == 0) {
      for (int i = 0; i < 7; ++i) {
        WCHAR text[80] = {};
        LoadLangString(c->strings, IDS_WM_PLACEMENT_FIRST + UINT(i), text, 80);
        LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), i);
      }
    }
    // The match goes by item data, not by row, so it holds even if the combo box sorts its
    // strings.
    for (int i = 0; i < 7; ++i)
      if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == r.BasePos)
        SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
  }
  w->placement = r.BasePos;
  for (int f = 0; f < 4; ++f) {
    // The range has to be set before the position, which the control would otherwise limit to its
    // old range.
    setRange(dialog, f);
    const int v = valueOf(r, f);
    w->sliders[f] = v;
    setSlider(dialog, f, v);
    if (GetDlgItem(dialog, kFields[f].edit)) setEditNumber(dialog, kFields[f].edit, v);
  }
  if (HWND text = GetDlgItem(dialog, IDC_WM_TEXT)) {
    SendMessageW(text, EM_LIMITTEXT, WM_TEXT_CHARS - 1, 0);
    SetWindowTextW(text, r.szText);
  }
  showOffsetRadio(dialog, r);
  if (GetDlgItem(dialog, IDC_WM_BOX_FIRST) && r.Trim >= 0 && r.Trim <= 3)
    CheckRadioButton(dialog, IDC_WM_BOX_FIRST, IDC_WM_BOX_LAST, IDC_WM_BOX_FIRST + r.Trim);
  UpdateWatermarkPreview(dialog, c, &r);
  if (HWND p = preview(dialog)) InvalidateRect(p, nullptr, TRUE);
  w->refilling = wasRefilling;
}

// Returns true for each message it claims, even one ignored while refilling, so the calling dialog
// procedure does not handle it again.
bool OnWatermarkControls(HWND dialog, SheetContext* c, UINT msg, WPARAM wParam, LPARAM lParam) {
  WatermarkWork* w = WatermarkWorkOf(c);
  if (!w) return false;
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
    HWND control = reinterpret_cast<HWND>(lParam);
    // A null handle means the scroll message came from the window's own scroll bar.
    if (!control || fieldOfControl(GetDlgCtrlID(control)) < 0) return false;
    if (!w->refilling) onSlider(dialog, c, control, LOWORD(wParam), HIWORD(wParam));
    return true;
  }
  if (msg == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
    if (!nm || nm->hdr.code != UDN_DELTAPOS) return false;
    const int f = fieldOfControl(int(nm->hdr.idFrom));
    if (f < 0) return false;
    onSpin(dialog, c, f, nm->iDelta);
    // A dialog procedure's result goes through DWLP_MSGRESULT, and TRUE refuses the spin button's
    // change of position.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);  // the spin keeps its own position
    return true;
  }
  if (msg != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == IDC_WM_TEXT) {
    if (code == EN_CHANGE && !w->refilling) onTextChange(dialog, c);
    return true;
  }
  const int f = fieldOfControl(id);
  if (f >= 0 && id == kFields[f].edit) {
    if (code == EN_CHANGE && !w->refilling) onNumberChange(dialog, c, f);
    return true;
  }
  // Buttons count only when clicked; the placement box is let through because it reports with
  // codes of its own.
  if (code != BN_CLICKED && id != IDC_WM_PLACEMENT) return false;
  switch (id) {
    case IDC_WM_FONT:
      chooseFont(dialog, c);
      return true;
    case IDC_WM_COLOR:
      chooseColour(dialog, c);
      return true;
    case IDC_WM_CENTRED:
      // Each zero passes through onNumberChange, which updates record and preview and, where the
      // value changed, the radio buttons.
      setEditNumber(dialog, IDC_WM_X, 0);
      setEditNumber(dialog, IDC_WM_Y, 0);
      return true;
    // The button alone changes nothing; the offsets typed afterwards do.
    case IDC_WM_OFFSET:
      return true;
    case IDC_WM_PLACEMENT: {
      if (code != CBN_SELCHANGE) return true;
      LRESULT at = SendDlgItemMessageW(dialog, IDC_WM_PLACEMENT, CB_GETCURSEL, 0, 0);
      if (at < 0) return true;
      const int place =
          int(SendDlgItemMessageW(dialog, IDC_WM_PLACEMENT, CB_GETITEMDATA, WPARAM(at), 0));
      w->working.BasePos = SHORT(place);
      w->placement = place;
      if (HWND p = preview(dialog)) SendMessageW(p, WPM_SETPLACEMENT, 1, place);
      // A new placement starts without an offset.
      setEditNumber(dialog, IDC_WM_X, 0);
      setEditNumber(dialog, IDC_WM_Y, 0);
      markEdited(dialog, c);
      return true;
    }
    default:
      if (id >= IDC_WM_BOX_FIRST && id <= IDC_WM_BOX_LAST) {
        // The box buttons have consecutive ids, so the distance from the first is the mode: the
        // third button stores 2.
        w->working.Trim = SHORT(id - IDC_WM_BOX_FIRST);
        if (HWND p = preview(dialog)) SendMessageW(p, WPM_SETBOXMODE, 1, w->working.Trim);
        markEdited(dialog, c);
        return true;
      }
      return false;
  }
}
