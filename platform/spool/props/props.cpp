// The spooler's settings calls: each reaches the interface DLL's export,
// the sheets through the common property-sheet UI.
#include "platform/spool/props/props.h"

#include "platform/spool/props/interface_dll.h"
#include "platform/spool/user_devmode.h"
#include "platform/user/dialog/dialog.h"

using spool::CallPrinter;
using spool::InterfaceDll;

namespace {

bool badDevMode(const DEVMODEW* dm) {
  if (!dm || spool::PlausibleDevMode(dm)) return false;
  SetLastError(ERROR_INVALID_PARAMETER);
  return true;
}

}  // namespace

extern "C" {

LONG DocumentPropertiesW(HWND window, HANDLE printer, LPWSTR deviceName, PDEVMODEW out,
                         PDEVMODEW in, DWORD fMode) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  if (badDevMode(in)) return -1;
  if ((fMode & DM_OUT_BUFFER) && !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  CallPrinter p;
  InterfaceDll dll;
  if (!p.open(printer, deviceName) || !dll.load(p.handle())) return -1;
  auto sheets = dll.find<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
  if (!sheets) return -1;

  DOCUMENTPROPERTYHEADER dph{};
  dph.cbSize = sizeof(dph);
  dph.hPrinter = p.handle();
  dph.pszPrinterName = p.name().data();
  // The size the driver's DEVMODE takes, asked first as the spooler does.
  LONG size = sheets(nullptr, reinterpret_cast<LPARAM>(&dph));
  if (size <= 0) return -1;
  if (fMode == 0) return size;

  // Without settings of the caller's own, the user's defaults for the
  // printer are the input, as an application opening the printer gets them.
  std::vector<BYTE> userDefaults;
  if (!in || !(fMode & DM_IN_BUFFER)) {
    userDefaults = spool::UserDevMode(p.name());
    auto* dm = reinterpret_cast<DEVMODEW*>(userDefaults.data());
    if (!userDefaults.empty() && spool::PlausibleDevMode(dm)) {
      in = dm;
      fMode |= DM_IN_BUFFER;
    }
  }
  dph.pdmIn = in;
  dph.pdmOut = out;
  dph.cbOut = DWORD(size);
  dph.fMode = fMode;
  if (fMode & DM_IN_PROMPT) {
    DWORD result = 0;
    LONG r = CommonPropertySheetUIW(window, sheets, reinterpret_cast<LPARAM>(&dph), &result);
    if (r < 0) return -1;
    return r == CPSUI_OK ? IDOK : IDCANCEL;
  }
  return sheets(nullptr, reinterpret_cast<LPARAM>(&dph)) > 0 ? IDOK : -1;
}

LONG PrinterPropertiesFlagsW(HWND window, HANDLE printer, WORD flags) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  CallPrinter p;
  InterfaceDll dll;
  if (!printer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  if (!p.open(printer, nullptr) || !dll.load(p.handle())) return -1;
  auto sheets = dll.find<PFN_DrvDevicePropertySheets>("DrvDevicePropertySheets");
  if (!sheets) return -1;
  DEVICEPROPERTYHEADER dph{};
  dph.cbSize = sizeof(dph);
  dph.Flags = flags;
  dph.hPrinter = p.handle();
  dph.pszPrinterName = p.name().data();
  DWORD result = 0;
  // The driver's pages, then the system's Sharing page of the printer.
  LONG r = user::PrinterPropertySheetUI(window, sheets, reinterpret_cast<LPARAM>(&dph), &result,
                                        p.handle(), !(flags & DPS_NOPERMISSION));
  return r < 0 ? -1 : r;
}

BOOL PrinterPropertiesW(HWND window, HANDLE printer) {
  // A user who cannot open the printer for administration may look but not change.
  WORD flags = DPS_NOPERMISSION;
  CallPrinter p;
  if (printer && p.open(printer, nullptr)) {
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW d{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(p.name().data(), &admin, &d)) {
      flags = 0;
      ClosePrinter(admin);
    }
  }
  return PrinterPropertiesFlagsW(window, printer, flags) >= 0 ? TRUE : FALSE;
}

int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR /*port*/, WORD capability, LPWSTR output,
                        const DEVMODEW* devMode) {
  if (badDevMode(devMode)) return -1;
  CallPrinter p;
  InterfaceDll dll;
  if (!p.open(nullptr, device) || !dll.load(p.handle())) return -1;
  auto caps = dll.find<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities");
  if (!caps) return -1;
  return int(caps(p.handle(), p.name().data(), capability, output, const_cast<PDEVMODEW>(devMode)));
}

BOOL ConvertDevMode(LPWSTR printerName, PDEVMODEW in, PDEVMODEW out, PLONG cbNeeded, DWORD fMode) {
  if (!cbNeeded || badDevMode(in)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CallPrinter p;
  InterfaceDll dll;
  if (!p.open(nullptr, printerName) || !dll.load(p.handle())) return FALSE;
  auto convert = dll.find<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  if (!convert) return FALSE;
  return convert(printerName, in, out, cbNeeded, fMode) ? TRUE : FALSE;
}

}  // extern "C"
