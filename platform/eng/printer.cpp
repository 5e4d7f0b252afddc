// Printer services of the engine: printer data, printer information and
// output, through the spooler.
#include <atomic>

#include "platform/eng/eng.h"
#include "platform/spool/spool.h"

namespace {
std::atomic<SIZE_T> g_writeFailAt{0};  // countdown; the write that reaches 0 fails
std::atomic<SIZE_T> g_writes{0};
}  // namespace

extern "C" DWORD EngGetPrinterData(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                                   DWORD cjSize, LPDWORD pcjNeeded) {
  return GetPrinterDataW(hPrinter, pValueName, pType, pData, cjSize, pcjNeeded);
}

extern "C" BOOL EngGetPrinter(HANDLE hPrinter, DWORD dwLevel, LPBYTE pPrinter, DWORD cbBuf,
                              LPDWORD pcbNeeded) {
  return GetPrinterW(hPrinter, dwLevel, pPrinter, cbBuf, pcbNeeded);
}

// A planned failure reaches the caller as a write of 0 bytes with ERROR_WRITE_FAULT, and the
// spooler is not called. Failed writes count in g_writes too.
extern "C" BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  ++g_writes;
  SIZE_T n = g_writeFailAt.load();
  // Each write takes a running countdown down by exactly one, even with several threads writing,
  // and n keeps the value before the step. After WritePrinterFailAt(3) the writes see 3, 2 and 1;
  // the third fails and later ones see 0 and go through.
  while (n != 0 && !g_writeFailAt.compare_exchange_weak(n, n - 1)) {
  }
  if (n == 1) {
    if (pcWritten) *pcWritten = 0;
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return WritePrinter(hPrinter, pBuf, cbBuf, pcWritten);
}

namespace eng {
void WritePrinterFailAt(SIZE_T n) {
  g_writeFailAt.store(n);
}
SIZE_T WritePrinterCount() {
  return g_writes.load();
}
void ResetWritePrinterCount() {
  g_writes.store(0);
}
}  // namespace eng
