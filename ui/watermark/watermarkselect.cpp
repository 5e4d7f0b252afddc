// Choosing a list entry: the working record, the controls, the preview and
// the DEVMODE follow it.
#include <cstring>

#include "model/kmstring.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "ui/watermark/watermarklist.h"
#include "ui/watermark/watermarkui.h"

SheetContext* DialogContext(HWND dialog) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The list position, not the key, decides VLWM_CHOSEN: entry 0 clears it and any other sets it,
// with the remaining flag bits kept.
void WatermarkToDevmode(const WATERMARKINFO& r, int index, VLDEVMODEEX* x) {
  CopyStringW(x->watermarkId, r.szKey, std::size(x->watermarkId));
  // Cleared first so that nothing of a longer old text remains behind the new one.
  std::memset(x->watermarkText, 0, sizeof x->watermarkText);
  CopyStringW(x->watermarkText, r.szText, std::size(x->watermarkText));
  std::memset(x->watermarkFace, 0, sizeof x->watermarkFace);
  CopyStringW(x->watermarkFace, r.szFont, std::size(x->watermarkFace));
  x->reserved486 = 0;
  x->watermarkSize = SHORT(r.wFontSize);
  x->watermarkAngle = r.wAngle;
  x->watermarkColor = r.dwColor;
  // Keeps the low 16 bits and reads them as signed, so -5 stays -5.
  x->watermarkXOffset = SHORT(WORD(r.xOffset & 0xFFFF));
  x->watermarkYOffset = SHORT(WORD(r.yOffset & 0xFFFF));
  x->watermarkItalic = r.lfItalic;
  x->watermarkWeight = LONG(SHORT(WORD(r.lfWeight & 0xFFFF)));
  x->watermarkCharSet = r.lfCharSet;
  x->watermarkPlacement = r.BasePos;
  x->watermarkBoxMode = r.Trim;
  if (index != 0)
    x->watermarkFlags = WORD(x->watermarkFlags | VLWM_CHOSEN);
  else
    x->watermarkFlags = WORD(x->watermarkFlags & ~VLWM_CHOSEN);
}

// With an empty text the button keeps the state it had.
void ShowUnsaved(HWND dialog, SheetContext* c) {
  WatermarkWork* w = WatermarkWorkOf(c);
  if (w && w->working.szText[0]) EnableWindow(GetDlgItem(dialog, IDC_WM_UNSAVED), w->unsaved);
}

void SelectWatermark(HWND dialog, BOOL startNew) {
  SheetContext* c = DialogContext(dialog);
  WatermarkWork* w = WatermarkWorkOf(c);
  if (!w) return;
  int i = 0;
  if (!startNew) {
    i = int(SendDlgItemMessageW(dialog, IDC_WM_LIST, LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL gives -1 when nothing is selected; the working record then stays as it is.
    if (i < 0) return;
  }
  HGLOBAL e = WatermarkElementAt(&c->watermarkList, i);
  // The working record must be filled first, as the controls and the DEVMODE are both set from it.
  if (!e || !CopyWatermarkFrom(e, &w->working)) return;
  FillWatermarkControls(dialog, c);
  WatermarkToDevmode(w->working, i, &c->working.ex);
  // The none entry cannot be deleted or edited; without permission the buttons are not touched
  // here.
  if (c->mayChange) {
    for (int id : {IDC_WM_DELETE, IDC_WM_PRINTFLAG, IDC_WM_EDIT})
      EnableWindow(GetDlgItem(dialog, id), i != 0);
  }
}
