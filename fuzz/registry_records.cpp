// The registry's files on disk: a key's ".values" list (one value a line:
// type, hex of the name, hex of the data) and its subkeys' ".name" files, as
// another process or a damaged disk may have left them. The key is read
// through every registry call, then changed and read back.
//
// The input: the ".values" text of the key, then after a NUL byte the name
// file of its first subkey, then after another the ".values" text of that
// subkey.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "platform/files/files.h"
#include "platform/registry/registry.h"

namespace {

namespace fs = std::filesystem;

const WCHAR kKey[] = u"SOFTWARE\\Fuzz";
std::string g_keyDir;
unsigned g_sink;

// The host folder of a key the registry made, found by its name file.
std::string KeyFolder(const std::string& parent, const std::string& name) {
  for (const auto& e : fs::directory_iterator(parent))
    if (e.is_directory() && fuzz::Read(e.path().string() + "/.name") == name)
      return e.path().string();
  return {};
}

void ReadAll(HKEY key) {
  DWORD subkeys = 0, values = 0, maxName = 0, maxData = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, &maxName,
                   &maxData, nullptr, nullptr);
  for (DWORD i = 0; i < values + 1; ++i) {
    WCHAR name[64];
    BYTE data[64];
    DWORD cName = 64, cData = 64, type = 0;
    if (RegEnumValueW(key, i, name, &cName, nullptr, &type, data, &cData) == ERROR_SUCCESS) {
      g_sink += type + cData;
      DWORD size = 0;
      RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
      std::vector<BYTE> all(size ? size : 1);
      RegQueryValueExW(key, name, nullptr, &type, all.data(), &size);
    }
    DWORD tiny = 1, none = 0;
    RegEnumValueW(key, i, name, &tiny, nullptr, &type, nullptr, &none);
  }
  for (DWORD i = 0; i < subkeys + 1; ++i) {
    WCHAR name[MAX_KEY_NAME + 1];
    DWORD n = MAX_KEY_NAME + 1;
    if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      continue;
    HKEY child;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS) {
      DWORD size = 0, type = 0;
      RegQueryValueExW(child, u"", nullptr, &type, nullptr, &size);
      RegCloseKey(child);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Root();
  HKEY key, child;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS ||
      RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr) !=
          ERROR_SUCCESS)
    std::abort();
  RegCloseKey(child);
  RegCloseKey(key);
  const std::string hklm = fuzz::Root() + "/registry/HKLM";
  g_keyDir = KeyFolder(KeyFolder(hklm, "SOFTWARE"), "Fuzz");
  if (g_keyDir.empty() || KeyFolder(g_keyDir, "Child").empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // The subkey's folder keeps its place; only the files change.
  std::string childDir;
  for (const auto& e : fs::directory_iterator(g_keyDir))
    if (e.is_directory()) childDir = e.path().string();
  if (childDir.empty()) std::abort();
  fuzz::Write(g_keyDir + "/.values", in.part(0));
  const bool named = in.left() > 0;
  fuzz::Write(childDir + "/.name", named ? in.part(0) : std::string("Child"));
  fuzz::Write(childDir + "/.values", in.rest());

  HKEY key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
    std::abort();
  ReadAll(key);
  // A change rewrites the list: what was read stays readable.
  const DWORD v = 7;
  RegSetValueExW(key, u"Added", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
  RegSetValueExW(key, u"", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"x"), 4);
  RegDeleteValueW(key, u"Added");
  ReadAll(key);
  HKEY child;
  if (RegCreateKeyExW(key, u"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr) ==
      ERROR_SUCCESS) {
    ReadAll(child);
    RegSetValueExW(child, u"Added", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
    RegCloseKey(child);
  }
  RegCloseKey(key);
  // A key the registry made anew beside a damaged name goes again.
  for (const auto& e : fs::directory_iterator(g_keyDir))
    if (e.is_directory() && e.path().string() != childDir) fs::remove_all(e.path());
  return 0;
}
