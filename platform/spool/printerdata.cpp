// Printer data: the values on each printer's registry key, got, set,
// deleted and enumerated through a printer handle.
#include "platform/spool/printerdata.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/spool/printer_key.h"
#include "platform/spool/spool.h"
#include "platform/spool/spool_state.h"
#include "platform/spool/store.h"
#include "platform/win/wstr.h"

using spool::Handle;
using spool::HandleOf;
using spool::PrinterOf;

namespace {
std::atomic<int> failIn{0};
}  // namespace

DWORD GetPrinterDataW(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size,
                      LPDWORD cbNeeded) {
  if (!valueName || !cbNeeded) return ERROR_INVALID_PARAMETER;
  auto p = PrinterOf(printer);
  if (!p) return GetLastError();
  spool::DataValue v;
  if (spool::PrinterValue(p->name, valueName, &v) != ERROR_SUCCESS) {
    *cbNeeded = 0;
    return ERROR_FILE_NOT_FOUND;
  }
  if (type) *type = v.type;
  *cbNeeded = DWORD(v.bytes.size());
  if (!data || size < v.bytes.size()) return v.bytes.empty() ? ERROR_SUCCESS : ERROR_MORE_DATA;
  if (!v.bytes.empty()) std::memcpy(data, v.bytes.data(), v.bytes.size());
  return ERROR_SUCCESS;
}

DWORD SetPrinterDataW(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD cbData) {
  if (!valueName || !*valueName || (!data && cbData)) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && cbData != 4) return ERROR_INVALID_PARAMETER;
  Handle* h = HandleOf(printer);
  if (!h || h->server) return ERROR_INVALID_HANDLE;
  if (spool::PrinterDataWriteFails()) return ERROR_CANTWRITE;
  spool::StoreLock lock;
  auto p = spool::LoadPrinter(h->name);
  if (!p) return ERROR_INVALID_PRINTER_NAME;
  const DWORD r =
      spool::SetPrinterValue(p->name, valueName, type, std::vector<BYTE>(data, data + cbData));
  return r == ERROR_SUCCESS ? r : ERROR_CANTWRITE;
}

DWORD DeletePrinterDataW(HANDLE printer, LPWSTR valueName) {
  if (!valueName) return ERROR_INVALID_PARAMETER;
  Handle* h = HandleOf(printer);
  if (!h || h->server) return ERROR_INVALID_HANDLE;
  spool::StoreLock lock;
  auto p = spool::LoadPrinter(h->name);
  if (!p) return ERROR_INVALID_PRINTER_NAME;
  const DWORD r = spool::DeletePrinterValue(p->name, valueName);
  return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND ? r : ERROR_CANTWRITE;
}

// The printer record read fresh; its name comes from the handle's level-2
// information, so a stale handle fails the way the other calls fail.
DWORD EnumPrinterDataW(HANDLE printer, DWORD index, LPWSTR valueName, DWORD cbValueName,
                       LPDWORD cbValueNameOut, LPDWORD type, LPBYTE data, DWORD cbData,
                       LPDWORD cbDataOut) {
  if (!cbValueNameOut || !cbDataOut) return ERROR_INVALID_PARAMETER;
  DWORD need = 0;
  GetPrinterW(printer, 4, nullptr, 0, &need);
  if (need == 0) return GetLastError() ? GetLastError() : ERROR_INVALID_HANDLE;
  std::vector<BYTE> info(need);
  if (!GetPrinterW(printer, 4, info.data(), need, &need)) return GetLastError();
  auto p = spool::LoadPrinter(reinterpret_cast<PRINTER_INFO_4W*>(info.data())->pPrinterName);
  if (!p) return ERROR_INVALID_PRINTER_NAME;
  p->data = spool::PrinterValues(p->name);
  if (cbValueName == 0 && cbData == 0) {
    DWORD name = 0, bytes = 0;
    for (const auto& v : p->data) {
      name = std::max(name, DWORD((v.name.size() + 1) * 2));
      bytes = std::max(bytes, DWORD(v.bytes.size()));
    }
    *cbValueNameOut = name;
    *cbDataOut = bytes;
    return p->data.empty() ? ERROR_NO_MORE_ITEMS : ERROR_SUCCESS;
  }
  if (index >= p->data.size()) return ERROR_NO_MORE_ITEMS;
  const spool::DataValue& v = p->data[index];
  *cbValueNameOut = DWORD((v.name.size() + 1) * 2);
  *cbDataOut = DWORD(v.bytes.size());
  if (type) *type = v.type;
  if (!valueName || cbValueName < *cbValueNameOut || (!data && !v.bytes.empty()) ||
      cbData < v.bytes.size())
    return ERROR_MORE_DATA;
  std::memcpy(valueName, v.name.c_str(), *cbValueNameOut);
  if (!v.bytes.empty()) std::memcpy(data, v.bytes.data(), v.bytes.size());
  return ERROR_SUCCESS;
}

namespace spool {

void FailPrinterDataWriteAfter(int n) {
  failIn = n;
}

bool PrinterDataWriteFails() {
  int n = failIn.load();
  while (n > 0 && !failIn.compare_exchange_weak(n, n - 1)) {
  }
  return n == 1;
}

}  // namespace spool
