#include "platform/win/memory_status.h"

#include <sys/sysinfo.h>

#include <mutex>

namespace {

std::mutex g_lock;
std::optional<win::FreeMemory> g_fixed;

}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  MEMORYSTATUS m{};
  m.dwLength = sizeof m;
  struct sysinfo s {};
  if (sysinfo(&s) == 0) {
    const SIZE_T unit = s.mem_unit ? s.mem_unit : 1;
    m.dwTotalPhys = SIZE_T(s.totalram) * unit;
    m.dwAvailPhys = SIZE_T(s.freeram + s.bufferram) * unit;
    m.dwTotalPageFile = SIZE_T(s.totalswap) * unit;
    m.dwAvailPageFile = SIZE_T(s.freeswap) * unit;
  }
  {
    std::lock_guard g(g_lock);
    if (g_fixed) {
      m.dwAvailPhys = g_fixed->physical;
      m.dwAvailPageFile = g_fixed->pageFile;
      if (m.dwTotalPhys < m.dwAvailPhys) m.dwTotalPhys = m.dwAvailPhys;
      if (m.dwTotalPageFile < m.dwAvailPageFile) m.dwTotalPageFile = m.dwAvailPageFile;
    }
  }
  m.dwTotalVirtual = SIZE_T(1) << 47;
  m.dwAvailVirtual = m.dwTotalVirtual;
  if (m.dwTotalPhys) m.dwMemoryLoad = DWORD((m.dwTotalPhys - m.dwAvailPhys) * 100 / m.dwTotalPhys);
  *status = m;
}

namespace win {
void SetFreeMemoryForTests(std::optional<FreeMemory> free) {
  std::lock_guard g(g_lock);
  g_fixed = free;
}
}  // namespace win
