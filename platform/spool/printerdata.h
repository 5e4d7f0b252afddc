// Printer data beyond get, set and delete: enumeration, and a test control
// that makes writes fail.
#pragma once

#include "platform/win/types.h"

// The value at index (in the order first set). Sizes in bytes; the name
// with its terminator. With cbValueName and cbData both 0 it returns the
// largest name and data sizes of the printer instead. ERROR_NO_MORE_ITEMS
// past the last value, ERROR_MORE_DATA (sizes stored) for short buffers.
DWORD EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD cbValueName,
                       LPDWORD cbValueNameOut, LPDWORD type, LPBYTE data, DWORD cbData,
                       LPDWORD cbDataOut);

namespace spool {
// Makes the nth SetPrinterDataW from now fail with ERROR_CANTWRITE (1 the
// next, as a full disk would); 0 switches it off.
void FailPrinterDataWriteAfter(int n);
// Whether this write is the one to fail (SetPrinterDataW asks once per call).
bool PrinterDataWriteFails();
}  // namespace spool
