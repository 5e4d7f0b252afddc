// The watermark preview's feed: the record and the sheet it lies on.
#include <cstring>

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/draw/draw.h"
#include "platform/user/wm/rect.h"
#include "ui/controls/watermark_preview.h"
#include "ui/watermark/watermarkfont.h"
#include "ui/watermark/watermarkui.h"

namespace {

constexpr int kBaseRes = 300;  // the model's paper sizes and margins are dots at 300 dpi

// Packs two signed values as 16-bit halves, x low and y high. The WORD casts stop a negative x
// from spreading its sign into y: pair(-1, 2) gives 0x0002FFFF.
LPARAM pair(int x, int y) {
  return LPARAM(DWORD(WORD(SHORT(x))) | (DWORD(WORD(SHORT(y))) << 16));
}

// Papers whose size is taken from the DEVMODE even when the model's table has a row for them.
bool userSized(SHORT paper) {
  return paper == 256 || paper == 263 || paper == 264;
}

}  // namespace

void UpdateWatermarkPreview(HWND dialog, const SheetContext* c, const WATERMARKINFO* r) {
  HWND preview = GetDlgItem(dialog, IDC_WM_PREVIEW);
  if (!preview || !c || !r) return;
  auto send = [&](UINT msg, WPARAM w, LPARAM l) { SendMessageW(preview, msg, w, l); };
  send(WPM_SETOFFSET, 0, pair(r->xOffset, r->yOffset));
  send(WPM_SETFONTSIZE, 0, r->wFontSize);
  // Only the address of the text is passed; SendMessageW returns after the preview has handled it,
  // so the record need only live that long.
  send(WPM_SETTEXT, 0, reinterpret_cast<LPARAM>(r->szText));
  send(WPM_SETCOLOR, 0, LPARAM(r->dwColor));
  send(WPM_SETPLACEMENT, 0, r->BasePos);
  send(WPM_SETBOXMODE, 0, r->Trim);
  // Negative angles go out as their positive equivalent: -45 is sent as 315.
  send(WPM_SETANGLE, 0, r->wAngle < 0 ? r->wAngle + 360 : r->wAngle);

  LOGFONTW lf{};
  // The result can be ignored: an unknown family leaves lf zeroed, and the name, weight, italic,
  // character set and height are filled from the record either way.
  FindFontFamily(dialog, r->szFont, &lf);
  std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
  for (int i = 0; i < 31 && r->szFont[i]; ++i) lf.lfFaceName[i] = r->szFont[i];
  lf.lfWeight = r->lfWeight;
  lf.lfItalic = r->lfItalic;
  lf.lfCharSet = r->lfCharSet;
  HDC dc = GetDC(dialog);
  // A negative height asks for character height without internal leading; 72 points at 96 dpi give
  // -96.
  lf.lfHeight = -MulDiv(GetDeviceCaps(dc, LOGPIXELSY), r->wFontSize, 72);
  ReleaseDC(dialog, dc);
  send(WPM_SETFONT, 0, reinterpret_cast<LPARAM>(&lf));

  const VLDEVMODE& dm = c->working;
  const PRINFO* info = &c->printerInfo;
  const SHORT paper = dm.dm.dmPaperSize;
  int width = 0, length = 0;
  const int index = SearchPaper(info, paper);
  SHORT size[2] = {};
  // The index is tested before the table is asked for a size, so a paper that was not found never
  // reaches GetInternlPaperSize.
  if (userSized(paper) || index < 0 || !GetInternlPaperSize(info, index, size)) {
    // DEVMODE sizes are tenths of a millimetre, 254 to the inch: 2100 becomes 595 points.
    width = dm.dm.dmPaperWidth * 72 / 254;
    length = dm.dm.dmPaperLength * 72 / 254;
  } else {
    width = size[0] * 72 / kBaseRes;
    length = size[1] * 72 / kBaseRes;
  }
  if (dm.dm.dmOrientation == 2) std::swap(width, length);
  send(WPM_SETPAPERSIZE, 1, pair(width, length));

  // User-defined papers (the first is 276) take the margins of the custom size.
  const int row = SearchPaper(info, paper >= VL_PAPER_FIRSTUSER ? SHORT(256) : paper);
  // Starts at zero, so a paper without a row sends zero margins. The lookup receives the
  // orientation itself, hence no swap as for the size.
  SHORT margin[2] = {};
  if (row >= 0) GetInternlPaperMargin(info, row, dm.dm.dmOrientation, margin);
  send(WPM_SETPAPERMARGIN, 1, pair(margin[0] * 72 / kBaseRes, margin[1] * 72 / kBaseRes));

  const UIDEFAULT* ui = GetUIDefauleTBL(dm.ex.modelName);
  const int mx = ui ? ui->UDWM_XOffset * 72 / kBaseRes : 0;
  const int my = ui ? ui->UDWM_YOffset * 72 / kBaseRes : 0;
  send(WPM_SETMODELMARGIN, 1, pair(mx, my));
}
