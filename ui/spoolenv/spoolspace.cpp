/*
 * Measures free disk space and memory in whole megabytes and compares them with the thresholds of
 * a DEVMODE. MeasureSpoolEnvironment records with each figure whether it could be measured, and
 * FindSpoolShortage skips a figure that was not. ShortageText then turns the result into lines for
 * the user.
 */
#include "ui/spoolenv/spoolspace.h"

#include "platform/files/disk_space.h"
#include "platform/registry/registry.h"
#include "platform/win/memory_status.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

constexpr const WCHAR* kPrintersKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

std::u16string SpoolDirectory() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return {};
  WCHAR dir[MAX_PATH + 1] = {};
  // The size passed is one character less than the buffer, 520 of 522 bytes, so the last character
  // stays zero even if the registry value has no terminator.
  DWORD type = 0, bytes = sizeof dir - sizeof(WCHAR);
  const LSTATUS r = RegQueryValueExW(key, u"DefaultSpoolDirectory", nullptr, &type,
                                     reinterpret_cast<LPBYTE>(dir), &bytes);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || type != REG_SZ) return {};
  dir[MAX_PATH] = 0;
  return dir;
}

}  // namespace

BOOL GetSpoolDiskFreeMB(DWORD* mb) {
  if (!mb) return FALSE;
  const std::u16string dir = SpoolDirectory();
  ULONGLONG free = 0;
  // The last argument receives the volume's total free bytes, not the part a quota leaves to the
  // caller.
  if (!GetDiskFreeSpaceExW(dir.empty() ? nullptr : dir.c_str(), nullptr, nullptr, &free))
    return FALSE;
  // Shifting by 20 divides by 1048576 and drops the fraction: 5368709120 bytes give 5120. A result
  // too large for a DWORD is capped.
  const ULONGLONG m = free >> 20;
  *mb = m > 0xFFFFFFFF ? 0xFFFFFFFF : DWORD(m);
  return TRUE;
}

int GetFreeMemoryMB(DWORD* physical, DWORD* pageFile) {
  MEMORYSTATUS s{};
  s.dwLength = sizeof s;
  GlobalMemoryStatus(&s);
  if (physical) *physical = DWORD(s.dwAvailPhys >> 20);
  if (pageFile) *pageFile = DWORD(s.dwAvailPageFile >> 20);
  // GlobalMemoryStatus reports no failure, so memory counts as measured every time.
  return 1;
}

SpoolMeasure MeasureSpoolEnvironment() {
  SpoolMeasure m;
  m.diskMeasured = GetSpoolDiskFreeMB(&m.diskMB) != FALSE;
  m.memoryMeasured = GetFreeMemoryMB(&m.physicalMB, &m.pageFileMB) != 0;
  return m;
}

SpoolShortage FindSpoolShortage(const SpoolMeasure& m, const VLDEVMODEEX& ex, int contents) {
  SpoolShortage s;
  LONG disk = 0, memory = 0;
  if (contents == 0) {
    disk = ex.FreeHdd_General32;
    memory = ex.FreeMem_General32;
  } else if (contents == 1) {
    disk = ex.FreeHdd_DTP32;
    memory = ex.FreeMem_DTP32;
  } else {
    return s;
  }
  s.disk = m.diskMeasured && LONGLONG(m.diskMB) < disk;
  // Both sides are 64-bit, so the sum cannot wrap and a negative threshold stays negative. With a
  // threshold of 100, 40 + 59 is short and 40 + 60 is not.
  s.memory = m.memoryMeasured && LONGLONG(m.physicalMB) + LONGLONG(m.pageFileMB) < memory;
  return s;
}

std::u16string ShortageText(HMODULE strings, const SpoolShortage& s) {
  std::u16string text;
  if (s.disk) text += LoadLangText(strings, IDS_SPOOL_DISK_SHORT) + u"\r\n";
  if (s.memory) text += LoadLangText(strings, IDS_SPOOL_MEMORY_SHORT) + u"\r\n";
  return text;
}
