// The user's per-printer DEVMODE on the user's registry key.
#include "platform/spool/user_devmode.h"

#include <cstddef>

#include "platform/registry/registry.h"
#include "platform/win/wstr.h"

namespace spool {
namespace {

// The subkey of HKEY_CURRENT_USER that both functions below use, with one value for each printer.
constexpr LPCWSTR kKey = u"Printers\\DevModePerUser";

// The stored bytes must be exactly as long as their own header claims: a dmSize of 220 with a
// dmDriverExtra of 100 needs 320 bytes, and one more or less is refused.
bool wholeDevMode(const std::vector<BYTE>& b) {
  // dmSize and dmDriverExtra both lie before dmFields, so this check has to come before they are
  // read.
  if (b.size() < offsetof(DEVMODEW, dmFields)) return false;
  auto* dm = reinterpret_cast<const DEVMODEW*>(b.data());
  return size_t(dm->dmSize) + dm->dmDriverExtra == b.size() &&
         dm->dmSize >= offsetof(DEVMODEW, dmFields);
}

}  // namespace

std::vector<BYTE> UserDevMode(const std::u16string& printer) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD type = 0, size = 0;
  std::vector<BYTE> bytes;
  // The first query only asks for type and size. A missing, empty or non-binary value leaves bytes
  // empty.
  if (RegQueryValueExW(key, printer.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      type == REG_BINARY && size > 0) {
    bytes.resize(size);
    if (RegQueryValueExW(key, printer.c_str(), nullptr, &type, bytes.data(), &size) !=
        ERROR_SUCCESS)
      bytes.clear();
    // The value may have shrunk between the two queries, so the second one's size counts. After a
    // failed read this adds only zeros, which wholeDevMode refuses because their dmSize is 0.
    bytes.resize(size);
  }
  RegCloseKey(key);
  if (!wholeDevMode(bytes)) bytes.clear();
  return bytes;
}

bool SetUserDevMode(const std::u16string& printer, const DEVMODEW* dm) {
  // Stricter than the read check: dmFields itself must lie within dmSize.
  if (dm && dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  HKEY key = nullptr;
  LSTATUS s = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr);
  if (s != ERROR_SUCCESS) {
    SetLastError(DWORD(s));
    return false;
  }
  // Removing a value that is not there counts as success, so a caller can clear the setting twice.
  if (dm)
    s = RegSetValueExW(key, printer.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(dm),
                       DWORD(dm->dmSize) + dm->dmDriverExtra);
  else if ((s = RegDeleteValueW(key, printer.c_str())) == ERROR_FILE_NOT_FOUND)
    s = ERROR_SUCCESS;
  RegCloseKey(key);
  if (s != ERROR_SUCCESS) SetLastError(DWORD(s));
  return s == ERROR_SUCCESS;
}

}  // namespace spool
