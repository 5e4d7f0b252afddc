/*
 * Serves the printing preferences call as a property sheet or, when ui is null, through
 * DocumentPropertiesNoUI. Each call reads the printer's information, may replace a stale stored
 * record, and then acts on ui->Reason. INIT builds a SheetContext, adds the pages and leaves the
 * context in ui->UserData, where the later reasons find it. SET_RESULT with OK commits the
 * settings; DESTROY frees the context. The first page's release callback can run after that, so it
 * asks the live set before it touches the context.
 */
#include "ui/sheet/docsheet.h"

#include <cstring>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/papernames.h"
#include "model/printerlookup.h"
#include "model/textnum.h"
#include "platform/locale/locale.h"
#include "platform/spool/spool.h"
#include "ui/common/globals.h"
#include "ui/common/sheetcontext.h"
#include "ui/devmode/devmodebuild.h"
#include "ui/devmode/stamp.h"
#include "ui/fonts/residentfonts.h"
#include "ui/lang/resource_ids.h"
#include "ui/overlay/overlaydefs.h"
#include "ui/pages/shared/pageprocs.h"
#include "ui/pageutil/sheetresources.h"
#include "ui/printer/fontsubst.h"
#include "ui/printer/printerdata.h"
#include "ui/sheet/sheetpages.h"
#include "ui/watermark/watermarklist.h"

namespace {

struct DocPage {
  WORD templateId;
  UINT titleId;
  DLGPROC proc;
};
constexpr DocPage kDocPages[] = {
    {IDD_SETUP, IDS_SHEET_SETUP, SetupDlgProc},
    {IDD_JOB_OPTIONS, IDS_SHEET_JOB_OPTIONS, JobOptionDlgProc},
    {IDD_IMAGE, IDS_SHEET_IMAGE, ImageDlgProc},
};

// What the call may change of the caller's header: its input record and
// mode, which the stale-record refresh may drop.
struct Request {
  DOCUMENTPROPERTYHEADER* header;
  DEVMODEW* pdmIn;
  DWORD fMode;
};

// The first page's release: the last commit once every page has gone, so
// that pdmOut carries the colour tables loaded by the commit before. A
// context that DESTROY has already freed is left alone.
UINT PageReleaseCallback(HWND, UINT msg, PROPSHEETPAGEW* page) {
  if (msg == PSPCB_RELEASE && page) {
    auto* c = reinterpret_cast<SheetContext*>(page->lParam);
    if (IsLiveSheetContext(c)) CommitSheet(c, FALSE);
  }
  return 1;
}

// A stored record of another size or data-file version is replaced by the
// model's defaults when the printer can be opened with full access.
void RefreshStaleStoredDevMode(Request* r, PRINTER_INFO_2W** info, const WORD stamp[4]) {
  // stored points into the block that *info owns, so the comparison and the update below must be
  // finished before MyFreePrinterInfo releases it.
  const DEVMODEW* stored = (*info)->pDevMode;
  if (!stored || vl::ui::IsCurrentRecord(stored, stamp)) return;
  PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(r->header->pszPrinterName, &printer, &full)) return;
  VLDEVMODE defaults;
  if (vl::ui::BuildDefaults(&defaults, r->header->pszPrinterName, printer, stamp)) {
    const DWORD storedBytes = DWORD(stored->dmSize) + stored->dmDriverExtra;
    // An input record that equals the stale stored one byte for byte is dropped with its flag, or
    // its old values would be merged over the fresh defaults. The sizes, dmSize plus
    // dmDriverExtra, are compared first so that memcmp stays within both records.
    if ((r->fMode & DM_IN_BUFFER) && r->pdmIn &&
        DWORD(r->pdmIn->dmSize) + r->pdmIn->dmDriverExtra == storedBytes &&
        std::memcmp(r->pdmIn, stored, storedBytes) == 0) {
      r->pdmIn = nullptr;
      r->fMode &= ~DM_IN_BUFFER;
    }
    PRINTER_INFO_2W update = **info;
    update.pDevMode = &defaults.dm;
    if (SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(&update), 0)) {
      // Reading the information again lets the caller see the new record. The read can fail, which
      // leaves *info null for the caller to test.
      MyFreePrinterInfo(*info);
      *info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(r->header->hPrinter, 2));
    }
  }
  ClosePrinter(printer);
}

// Builds the settings in layers, each over the one before: defaults, the stored record if it is
// current, the caller's input if DM_IN_BUFFER is set, then GetRegDevOption. The result is kept
// twice, as the starting state in initial and as the editable copy in working. A failure after the
// context exists must free it here, because UserData is set only at the end and DESTROY could not
// find it.
LONG InitDocumentSheet(PPROPSHEETUI_INFO ui, const Request& r, const PRINTER_INFO_2W* info,
                       const WORD stamp[4]) {
  DOCUMENTPROPERTYHEADER* h = r.header;
  SheetContext* c = StartSheetContext(h->pszPrinterName, h->hPrinter, *ui);
  if (!c) return -1;
  c->pdmIn = r.pdmIn;
  c->fMode = WORD(r.fMode);
  c->pdmOut = h->pdmOut;
  if (!vl::ui::BuildDefaults(&c->defaults, h->pszPrinterName, h->hPrinter, stamp)) {
    FreeSheetContext(c);
    return -1;
  }
  std::memcpy(&c->initial, &c->defaults, sizeof c->initial);
  if (vl::ui::IsCurrentRecord(info->pDevMode, stamp))
    vl::ui::MergeCopy(&c->initial, info->pDevMode);
  if ((r.fMode & DM_IN_BUFFER) && r.pdmIn) MergeEnvironment(&c->initial, r.pdmIn);
  GetRegDevOption(h->hPrinter, &c->initial);
  c->instance = vl::ui::Instance();
  c->watermarks = &c->watermarkList;
  c->fontSubstitutions = &c->fontList;
  c->overlays = &c->overlayList;
  c->mediaView.indices = c->mediaIndices;

  vl::ui::LoadSheetResources(c, c->initial.ex.modelName);
  c->mayChange = (r.fMode & DM_NOPERMISSION) ? 0 : 1;
  std::memcpy(&c->working, &c->initial, sizeof c->working);
  // current and ex point into the context itself. That holds because AllocSheetContext keeps the
  // block locked, and so at one address, until it is freed.
  c->current = &c->working;
  c->ex = &c->working.ex;
  const PRINFO* model = GetPrinterInfo(c->working.ex.modelName);
  if (!model) {
    FreeSheetContext(c);
    return -1;
  }
  c->printerInfo = *model;
  if (c->working.ex.installedOptions & VLOPT_FINISHER)
    c->printerInfo.wFinisherType |= VL_FINISHER_INSTALLED;
  else
    c->printerInfo.wFinisherType &= WORD(~VL_FINISHER_INSTALLED);
  WCHAR measure[8] = {};
  // LOCALE_IMEASURE is the text "0" for metric or "1" for U.S. units, so measurement becomes 0 or
  // 1. If the query fails it is left as it was.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 8))
    c->measurement = DWORD(StringToIntW(measure));
  if (c->strings) {
    LoadPaperInfoName(c->strings);
    LoadPaperSourceName(c->strings);
    LoadPaperTypeName(c->strings);
  }
  if (c->printerInfo.flags & PI_RESIDENTFONT) {
    WCHAR dataFile[MAX_PATH] = {};
    GetDriverDataFile(c->printer, dataFile, MAX_PATH);
    size_t n = 0;
    while (dataFile[n]) ++n;
    // Resident fonts are loaded only when the data file's name ends in DLL. For a path of 12
    // characters the comparison starts at index 9; n >= 3 keeps it from starting before the
    // buffer.
    if (n >= 3 && VLlstrcmpi(dataFile + n - 3, u"DLL") == 0)
      c->residentFonts = LoadResidentFonts(c->printer, GetUDDetailTBL(c->working.ex.modelName));
    if (LoadFontSubstitutions(c)) {
      FreeSheetContext(c);
      return -1;
    }
  }
  if (LoadWatermarkList(c)) {
    FreeSheetContext(c);
    return -1;
  }

  if (LoadOverlayDefinitions(c)) {
    FreeSheetContext(c);
    return -1;
  }

  vl::ui::RegisterPageClasses(c);
  for (size_t i = 0; i < std::size(kDocPages); ++i) {
    const DocPage& p = kDocPages[i];
    // Only the first page gets the release callback, so its commit runs once and not once per
    // page. A page that cannot be made or added is left out, and INIT still succeeds with the
    // others.
    HPROPSHEETPAGE page =
        vl::ui::MakeSheetPage(c, p.templateId, p.titleId, p.proc, PSP_USETITLE | PSP_HASHELP,
                              i == 0 && c->pfnComPropSheet ? PageReleaseCallback : nullptr);
    vl::ui::AddSheetPage(c, page);
  }
  vl::ui::AddWebSupportPage(c);
  ui->Result = 0;
  ui->UserData = reinterpret_cast<ULONG_PTR>(c);
  return 1;
}

}  // namespace

LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO ui, LPARAM lParam) {
  // With a sheet, lParam belongs to the reason and the header comes from lParamInit.
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(ui ? ui->lParamInit : lParam);
  if (!header) return -1;
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(header->hPrinter, 2));
  if (!info) return -1;
  WORD stamp[4] = {};
  vl::ui::CurrentStamp(info->pDriverName, stamp);
  Request r{header, header->pdmIn, header->fMode};
  // Only a call that writes a record refreshes the stored one; a size query never does.
  if ((r.fMode & DM_OUT_BUFFER) && (ui || header->pdmOut))
    RefreshStaleStoredDevMode(&r, &info, stamp);
  if (!info) return -1;

  if (!ui) {
    LONG result = DocumentPropertiesNoUI(header, r.pdmIn, r.fMode, info->pDevMode, stamp);
    MyFreePrinterInfo(info);
    return result;
  }
  LONG result = -1;
  auto* c = reinterpret_cast<SheetContext*>(ui->UserData);
  switch (ui->Reason) {
    case PROPSHEETUI_REASON_INIT:
      result = InitDocumentSheet(ui, r, info, stamp);
      break;
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      if (auto* h = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam); h && c) {
        h->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
        h->pTitle = c->printerName;
        h->hInst = vl::ui::Instance();
        h->IconID = 13;
        result = 1;
      }
      break;
    case PROPSHEETUI_REASON_DESTROY:
      if (c) {
        if (c->pfnComPropSheet)
          c->pfnComPropSheet(c->hComPropSheet, CPSFUNC_SET_RESULT, 0,
                             (c->flags & SHEET_CHANGED) ? 1 : 0);
        FreeSheetContext(c);
        ui->UserData = 0;
        result = 1;
      }
      break;
    case PROPSHEETUI_REASON_SET_RESULT:
      if (auto* s = reinterpret_cast<SETRESULT_INFO*>(lParam); s && c) {
        if (s->Result == CPSUI_OK) CommitSheet(c, FALSE);
        ui->Result = ULONG_PTR(s->Result);
        result = 1;
      }
      break;
    default:
      break;
  }
  MyFreePrinterInfo(info);
  return result;
}
