// Print processors: adding one from the print-processor directory, and
// their enumeration (WinPrint first).
#include <sys/stat.h>

#include <vector>

#include "platform/files/bare_name.h"
#include "platform/files/files.h"
#include "platform/spool/packer.h"
#include "platform/spool/spool.h"
#include "platform/spool/spool_state.h"
#include "platform/spool/store.h"

using spool::Packer;
using spool::Sized;
using spool::Text;

BOOL AddPrintProcessorW(LPWSTR, LPWSTR, LPWSTR pathName, LPWSTR name) {
  // The name becomes a file name in the processor directory when a job
  // loads the processor, so it names no folder either.
  if (!pathName || !name || !files::IsBareFileName(Text(name))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The file lies in the print-processor directory, named without a folder.
  const std::u16string file = Text(pathName);
  struct stat st;
  if (file.find_first_of(u"\\/:") != std::u16string::npos ||
      ::stat(files::HostPath(u"C:\\WINDOWS\\system32\\spool\\prtprocs\\w32x86\\" + file).c_str(),
             &st) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  spool::StoreLock lock;
  return spool::AddPrintProcessorName(Text(name)) ? TRUE : FALSE;
}

BOOL EnumPrintProcessorsW(LPWSTR, LPWSTR, DWORD level, LPBYTE buffer, DWORD cbBuf, LPDWORD cbNeeded,
                          LPDWORD returned) {
  if (returned) *returned = 0;
  if (level != 1) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  std::vector<std::u16string> all = {u"WinPrint"};
  for (auto& n : spool::PrintProcessors()) all.push_back(n);
  auto pass = [&](LPBYTE base) {
    Packer pk(base, sizeof(PRINTPROCESSOR_INFO_1W) * all.size());
    for (size_t i = 0; i < all.size(); ++i) {
      LPWSTR s = pk.str(all[i]);
      if (base) reinterpret_cast<PRINTPROCESSOR_INFO_1W*>(base)[i].pName = s;
    }
    return pk.size();
  };
  if (!Sized(pass(nullptr), cbBuf, cbNeeded, buffer)) return FALSE;
  pass(buffer);
  if (returned) *returned = DWORD(all.size());
  return TRUE;
}
