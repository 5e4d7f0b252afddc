// The colour swatch utility that the Image page starts: its install folder
// from the registry, its program file from the configuration, started by
// its full path with no command line.
#include <algorithm>
#include <string>

#include "model/ccmtables.h"
#include "platform/registry/registry.h"
#include "platform/user/shell/shell.h"
#include "platform/win/handle.h"
#include "platform/win/wstr.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/image/imageparts.h"
#include "ui/printer/datitems.h"

namespace vl::ui::image {
namespace {

constexpr UINT kDatSwatchKey = 130;
constexpr UINT kDatSwatchFile = 131;
constexpr const char16_t* kDefaultKey = u"SOFTWARE\\VYR\\Colour Swatch";
constexpr const char16_t* kDefaultFile = u"VYRSWTCH.EXE";

std::u16string ModelName(const SheetContext* c) {
  return std::u16string(wstr::Field(c->ex->modelName));
}

// The key named by the model's capability section, else by the
// configuration, else the built-in one.
std::u16string SwatchKey(const SheetContext* c, const std::u16string& model) {
  std::u16string key = GetCapabilityString(c->printer, model.c_str(), u"SwatchRegPath", 520);
  if (!key.empty()) return key;
  return DatItem(kDatSwatchKey, model, kDefaultKey, 520);
}

// The "Install" folder under the key; empty when it cannot be read.
std::u16string InstallFolder(const std::u16string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return u"";
  WCHAR folder[MAX_PATH + 1] = {};
  DWORD type = 0;
  DWORD bytes = sizeof folder - sizeof(WCHAR);
  const LSTATUS r =
      RegQueryValueExW(h, u"Install", nullptr, &type, reinterpret_cast<LPBYTE>(folder), &bytes);
  RegCloseKey(h);
  if (r != ERROR_SUCCESS || type != REG_SZ) return u"";
  return std::u16string(folder, std::find(folder, folder + bytes / sizeof(WCHAR), u'\0'));
}

void Warn(HWND page, const SheetContext* c, UINT id) {
  WCHAR text[512] = {};
  WCHAR caption[128] = {};
  LoadLangString(c->strings, id, text, 512);
  LoadLangString(c->strings, IDS_WARNING_CAPTION, caption, 128);
  MessageBoxW(page, text, caption, MB_ICONWARNING);
}

}  // namespace

void StartSwatchUtility(HWND page, SheetContext* c) {
  const std::u16string model = ModelName(c);
  std::u16string path = InstallFolder(SwatchKey(c, model));
  if (path.empty()) return Warn(page, c, IDS_SWATCH_MISSING);
  if (path.back() != u'\\') path += u'\\';
  // A bare file name only, so the configuration cannot name another program's path.
  path += DatFileItem(kDatSwatchFile, model, kDefaultFile, MAX_PATH);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(path.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return Warn(page, c, IDS_SWATCH_MISSING);
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
}

}  // namespace vl::ui::image
