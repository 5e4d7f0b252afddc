/*
 * Prints one page with a single overlay by changing the live DEVMODE for the length of the job.
 * The fields are saved first, the DC is created from the changed DEVMODE, and the common exit puts
 * them back.
 */
#include "ui/overlay/testprint.h"

#include <cstring>

#include "platform/gdi/gdi.h"
#include "ui/common/context.h"

namespace {

constexpr int kPassThrough = 19;

}  // namespace

int OverlayTestPrint(SheetContext* c, DWORD key) {
  if (!c || !c->current || !key) return 0;
  VLDEVMODEEX& ex = *c->ex;
  // From here on nothing may return early, or the test settings would stay in the user's DEVMODE.
  const SHORT mode = ex.overlayMode;
  const WORD watermark = ex.watermarkFlags;
  DWORD bits[4];
  std::memcpy(bits, ex.overlayBits, sizeof bits);
  ex.overlayMode = 2;
  ex.watermarkFlags = 0;
  ex.overlayBits[0] = key;
  ex.overlayBits[1] = ex.overlayBits[2] = ex.overlayBits[3] = 0;

  int printed = 0;
  // The printer by its full name (dmDeviceName holds only 31 characters)
  // with its own driver.
  HDC dc = CreateDCW(nullptr, c->printerName, nullptr, &c->current->dm);
  if (dc) {
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = u"Overlay Test Print";
    if (StartDocW(dc, &doc) > 0) {
      if (StartPage(dc) > 0) {
        // The count is stored low byte first: 2, 0 means two bytes follow.
        const BYTE escape[4] = {2, 0, 0x1B, 0x1B};  // a 16-bit count, then the bytes
        ExtEscape(dc, kPassThrough, sizeof escape, reinterpret_cast<LPCSTR>(escape), 0, nullptr);
        printed = EndPage(dc) > 0 ? 1 : 0;
        EndDoc(dc);
      } else {
        // Without a page the document is abandoned, not ended.
        AbortDoc(dc);
      }
    }
    DeleteDC(dc);
  }
  ex.overlayMode = mode;
  ex.watermarkFlags = watermark;
  std::memcpy(ex.overlayBits, bits, sizeof bits);
  return printed;
}
