// The spooler table's default entries: the stand-in spooler's own calls.
#include <vector>

#include "platform/gdi/spooler.h"
#include "platform/spool/spool.h"

namespace gdi {
namespace {

// A level's record from a size-first call, or empty.
template <class Call>
std::vector<BYTE> fetch(Call call) {
  DWORD need = 0;
  // This call passes no buffer just to learn the size, so its result is ignored and only need
  // counts.
  call(nullptr, 0, &need);
  if (need == 0) return {};
  std::vector<BYTE> buf(need);
  if (!call(buf.data(), need, &need)) return {};
  return buf;
}

BOOL open(LPCWSTR name, HANDLE* ph) {
  return OpenPrinterW(const_cast<LPWSTR>(name), ph, nullptr);
}

BOOL setup(HANDLE h, PrinterSetup* s) {
  std::vector<BYTE> p =
      fetch([h](LPBYTE b, DWORD cb, LPDWORD need) { return GetPrinterW(h, 2, b, cb, need); });
  std::vector<BYTE> d = fetch([h](LPBYTE b, DWORD cb, LPDWORD need) {
    return GetPrinterDriverW(h, nullptr, 2, b, cb, need);
  });
  // Nothing in s has been written yet, so a failure here leaves it as it was.
  if (p.empty() || d.empty()) return FALSE;
  auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(p.data());
  auto* di = reinterpret_cast<const DRIVER_INFO_2W*>(d.data());
  // The record's strings lie outside the PrinterSetup, so each is copied, and a null one becomes
  // empty.
  s->driverName = pi->pDriverName ? pi->pDriverName : u"";
  s->port = pi->pPortName ? pi->pPortName : u"";
  s->printProcessor = pi->pPrintProcessor ? pi->pPrintProcessor : u"";
  s->datatype = pi->pDatatype ? pi->pDatatype : u"";
  s->driverFile = di->pDriverPath ? di->pDriverPath : u"";
  s->configFile = di->pConfigFile ? di->pConfigFile : u"";
  s->devmode.clear();
  if (const DEVMODEW* dm = pi->pDevMode) {
    // The driver's private data follows the public part: a dmSize of 220 and a dmDriverExtra of
    // 100 make 320 bytes.
    size_t size = size_t(dm->dmSize) + dm->dmDriverExtra;
    auto* bytes = reinterpret_cast<const BYTE*>(dm);
    // The settings are copied only when the whole block lies inside the fetched record; otherwise
    // devmode stays empty and the call still succeeds.
    if (bytes >= p.data() && bytes + size <= p.data() + p.size())
      s->devmode.assign(bytes, bytes + size);
  }
  return TRUE;
}

DWORD startDoc(HANDLE h, LPCWSTR doc, LPCWSTR type) {
  // The null member is the output file, so the job goes to the printer's own port.
  DOC_INFO_1W di{const_cast<LPWSTR>(doc), nullptr, const_cast<LPWSTR>(type)};
  return StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&di));
}

}  // namespace

SpoolerCalls DefaultSpooler() {
  SpoolerCalls c;
  c.openPrinter = open;
  c.closePrinter = ClosePrinter;
  c.getSetup = setup;
  c.startDoc = startDoc;
  c.endDoc = EndDocPrinter;
  c.abortDoc = AbortPrinter;
  return c;
}

}  // namespace gdi
