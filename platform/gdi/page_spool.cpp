// Spooled documents: the printer's print processor loaded at document start,
// run over the recorded pages, and the GdiXxxEMF calls it plays them with.
#include <dlfcn.h>

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/eng/clip.h"
#include "platform/files/bare_name.h"
#include "platform/files/files.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/print_processor.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"

namespace gdi {
namespace {

// Stamped into a live handle and cleared when it is deleted; dcOf checks it once the handle is
// found in handles().
constexpr ULONG kSpoolMagic = 0x4C505367;  // "gSPL"

struct SpoolHandle {
  ULONG magic;
  Dc* dc;
};

// Guards running() and handles(). The mutex is not recursive, so it must be free whenever the
// print processor is called: its GdiXxxEMF calls take it again on the way in. Like the two
// containers below, it is allocated once and never freed, so it stays usable while statics are
// destroyed at exit.
std::mutex& spoolLock() {
  static auto* m = new std::mutex;
  return *m;
}
// The documents whose print processor is running, by job ID.
std::map<DWORD, Dc*>& running() {
  static auto* m = new std::map<DWORD, Dc*>;
  return *m;
}
std::set<SpoolHandle*>& handles() {
  static auto* s = new std::set<SpoolHandle*>;
  return *s;
}

// Turns a caller's handle into its DC, or sets ERROR_INVALID_HANDLE and returns null. The pointer
// is looked up in the set before it is read, so a value that is not registered is never
// dereferenced. The lock covers only the lookup, not the caller's use of the DC.
Dc* dcOf(HANDLE h) {
  std::lock_guard g(spoolLock());
  auto* s = static_cast<SpoolHandle*>(h);
  if (!handles().count(s) || s->magic != kSpoolMagic) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return s->dc;
}

std::u16string number(DWORD v) {
  return wstr::FromUtf8(std::to_string(v));
}

// Asks twice, first for the buffer size and then for the entries. A size of 0 means there is
// nothing to list, and a failed second call also counts as not installed.
bool installed(const std::u16string& name) {
  DWORD need = 0, count = 0;
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &need, &count);
  if (need == 0) return false;
  std::vector<BYTE> buf(need);
  if (!EnumPrintProcessorsW(nullptr, nullptr, 1, buf.data(), need, &need, &count)) return false;
  auto* info = reinterpret_cast<const PRINTPROCESSOR_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pName && wstr::EqualI(wstr::View(info[i].pName), name)) return true;
  return false;
}

std::u16string processorDirectory() {
  DWORD need = 0;
  GetPrintProcessorDirectoryW(nullptr, nullptr, 1, nullptr, 0, &need);
  // The size is in bytes, so anything under 2 cannot hold even the terminating WCHAR.
  if (need < 2) return u"";
  std::vector<BYTE> buf(need);
  if (!GetPrintProcessorDirectoryW(nullptr, nullptr, 1, buf.data(), need, &need)) return u"";
  return reinterpret_cast<const WCHAR*>(buf.data());
}

template <class F>
F symbol(void* module, const char* name) {
  return reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

// Decides whether the document is recorded for a print processor. TRUE with dc->processor still
// empty means no processor will run, and RunPrintProcessor then does nothing; FALSE means one is
// needed but cannot be had. A null datatype falls back to the DC's own.
BOOL LoadPrintProcessor(Dc* dc, LPCWSTR datatype) {
  dc->processor.reset();
  const std::u16string& name = dc->printProcessor;
  const std::u16string_view type =
      datatype ? wstr::View(datatype) : std::u16string_view(dc->datatype);
  // Raw documents go to the driver as they come; so do the pages of the
  // spooler's own processor, and of any processor when the driver wants its
  // pages drawn at once.
  if (!wstr::EqualI(type, kEmfDatatype)) return TRUE;
  if (name.empty() || wstr::EqualI(name, u"WinPrint")) return TRUE;
  if (dc->device->devInfo().flGraphicsCaps & GCAPS_DONTJOURNAL) return TRUE;
  const std::u16string dir = processorDirectory();
  // The name becomes part of a path below, so it must be a bare file name as well as an installed
  // processor.
  if (!files::IsBareFileName(name) || !installed(name) || dir.empty()) {
    SetLastError(ERROR_UNKNOWN_PRINTPROCESSOR);
    return FALSE;
  }
  const std::string path = files::HostPath(dir + u"\\" + name + u".dll");
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // All three exports are checked here because RunPrintProcessor calls them without testing for
  // null.
  if (!module || !dlsym(module, "OpenPrintProcessor") ||
      !dlsym(module, "PrintDocumentOnPrintProcessor") || !dlsym(module, "ClosePrintProcessor")) {
    if (module) dlclose(module);
    SetLastError(ERROR_UNKNOWN_PRINTPROCESSOR);
    return FALSE;
  }
  // The deleter unloads the DLL with the last reference, so function pointers taken from it must
  // not outlive dc->processor.
  dc->processor = std::shared_ptr<void>(module, [](void* m) { dlclose(m); });
  return TRUE;
}

// Runs the processor once over the recorded pages: publish the job, open, print, close, withdraw
// the job, then drop the pages whether or not it succeeded. A document with no recorded pages
// succeeds without the processor being opened.
BOOL RunPrintProcessor(Dc* dc) {
  if (!dc->processor || dc->spooledPages.empty()) return TRUE;
  auto open = symbol<PFN_OpenPrintProcessor>(dc->processor.get(), "OpenPrintProcessor");
  auto print = symbol<PFN_PrintDocumentOnPrintProcessor>(dc->processor.get(),
                                                         "PrintDocumentOnPrintProcessor");
  auto close = symbol<PFN_ClosePrintProcessor>(dc->processor.get(), "ClosePrintProcessor");
  // The processor gets writable pointers, so it is given local copies, which live until after the
  // close call. pParameters and pOutputFile stay null.
  std::u16string printer = dc->printerName;
  std::u16string job = printer + u", Job " + number(dc->jobId);
  std::u16string datatype = kEmfDatatype;
  std::u16string doc = dc->docName;
  PRINTPROCESSOROPENDATA data{};
  data.pDevMode = dc->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(dc->devmode.data());
  data.pDatatype = datatype.data();
  data.pDocumentName = doc.data();
  data.JobId = dc->jobId;
  data.pPrinterName = printer.data();
  {
    std::lock_guard g(spoolLock());
    // The job has to be listed before open is called, since GdiGetSpoolFileHandle finds documents
    // only here and the processor may call it from any of its exports.
    running()[dc->jobId] = dc;
  }
  // Cleared first so that a processor failing without setting an error can be told apart and
  // reported as ERROR_GEN_FAILURE. The error is read before close, which could overwrite it.
  SetLastError(ERROR_SUCCESS);
  HANDLE h = open(printer.data(), &data);
  BOOL ok = h && print(h, job.data());
  DWORD err = GetLastError();
  if (h) close(h);
  {
    std::lock_guard g(spoolLock());
    running().erase(dc->jobId);
  }
  // A driver page the processor left open is ended, so the driver's
  // document stays whole.
  if (dc->playingPage) {
    dc->playingPage = false;
    if (!dc->playing.empty()) PlayPage(dc, dc->playing);
    dc->playing.clear();
    dc->fonts.Clear();
    dc->device->SendPage();
  }
  // This must come after the left-open page is played, because the queued draws hold references to
  // the ops inside these pages.
  dc->spooledPages.clear();
  dc->pictureBytes = 0;
  if (dc->journal) dc->journal->Restart();
  if (!ok) SetLastError(err == ERROR_SUCCESS ? ERROR_GEN_FAILURE : err);
  return ok;
}

}  // namespace gdi

using gdi::Dc;

extern "C" {

// Splits "<printer>, Job <id>" at the last ", Job ", so a printer name may contain that text
// itself. Both the name in the string and pwszPrinterName, when given, must match the printer of
// the running job. The caller frees the result with GdiDeleteSpoolFileHandle.
HANDLE GdiGetSpoolFileHandle(LPWSTR pwszPrinterName, DEVMODEW*, LPWSTR pwszDocName) {
  static constexpr std::u16string_view kJob = u", Job ";
  std::u16string_view name = pwszDocName ? wstr::View(pwszDocName) : std::u16string_view{};
  const size_t at = name.rfind(kJob);
  DWORD id = 0;
  bool digits = at != std::u16string_view::npos && at + kJob.size() < name.size();
  for (size_t i = digits ? at + kJob.size() : name.size(); i < name.size() && digits; ++i) {
    // The id must be below 100000000 before another digit is taken, which stops it at 999999999
    // and keeps the multiplication inside 32 bits. Any other character ends the loop and the name
    // is refused.
    digits = name[i] >= u'0' && name[i] <= u'9' && id < 100000000;
    id = id * 10 + DWORD(name[i] - u'0');
  }
  std::lock_guard g(gdi::spoolLock());
  auto it = digits ? gdi::running().find(id) : gdi::running().end();
  if (it == gdi::running().end() || !wstr::EqualI(it->second->printerName, name.substr(0, at)) ||
      (pwszPrinterName && !wstr::EqualI(it->second->printerName, wstr::View(pwszPrinterName)))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* s = new gdi::SpoolHandle{gdi::kSpoolMagic, it->second};
  gdi::handles().insert(s);
  return s;
}

BOOL GdiDeleteSpoolFileHandle(HANDLE hSpoolHandle) {
  std::lock_guard g(gdi::spoolLock());
  auto* s = static_cast<gdi::SpoolHandle*>(hSpoolHandle);
  // erase compares only the pointer value, so an unknown handle, or one already deleted, is
  // refused without being read.
  if (!gdi::handles().erase(s)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  s->magic = 0;
  delete s;
  return TRUE;
}

DWORD GdiGetPageCount(HANDLE hSpoolHandle) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  return dc ? DWORD(dc->spooledPages.size()) : 0;
}

HANDLE GdiGetPageHandle(HANDLE hSpoolHandle, DWORD Page, LPDWORD pdwPageType) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  if (!dc) return nullptr;
  if (Page == 0 || Page > dc->spooledPages.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (pdwPageType) *pdwPageType = EMF_PP_NORMAL;
  // The page handle is just the page number, so there is nothing to free and 0 stays free to mean
  // failure. Page 3 becomes handle value 3, which GdiPlayPageEMF reads as spooledPages[2].
  return reinterpret_cast<HANDLE>(uintptr_t(Page));
}

BOOL GdiStartDocEMF(HANDLE hSpoolHandle, DOCINFOW*) {
  // The driver's document started with the application's.
  return gdi::dcOf(hSpoolHandle) != nullptr;
}

// Only one driver page may be open at a time. The flag is set after the driver has accepted the
// page, so a failed start leaves nothing to end.
BOOL GdiStartPageEMF(HANDLE hSpoolHandle) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  if (!dc) return FALSE;
  if (dc->playingPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!dc->device->StartPage()) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  dc->playingPage = true;
  return TRUE;
}

// Draws nothing yet: it queues the recorded ops on dc->playing, to be played when the page ends.
// The queue refers to the ops rather than copying them, so spooledPages must stay unchanged until
// then.
BOOL GdiPlayPageEMF(HANDLE hSpoolHandle, HANDLE hemf, RECTL* prectDocument, RECTL* prectBorder,
                    RECTL* prectClip) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  if (!dc) return FALSE;
  const uintptr_t page = reinterpret_cast<uintptr_t>(hemf);
  if (!dc->playingPage || page == 0 || page > dc->spooledPages.size() || prectBorder) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const Dc::SpooledPage& spooled = dc->spooledPages[page - 1];
  if (!prectDocument && !prectClip) {
    for (const gdi::DrawOp& op : spooled.ops)
      dc->playing.push_back([&op](const gdi::Target& t) { return op(t); });
    return TRUE;
  }
  auto map = std::make_shared<gdi::PageMap>();
  if (prectDocument) {
    const RECTL& r = *prectDocument;
    // Computed in 64 bits because the edges may be far apart: left -2000000000 and right
    // 2000000000 give 4000000000, which is refused rather than wrapped.
    const LONGLONG w = LONGLONG(r.right) - r.left, h = LONGLONG(r.bottom) - r.top;
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || spooled.size.cx <= 0 ||
        spooled.size.cy <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // A recorded page of 2000 x 3000 played into (100, 100)-(1100, 1600) gets at = (100, 100) and
    // to = 1000 x 1500, which is half size.
    map->at = POINTL{r.left, r.top};
    map->to = SIZEL{LONG(w), LONG(h)};
    map->from = spooled.size;
  }
  if (prectClip) map->clip = eng::Ordered(*prectClip);
  for (const gdi::DrawOp& op : spooled.ops) {
    // The map is shared by the page's ops and kept alive by the closures, so the raw pointer in
    // the target holds during the call. The target is copied so that other queued draws do not see
    // this map.
    dc->playing.push_back([&op, map](const gdi::Target& t) {
      gdi::Target placed = t;
      placed.map = map.get();
      return op(placed);
    });
  }
  return TRUE;
}

HDC GdiGetDC(HANDLE hSpoolHandle) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  return dc ? reinterpret_cast<HDC>(dc) : nullptr;
}

// Allowed only between driver pages. dmSize must reach past dmFields and not exceed the structure,
// and together with the driver's private bytes it may be at most 65536. Those private bytes follow
// the public part and are copied with it.
BOOL GdiResetDCEMF(HANDLE hSpoolHandle, DEVMODEW* pCurrDM) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  if (!dc) return FALSE;
  if (dc->playingPage || !pCurrDM ||
      pCurrDM->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) ||
      pCurrDM->dmSize > sizeof(DEVMODEW) ||
      size_t(pCurrDM->dmSize) + pCurrDM->dmDriverExtra > 0x10000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* bytes = reinterpret_cast<const BYTE*>(pCurrDM);
  std::vector<BYTE> devmode(bytes, bytes + size_t(pCurrDM->dmSize) + pCurrDM->dmDriverExtra);
  return gdi::ResetDevice(dc, std::move(devmode));
}

BOOL GdiEndPageEMF(HANDLE hSpoolHandle, DWORD) {
  Dc* dc = gdi::dcOf(hSpoolHandle);
  if (!dc) return FALSE;
  if (!dc->playingPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared before anything can fail, so the processor can start another page after an error. Each
  // path below calls SendPage exactly once, which ends the driver's page even when playing it
  // failed.
  dc->playingPage = false;
  // A page nothing was put on goes to the driver as it stands (a blank).
  const BOOL played = dc->playing.empty() || gdi::PlayPage(dc, dc->playing);
  dc->playing.clear();
  dc->fonts.Clear();
  // A picture the journal could not give back is missing from the page.
  if (dc->journal && dc->journal->ReadFailed()) {
    dc->device->SendPage();
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  if (!played) {
    dc->device->SendPage();
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  if (!dc->device->SendPage()) {
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}

// Only checks the handle. A page still open is ended by RunPrintProcessor after the processor has
// closed.
BOOL GdiEndDocEMF(HANDLE hSpoolHandle) {
  return gdi::dcOf(hSpoolHandle) != nullptr;
}

}  // extern "C"
