// Printer drivers: adding one and reading a printer's.
#include <cstring>
#include <vector>

#include "platform/files/files.h"
#include "platform/spool/packer.h"
#include "platform/spool/spool.h"
#include "platform/spool/spool_state.h"
#include "platform/spool/store.h"
#include "platform/win/wstr.h"

using spool::Packer;
using spool::PrinterOf;
using spool::Sized;
using spool::Text;

namespace {

// Full path of a driver file: names without a folder lie in the driver directory.
std::u16string driverFile(const std::u16string& f) {
  // An empty name stays empty; otherwise a driver without a help file would report the bare driver
  // directory as its help file.
  if (f.empty() || f.find(u'\\') != std::u16string::npos) return f;
  return files::DriverDirectory() + u"\\" + f;
}

// Undoes driverFile before a record is saved: a file in the driver directory is cut to its bare
// name, which driverFile expands again on reading. A path in another folder stays whole, and
// driverFile leaves it alone because it holds a backslash.
std::u16string fileName(LPWSTR f) {
  std::u16string s = Text(f);
  size_t slash = s.find_last_of(u"\\/");
  // Files of the driver directory are kept by name; others by their path.
  if (slash != std::u16string::npos && wstr::EqualI(s.substr(0, slash), files::DriverDirectory()))
    return s.substr(slash + 1);
  return s;
}
}  // namespace

BOOL AddPrinterDriverW(LPWSTR, DWORD level, LPBYTE info) {
  if (level != 2 && level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  auto* i = reinterpret_cast<DRIVER_INFO_3W*>(info);  // level 2 is its prefix
  if (!i || !i->pName || !*i->pName || !i->pDriverPath || !i->pDataFile || !i->pConfigFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  spool::Driver d;
  d.version = i->cVersion;
  d.name = Text(i->pName);
  d.environment = i->pEnvironment ? Text(i->pEnvironment) : u"Windows NT x86";
  d.driverPath = fileName(i->pDriverPath);
  d.dataFile = fileName(i->pDataFile);
  d.configFile = fileName(i->pConfigFile);
  // A level 2 record ends before these fields, so they may be read only at level 3.
  if (level == 3) {
    d.helpFile = fileName(i->pHelpFile);
    d.monitorName = Text(i->pMonitorName);
    d.defaultDataType = Text(i->pDefaultDataType);
    // The names follow one another, each ended by a zero, and an empty name ends the list. For
    // "a.dll", "b.dll" the pointer moves 6 characters twice and then stands on the final zero.
    for (LPWSTR f = i->pDependentFiles; f && *f; f += wstr::Len(f) + 1)
      d.dependentFiles.push_back(fileName(f));
  }
  spool::StoreLock lock;
  if (!spool::SaveDriver(d)) {
    SetLastError(ERROR_CANTWRITE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetPrinterDriverW(HANDLE printer, LPWSTR, DWORD level, LPBYTE buffer, DWORD cbBuf,
                       LPDWORD cbNeeded) {
  if (cbNeeded) *cbNeeded = 0;
  auto p = PrinterOf(printer);
  if (!p) return FALSE;
  if (level != 2 && level != 3) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  auto d = spool::LoadDriver(p->driverName);
  if (!d) {
    SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
    return FALSE;
  }
  // Runs twice over the same driver: with a null base it only measures, then it writes into the
  // caller's buffer. Both passes must pack the same strings in the same order, or the measured
  // size would not fit what is written.
  auto fill = [&](LPBYTE base) {
    size_t record = level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    Packer pk(base, record);
    DRIVER_INFO_3W r{};
    r.cVersion = d->version;
    r.pName = pk.str(d->name);
    r.pEnvironment = pk.str(d->environment);
    r.pDriverPath = pk.str(driverFile(d->driverPath));
    r.pDataFile = pk.str(driverFile(d->dataFile));
    r.pConfigFile = pk.str(driverFile(d->configFile));
    if (level == 3) {
      r.pHelpFile = pk.str(driverFile(d->helpFile));
      std::vector<std::u16string> deps;
      for (const auto& f : d->dependentFiles) deps.push_back(driverFile(f));
      r.pDependentFiles = pk.multi(deps);
      r.pMonitorName = pk.str(d->monitorName);
      r.pDefaultDataType = pk.str(d->defaultDataType);
    }
    // Copies only the level's own size, so a level 2 caller gets the prefix of r and nothing past
    // it.
    if (base) std::memcpy(base, &r, record);
    return pk.size();
  };
  if (!Sized(fill(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  fill(buffer);
  return TRUE;
}
