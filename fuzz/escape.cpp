// Escape payloads through DrvEscape on an enabled PDEV: a printer of a
// shipped model, a device context on the rendering driver, a document, a
// run of escapes with the caller's sizes and bytes, and optionally a page
// that takes up what the escapes left (colour transforms, gamma, pass-through).
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/machine.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/spool.h"
#include "tools/print/settings.h"
#include "tools/printsetup/printer_setup.h"

namespace {

vl::print::Printer g_printer;
VLDEVMODE g_dm;

// Every escape the driver knows and a few it does not.
const int kCodes[] = {8,     17,    19,    10000, 10001, 11000, 11001, 11020, 11021, 11023,
                      11024, 11025, 11030, 11031, 11032, 11033, 11034, 11040, 11041, 11042,
                      11043, 11044, 11045, 11046, 0,     9,     11022, 11035, 11047, 65535};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Root();
  g_printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  if (!g_printer.printer) std::abort();
  vl::print::Options o;
  o.paper = "A6";
  o.quality = 300;
  std::string error;
  if (!vl::print::BuildSettings(g_printer, o, &g_dm, &error)) {
    o.paper.clear();
    if (!vl::print::BuildSettings(g_printer, o, &g_dm, &error)) std::abort();
  }
  spool::SetJobOutput(g_printer.name, fuzz::Root() + "/job.prn");
  // The module DLLs stay mapped when the engine lets them go: the fuzzer
  // keeps counters inside them for the whole run.
  namespace fs = std::filesystem;
  for (const auto& f : fs::recursive_directory_iterator(fuzz::Root()))
    if (f.path().extension() == ".DLL") dlopen(f.path().c_str(), RTLD_NOW | RTLD_NODELETE);
  for (const auto& f : fs::directory_iterator(fuzz::BinDir()))
    if (f.path().extension() == ".DLL") dlopen(f.path().c_str(), RTLD_NOW | RTLD_NODELETE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.u8();
  HDC dc = CreateDCW(nullptr, g_printer.name.c_str(), nullptr, &g_dm.dm);
  if (!dc) std::abort();
  DOCINFOW di{};
  di.cbSize = sizeof di;
  di.lpszDocName = u"fuzz";
  const bool doc = (flags & 1) && StartDocW(dc, &di) > 0;
  for (int n = 0; in.left() && n < 64; ++n) {
    const int code = kCodes[in.u8() % (sizeof kCodes / sizeof kCodes[0])];
    const size_t low = in.u16();
    const size_t cjIn = (low | size_t(in.u8()) << 16) % (1u << 18);
    const int cjOut = in.u8() % 16;
    const std::string payload = in.bytes(cjIn);
    // Blocks of exactly the sizes given, so reads or writes past them show.
    auto pin = std::make_unique<char[]>(payload.size());
    payload.copy(pin.get(), payload.size());
    auto pout = std::make_unique<char[]>(size_t(cjOut));
    ExtEscape(dc, code, int(payload.size()), payload.empty() ? nullptr : pin.get(), cjOut,
              cjOut ? pout.get() : nullptr);
  }
  if (doc) {
    if ((flags & 2) && StartPage(dc) > 0) {
      HBRUSH b = CreateSolidBrush(0x3080C0);
      HGDIOBJ old = SelectObject(dc, b);
      PatBlt(dc, 10, 10, 200, 100, 0xF00021);  // PATCOPY
      SelectObject(dc, old);
      DeleteObject(b);
      EndPage(dc);
    }
    EndDoc(dc);
  }
  DeleteDC(dc);
  return 0;
}
