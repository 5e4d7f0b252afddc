#include "ui/printer/printproc.h"

#include <vector>

#include "model/printerlookup.h"
#include "platform/files/file_times.h"
#include "platform/files/files.h"
#include "platform/win/version.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"
#include "ui/printer/datitems.h"

namespace vl::ui {

PrintProcessorName PrintProcessorFor(const std::u16string& model, bool nt4) {
  std::u16string item = nt4 ? DatFileItem(DAT_PRINT_PROCESSOR_V2, model, u"VARNPP2")
                            : DatFileItem(DAT_PRINT_PROCESSOR_V3, model, u"VARNPP3");
  if (item.size() > 4 && wstr::EqualI(std::u16string_view(item).substr(item.size() - 4), u".dll"))
    return {item.substr(0, item.size() - 4), item};
  return {item, item + u".dll"};
}

namespace {

bool nt4() {
  OSVERSIONINFOW os{};
  os.dwOSVersionInfoSize = sizeof os;
  return GetVersionExW(&os) && os.dwPlatformId == VER_PLATFORM_WIN32_NT && os.dwMajorVersion == 4;
}

// Whether a processor of exactly that name is installed (case-sensitive).
bool installed(const std::u16string& name) {
  DWORD needed = 0, count = 0;
  EnumPrintProcessorsW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
  if (!needed) return false;
  std::vector<BYTE> buf(needed);
  if (!EnumPrintProcessorsW(nullptr, nullptr, 1, buf.data(), needed, &needed, &count)) return false;
  const auto* list = reinterpret_cast<const PRINTPROCESSOR_INFO_1W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if (list[i].pName && name == list[i].pName) return true;
  return false;
}

std::u16string processorDirectory() {
  BYTE dir[2 * (MAX_PATH + 1)] = {};
  DWORD needed = 0;
  if (!GetPrintProcessorDirectoryW(nullptr, nullptr, 1, dir, sizeof dir, &needed)) return {};
  return reinterpret_cast<const WCHAR*>(dir);
}

bool lastWrite(const std::u16string& path, FILETIME* t) {
  WIN32_FILE_ATTRIBUTE_DATA d{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return false;
  *t = d.ftLastWriteTime;
  return true;
}

BOOL setProcessor(HANDLE printer, PRINTER_INFO_2W* info, const std::u16string& name) {
  std::u16string copy = name;
  info->pPrintProcessor = copy.data();
  return SetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), 0);
}

}  // namespace
}  // namespace vl::ui

void InstallPrintProcessor(HANDLE printer) {
  using namespace vl::ui;
  auto* info = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2));
  if (!info) return;
  if ((info->pServerName && *info->pServerName) || !info->pDriverName) {
    MyFreePrinterInfo(info);
    return;
  }
  const PrintProcessorName pp = PrintProcessorFor(info->pDriverName, true);
  const std::u16string dir = processorDirectory();
  if (dir.empty()) {
    MyFreePrinterInfo(info);
    return;
  }
  const std::u16string target = dir + u"\\" + pp.file;
  // The temporary copy lies inside the directory, beside the file it replaces.
  const std::u16string temporary = dir + u"\\" + pp.name + u".tmp";
  const std::u16string source = ModuleDirectory() + pp.file;
  bool present = installed(pp.name);
  if (present) {
    FILETIME from{}, to{};
    if (lastWrite(source, &from) && (!lastWrite(target, &to) || CompareFileTime(&from, &to) > 0) &&
        CopyFileW(source.c_str(), temporary.c_str(), FALSE))
      MoveFileExW(temporary.c_str(), target.c_str(),
                  MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING);
  } else {
    CopyFileW(source.c_str(), target.c_str(), FALSE);
    std::u16string file = pp.file, name = pp.name;
    present = AddPrintProcessorW(nullptr, nullptr, file.data(), name.data());
  }
  if (present) setProcessor(printer, info, pp.name);
  MyFreePrinterInfo(info);
}

void SwitchPrintProcessor(const PRINTER_INFO_2W* info) {
  using namespace vl::ui;
  if (!info || nt4() || (info->pServerName && *info->pServerName) || !info->pDriverName ||
      !info->pPrinterName)
    return;
  const PrintProcessorName pp = PrintProcessorFor(info->pDriverName, false);
  if (info->pPrintProcessor && pp.name == info->pPrintProcessor) return;
  if (!installed(pp.name)) return;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::u16string name = info->pPrinterName;
  if (!OpenPrinterW(name.data(), &printer, &defaults)) return;
  if (auto* current = static_cast<PRINTER_INFO_2W*>(MyGetPrinterInfo(printer, 2))) {
    setProcessor(printer, current, pp.name);
    MyFreePrinterInfo(current);
  }
  ClosePrinter(printer);
}
