// The network-extension DLL: reads a network printer's installed options
// and reports them in an INI data file, a section named after the printer
// with the integer "Installed" and option lines of comma-separated values.
// This stand-in has no printer to ask; it answers as its settings say:
//   VL_NETEXT          comma-separated refusals: "noport" (the port is not
//                      the extension's), "nocapability" (the options cannot
//                      be read), "noread" (reading fails)
//   VL_NETEXT_OPTIONS  the section it writes, "key=value" entries separated
//                      by ';' (unset: "Installed=0")
//   VL_NETEXT_DATAFILE a data file to report as it stands (nothing written)
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/win/wstr.h"
#include "ui/extern/netext.h"

#define NETEXT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool Refused(const char* what) {
  const char* s = std::getenv("VL_NETEXT");
  if (!s) return false;
  const std::string list = std::string(",") + s + ",";
  return list.find(std::string(",") + what + ",") != std::string::npos;
}

bool Named(const char* printer) {
  return printer && printer[0] != 0;
}

[[maybe_unused]] std::string DataFile() {
  if (const char* f = std::getenv("VL_NETEXT_DATAFILE"); f && *f) return f;
  return wstr::ToAnsi(files::WindowsDirectory() + u"\\TEMP\\ZARIVAZU.INI");
}

}  // namespace

NETEXT_EXPORT int IsValidPort(const char* printer) {
  return Named(printer) && !Refused("noport");
}

NETEXT_EXPORT int GetNetextCapability(const char* printer) {
  return Named(printer) && !Refused("nocapability");
}

#ifndef NETEXT_PORT_ONLY
NETEXT_EXPORT int ReadPrinterOption32(const char* printer, void*, DWORD, DWORD) {
  if (!Named(printer) || Refused("noread")) return 0;
  if (const char* f = std::getenv("VL_NETEXT_DATAFILE"); f && *f) return 1;
  const std::u16string file = wstr::FromAnsi(DataFile());
  const std::u16string section = wstr::FromAnsi(printer);
  CreateDirectoryW((files::WindowsDirectory() + u"\\TEMP").c_str(), nullptr);
  DeleteFileW(file.c_str());
  const char* o = std::getenv("VL_NETEXT_OPTIONS");
  const std::string options = o ? o : "Installed=0";
  size_t at = 0;
  while (at <= options.size()) {
    size_t end = options.find(';', at);
    if (end == std::string::npos) end = options.size();
    const std::string entry = options.substr(at, end - at);
    const size_t eq = entry.find('=');
    if (eq != std::string::npos && eq > 0) {
      const std::u16string key = wstr::FromUtf8(entry.substr(0, eq));
      const std::u16string value = wstr::FromUtf8(entry.substr(eq + 1));
      if (!WritePrivateProfileStringW(section.c_str(), key.c_str(), value.c_str(), file.c_str()))
        return 0;
    }
    at = end + 1;
  }
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
  return 1;
}

NETEXT_EXPORT int GetDataFileName(const char* printer, char* path, int size) {
  if (!Named(printer) || !path || size <= 0) return 0;
  const std::string file = DataFile();
  if (file.size() + 1 > size_t(size)) return 0;
  std::memcpy(path, file.c_str(), file.size() + 1);
  return 1;
}
#endif
