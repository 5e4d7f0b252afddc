// The model's default watermark.
#include <cstring>

#include "model/kmstring.h"
#include "model/modeltable.h"
#include "ui/watermark/watermarkfont.h"
#include "ui/watermark/watermarklist.h"

// Clears a watermark's payload and fills it from the model's table, leaving zeros and an lReserved
// of 300 when there is no context or no entry for the model.
void DefaultWatermark(HWND window, const SheetContext* c, WATERMARKINFO* out) {
  std::memset(reinterpret_cast<BYTE*>(out) + WM_PAYLOAD_OFFSET, 0, WM_PAYLOAD_SIZE);
  out->lReserved = 300;
  const UIDEFAULT* ui = c ? GetUIDefauleTBL(c->working.ex.modelName) : nullptr;
  if (!ui) return;
  CopyStringW(out->szFont, ui->UDszFont, WM_FONT_CHARS);
  out->wFontSize = WORD(ui->UDwFontSize);
  out->wAngle = ui->UDwAngle;
  out->dwColor = ui->UDdwColor;
  out->xOffset = ui->UDxOffset;
  out->yOffset = ui->UDyOffset;
  out->BasePos = ui->UDBasePos;
  out->Trim = ui->UDTrim;
  out->lfWeight = ui->UDlfWeight;
  out->lfItalic = ui->UDlfItalic;
  // The character set comes from the font lookup and is 0 when that fails.
  LOGFONTW lf{};
  out->lfCharSet = FindFontFamily(window, out->szFont, &lf) ? lf.lfCharSet : 0;
}
