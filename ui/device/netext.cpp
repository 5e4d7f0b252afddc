#include "ui/device/netext.h"

#include <atomic>
#include <cstring>

#include "platform/res/res.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"
#include "ui/extern/netext.h"
#include "ui/printer/datitems.h"

namespace vl::ui {
namespace {

constexpr UINT kNetworkExtensionItem = 21;
constexpr const char16_t* kDefaultName = u"ZARIVAZU.DLL";

std::atomic<HMODULE> g_extension{nullptr};

HMODULE LoadFromDriverDirectory(const std::u16string& name) {
  return LoadLibraryW((ModuleDirectory() + name).c_str());
}

}  // namespace

HMODULE LoadNetworkExtension(const std::u16string& model) {
  // A name with a folder or drive in it is not taken: the extension runs
  // in the printing user's process, so it comes from beside this DLL only.
  const std::u16string name = DatFileItem(kNetworkExtensionItem, model, kDefaultName);
  HMODULE dll = LoadFromDriverDirectory(name);
  if (!dll && name != kDefaultName) dll = LoadFromDriverDirectory(kDefaultName);
  if (!dll) return nullptr;
  // Kept loaded: one reference per process is enough.
  HMODULE before = g_extension.exchange(dll);
  if (before == dll) FreeLibrary(dll);
  return dll;
}

bool NetworkExtensionServes(HMODULE dll, const char* printer) {
  if (!dll) return false;
  auto valid = reinterpret_cast<PFN_IsValidPort>(GetProcAddress(dll, "IsValidPort"));
  if (!valid || !valid(printer)) return false;
  auto capable =
      reinterpret_cast<PFN_GetNetextCapability>(GetProcAddress(dll, "GetNetextCapability"));
  return capable && capable(printer);
}

std::u16string ReadNetworkOptions(HMODULE dll, const char* printer, void* owner) {
  if (!dll) return {};
  auto read = reinterpret_cast<PFN_ReadPrinterOption32>(GetProcAddress(dll, "ReadPrinterOption32"));
  if (!read || read(printer, owner, 0, 0) != 1) return {};
  auto file = reinterpret_cast<PFN_GetDataFileName>(GetProcAddress(dll, "GetDataFileName"));
  if (!file) return {};
  char path[NETEXT_PATH_BYTES] = {};
  file(printer, path, NETEXT_PATH_BYTES);
  path[NETEXT_PATH_BYTES - 1] = 0;
  return wstr::FromAnsi(path);
}

}  // namespace vl::ui
