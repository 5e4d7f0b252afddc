// A resource file through the reader and through LoadLibraryW as a data
// module: every type, name and language enumerated, found, loaded and read,
// and the string IDs looked up. Inputs without the file's magic get it put
// in front, since any other file is loaded as code.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/machine.h"
#include "platform/res/res.h"

namespace {

unsigned g_sink;

void Touch(HMODULE m, LPCWSTR type, LPCWSTR name, WORD language) {
  HRSRC r = FindResourceExW(m, type, name, language);
  if (!r) return;
  HGLOBAL g = LoadResource(m, r);
  const auto* p = static_cast<const BYTE*>(LockResource(g));
  const DWORD n = SizeofResource(m, r);
  if (p)
    for (DWORD i = 0; i < n; ++i) g_sink += p[i];
  FreeResource(g);
}

BOOL OnLanguage(HMODULE m, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR) {
  Touch(m, type, name, language);
  return TRUE;
}
BOOL OnName(HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR) {
  EnumResourceLanguagesW(m, type, name, OnLanguage, 0);
  if (FindResourceW(m, name, type)) g_sink++;
  return TRUE;
}
BOOL OnType(HMODULE m, LPWSTR type, LONG_PTR) {
  EnumResourceNamesW(m, type, OnName, 0);
  return TRUE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  std::vector<res::Entry> entries;
  if (res::Read(bytes, entries)) {
    // What the reader accepts, the writer writes back to the same entries.
    std::vector<res::Entry> again;
    if (!res::Read(res::Write(entries), again) || again.size() != entries.size())
      __builtin_trap();
  }
  if (size < 4 || std::memcmp(data, "VLRS", 4) != 0) bytes.insert(bytes.begin(), {'V', 'L', 'R', 'S'});
  fuzz::Write(fuzz::SystemFile("FUZZRES.DLL"), bytes.data(), bytes.size());
  HMODULE m = LoadLibraryW(u"FUZZRES.DLL");
  if (!m) return 0;
  EnumResourceTypesW(m, OnType, 0);
  for (UINT id = 0; id < 64; ++id) {
    WCHAR text[16];
    LoadStringW(m, id, text, 16);
    LoadStringW(m, id, text, 1);
    WCHAR* ro = nullptr;
    const int n = LoadStringW(m, id, reinterpret_cast<LPWSTR>(&ro), 0);
    if (ro)
      for (int i = 0; i < n; ++i) g_sink += ro[i];
  }
  Touch(m, RT_STRING, MAKEINTRESOURCEW(1), 0);
  Touch(m, RT_RCDATA, u"#1", 1033);
  FreeLibrary(m);
  return 0;
}
