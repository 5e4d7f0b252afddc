// Finding a printer's interface DLL the way the spooler does: the driver
// record's configuration file, loaded by its full path.
#include "platform/spool/props/interface_dll.h"

#include <cstddef>
#include <vector>

namespace spool {
namespace {

constexpr WORD kLargestDriverExtra = 0xFFFF;

std::vector<BYTE> record(HANDLE printer, bool driver) {
  DWORD need = 0;
  if (driver)
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &need);
  else
    GetPrinterW(printer, 2, nullptr, 0, &need);
  if (need == 0) return {};
  std::vector<BYTE> buf(need);
  BOOL ok = driver ? GetPrinterDriverW(printer, nullptr, 2, buf.data(), need, &need)
                   : GetPrinterW(printer, 2, buf.data(), need, &need);
  if (!ok) buf.clear();
  return buf;
}

}  // namespace

bool CallPrinter::open(HANDLE given, LPCWSTR name) {
  if (given) {
    handle_ = given;
  } else {
    if (!name || !*name) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    if (!OpenPrinterW(const_cast<LPWSTR>(name), &handle_, nullptr)) return false;
    owned_ = true;
  }
  std::vector<BYTE> info = record(handle_, false);
  auto* pi = info.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  if (pi && pi->pPrinterName)
    name_ = pi->pPrinterName;
  else if (name)
    name_ = name;
  if (name_.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

CallPrinter::~CallPrinter() {
  if (owned_ && handle_) ClosePrinter(handle_);
}

bool InterfaceDll::load(HANDLE printer) {
  std::vector<BYTE> info = record(printer, true);
  auto* di = info.empty() ? nullptr : reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
  if (!di || !di->pConfigFile || !*di->pConfigFile) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  module_ = LoadLibraryW(di->pConfigFile);
  return module_ != nullptr;
}

InterfaceDll::~InterfaceDll() {
  if (module_) FreeLibrary(module_);
}

bool PlausibleDevMode(const DEVMODEW* dm) {
  if (!dm) return false;
  return dm->dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) &&
         dm->dmSize <= sizeof(DEVMODEW) && dm->dmDriverExtra <= kLargestDriverExtra;
}

}  // namespace spool
