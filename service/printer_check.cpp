/*
 * Decides what the loader should do by comparing two lists: the drivers of the shared printers,
 * from the spooler, and the value names under the registration key. One common name gives kServe;
 * the other verdicts tell apart why there was none. RegisterDriverAndCheck adds a name before
 * comparing, and WaitPrinterChange delays the comparison until something changes or time runs out.
 */
#include "service/printer_check.h"

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/spool/notify.h"
#include "platform/spool/spool.h"
#include "platform/win/wait.h"
#include "platform/win/wstr.h"

namespace varnsens {
namespace {

constexpr DWORD kEnumFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;

// The drivers of the shared printers; nullopt when the enumeration fails.
std::optional<std::vector<std::u16string>> sharedDrivers(bool& none) {
  DWORD need = 0, count = 0;
  none = false;
  // The first call has no buffer and only asks for the size, so ERROR_INSUFFICIENT_BUFFER is the
  // expected answer.
  if (!EnumPrintersA(kEnumFlags, nullptr, 2, nullptr, 0, &need, &count) &&
      GetLastError() != ERROR_INSUFFICIENT_BUFFER)
    return std::nullopt;
  // Sets none only when there are no printers at all; printers that exist but are not shared give
  // an empty list with none false.
  if (need == 0) {
    none = true;
    return std::vector<std::u16string>{};
  }
  std::vector<BYTE> buf(need);
  // Can still fail if the printers grew since the size was asked; that counts as a failed
  // enumeration.
  if (!EnumPrintersA(kEnumFlags, nullptr, 2, buf.data(), need, &need, &count)) return std::nullopt;
  std::vector<std::u16string> out;
  // The driver names point into buf, so they are converted to strings of their own before it goes
  // away.
  auto* p = reinterpret_cast<const PRINTER_INFO_2A*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if ((p[i].Attributes & PRINTER_ATTRIBUTE_SHARED) && p[i].pDriverName)
      out.push_back(wstr::FromAnsi(p[i].pDriverName));
  if (count == 0) none = true;
  return out;
}

// Value names of the key, those longer than kDriverNameChars left out; counts all.
std::vector<std::u16string> registeredDrivers(HKEY key, DWORD& values) {
  std::vector<std::u16string> out;
  values = 0;
  for (DWORD i = 0;; ++i) {
    WCHAR name[kDriverNameChars + 1];
    // On input this counts the terminator, on output it does not, so it must be reset for each
    // value: 65 units hold a name of 64 characters.
    DWORD chars = kDriverNameChars + 1;
    LSTATUS r = RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ++values;
    // A name too long for the buffer is skipped and the loop goes on; any other error ends the
    // list with what was read so far.
    if (r == ERROR_SUCCESS) out.emplace_back(name, chars);
    else if (r != ERROR_MORE_DATA) break;
  }
  return out;
}

bool anyUsed(const std::vector<std::u16string>& registered,
             const std::vector<std::u16string>& shared) {
  for (const auto& r : registered)
    for (const auto& s : shared)
      if (wstr::EqualI(r, s)) return true;
  return false;
}

Verdict check(const std::u16string& registrationKey, bool win9x) {
  bool none = false;
  auto shared = sharedDrivers(none);
  // Tested first so that a spooler failure is not taken for an absence of printers, on which the
  // callers remove registrations.
  if (!shared) return kEnumFailed;
  if (none) return kNothingLeft;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registrationKey.c_str(), 0, KEY_ALL_ACCESS, &key) !=
      ERROR_SUCCESS)
    return kNothingLeft;
  DWORD values = 0;
  const auto registered = registeredDrivers(key, values);
  RegCloseKey(key);
  if (anyUsed(registered, *shared)) return kServe;
  // With driver A registered and only B shared, the service gets kNoSharedUse and the 9x program
  // kNothingLeft.
  return win9x ? kNothingLeft : kNoSharedUse;
}

}  // namespace

Verdict CheckRegisteredPrinters(const std::u16string& registrationKey) {
  return check(registrationKey, false);
}

Verdict CheckRegisteredPrinters9x(const std::u16string& registrationKey) {
  return check(registrationKey, true);
}

bool RegisterDriverAndCheck(const std::u16string& registrationKey, const char16_t* driverName) {
  HKEY key = nullptr;
  if (driverName) {
    const std::u16string name = driverName;
    // registeredDrivers could not read back a name over 64 characters, so it is refused before the
    // key is created.
    if (name.empty() || name.size() > kDriverNameChars) return false;
    DWORD disposition = 0;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, registrationKey.c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
      return false;
    // Only the value's name matters here; registeredDrivers never reads the data.
    const DWORD one = 1;
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                   sizeof one);
  } else if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registrationKey.c_str(), 0, KEY_ALL_ACCESS,
                           &key) != ERROR_SUCCESS) {
    return false;
  }
  DWORD values = 0;
  const auto registered = registeredDrivers(key, values);
  RegCloseKey(key);
  bool none = false;
  auto shared = sharedDrivers(none);
  // A failed enumeration gives false, just like no match.
  return shared && anyUsed(registered, *shared);
}

Verdict WaitPrinterChange(const std::u16string& registrationKey, bool win9x,
                          const std::function<bool()>& stop, std::chrono::milliseconds timeout) {
  using namespace std::chrono;
  HANDLE server = nullptr;
  // FindFirstPrinterChangeNotification reports failure with this value, not with null, so the two
  // handles are tested differently.
  HANDLE change = INVALID_HANDLE_VALUE;
  if (OpenPrinterA(nullptr, &server, nullptr))
    change = FindFirstPrinterChangeNotification(
        server, PRINTER_CHANGE_PRINTER | PRINTER_CHANGE_PRINTER_DRIVER, 0, nullptr);
  const auto end = steady_clock::now() + timeout;
  while (!stop() && steady_clock::now() < end) {
    if (change != INVALID_HANDLE_VALUE) {
      // Waiting in 100 ms slices lets stop() be noticed soon within a long timeout.
      if (WaitForSingleObject(change, 100) == WAIT_OBJECT_0) break;
    } else {
      // Without a change handle the loop just sleeps out the timeout, so the caller still gets a
      // fresh verdict, only later.
      std::this_thread::sleep_for(milliseconds(100));
    }
  }
  // Taken however the wait ended, even by stop().
  const Verdict v = win9x ? CheckRegisteredPrinters9x(registrationKey)
                          : CheckRegisteredPrinters(registrationKey);
  if (change != INVALID_HANDLE_VALUE) FindClosePrinterChangeNotification(change);
  if (server) ClosePrinter(server);
  return v;
}

}  // namespace varnsens
