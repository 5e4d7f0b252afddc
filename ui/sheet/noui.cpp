/*
 * Works out the settings with no sheet on screen, in the same layers the sheet uses, and writes
 * them when fMode has DM_UPDATE or DM_COPY. cbOut is filled in first, so a call that only asks for
 * the size gets it too. If the defaults cannot be built, the call ends with pdmOut untouched.
 */
#include <cstring>

#include "model/devmode_convert.h"
#include "model/devmode_defaults.h"
#include "platform/user/wm/message.h"
#include "platform/user/wm/window.h"
#include "ui/devmode/devmodebuild.h"
#include "ui/devmode/stamp.h"
#include "ui/printer/printerdata.h"
#include "ui/sheet/docsheet.h"

namespace {

// WM_DEVMODECHANGE with the printer's name to every top-level window.
void BroadcastDevModeChange(const WCHAR* printerName) {
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    SendMessageW(w, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(printerName));
}

}  // namespace

LONG DocumentPropertiesNoUI(DOCUMENTPROPERTYHEADER* h, DEVMODEW* pdmIn, DWORD fMode,
                            const DEVMODEW* stored, const WORD stamp[4]) {
  h->cbOut = VL_DM_TOTALSIZE;
  if (fMode == 0 || !h->pdmOut) return LONG(VL_DM_TOTALSIZE);
  VLDEVMODE result;
  if (!vl::ui::BuildDefaults(&result, h->pszPrinterName, h->hPrinter, stamp)) return -1;
  if (vl::ui::IsCurrentRecord(stored, stamp)) vl::ui::MergeCopy(&result, stored);
  const DWORD fields = result.dm.dmFields;
  if ((fMode & DM_IN_BUFFER) && pdmIn) MergeEnvironment(&result, pdmIn);
  GetRegDevOption(h->hPrinter, &result);
  // Bits set by the defaults and the stored record survive the input merge: with fields 0x3 and
  // 0x4 after the merge, the result is 0x7.
  result.dm.dmFields |= fields;
  if (fMode & DM_UPDATE) BroadcastDevModeChange(h->pszPrinterName);
  if (fMode & (DM_UPDATE | DM_COPY)) CopyDevModeBySize(&result.dm, pdmIn, h->pdmOut);
  return 1;
}
