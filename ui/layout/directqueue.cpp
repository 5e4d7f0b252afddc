/*
 * Reads the queue's level 2 printer information and derives a yes or no from its attributes, then,
 * on certain system code pages, from whether the queue is remote. The warning is shown only for a
 * yes, and failures to read count as no.
 */
#include "ui/layout/directqueue.h"

#include <vector>

#include "platform/locale/locale.h"
#include "platform/spool/spool.h"
#include "platform/user/shell/shell.h"
#include "ui/common/context.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

constexpr DWORD kRawOnly = 0x1000;  // PRINTER_ATTRIBUTE_RAW_ONLY

bool IsBackslash(WCHAR c) {
  return c == u'\\';
}

bool WideCodePage(UINT cp) {
  return cp == 932 || cp == 936 || cp == 949 || cp == 950;
}

void Warn(HWND dialog, const SheetContext* c) {
  WCHAR text[512] = {}, caption[128] = {};
  LoadLangString(c->strings, IDS_DIRECT_NO_LAYOUT, text, 512);
  LoadLangString(c->strings, IDS_WARNING_CAPTION, caption, 128);
  MessageBoxW(dialog, text, caption, MB_ICONWARNING);
}

}  // namespace

int CheckDirectQueue(HWND dialog, SheetContext* c, int show) {
  if (!c || !c->printer) return 0;
  DWORD needed = 0;
  // This call only asks for the size; on failure needed can stay 0, which the next check catches.
  GetPrinterW(c->printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return 0;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(c->printer, 2, buffer.data(), needed, &needed)) return 0;
  // The strings info points to lie in the same buffer, so it must outlive them.
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  int result = (info->Attributes & (PRINTER_ATTRIBUTE_DIRECT | kRawOnly)) != 0;
  if (!result && WideCodePage(GetACP())) {
    const WCHAR* port = info->pPortName;
    // An empty port name fails on port[0], so port[1] is never read past the terminator.
    if (info->pServerName || (port && IsBackslash(port[0]) && IsBackslash(port[1]))) result = 1;
  }
  if (result && show) Warn(dialog, c);
  return result;
}
