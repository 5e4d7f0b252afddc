/*
 * Reads the extension's data file into list rows and an option mask, and separately carries such a
 * mask into the settings; the two halves share only the NETOPT_ bits.
 */
#include "ui/device/optionsfile.h"

#include "platform/profile/profile.h"
#include "platform/win/wstr.h"

namespace vl::ui {
namespace {

constexpr DWORD kKeyChars = 2048;
constexpr DWORD kValueChars = 512;

bool Skipped(const WCHAR* key) {
  return wstr::EqualI(key, u"Installed") || wstr::EqualI(key, u"VYR Network Extension");
}

}  // namespace

OptionsFile ReadOptionsFile(const WCHAR* file, const WCHAR* printer) {
  OptionsFile out;
  if (!file || !file[0] || !printer) return out;
  out.installed = GetPrivateProfileIntW(printer, u"Installed", 0, file);
  WCHAR keys[kKeyChars] = {};
  // A NULL key returns the names of all keys in the section, each ended by a zero, which the loop
  // steps over.
  const DWORD n = GetPrivateProfileStringW(printer, nullptr, u"", keys, kKeyChars, file);
  for (const WCHAR* k = keys; k < keys + n && *k; k += wstr::Len(k) + 1) {
    if (Skipped(k)) continue;
    WCHAR value[kValueChars] = {};
    if (!GetPrivateProfileStringW(printer, k, u"", value, kValueChars, file)) break;
    std::u16string v = value;
    bool first = true;
    size_t at = 0;
    while (true) {
      const size_t comma = v.find(u',', at);
      // "A,B" gives the rows (key, A) and (space, B); a value without a comma gives one row.
      const std::u16string part = v.substr(at, comma == std::u16string::npos ? v.npos : comma - at);
      out.rows.push_back({first ? std::u16string(k) : std::u16string(u" "), part});
      first = false;
      if (comma == std::u16string::npos) break;
      at = comma + 1;
    }
  }
  return out;
}

void ApplyInstalledOptions(DWORD v, const PRINFO& info, VLDEVMODE* dm) {
  VLDEVMODEEX& ex = dm->ex;
  int count = (ex.SouceOption & 0x0F) + 1;
  if (info.flags & PI_OPTIONTRAY) {
    count = 1;
    // Counts up to the first missing tray: 0x0B has bits 0x1 and 0x2 but not 0x4, so the count is
    // 3 and 0x8 is ignored.
    for (DWORD bit = 0x1; bit <= 0x8 && (v & bit); bit <<= 1) ++count;
  }
  WORD o = ex.installedOptions;
  o = (v & NETOPT_HDD) ? (o | VLOPT_HDD) : (o & ~VLOPT_HDD);
  if (info.flags & PI_DUPLEX) o = (v & NETOPT_DUPLEX) ? (o | VLOPT_DUPLEX) : (o & ~VLOPT_DUPLEX);
  o = (v & NETOPT_FINISHER) ? (o | VLOPT_FINISHER) : (o & ~VLOPT_FINISHER);
  ex.installedOptions = o;
  // Written whole: bits other than the count and 0x100 are cleared.
  ex.SouceOption = WORD((count - 1) | ((v & NETOPT_EXTRA_TRAY) ? 0x100 : 0));
}

}  // namespace vl::ui
