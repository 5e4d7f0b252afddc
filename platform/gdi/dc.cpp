// Printer DCs: creation from a printer and its driver, the document and page
// calls in the engine's order, resets, escapes and device capabilities.
#include "platform/gdi/dc.h"

#include <map>
#include <mutex>

#include "platform/eng/eng.h"
#include "platform/eng/font.h"
#include "platform/files/files.h"
#include "platform/gdi/print_processor.h"
#include "platform/gdi/screen/entry.h"
#include "platform/gdi/spooler.h"
#include "platform/res/res.h"
#include "platform/win/wstr.h"

namespace gdi {
namespace {

constexpr ULONG kDcMagic = 0x43447367;  // "gsDC"
// A driver that never ends its band walk is cut off after this many bands.
constexpr int kMaxBands = 1 << 16;
// Settings larger than this are refused as malformed.
constexpr size_t kMaxDevmode = 0x10000;

std::mutex& dcLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<HDC, Dc*>& dcs() {
  static auto* m = new std::map<HDC, Dc*>;
  return *m;
}

DWORD localJobIds() {
  static std::mutex m;
  static DWORD next = 0;
  std::lock_guard g(m);
  return ++next;
}

HDC handleOf(Dc* dc) {
  return reinterpret_cast<HDC>(dc);
}

bool sameI(LPCWSTR a, std::u16string_view b) {
  return a && wstr::EqualI(wstr::View(a), b);
}

// The bytes of a caller's settings (public part and private part), or
// FALSE when the sizes are not those of a settings record.
bool copyDevmode(const DEVMODEW* pdm, std::vector<BYTE>* out) {
  out->clear();
  if (!pdm) return true;
  size_t size = size_t(pdm->dmSize) + pdm->dmDriverExtra;
  if (pdm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) ||
      pdm->dmSize > sizeof(DEVMODEW) || size > kMaxDevmode)
    return false;
  auto* p = reinterpret_cast<const BYTE*>(pdm);
  out->assign(p, p + size);
  return true;
}

bool validDevmodeBytes(const std::vector<BYTE>& dm) {
  if (dm.size() < sizeof(DEVMODEW)) return false;
  auto* pdm = reinterpret_cast<const DEVMODEW*>(dm.data());
  return size_t(pdm->dmSize) + pdm->dmDriverExtra <= dm.size() && pdm->dmSize >= 76;
}

eng::Device::Options optionsOf(Dc* dc) {
  eng::Device::Options o;
  o.devmode = dc->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(dc->devmode.data());
  o.deviceName = dc->modelName;
  o.logAddress = dc->port;
  o.hPrinter = dc->hPrinter;
  return o;
}

void selectDefaults(HDC hdc) {
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(DEVICE_DEFAULT_FONT));
}

// The interface DLL of the printer's driver, kept while the DC lives when
// it exports the document events.
void loadDocumentEvents(Dc* dc, const std::u16string& configFile) {
  if (configFile.empty()) return;
  HMODULE ui = LoadLibraryW(configFile.c_str());
  if (!ui) return;
  auto fn = reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(ui, "DrvDocumentEvent"));
  if (!fn) {
    FreeLibrary(ui);
    return;
  }
  dc->ui = ui;
  dc->docEvent = fn;
}

void unloadDocumentEvents(Dc* dc) {
  if (dc->ui) FreeLibrary(dc->ui);
  dc->ui = nullptr;
  dc->docEvent = nullptr;
}

}  // namespace

int DocumentEvent(Dc* dc, HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) {
  if (!dc->docEvent || !dc->hPrinter) return DOCUMENTEVENT_SUCCESS;
  return dc->docEvent(dc->hPrinter, hdc, event, cbIn, pvIn, cbOut, pvOut);
}

namespace {

void closePrinter(Dc* dc) {
  if (dc->hPrinter && Spooler().closePrinter) Spooler().closePrinter(dc->hPrinter);
  dc->hPrinter = nullptr;
}

// Ends the spooler's job and forgets the document.
void endJob(Dc* dc, bool abort) {
  if (dc->hPrinter) {
    auto fn = abort ? Spooler().abortDoc : Spooler().endDoc;
    if (fn) fn(dc->hPrinter);
  }
  dc->state = DocState::None;
  dc->firstPage = nullptr;
  dc->page.clear();
  dc->spooledPages.clear();
  dc->processor.reset();
  dc->playingPage = false;
  dc->playing.clear();
  dc->pictureBytes = 0;
  dc->journal.reset();
  dc->fonts.Clear();
}

// A page's pictures and the journal that holds them start afresh with each
// page, except in a spooled document, whose pages are all kept until played.
void startPagePictures(Dc* dc) {
  if (dc->processor) return;
  dc->pictureBytes = 0;
  if (dc->journal) dc->journal->Restart();
}

}  // namespace

bool Recording(const Dc* dc) {
  return dc->processor || (dc->device && dc->device->banding());
}

BOOL PlayPage(Dc* dc, const std::vector<DrawOp>& ops) {
  if (!dc->device->banding()) {
    Target t{dc->device->surface(), POINTL{0, 0}, &dc->fonts};
    for (const DrawOp& op : ops) op(t);
    return TRUE;
  }
  POINTL pt{0, 0};
  if (!dc->device->StartBanding(&pt)) return FALSE;
  for (int band = 0; band < kMaxBands; ++band) {
    if (pt.x == -1 && pt.y == -1) return TRUE;
    Target t{dc->device->surface(), pt, &dc->fonts};
    for (const DrawOp& op : ops) op(t);
    if (!dc->device->NextBand(&pt)) return FALSE;
  }
  SetLastError(ERROR_GEN_FAILURE);
  return FALSE;
}

namespace {

// a * b / c rounded down, for c > 0.
LONG scaled(LONG a, LONG b, LONG c) {
  const LONGLONG n = LONGLONG(a) * b;
  LONGLONG q = n / c;
  if (n % c != 0 && n < 0) --q;
  return LONG(q);
}

}  // namespace

LONG PageMap::X(LONG x) const {
  return at.x + scaled(x, to.cx, from.cx);
}
LONG PageMap::Y(LONG y) const {
  return at.y + scaled(y, to.cy, from.cy);
}
LONG PageMap::Length(LONG v) const {
  return scaled(v, to.cy, from.cy);
}

Dc* LookupDc(HDC hdc) {
  std::lock_guard g(dcLock());
  auto it = dcs().find(hdc);
  if (it == dcs().end() || it->second->magic != kDcMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

BOOL ResetDevice(Dc* dc, std::vector<BYTE> devmode) {
  std::vector<BYTE> old = std::move(dc->devmode);
  dc->devmode = std::move(devmode);
  auto next = dc->device->Reset(optionsOf(dc));
  if (!next) {
    dc->devmode = std::move(old);
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->device = std::move(next);
  // The new PDEV continues the job: it takes the document start of its own.
  if (dc->state == DocState::InDoc && !dc->device->StartDoc(dc->docName, dc->jobId)) {
    dc->device->EndDoc(ED_ABORTDOC);
    endJob(dc, true);
    return FALSE;
  }
  return TRUE;
}

SIZEL SurfaceSize(const Dc* dc) {
  SURFOBJ* pso = dc->device ? dc->device->surface() : nullptr;
  if (!pso) return SIZEL{0, 0};
  // A banding surface is one band's bitmap; the page is the device's.
  if (dc->device->banding()) {
    const GDIINFO& gi = dc->device->gdiInfo();
    return SIZEL{LONG(gi.ulHorzRes), LONG(gi.ulVertRes)};
  }
  return pso->sizlBitmap;
}

BOOL Draw(Dc* dc, DrawOp op) {
  // The print processor's own drawing joins the page it has open.
  if (dc->playingPage) {
    dc->playing.push_back(std::move(op));
    return TRUE;
  }
  if (dc->state != DocState::InPage || !dc->device || !dc->device->surface()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (Recording(dc)) {
    dc->page.push_back(std::move(op));
    return TRUE;
  }
  return op(Target{dc->device->surface(), POINTL{0, 0}, &dc->fonts});
}

void PageFonts::Clear() {
  for (auto& [key, pfo] : made) eng::DeleteFont(pfo);
  made.clear();
}

BOOL SetFirstPageHook(HDC hdc, FirstPageHook hook) {
  Dc* dc = LookupDc(hdc);
  if (!dc) return FALSE;
  if (dc->state != DocState::InDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->firstPage = std::move(hook);
  return TRUE;
}

}  // namespace gdi

using gdi::Dc;
using gdi::DocState;

extern "C" {

HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pwszPort, const DEVMODEW* pdm) {
  if (!pwszDevice || !*pwszDevice) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_unique<Dc>();
  dc->magic = gdi::kDcMagic;
  dc->printerName = pwszDevice;
  if (!gdi::copyDevmode(pdm, &dc->devmode)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  const gdi::SpoolerCalls& sp = gdi::Spooler();
  gdi::PrinterSetup setup;
  if (sp.openPrinter) {
    if (!sp.openPrinter(pwszDevice, &dc->hPrinter) || !dc->hPrinter) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return nullptr;
    }
    if (sp.getSetup && !sp.getSetup(dc->hPrinter, &setup)) setup = {};
  }

  std::string module;
  bool ownDriver = !pwszDriver || gdi::sameI(pwszDriver, u"WINSPOOL");
  if (ownDriver) {
    if (setup.driverFile.empty()) {
      gdi::closePrinter(dc.get());
      SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
      return nullptr;
    }
    module = files::HostPath(setup.driverFile);
  } else {
    module = wstr::ToUtf8(pwszDriver);
  }
  dc->modelName = setup.driverName.empty() ? dc->printerName : setup.driverName;
  dc->port = pwszPort ? std::u16string(pwszPort) : setup.port;
  dc->printProcessor = setup.printProcessor;
  dc->datatype = setup.datatype;
  if (!pdm && gdi::validDevmodeBytes(setup.devmode)) dc->devmode = setup.devmode;

  // The interface DLL merges the caller's settings (or the printer's) into
  // its full defaults; the DC is made from what it hands back.
  if (ownDriver) gdi::loadDocumentEvents(dc.get(), setup.configFile);
  DEVMODEW* merged = nullptr;
  if (dc->docEvent) {
    std::vector<BYTE> caller = dc->devmode;
    DOCEVENT_CREATEDCPRE pre{pwszDriver, pwszDevice,
                             caller.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(caller.data()),
                             FALSE};
    const int r = gdi::DocumentEvent(dc.get(), nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre,
                                     sizeof merged, &merged);
    if (r == DOCUMENTEVENT_FAILURE || (merged && !gdi::copyDevmode(merged, &dc->devmode))) {
      gdi::unloadDocumentEvents(dc.get());
      gdi::closePrinter(dc.get());
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }

  if (!dc->host.Load(module)) {
    gdi::unloadDocumentEvents(dc.get());
    gdi::closePrinter(dc.get());
    return nullptr;  // the host set the last error
  }
  dc->device = eng::Device::Enable(dc->host, gdi::optionsOf(dc.get()));
  if (!dc->device || !dc->device->EnableSurface()) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_PARAMETER);
    dc->device.reset();
    dc->host.Unload();
    gdi::unloadDocumentEvents(dc.get());
    gdi::closePrinter(dc.get());
    return nullptr;
  }
  Dc* raw = dc.release();
  {
    std::lock_guard g(gdi::dcLock());
    gdi::dcs()[gdi::handleOf(raw)] = raw;
  }
  gdi::selectDefaults(gdi::handleOf(raw));
  gdi::DocumentEvent(raw, gdi::handleOf(raw), DOCUMENTEVENT_CREATEDCPOST, sizeof merged, &merged, 0,
                     nullptr);
  return gdi::handleOf(raw);
}

HDC ResetDCW(HDC hdc, const DEVMODEW* pdm) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return nullptr;
  std::vector<BYTE> devmode;
  if (dc->state == DocState::InPage || !gdi::copyDevmode(pdm, &devmode)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DEVMODEW* merged = nullptr;
  if (dc->docEvent) {
    // The event may write into the caller's settings: it gets a copy.
    DEVMODEW* caller = devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data());
    const int r = gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_RESETDCPRE, sizeof caller, &caller,
                                     sizeof merged, &merged);
    if (r == DOCUMENTEVENT_FAILURE || (merged && !gdi::copyDevmode(merged, &devmode))) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  }
  // Pages recorded under the old settings are played with them.
  if (!dc->spooledPages.empty() && !gdi::RunPrintProcessor(dc)) return nullptr;
  if (!gdi::ResetDevice(dc, std::move(devmode))) return nullptr;
  // The post event may reset the DC once more (the print-time prompt's
  // settings); that inner reset runs through here in full.
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_RESETDCPOST, sizeof merged, &merged, 0, nullptr);
  return gdi::LookupDc(hdc) ? hdc : nullptr;
}

BOOL DeleteDC(HDC hdc) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc)) return gdi::screen::DeleteDC(*sdc);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return FALSE;
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_DELETEDC, 0, nullptr, 0, nullptr);
  {
    std::lock_guard g(gdi::dcLock());
    gdi::dcs().erase(hdc);
  }
  if (dc->state != DocState::None) {
    dc->device->EndDoc(ED_ABORTDOC);
    gdi::endJob(dc, true);
  }
  dc->device.reset();
  dc->host.Unload();
  gdi::unloadDocumentEvents(dc);
  gdi::closePrinter(dc);
  dc->magic = 0;
  delete dc;
  return TRUE;
}

int StartDocW(HDC hdc, const DOCINFOW* pdi) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->state != DocState::None || (pdi && pdi->cbSize < int(sizeof(int) + sizeof(LPCWSTR)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  std::u16string doc = pdi && pdi->lpszDocName ? std::u16string(pdi->lpszDocName) : u"";
  if (gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_STARTDOC, sizeof pdi, &pdi, 0, nullptr) ==
      DOCUMENTEVENT_FAILURE) {
    SetLastError(ERROR_CANCELLED);
    return SP_ERROR;
  }
  if (!gdi::LoadPrintProcessor(
          dc, pdi && pdi->cbSize >= int(sizeof(DOCINFOW)) ? pdi->lpszDatatype : nullptr))
    return SP_ERROR;
  const gdi::SpoolerCalls& sp = gdi::Spooler();
  DWORD jobId;
  if (dc->hPrinter && sp.startDoc) {
    jobId = sp.startDoc(dc->hPrinter, doc.c_str(), dc->processor ? kEmfDatatype : u"RAW");
    if (!jobId) dc->processor.reset();
    if (!jobId) return SP_ERROR;  // the spooler set the last error
  } else {
    jobId = gdi::localJobIds();
  }
  dc->jobId = jobId;
  dc->docName = doc;
  dc->firstPage = nullptr;
  if (!dc->device->StartDoc(doc, jobId)) {
    dc->processor.reset();
    if (dc->hPrinter && sp.abortDoc) sp.abortDoc(dc->hPrinter);
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return SP_ERROR;
  }
  dc->state = DocState::InDoc;
  // The interface DLL's job set-up; it may reset the DC on the way.
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_STARTDOCPOST, sizeof jobId, &jobId, 0, nullptr);
  if (!gdi::LookupDc(hdc) || dc->state != DocState::InDoc) return SP_ERROR;
  return int(jobId);
}

int StartPage(HDC hdc) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->state != DocState::InDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (dc->docEvent) {
    // A job the user cancelled during its set-up is aborted by the event.
    if (gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_STARTPAGE, 0, nullptr, 0, nullptr) ==
            DOCUMENTEVENT_FAILURE ||
        dc->state != DocState::InDoc) {
      SetLastError(ERROR_CANCELLED);
      return SP_ERROR;
    }
  } else if (dc->firstPage) {
    // The application's job set-up goes now, before the driver's page starts.
    const gdi::FirstPageHook hook = std::move(dc->firstPage);
    dc->firstPage = nullptr;
    hook(hdc);
    // The set-up may have ended the document or deleted the DC.
    if (gdi::LookupDc(hdc) != dc || dc->state != DocState::InDoc) {
      SetLastError(ERROR_CANCELLED);
      return SP_ERROR;
    }
  }
  // A spooled page reaches the driver when the print processor plays it.
  if (!dc->processor && !dc->device->StartPage()) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return SP_ERROR;
  }
  dc->page.clear();
  gdi::startPagePictures(dc);
  dc->state = DocState::InPage;
  return 1;
}

int EndPage(HDC hdc) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->state != DocState::InPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_ENDPAGE, 0, nullptr, 0, nullptr);
  dc->state = DocState::InDoc;
  if (dc->processor) {
    // The page as the application addresses it, which a processor may place.
    const GDIINFO& gi = dc->device->gdiInfo();
    dc->spooledPages.push_back(
        Dc::SpooledPage{std::move(dc->page), SIZEL{LONG(gi.ulHorzRes), LONG(gi.ulVertRes)}});
    dc->page.clear();
    return 1;
  }
  BOOL ok = dc->device->banding() ? gdi::PlayPage(dc, dc->page) : TRUE;
  // A picture the journal could not give back is missing from the page.
  if (ok && dc->journal && dc->journal->ReadFailed()) {
    SetLastError(ERROR_READ_FAULT);
    ok = FALSE;
  }
  dc->page.clear();
  gdi::startPagePictures(dc);
  dc->fonts.Clear();
  if (ok) ok = dc->device->SendPage();
  if (!ok) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return SP_ERROR;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->state == DocState::None) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  BOOL ok = TRUE;
  if (dc->state == DocState::InPage) ok = EndPage(hdc) > 0;
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_ENDDOC, 0, nullptr, 0, nullptr);
  if (ok && dc->processor && !gdi::RunPrintProcessor(dc)) {
    // The pages did not all reach the driver: the driver's document and the
    // spooler's job are aborted rather than ended.
    DWORD err = GetLastError();
    dc->device->EndDoc(ED_ABORTDOC);
    gdi::endJob(dc, true);
    SetLastError(err == ERROR_SUCCESS ? ERROR_GEN_FAILURE : err);
    return SP_ERROR;
  }
  ok = dc->device->EndDoc(0) && ok;
  // A job whose end did not go out is aborted, never handed on as printed.
  gdi::endJob(dc, !ok);
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr, 0, nullptr);
  if (!ok) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC hdc) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return SP_ERROR;
  if (dc->state == DocState::None) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  gdi::DocumentEvent(dc, hdc, DOCUMENTEVENT_ABORTDOC, 0, nullptr, 0, nullptr);
  dc->device->EndDoc(ED_ABORTDOC);
  gdi::endJob(dc, true);
  return 1;
}

int ExtEscape(HDC hdc, int iEscape, int cjInput, LPCSTR lpInData, int cjOutput, LPSTR lpOutData) {
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return -1;
  if (cjInput < 0 || cjOutput < 0 || (cjInput > 0 && !lpInData) || (cjOutput > 0 && !lpOutData)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  // The driver gets its own copy of the input, as across the kernel boundary.
  std::vector<char> in(lpInData, lpInData + cjInput);
  ULONG r = dc->device->Escape(ULONG(iEscape), ULONG(cjInput), cjInput ? in.data() : nullptr,
                               ULONG(cjOutput), cjOutput ? lpOutData : nullptr);
  return int(r);
}

int GetDeviceCaps(HDC hdc, int index) {
  if (gdi::screen::SurfaceDc* sdc = gdi::screen::Find(hdc))
    return gdi::screen::GetDeviceCaps(*sdc, index);
  Dc* dc = gdi::LookupDc(hdc);
  if (!dc) return 0;
  const GDIINFO& gi = dc->device->gdiInfo();
  switch (index) {
    case TECHNOLOGY:
      return int(gi.ulTechnology);
    case HORZSIZE:
      return int(gi.ulHorzSize);
    case VERTSIZE:
      return int(gi.ulVertSize);
    case HORZRES:
      return int(gi.ulHorzRes);
    case VERTRES:
      return int(gi.ulVertRes);
    case BITSPIXEL:
      return int(gi.cBitsPixel);
    case PLANES:
      return int(gi.cPlanes);
    case LOGPIXELSX:
      return int(gi.ulLogPixelsX);
    case LOGPIXELSY:
      return int(gi.ulLogPixelsY);
    case PHYSICALWIDTH:
      return int(gi.szlPhysSize.cx);
    case PHYSICALHEIGHT:
      return int(gi.szlPhysSize.cy);
    case PHYSICALOFFSETX:
      return int(gi.ptlPhysOffset.x);
    case PHYSICALOFFSETY:
      return int(gi.ptlPhysOffset.y);
    default:
      return 0;
  }
}

}  // extern "C"
