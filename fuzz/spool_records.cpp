// The spooler's record files (spooler/printers/*.rec, spooler/drivers/*.rec:
// one "key value..." line each, texts and the DEVMODE in hex), as another
// process or a damaged disk may have left them, read through the spooler's
// calls and by what applications do with a printer: its settings through
// DocumentPropertiesW and a device context on its driver.
//
// The input: the record of the installed printer, then after a NUL byte the
// record of its driver (as installed when the input does not reach it).
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/spool/props/props.h"
#include "platform/spool/spool.h"
#include "platform/user/dialog/dialog.h"
#include "tools/printsetup/printer_setup.h"

namespace {

namespace fs = std::filesystem;

vl::print::Printer g_printer;
std::string g_printerRecord, g_driverRecord;
std::string g_shippedDriver;

std::string Hex(const std::u16string& s) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (char16_t c : s) {  // the names here are ASCII
    const unsigned char b = static_cast<unsigned char>(c >= u'a' && c <= u'z' ? c - 32 : c);
    out += digits[b >> 4], out += digits[b & 15];
  }
  return out;
}

// Every level of a call that measures first, then fills.
template <typename Call>
void Measured(Call call) {
  DWORD need = 0;
  call(nullptr, 0, &need);
  if (!need || need > (1u << 24)) return;
  std::vector<BYTE> buf(need);
  call(buf.data(), need, &need);
}

void ReadPrinter(HANDLE h) {
  for (DWORD level : {1u, 2u, 4u, 5u, 7u, 8u, 9u})
    Measured([&](LPBYTE b, DWORD n, LPDWORD need) { GetPrinterW(h, level, b, n, need); });
  for (DWORD level : {1u, 2u, 3u})
    Measured(
        [&](LPBYTE b, DWORD n, LPDWORD need) { GetPrinterDriverW(h, nullptr, level, b, n, need); });
  DWORD type = 0, need = 0;
  BYTE value[64];
  GetPrinterDataW(h, const_cast<LPWSTR>(u"JBIGCompression"), &type, value, sizeof value, &need);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Root();
  g_printer = vl::print::InstallPrinter("VYR VELLORA Color 3500");
  if (!g_printer.printer) std::abort();
  spool::SetJobOutput(g_printer.name, fuzz::Root() + "/job.prn");
  const std::string spooler = files::MachineRoot() + "/spooler";
  g_printerRecord = spooler + "/printers/" + Hex(g_printer.name) + ".rec";
  DWORD need = 0;
  GetPrinterDriverW(g_printer.printer, nullptr, 2, nullptr, 0, &need);
  std::vector<BYTE> buf(need);
  if (!need || !GetPrinterDriverW(g_printer.printer, nullptr, 2, buf.data(), need, &need))
    std::abort();
  g_driverRecord =
      spooler + "/drivers/" + Hex(reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pName) + ".rec";
  g_shippedDriver = fuzz::Read(g_driverRecord);
  if (fuzz::Read(g_printerRecord).empty() || g_shippedDriver.empty()) std::abort();
  vl::print::ClosePrinterHandle(&g_printer);
  // The driver modules stay mapped when the engine lets them go: the fuzzer
  // keeps counters inside them for the whole run.
  for (const auto& f : fs::recursive_directory_iterator(fuzz::Root()))
    if (f.path().extension() == ".DLL") dlopen(f.path().c_str(), RTLD_NOW | RTLD_NODELETE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  fuzz::Write(g_printerRecord, in.part(0));
  fuzz::Write(g_driverRecord, in.left() ? in.rest() : g_shippedDriver);

  for (DWORD level : {1u, 2u, 4u, 5u})
    Measured([&](LPBYTE b, DWORD n, LPDWORD need) {
      DWORD count = 0;
      EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, b, n, need, &count);
    });
  Measured([&](LPBYTE b, DWORD n, LPDWORD need) {
    DWORD count = 0;
    EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, b, n, need, &count);
  });
  Measured([&](LPBYTE b, DWORD n, LPDWORD need) {
    DWORD count = 0;
    EnumPrintProcessorsW(nullptr, nullptr, 1, b, n, need, &count);
  });

  HANDLE h = nullptr;
  if (!OpenPrinterW(g_printer.name.data(), &h, nullptr)) return 0;
  ReadPrinter(h);
  // What an application does with the printer: its settings, then a device
  // context with them.
  const LONG n = DocumentPropertiesW(nullptr, h, g_printer.name.data(), nullptr, nullptr, 0);
  if (n > 0 && n < (1 << 20)) {
    std::vector<BYTE> dm(static_cast<size_t>(n));
    if (DocumentPropertiesW(nullptr, h, g_printer.name.data(),
                            reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                            DM_OUT_BUFFER) == IDOK) {
      if (HDC dc = CreateDCW(nullptr, g_printer.name.c_str(), nullptr,
                             reinterpret_cast<DEVMODEW*>(dm.data())))
        DeleteDC(dc);
    }
  }
  if (HDC dc = CreateDCW(nullptr, g_printer.name.c_str(), nullptr, nullptr)) DeleteDC(dc);
  ClosePrinter(h);
  return 0;
}
