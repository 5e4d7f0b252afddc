// Sending the private escapes through the device context.
#include "ui/docevent/escape.h"

#include "platform/gdi/gdi.h"
#include "platform/win/version.h"

namespace vl::ui {
namespace {

// The ANSI version record of escape 10200.
struct OsVersionInfoA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
// Five DWORDs and 128 characters make 5 * 4 + 128 = 148 bytes with no padding. The record goes out
// as raw bytes, so its size must not change.
static_assert(sizeof(OsVersionInfoA) == 148);

}  // namespace

void SendEscape(HDC hdc, ULONG esc, const void* in, size_t cb) {
  DWORD out = 0;
  ExtEscape(hdc, int(esc), int(cb), static_cast<LPCSTR>(in), sizeof out,
            reinterpret_cast<LPSTR>(&out));
}

int SendEscapeNoOutput(HDC hdc, ULONG esc, const void* in, size_t cb) {
  return ExtEscape(hdc, int(esc), int(cb), static_cast<LPCSTR>(in), 0, nullptr);
}

int QueryJobId(HDC hdc, DWORD* id) {
  *id = 0;
  // *id is cleared beforehand, so a driver that writes no answer leaves 0 rather than an old
  // value.
  return ExtEscape(hdc, int(ESC_GETJOBID), 0, nullptr, sizeof *id, reinterpret_cast<LPSTR>(id));
}

void SendOSVersionEscape(HDC hdc) {
  OsVersionInfoA v{};
  v.dwOSVersionInfoSize = sizeof v;
  OSVERSIONINFOW w{};
  w.dwOSVersionInfoSize = sizeof w;
  // Both size fields must be set before use: the call refuses a record with the wrong size. If it
  // fails, the four numbers stay 0 and the record is still sent. The service-pack text is left
  // empty either way.
  if (GetVersionExW(&w)) {
    v.dwMajorVersion = w.dwMajorVersion;
    v.dwMinorVersion = w.dwMinorVersion;
    v.dwBuildNumber = w.dwBuildNumber;
    v.dwPlatformId = w.dwPlatformId;
  }
  SendEscape(hdc, ESC_OSVERSION, &v, sizeof v);
}

}  // namespace vl::ui
