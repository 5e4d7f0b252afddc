// The print processor VARNPP3: plays a spooled document's pages into the
// driver, a booklet's in the order its folded sheets read, every other
// document's as they came.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "model/devmode.h"
#include "outside/printproc/booklet_order.h"
#include "platform/gdi/print_processor.h"

#define PRINTPROC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Processor {
  std::u16string printer;
  std::vector<BYTE> devmode;  // the job's settings, or empty
};

// The job's layout when its settings are this driver's and ask for a
// booklet; false for any other settings.
bool BookletOf(const std::vector<BYTE>& devmode, printproc::BookletLayout* layout) {
  if (devmode.size() < sizeof(VLDEVMODE)) return false;
  VLDEVMODE dm;
  std::memcpy(&dm, devmode.data(), sizeof dm);
  if (dm.dm.dmSize != sizeof(DEVMODEW) || dm.dm.dmDriverExtra < sizeof(VLDEVMODEEX) ||
      dm.ex.dwFinishingMode != 1)
    return false;
  layout->pagesPerHalf = (dm.ex.bookletFlags & VLBOOKLET_2UP) ? 2 : 1;
  layout->sheetsPerSignature = dm.ex.dwSignature >= 1 && dm.ex.dwSignature <= 4 ? dm.ex.dwSignature : 0;
  layout->rightToLeft = (dm.ex.bookletFlags & VLBOOKLET_RIGHTTOLEFT) != 0;
  return true;
}

bool PlayAll(HANDLE spool, const std::vector<int>& order) {
  DOCINFOW di{};
  di.cbSize = sizeof di;
  if (!GdiStartDocEMF(spool, &di)) return false;
  for (int page : order) {
    if (!GdiStartPageEMF(spool)) return false;
    bool ok = true;
    if (page >= 0) {
      DWORD type = 0;
      HANDLE h = GdiGetPageHandle(spool, DWORD(page) + 1, &type);
      ok = h && GdiPlayPageEMF(spool, h, nullptr, nullptr, nullptr);
    }
    ok = GdiEndPageEMF(spool, 0) && ok;
    if (!ok) return false;
  }
  return GdiEndDocEMF(spool);
}

}  // namespace

PRINTPROC_EXPORT BOOL EnumPrintProcessorDatatypesW(LPWSTR, LPWSTR, DWORD level, LPBYTE out,
                                                   DWORD cbBuf, LPDWORD needed, LPDWORD returned) {
  if (returned) *returned = 0;
  if (level != 1 || !needed) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  const size_t chars = std::char_traits<char16_t>::length(kEmfDatatype) + 1;
  *needed = DWORD(sizeof(DATATYPES_INFO_1W) + chars * sizeof(WCHAR));
  if (!out || cbBuf < *needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* text = reinterpret_cast<WCHAR*>(out + sizeof(DATATYPES_INFO_1W));
  std::memcpy(text, kEmfDatatype, chars * sizeof(WCHAR));
  DATATYPES_INFO_1W info{text};
  std::memcpy(out, &info, sizeof info);
  if (returned) *returned = 1;
  return TRUE;
}

PRINTPROC_EXPORT HANDLE OpenPrintProcessor(LPWSTR printerName, PRINTPROCESSOROPENDATA* data) {
  if (!printerName || !data || !data->pDatatype) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (std::u16string_view(data->pDatatype) != kEmfDatatype) {
    SetLastError(ERROR_INVALID_DATATYPE);
    return nullptr;
  }
  auto* p = new (std::nothrow) Processor;
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  p->printer = printerName;
  if (const DEVMODEW* dm = data->pDevMode) {
    const auto* bytes = reinterpret_cast<const BYTE*>(dm);
    p->devmode.assign(bytes, bytes + size_t(dm->dmSize) + dm->dmDriverExtra);
  }
  return p;
}

PRINTPROC_EXPORT BOOL PrintDocumentOnPrintProcessor(HANDLE processor, LPWSTR documentName) {
  auto* p = static_cast<Processor*>(processor);
  if (!p || !documentName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* dm = p->devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(p->devmode.data());
  HANDLE spool = GdiGetSpoolFileHandle(p->printer.data(), dm, documentName);
  if (!spool) return FALSE;
  const int pages = int(GdiGetPageCount(spool));
  std::vector<int> order;
  printproc::BookletLayout layout;
  if (BookletOf(p->devmode, &layout)) {
    order = printproc::BookletOrder(pages, layout);
  } else {
    for (int i = 0; i < pages; ++i) order.push_back(i);
  }
  const bool ok = PlayAll(spool, order);
  GdiDeleteSpoolFileHandle(spool);
  return ok ? TRUE : FALSE;
}

PRINTPROC_EXPORT BOOL ClosePrintProcessor(HANDLE processor) {
  if (!processor) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<Processor*>(processor);
  return TRUE;
}
