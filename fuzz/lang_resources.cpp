// A language resource DLL and the language key of the registry through the
// language-aware loading of the interface DLL: the override value that
// renames the DLL, "LanguageID" and "DefaultLanguageID" of any size, the
// DLL's offset subkey, the user's locale, then the DLL's strings, resources
// and template IDs looked up in every language of the preference list.
//
// The input, front to back (fuzz::Input):
//   u8 flags      bit 0 LanguageID, 1 DefaultLanguageID, 2 an override value,
//                 3 an offset subkey, 4 the DLL loaded by a "%s" name,
//                 bits 5-7 the user's locale (kLocales)
//   u8 n, n bytes LanguageID's data          (when bit 0)
//   u8 n, n bytes DefaultLanguageID's data   (when bit 1)
//   u8 count, then count times: u16 language, u8 n, n bytes   (when bit 3)
//   u16 n, n bytes: the override's data       (when bit 2)
//   the rest: the resource file (its magic put in front when missing)
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "platform/locale/locale.h"
#include "platform/registry/registry.h"
#include "platform/res/res.h"
#include "ui/lang/lang.h"
#include "ui/lang/langkey.h"

namespace {

const LCID kLocales[] = {1033, 2057, 1031, 1041, 3079, 1036, 4096, 0x0C0C};
unsigned g_sink;

// Removes a key and everything below it.
void DeleteTree(HKEY parent, const std::u16string& path) {
  HKEY key;
  if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::vector<std::u16string> children;
  WCHAR name[MAX_KEY_NAME + 1];
  for (DWORD i = 0;; ++i) {
    DWORD n = MAX_KEY_NAME + 1;
    if (RegEnumKeyExW(key, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    children.emplace_back(name, n);
  }
  RegCloseKey(key);
  for (const auto& c : children) DeleteTree(parent, path + u"\\" + c);
  RegDeleteKeyW(parent, path.c_str());
}

void SetValue(const std::u16string& key, const std::u16string& value, const std::string& data) {
  HKEY h;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExW(h, value.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(data.data()),
                 DWORD(data.size()));
  RegCloseKey(h);
}

std::u16string Decimal(unsigned v) {
  std::u16string s;
  for (char c : std::to_string(v)) s += char16_t(c);
  return s;
}

void Lookups(HMODULE m) {
  WCHAR text[64];
  for (UINT base : {0u, 1000u, 4000u, 7000u, 65530u}) {
    for (UINT id = base; id < base + 24; ++id) {
      g_sink += UINT(LoadLangString(m, id, text, 64));
      g_sink += UINT(LoadLangString(m, id, text, 1));
      g_sink += UINT(LoadLangText(m, id).size());
    }
  }
  for (LPCWSTR type : {RT_DIALOG, RT_BITMAP, RT_ICON, RT_RCDATA}) {
    for (WORD id : {WORD(1), WORD(100), WORD(420), WORD(1102), WORD(2100)}) {
      g_sink += FindLangResourceId(m, id, type);
      void* data = nullptr;
      HGLOBAL r = LoadLangResource(m, MAKEINTRESOURCEW(id), type, &data, FindLangModule(m));
      if (r) {
        g_sink += *static_cast<const BYTE*>(data);
        FreeLangResource(r);
      }
    }
  }
  void* data = nullptr;
  HGLOBAL r = LoadLangResource(m, u"NAMED", RT_RCDATA, &data, FindLangModule(m));
  if (r) FreeLangResource(r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.u8();
  const std::u16string key = VL_LANG_KEY;
  DeleteTree(HKEY_LOCAL_MACHINE, key);
  const bool placeHolder = flags & 16;
  const std::u16string asked = placeHolder ? u"FUZZ%s.DLL" : u"FUZZLANG.DLL";
  const std::u16string loaded = placeHolder ? u"FUZZLOC.DLL" : u"FUZZLANG.DLL";
  if (flags & 1) SetValue(key, u"LanguageID", in.bytes(in.u8()));
  if (flags & 2) SetValue(key, u"DefaultLanguageID", in.bytes(in.u8()));
  if (flags & 8) {
    for (int n = in.u8() % 8; n > 0; --n) {
      const WORD language = in.u16();
      SetValue(key + u"\\" + loaded, Decimal(language), in.bytes(in.u8()));
    }
  }
  if (flags & 4) SetValue(key, asked, in.bytes(in.u16()));
  locale::SetUserDefault(kLocales[flags >> 5]);

  std::string file = in.rest();
  if (file.size() < 4 || std::memcmp(file.data(), "VLRS", 4) != 0) file.insert(0, "VLRS");
  fuzz::Write(fuzz::SystemFile("FUZZLANG.DLL"), file);
  fuzz::Write(fuzz::SystemFile("FUZZLOC.DLL"), file);

  DWORD list[VL_LANG_ENTRIES];
  GetLanguageList(list);
  g_sink += GetLanguageOffset(WORD(list[0]), loaded.c_str());
  HMODULE m = LoadResourceDll(asked.c_str());
  if (m) {
    Lookups(m);
    FreeResourceDll(m);
  }
  WCHAR pattern[MAX_PATH] = u"C:\\WINDOWS\\system32\\FUZZ%s.DLL";
  ResolveLangFileName(pattern, MAX_PATH);
  WCHAR small[12] = u"FUZZ%s.DLL";
  ResolveLangFileName(small, 12);
  // Every slot is free again.
  for (int i = 0; i < VL_LANG_SLOTS; ++i)
    if (LangModuleSlot(i)->module) __builtin_trap();
  return 0;
}
