#include "ui/printer/loaderservice.h"

#include <string>

#include "platform/registry/registry.h"
#include "platform/svc/svc.h"
#include "platform/user/shell/shell.h"
#include "platform/win/handle.h"
#include "platform/win/version.h"
#include "ui/common/globals.h"
#include "ui/printer/datitems.h"

namespace {

constexpr char16_t kRunServicesKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";

bool IsWindows9x() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  return GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// Windows 9x has no service manager: the loader is an ordinary program,
// started with the driver to register as its command line. It registers
// the driver itself, puts its entry under the RunServices key (made here
// when the system lacks it) for the next boot, and ends at once when an
// instance already runs, so a start for every shared printer is harmless.
int StartLoaderProgram(const std::u16string& model, const std::u16string& exe) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRunServicesKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &k, nullptr) == ERROR_SUCCESS)
    RegCloseKey(k);
  const std::u16string program = vl::ui::ModuleDirectory() + exe;
  std::u16string commandLine = u"\"" + program + u"\" " + model;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi))
    return 0;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return 1;
}

}  // namespace

int RegisterLoaderService(const PRINTER_INFO_2W* info) {
  using namespace vl::ui;
  if (!info || !info->pDriverName) return 0;
  const std::u16string model = info->pDriverName;
  if (IsWindows9x())
    return StartLoaderProgram(model, DatFileItem(DAT_TDX_EXE_FILE, model, u"VARNSENS.EXE", 64));
  const std::u16string service = DatItem(DAT_TDX_SERVICE, model, u"VYR VARN TDX Loader", 64);
  const std::u16string display = DatItem(DAT_TDX_DISPLAY, model, u"VYR VARN TDX Loader", 64);
  const std::u16string key =
      DatItem(DAT_REGKEY_TDX, model, u"Software\\Tolvane\\VYR VARN TDX Loader", 512);
  const std::u16string exe = DatFileItem(DAT_TDX_EXE_FILE, model, u"VARNSENS.EXE", 64);

  SC_HANDLE scm = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!scm) return 0;
  SC_HANDLE svc = OpenServiceW(scm, service.c_str(), SERVICE_ALL_ACCESS);
  if (!svc) {
    // Quoted, so a directory with blanks cannot name another program.
    std::u16string binary = u"\"";
    binary += ModuleDirectory();
    binary += exe;
    binary += u'"';
    svc = CreateServiceW(scm, service.c_str(), display.c_str(), SERVICE_ALL_ACCESS,
                         SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                         binary.c_str(), nullptr, nullptr, u"SPOOLER\0", nullptr, nullptr);
    if (!svc) {
      CloseServiceHandle(scm);
      return 0;
    }
  }
  HKEY k = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &k, &disposition) == ERROR_SUCCESS) {
    const DWORD one = 1;
    RegSetValueExW(k, model.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(k);
  }
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(svc, &status) || status.dwCurrentState != SERVICE_RUNNING) {
    ChangeServiceConfigW(svc, SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, display.c_str());
    StartServiceW(svc, 0, nullptr);
  }
  CloseServiceHandle(svc);
  CloseServiceHandle(scm);
  return 1;
}

namespace vl::ui {

bool IsRemotePrinter(const PRINTER_INFO_2W& info) {
  return info.pServerName && *info.pServerName;
}

bool WantsLoaderService(const PRINTER_INFO_2W& info) {
  return (info.Attributes & PRINTER_ATTRIBUTE_SHARED) && !IsRemotePrinter(info);
}

}  // namespace vl::ui
