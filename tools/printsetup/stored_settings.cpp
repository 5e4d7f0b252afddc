#include "tools/printsetup/stored_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/devmode_defaults.h"
#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/spool/props/props.h"
#include "platform/spool/spool.h"
#include "platform/spool/user_devmode.h"

namespace vl::print {
namespace {

namespace fs = std::filesystem;

// Files larger than this are no settings file.
constexpr size_t kLargestFile = 0x10000;

bool wholeDevMode(const std::vector<BYTE>& b) {
  if (b.size() < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) return false;
  DEVMODEW head{};
  std::memcpy(&head, b.data(), std::min(b.size(), sizeof head));
  return head.dmSize >= offsetof(DEVMODEW, dmFields) + sizeof(DWORD) &&
         head.dmSize <= sizeof(DEVMODEW) && size_t(head.dmSize) + head.dmDriverExtra == b.size();
}

std::vector<BYTE> printerDevMode(HANDLE printer) {
  DWORD need = 0;
  GetPrinterW(printer, 2, nullptr, 0, &need);
  if (!need) return {};
  std::vector<BYTE> buf(need);
  if (!GetPrinterW(printer, 2, buf.data(), need, &need)) return {};
  auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  if (!pi->pDevMode) return {};
  auto* b = reinterpret_cast<const BYTE*>(pi->pDevMode);
  std::vector<BYTE> dm(b, b + size_t(pi->pDevMode->dmSize) + pi->pDevMode->dmDriverExtra);
  return wholeDevMode(dm) ? dm : std::vector<BYTE>{};
}

}  // namespace

bool ReadSettingsFile(const std::string& path, std::vector<BYTE>* devmode, std::string* error) {
  std::vector<BYTE> bytes;
  const files::HostRead r = files::ReadHostFile(path, &bytes, kLargestFile);
  if (!r.ok()) {
    *error = r.error == EFBIG ? path + " is no settings file: it is too large"
                              : "cannot read the settings file " + path + ": " + r.why;
    return false;
  }
  if (!wholeDevMode(bytes)) {
    *error = path + " is no settings file: it does not hold one whole DEVMODE";
    return false;
  }
  *devmode = std::move(bytes);
  return true;
}

std::string NotForSettingsFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  const char* what = S_ISFIFO(st.st_mode)                         ? "a FIFO"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                                                                  : "something else";
  return std::string("it is ") + what + ", not a regular file";
}

bool WriteSettingsFile(const std::string& path, const DEVMODEW& devmode, std::string* error) {
  // The rename below would put a regular file in place of a FIFO or a
  // device (run as root, /dev/null itself): such a target is left alone.
  if (const std::string why = NotForSettingsFile(path); !why.empty()) {
    *error = "cannot write the settings file " + path + ": " + why;
    return false;
  }
  // The file may hold a private job's PIN: it is only ever the user's. It is
  // written to a temporary file made exclusively beside it (so no planted
  // file or link is followed) and renamed over it.
  const std::string_view bytes(reinterpret_cast<const char*>(&devmode),
                               size_t(devmode.dmSize) + devmode.dmDriverExtra);
  if (const int err = files::WriteHostFileAtomic(path, bytes, 0600); err != 0) {
    *error = "cannot write the settings file " + path + ": " + std::strerror(err);
    return false;
  }
  return true;
}

bool StoredSettings(const Printer& printer, const std::string& file, VLDEVMODE* base,
                    std::string* error) {
  error->clear();
  std::vector<BYTE> fromFile;
  if (!file.empty() && !ReadSettingsFile(file, &fromFile, error)) return false;
  std::vector<BYTE> user = spool::UserDevMode(printer.name);
  std::vector<BYTE> stored = printerDevMode(printer.printer);
  if (fromFile.empty() && user.empty() && stored.empty()) return false;

  LPWSTR name = const_cast<LPWSTR>(printer.name.c_str());
  auto* in = fromFile.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(fromFile.data());
  static VLDEVMODE out;
  if (DocumentPropertiesW(nullptr, printer.printer, name, nullptr, nullptr, 0) == LONG(sizeof out)) {
    std::memset(&out, 0, sizeof out);
    if (DocumentPropertiesW(nullptr, printer.printer, name, &out.dm, in,
                            DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0)) == 1) {
      *base = out;
      return true;
    }
  }
  // An interface DLL without the document call: the model's defaults with
  // the printer's, the user's and the file's settings merged in that order.
  std::memset(base, 0, sizeof *base);
  if (!SetDefaultVLDEVMODE(base, printer.name.c_str(), printer.printer)) {
    *error = "the model's default settings cannot be made";
    return false;
  }
  for (std::vector<BYTE>* dm : {&stored, &user, &fromFile})
    if (!dm->empty() && !MergeEnvironment(base, reinterpret_cast<DEVMODEW*>(dm->data()))) {
      *error = "the stored settings do not fit the model";
      return false;
    }
  return true;
}

}  // namespace vl::print
