#include "ui/printer/printername.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/printerlookup.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"

BOOL GetPrinterNameAnsi(HANDLE printer, WCHAR* wide, char* ansi) {
  if (!wide || !ansi) return FALSE;
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2));
  if (!info) return FALSE;
  std::u16string name = info->pPrinterName ? info->pPrinterName : u"";
  MyFreePrinterInfo(info);
  name.resize(std::min<size_t>(name.size(), VL_PRINTERNAME_WIDE - 1));
  std::memcpy(wide, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  std::string a = wstr::ToAnsi(name);
  a.resize(std::min<size_t>(a.size(), VL_PRINTERNAME_ANSI - 1));
  std::memcpy(ansi, a.c_str(), a.size() + 1);
  return TRUE;
}
