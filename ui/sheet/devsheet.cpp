#include <cstring>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"
#include "platform/spool/spool.h"
#include "platform/win/version.h"
#include "ui/common/globals.h"
#include "ui/common/sheetcontext.h"
#include "ui/fonts/residentfonts.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/printer/fontsubst.h"
#include "ui/printer/loaderservice.h"
#include "ui/printer/printerdata.h"
#include "ui/sheet/docsheet.h"
#include "ui/sheet/sharedwatch.h"
#include "ui/sheet/sheetpages.h"

namespace {

constexpr ULONG_PTR kDeviceSheetIcon = 64082;  // a common property-sheet UI icon

UINT DevicePageCallback(HWND, UINT, PROPSHEETPAGEW*) {
  return 1;
}

LONG InitDeviceSheet(PPROPSHEETUI_INFO ui, const DEVICEPROPERTYHEADER* h) {
  SheetContext* c = StartSheetContext(h->pszPrinterName, h->hPrinter, *ui);
  if (!c) return -1;
  if (!SetDefaultVLDEVMODE(&c->initial, h->pszPrinterName, h->hPrinter)) {
    FreeDeviceSheetContext(c);
    return -1;
  }
  GetRegDevOption(h->hPrinter, &c->initial);
  c->current = &c->initial;
  c->ex = &c->initial.ex;
  c->instance = vl::ui::Instance();
  c->watermarks = &c->watermarkList;
  c->fontSubstitutions = &c->fontList;
  c->overlays = &c->overlayList;
  c->mediaView.indices = c->mediaIndices;
  std::memcpy(&c->working, &c->initial, sizeof c->working);
  const PRINFO* model = GetPrinterInfo(c->initial.ex.modelName);
  if (!model) {
    FreeDeviceSheetContext(c);
    return -1;
  }
  c->printerInfo = *model;
  vl::ui::LoadSheetResources(c, c->initial.ex.modelName);
  if (c->printerInfo.flags & PI_RESIDENTFONT) {
    WCHAR dataFile[MAX_PATH] = {};
    GetDriverDataFile(c->printer, dataFile, MAX_PATH);
    size_t n = 0;
    while (dataFile[n]) ++n;
    if (n >= 3 && VLlstrcmpi(dataFile + n - 3, u"DLL") == 0)
      c->residentFonts = LoadResidentFonts(c->printer, GetUDDetailTBL(c->initial.ex.modelName));
    if (LoadFontSubstitutions(c)) {
      FreeDeviceSheetContext(c);
      return -1;
    }
  }
  c->mayChange = (h->Flags & DPS_NOPERMISSION) ? 0 : 1;
  c->flags |= SHEET_DEVICE;
  vl::ui::RegisterPageClasses(c);
  vl::ui::AddSheetPage(c, vl::ui::MakeSheetPage(c, IDD_DEVICE_OPTIONS, IDS_SHEET_DEVICE_OPTIONS,
                                                DeviceOptionsDlgProc, PSP_USETITLE,
                                                c->pfnComPropSheet ? DevicePageCallback : nullptr));
  ui->Result = 0;
  ui->UserData = reinterpret_cast<ULONG_PTR>(c);
  return 1;
}

void DestroyDeviceSheet(SheetContext* c) {
  // A change the printer data did not take is reported, not passed off as done.
  LRESULT result = 0;
  if (c->flags & SHEET_CHANGED)
    result = SetRegDevOption(c->printer, c->current) ? CPSUI_OK : ERR_CPSUI_GETLASTERROR;
  if (c->pfnComPropSheet) c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_SET_RESULT, 0, result);
  // The loader service for a shared printer of this machine; a connection
  // to another machine's printer stays remote whatever its sharing, so
  // it needs no watch either.
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(c->printer, 2));
  if (!info || !vl::ui::IsRemotePrinter(*info)) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (GetVersionExW(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion < 5)
      vl::ui::StartSharedPrinterWatch(c);
    else if (info && vl::ui::WantsLoaderService(*info))
      RegisterLoaderService(info);
  }
  MyFreePrinterInfo(info);
  FreeDeviceSheetContext(c);
}

}  // namespace

LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO ui, LPARAM lParam) {
  if (!ui) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(ui->lParamInit);
  if (!header) return -1;
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(header->hPrinter, 2));
  if (!info) return 0;
  GetBinaryFileData(info->pDriverName, nullptr);
  MyFreePrinterInfo(info);

  auto* c = reinterpret_cast<SheetContext*>(ui->UserData);
  switch (ui->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return InitDeviceSheet(ui, header);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      if (auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam); h && c) {
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->pTitle = c->printerName;
        h->hInst = vl::ui::Instance();
        h->IconID = kDeviceSheetIcon;
        return 1;
      }
      return -1;
    case PROPSHEETUI_REASON_DESTROY:
      if (!c) return -1;
      DestroyDeviceSheet(c);
      ui->UserData = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      if (auto* s = reinterpret_cast<SETRESULT_INFO*>(lParam); s && c) {
        ui->Result = ULONG_PTR(s->Result);
        return 1;
      }
      return -1;
    default:
      return -1;
  }
}
