/*
 * Reads a printer driver's information from the spooler and copies the help file name out of it.
 */
#ifndef VL_MODEL_KERNEL

#include "model/printerinfo.h"

#include <cstdlib>

#include "model/kmstring.h"
#include "platform/spool/spool.h"

void* MyGetPrinterDriver(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // Without a buffer this call should fail for lack of room; success or any other error gives no
  // size to allocate.
  if (GetPrinterDriverW(printer, nullptr, level, nullptr, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0)
    return nullptr;
  void* block = std::calloc(1, needed);
  if (!block) return nullptr;
  DWORD got = 0;
  if (!GetPrinterDriverW(printer, nullptr, level, static_cast<LPBYTE>(block), needed, &got)) {
    std::free(block);
    return nullptr;
  }
  return block;
}

const WCHAR* GetHelpFileName(HANDLE printer) {
  static WCHAR helpFile[MAX_PATH + 1];
  helpFile[0] = 0;
  auto* info = static_cast<DRIVER_INFO_3W*>(MyGetPrinterDriver(printer, 3));
  if (info) {
    // The string lies inside the block, so it is copied before the block is freed.
    if (info->pHelpFile) CopyStringW(helpFile, info->pHelpFile, MAX_PATH + 1);
    std::free(info);
  }
  return helpFile;
}

#endif
