#include "tools/printsetup/printer_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "model/datfile.h"
#include "model/modeltable.h"
#include "model/papernames.h"
#include "model/printerlookup.h"
#include "model/records.h"
#include "model/userpaper.h"
#include "platform/eng/driver_host.h"
#include "platform/files/bare_name.h"
#include "platform/files/files.h"
#include "platform/files/host_read.h"
#include "platform/files/temp_files.h"
#include "platform/spool/spool.h"
#include "platform/win/wstr.h"
#include "tools/printsetup/install_stamps.h"
#include "ui/docevent/overlaydata.h"
#include "ui/lang/lang.h"

#ifndef VL_SHIPPED_DATA_DIR
#define VL_SHIPPED_DATA_DIR "data"
#endif

namespace vl::print {

namespace fs = std::filesystem;

namespace {

constexpr DWORD REG_DWORD_TYPE = 4;

// The shipped model data: $VL_DATA_DIR, else the source tree's data folder.
std::string DataDir() {
  if (const char* d = std::getenv("VL_DATA_DIR"); d && *d) return d;
  return VL_SHIPPED_DATA_DIR;
}

// Driver and model files larger than this are no files of the driver.
constexpr size_t kLargestDriverFile = size_t(256) << 20;

std::string ReadWhole(const fs::path& path, bool* ok) {
  std::string bytes;
  *ok = files::ReadHostFile(path.string(), &bytes, kLargestDriverFile).ok();
  return bytes;
}

// Puts a driver file in place when the installed one differs from it (a
// program also when it could not be run). The new file is written beside
// the old one and renamed over it, so a process reading or running the
// installed file never sees half of one. A pair whose stamps are those an
// earlier set-up recorded is not read again.
bool InstallFile(const fs::path& from, const fs::path& to, InstallStamps* stamps,
                 std::string* error, bool program = false) {
  const bool runnable = !program || ::access(to.c_str(), X_OK) == 0;
  if (runnable && stamps->Current(from.string(), to.string())) return true;
  bool ok = false;
  const std::string bytes = ReadWhole(from, &ok);
  if (!ok) {
    *error = "cannot read " + from.string();
    return false;
  }
  bool installed = false;
  std::error_code ec;
  if (runnable && fs::file_size(to, ec) == bytes.size() && !ec &&
      ReadWhole(to, &installed) == bytes && installed) {
    stamps->Record(from.string(), to.string());
    return true;
  }
  stamps->FileWritten();
  if (int err = files::WriteHostFileAtomic(to.string(), bytes, program ? 0755 : 0644); err != 0) {
    *error = "cannot copy " + from.string() + ": " + std::strerror(err);
    return false;
  }
  stamps->Record(from.string(), to.string());
  return true;
}

bool CopyPrintProcessors(const std::string& bin, const fs::path& driverDir, InstallStamps* stamps,
                         std::string* error);

// The files the driver's record names beside its driver, data and
// configuration files: the module DLLs, the capability file, and the
// sensor-density loader service's program and the sensor-density DLL it
// and the interface DLL load.
constexpr const char* kDependentFiles[] = {"VARNJBGK.DLL", "VARNCOLK.DLL", "VARNENHK.DLL",
                                           "VARN.CAP",     "VARNSENS.EXE", "VARNSENS.DLL"};

// The list as the record holds it: NUL-separated, a second NUL at the end.
std::u16string DependentFileList() {
  std::u16string list;
  for (const char* name : kDependentFiles) list += wstr::FromUtf8(name) + u'\0';
  return list;
}

// The driver's files: the model data from the data folder, the table
// resource, the interface DLL and the module DLLs from beside the engine.
bool CopyDriverFiles(InstallStamps* stamps, std::string* error) {
  const fs::path driverDir = files::HostPath(files::DriverDirectory());
  const fs::path systemDir = files::HostPath(files::SystemDirectory());
  std::error_code ec;
  fs::create_directories(driverDir, ec);
  fs::create_directories(systemDir, ec);
  if (!fs::is_directory(DataDir())) {
    *error = "model data folder " + DataDir() + " not found (set VL_DATA_DIR)";
    return false;
  }
  for (const auto& f : fs::directory_iterator(DataDir())) {
    const std::string ext = f.path().extension().string();
    if (ext != ".INI" && ext != ".DAT" && ext != ".CAP") continue;
    if (!InstallFile(f.path(), driverDir / f.path().filename(), stamps, error)) return false;
  }
  const std::string bin = eng::DriverHost::EngineDirectory();
  // The language resource files, the outside DLLs the interface DLL
  // loads at each job (colour cache, job accounting; the sensor-density
  // DLL is a dependent file) and the web-support page's resource DLL lie
  // beside it.
  for (const char* name : {"VARNSLOC.DLL", "VARNRLOC.DLL", "VARNCOLC.DLL", "VPLOGEXT.DLL",
                           "VARNWEB.DLL"}) {
    const fs::path from = fs::path(bin) / name;
    if (fs::exists(from) && !InstallFile(from, driverDir / name, stamps, error)) return false;
  }
  // The dependent files built beside the engine (the capability file comes
  // from the data folder); a program stays one that can be run.
  for (const char* name : kDependentFiles) {
    const fs::path from = fs::path(bin) / name;
    const bool program = fs::path(name).extension() == ".EXE";
    if (fs::exists(from) && !InstallFile(from, driverDir / name, stamps, error, program))
      return false;
  }
  for (const char* name : {"VARNTBL.DLL", "VARNPROP.DLL", "VARNREND.DLL", "VARNJBGK.DLL",
                           "VARNCOLK.DLL", "VARNENHK.DLL"}) {
    fs::path from = fs::path(bin) / name;
    if (!fs::exists(from)) {
      if (std::string(name) == "VARNTBL.DLL" || std::string(name) == "VARNPROP.DLL") {
        *error = std::string("driver file ") + name + " is not built (looked in " + bin + ")";
        return false;
      }
      continue;
    }
    if (!InstallFile(from, driverDir / name, stamps, error)) return false;
    // The module DLLs also go to the system directory, where a bare-name load finds them.
    if (std::string(name) != "VARNTBL.DLL" && std::string(name) != "VARNREND.DLL" &&
        std::string(name) != "VARNPROP.DLL" && !InstallFile(from, systemDir / name, stamps, error))
      return false;
  }
  return CopyPrintProcessors(bin, driverDir, stamps, error);
}

DWORD SetDword(HANDLE printer, const char16_t* name, DWORD v) {
  return SetPrinterDataW(printer, const_cast<LPWSTR>(name), REG_DWORD_TYPE,
                         reinterpret_cast<LPBYTE>(&v), sizeof v);
}

// The settings INI, which every run reads and may write, must be a file (or
// not there yet): a FIFO, a device or a folder in its place is refused with
// its name rather than read or waited on.
bool SettingsIniUsable(std::string* error) {
  WCHAR name[MAX_PATH]{};
  GetSettingsIniName(name, MAX_PATH);
  const std::string host = files::HostPath(files::WindowsDirectory() + u"\\" + name);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  *error = "the settings file " + host + " is not a regular file; remove it or put a file there";
  return false;
}

// A file-name item of the configuration file: the fallback when it is
// missing or no bare file name, so it can only name a file of the driver's
// directory.
std::u16string DatItem(UINT id, const std::u16string& model, const char16_t* fallback) {
  WCHAR buf[40]{};
  if (GetDATFileString(id, nullptr, model.c_str(), buf, 40) > 0 && buf[0] &&
      files::IsBareFileName(buf))
    return buf;
  return fallback;
}

// The print processors the configuration file names, by file: the
// processor's file is its name and ".dll" unless the name ends in ".dll".
std::vector<std::string> PrintProcessorFiles() {
  std::vector<std::string> out;
  for (UINT id : {41u, 42u}) {
    std::string name = wstr::ToUtf8(DatItem(id, u"", u""));
    if (name.empty()) continue;
    const bool hasExt = name.size() > 4 && (name.substr(name.size() - 4) == ".DLL" ||
                                            name.substr(name.size() - 4) == ".dll");
    out.push_back(hasExt ? name : name + ".dll");
  }
  return out;
}

// The print-processor files go beside the interface DLL, which installs
// them: the built ones. The configuration file also names VARNPP2, the
// processor for Windows NT 4.0; none is built, so none is shipped, and the
// interface DLL then installs none and the printer keeps the one the set-up
// chooses. A text stand-in that an earlier set-up left there goes, so that
// it is never installed as a processor.
bool CopyPrintProcessors(const std::string& bin, const fs::path& driverDir, InstallStamps* stamps,
                         std::string* error) {
  static constexpr std::string_view kStandIn = "print processor placeholder\n";
  for (const std::string& name : PrintProcessorFiles()) {
    const fs::path from = fs::path(bin) / name, to = driverDir / name;
    if (fs::exists(from)) {
      if (!InstallFile(from, to, stamps, error)) return false;
      continue;
    }
    std::error_code ec;
    if (fs::file_size(to, ec) != kStandIn.size() || ec) continue;
    std::string text;
    if (!files::ReadHostFile(to.string(), &text, kStandIn.size()).ok() || text != kStandIn) continue;
    if (!fs::remove(to, ec) || ec) {
      *error = "cannot remove " + to.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// The printer's initialise event of the interface DLL in the driver
// directory, as the spooler sends it after adding a printer: it writes the
// printer data and the table caches.
bool PrinterEvent(const std::u16string& printer, std::string* error) {
  const std::u16string dll = files::DriverDirectory() + u"\\VARNPROP.DLL";
  HMODULE prop = LoadLibraryW(dll.c_str());
  using EventFn = BOOL (*)(LPWSTR, int, DWORD, LONG_PTR);
  auto event = prop ? reinterpret_cast<EventFn>(GetProcAddress(prop, "DrvPrinterEvent")) : nullptr;
  if (!event) {
    *error = "the interface DLL VARNPROP.DLL cannot be loaded (error " +
             std::to_string(GetLastError()) + ")";
    if (prop) FreeLibrary(prop);
    return false;
  }
  constexpr int kPrinterEventInitialize = 3;
  std::u16string name = printer;
  const BOOL ok = event(name.data(), kPrinterEventInitialize, 0, 0);
  if (!ok)
    error->assign("cannot write the printer data (error " + std::to_string(GetLastError()) + ")");
  FreeLibrary(prop);
  return ok;
}

// The printer family's print processor, as its installer sets it up: the
// file in the print-processor directory, known to the spooler, and chosen
// for the printer. It plays booklets in the order of their folded sheets.
bool InstallPrintProcessor(HANDLE printer, const std::u16string& model, InstallStamps* stamps,
                           std::string* error) {
  const std::u16string name = DatItem(42, model, u"VARNPP3");
  const fs::path from =
      fs::path(eng::DriverHost::EngineDirectory()) / (wstr::ToUtf8(name) + ".dll");
  WCHAR dir[MAX_PATH]{};
  DWORD need = 0;
  if (!fs::exists(from) || !GetPrintProcessorDirectoryW(nullptr, nullptr, 1,
                                                        reinterpret_cast<LPBYTE>(dir), sizeof dir,
                                                        &need)) {
    *error = "the print processor " + wstr::ToUtf8(name) + " is not built";
    return false;
  }
  std::u16string file = name + u".dll";
  const fs::path host = files::HostPath(std::u16string(dir));
  std::error_code ec;
  fs::create_directories(host, ec);
  if (!InstallFile(from, host / wstr::ToUtf8(file), stamps, error)) return false;
  if (!AddPrintProcessorW(nullptr, nullptr, file.data(), const_cast<LPWSTR>(name.c_str()))) {
    *error = "cannot install the print processor " + wstr::ToUtf8(name);
    return false;
  }
  std::vector<BYTE> info;
  GetPrinterW(printer, 2, nullptr, 0, &need);
  info.resize(need);
  auto* pi = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  if (need == 0 || !GetPrinterW(printer, 2, info.data(), need, &need)) {
    *error = "cannot read the printer's settings";
    return false;
  }
  if (pi->pPrintProcessor && std::u16string_view(pi->pPrintProcessor) == name) return true;
  pi->pPrintProcessor = const_cast<LPWSTR>(name.c_str());
  if (!SetPrinterW(printer, 2, info.data(), 0)) {
    *error = "cannot choose the print processor " + wstr::ToUtf8(name);
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ShippedModels() {
  std::vector<std::string> models;
  bool ok = false;
  std::istringstream in(ReadWhole(fs::path(DataDir()) / "VARN.DAT", &ok));
  std::string line, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (line.rfind("DefaultFile=", 0) == 0 && !section.empty()) {
      models.push_back(section);
    }
  }
  return models;
}

SetupLock::SetupLock() : lock_(files::MachineRoot() + "/printer-setup.lock") {}

namespace {

// The set-up printer once the model is read from the table caches.
Printer OpenedPrinter(Printer p, const std::string& model) {
  GetBinaryFileDataEx(p.model.c_str(), nullptr, FALSE);
  if (!GetPrinterInfo(p.model.c_str())) {
    p.error = "the model data of \"" + model + "\" cannot be read";
    ClosePrinterHandle(&p);
    return p;
  }
  LoadSourceNames(p);
  // The user-defined papers of the settings INI, which the printer event
  // merged the shipped ones into: a record may name one of them.
  BuildUDPInfo(TRUE);
  return p;
}

}  // namespace

Printer InstallPrinter(const std::string& model) {
  Printer p;
  bool known = false;
  for (const auto& m : ShippedModels()) known = known || m == model;
  if (!known) {
    p.error = "unknown model \"" + model + "\" (see --list-models)";
    return p;
  }
  SetupLock lock;
  const std::u16string driverDir = files::DriverDirectory();
  VLSetModulePath(nullptr, (driverDir + u"\\VARNPROP.DLL").c_str());
  if (!SettingsIniUsable(&p.error)) return p;
  // What killed runs left in the folders a set-up writes goes first.
  for (const std::u16string& dir :
       {files::WindowsDirectory(), files::SystemDirectory(), files::DriverDirectory()})
    files::RemoveDeadTempsOnce(files::HostPath(dir + u"\\x"));
  const std::string stampFile = files::MachineRoot() + "/printer-setup.stamps";
  InstallStamps stamps = InstallStamps::Load(stampFile);
  if (!CopyDriverFiles(&stamps, &p.error)) return p;
  p.model = wstr::FromUtf8(model);
  p.name = p.model;
  // A printer an earlier run set up with these very files is only opened:
  // its driver, printer data and table caches are there.
  if (!stamps.FilesWritten() && stamps.Initialised(p.name) &&
      OpenPrinterW(p.name.data(), &p.printer, nullptr)) {
    DWORD need = 0;
    GetPrinterDriverW(p.printer, nullptr, 3, nullptr, 0, &need);
    if (need == 0) ClosePrinterHandle(&p);
  }
  if (p.printer) {
    if (!InstallPrintProcessor(p.printer, p.model, &stamps, &p.error)) {
      ClosePrinterHandle(&p);
      return p;
    }
    // Files found the same as their copies under new stamps (a rebuild
    // that gave the same bytes) are not compared again by the next run.
    stamps.Save(stampFile);
    return OpenedPrinter(std::move(p), model);
  }

  // The driver, then the printer (reused when it is there already).
  DRIVER_INFO_3W d{};
  d.cVersion = 2;
  d.pName = p.model.data();
  d.pDriverPath = const_cast<LPWSTR>(u"VARNREND.DLL");
  // The table-resource file: the gray tables and the resident-font table.
  d.pDataFile = const_cast<LPWSTR>(u"VARNTBL.DLL");
  d.pConfigFile = const_cast<LPWSTR>(u"VARNPROP.DLL");
  std::u16string dependent = DependentFileList();
  d.pDependentFiles = dependent.data();
  AddPrinterDriverW(nullptr, 3, reinterpret_cast<LPBYTE>(&d));
  if (!OpenPrinterW(p.name.data(), &p.printer, nullptr)) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = p.name.data();
    info.pDriverName = p.model.data();
    info.pPortName = const_cast<LPWSTR>(u"FILE:");
    info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
    info.pDatatype = const_cast<LPWSTR>(u"RAW");
    p.printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    // A process that does not take the set-up lock may have added it meanwhile.
    if (!p.printer && GetLastError() == ERROR_PRINTER_ALREADY_EXISTS)
      OpenPrinterW(p.name.data(), &p.printer, nullptr);
    if (!p.printer) {
      p.error =
          "cannot add the printer to the spooler (error " + std::to_string(GetLastError()) + ")";
      return p;
    }
  }

  // The driver's initialise event writes the table caches and the printer
  // data; this process then reads the model from the caches.
  if (!PrinterEvent(p.name, &p.error) ||
      !InstallPrintProcessor(p.printer, p.model, &stamps, &p.error)) {
    ClosePrinterHandle(&p);
    return p;
  }
  stamps.SetInitialised(p.name);
  // A stamp file that cannot be written only makes the next run check again.
  stamps.Save(stampFile);
  return OpenedPrinter(std::move(p), model);
}

bool DriverInstalled() {
  return fs::exists(fs::path(files::HostPath(files::DriverDirectory())) / "VARNREND.DLL");
}

void ClosePrinterHandle(Printer* p) {
  if (p->printer) ClosePrinter(p->printer);
  p->printer = nullptr;
}

namespace {

// A printer-data switch that is on unless it is there and 0.
bool SwitchOn(HANDLE printer, const char16_t* name) {
  DWORD type = 0, needed = 0, value = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, reinterpret_cast<LPBYTE>(&value),
                      sizeof value, &needed) != ERROR_SUCCESS)
    return true;
  return value != 0;
}

// The language resource module of a .DAT item, in the driver directory.
HMODULE ResourceModule(const std::u16string& model, UINT item, const char16_t* defaultName) {
  const std::u16string dir = files::DriverDirectory() + u"\\";
  return LoadResourceDllOrDefault(dir.c_str(), DatItem(item, model, u"").c_str(), defaultName);
}

}  // namespace

std::string LangText(const Printer& p, UINT id) {
  std::string text;
  if (HMODULE strings = ResourceModule(p.model, 11, u"VARNS%s.DLL")) {
    WCHAR buf[128]{};
    if (LoadLangString(strings, id, buf, 128) > 0) text = wstr::ToUtf8(buf);
    FreeResourceDll(strings);
  }
  return text;
}

void LoadSourceNames(const Printer& p) {
  if (HMODULE strings = ResourceModule(p.model, 11, u"VARNS%s.DLL")) {
    SetPaperNameLoader(LoadLangString);
    LoadPaperSourceName(strings);
    LoadPaperTypeName(strings);
    FreeResourceDll(strings);
  }
}

void OverlaySetup(const Printer& p, jobsetup::JobSetupInfo* info) {
  const PRINFO* pi = GetPrinterInfo(p.model.c_str());
  if (!pi || !(pi->flags & PI_PERMANENTOVERLAY)) return;
  if (SwitchOn(p.printer, u"PlexaCPermanentOverlay")) {
    if (HMODULE dialogs = ResourceModule(p.model, 12, u"VARNR%s.DLL")) {
      info->overlayImage = ui::OverlayBitmap(dialogs);
      FreeResourceDll(dialogs);
    }
    if (HMODULE strings = ResourceModule(p.model, 11, u"VARNS%s.DLL")) {
      info->overlayParams = ui::OverlayParams(strings);
      FreeResourceDll(strings);
    }
  }
  if (SwitchOn(p.printer, u"PlexaCKeyCommand")) {
    if (HMODULE strings = ResourceModule(p.model, 11, u"VARNS%s.DLL")) {
      info->keyCommand = ui::KeyCommand(strings);
      FreeResourceDll(strings);
    }
  }
}

bool SetCompression(const Printer& p, bool on) {
  if (on) {
    DWORD r = DeletePrinterDataW(p.printer, const_cast<LPWSTR>(u"DrvComp"));
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
  }
  return SetDword(p.printer, u"DrvComp", 0) == ERROR_SUCCESS;
}

}  // namespace vl::print
