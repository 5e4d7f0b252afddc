#include "ui/lang/lang.h"

#include <mutex>

#include "platform/files/bare_name.h"
#include "platform/files/files.h"
#include "platform/locale/locale.h"
#include "ui/lang/langkey.h"

const LANGOFFSET LanguageOffsetTable[25] = {
    {"ENU", 1033, 0},     {"JPN", 1041, 1000},  {"DAN", 1030, 2000},  {"NLD", 1043, 3000},
    {"ENG", 2057, 4000},  {"FIN", 1035, 5000},  {"FRA", 1036, 6000},  {"DEU", 1031, 7000},
    {"ELL", 1032, 8000},  {"HEB", 1037, 9000},  {"ITA", 1040, 10000}, {"NOR", 1044, 11000},
    {"PTG", 2070, 12000}, {"ESP", 1034, 13000}, {"SVE", 1053, 14000}, {"TRK", 1055, 15000},
    {"BUL", 1026, 16000}, {"CSY", 1029, 17000}, {"HUN", 1038, 18000}, {"PLK", 1045, 19000},
    {"RUS", 1049, 20000}, {"UKR", 1058, 21000}, {"CHN", 2052, 22000}, {"CHT", 1028, 23000},
    {"KOR", 1042, 24000},
};

namespace {

LangModule g_modules[VL_LANG_SLOTS];
// Guards the slots: two callers loading at once never take the same one.
std::mutex g_modulesLock;

constexpr DWORD kNameChars = 512;

WORD PrimaryForm(WORD id) {
  return WORD((id & 0x3FF) | 0x400);
}

bool Accepted(DWORD id) {
  WCHAR abbrev[32];
  return GetLocaleInfoW(LCID(id), LOCALE_SABBREVLANGNAME, abbrev, 32) > 0;
}

bool HasPercent(const WCHAR* s) {
  for (; *s; ++s) {
    if (*s == u'%') return true;
  }
  return false;
}

// The name with its first "%s" replaced by text. The name is never used as a
// format: any other '%' stays as it is. FALSE when the result does not fit.
bool Substitute(const WCHAR* name, const WCHAR* text, WCHAR* out, DWORD cch) {
  DWORD n = 0;
  bool done = false;
  auto put = [&](WCHAR c) {
    if (n + 1 >= cch) return false;
    out[n++] = c;
    return true;
  };
  for (const WCHAR* p = name; *p; ++p) {
    if (!done && p[0] == u'%' && p[1] == u's') {
      for (const WCHAR* t = text; *t; ++t) {
        if (!put(*t)) return false;
      }
      done = true;
      ++p;
      continue;
    }
    if (!put(*p)) return false;
  }
  out[n] = 0;
  return true;
}

void Decimal(DWORD v, WCHAR* out) {
  WCHAR digits[12];
  int n = 0;
  do {
    digits[n++] = WCHAR(u'0' + v % 10);
    v /= 10;
  } while (v);
  for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  out[n] = 0;
}

bool OffsetFromKey(const WCHAR* dllName, WORD languageId, WORD* offset) {
  WCHAR value[12];
  Decimal(languageId, value);
  DWORD v = 0;
  if (!LangKeyReadDword(dllName, value, &v)) return false;
  *offset = WORD(v & 0xFFFF);
  return true;
}

bool FileOpens(const WCHAR* name) {
  HANDLE h = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// Decides the lookup scheme of a registered DLL from its first resource of a
// numeric type other than RT_VERSION: two or more languages mean the thread locale.
struct ModeProbe {
  WORD type = 0;
  LPWSTR name = nullptr;
  WORD nameId = 0;
  std::u16string nameText;
  int languages = 0;
};

bool IsThreadLocaleDll(HMODULE module) {
  ModeProbe probe;
  EnumResourceTypesW(
      module,
      [](HMODULE, LPWSTR type, LONG_PTR param) -> BOOL {
        auto* p = reinterpret_cast<ModeProbe*>(param);
        if (!IS_INTRESOURCE(type) || type == RT_VERSION) return TRUE;
        p->type = WORD(reinterpret_cast<ULONG_PTR>(type));
        return FALSE;
      },
      LONG_PTR(&probe));
  if (probe.type == 0) return false;
  bool found = false;
  struct NameProbe {
    ModeProbe* probe;
    bool* found;
  } np{&probe, &found};
  EnumResourceNamesW(
      module, MAKEINTRESOURCEW(probe.type),
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) -> BOOL {
        auto* n = reinterpret_cast<NameProbe*>(param);
        if (IS_INTRESOURCE(name)) {
          n->probe->nameId = WORD(reinterpret_cast<ULONG_PTR>(name));
        } else {
          n->probe->nameText = name;
        }
        *n->found = true;
        return FALSE;
      },
      LONG_PTR(&np));
  if (!found) return false;
  LPCWSTR name = probe.nameText.empty() ? MAKEINTRESOURCEW(probe.nameId) : probe.nameText.c_str();
  EnumResourceLanguagesW(
      module, MAKEINTRESOURCEW(probe.type), name,
      [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR param) -> BOOL {
        ++reinterpret_cast<ModeProbe*>(param)->languages;
        return TRUE;
      },
      LONG_PTR(&probe));
  return probe.languages >= 2;
}

}  // namespace

const LangModule* LangModuleSlot(int slot) {
  return slot >= 0 && slot < VL_LANG_SLOTS ? &g_modules[slot] : nullptr;
}

int GetLanguageList(DWORD* list) {
  int n = 0;
  auto add = [&](DWORD id) {
    if (Accepted(id)) list[n++] = id;
  };
  DWORD v = 0;
  if (LangKeyReadDword(nullptr, u"LanguageID", &v)) {
    add(v & 0xFFFF);
    add(PrimaryForm(WORD(v)));
  }
  const WORD user = LANGIDFROMLCID(GetUserDefaultLCID());
  add(user);
  add(PrimaryForm(user));
  if (LangKeyReadDword(nullptr, u"DefaultLanguageID", &v)) add(v & 0xFFFF);
  list[n++] = 1033;
  list[n] = VL_LANG_END;
  return n;
}

WORD FindLanguageOffset(WORD languageId) {
  for (const LANGOFFSET& row : LanguageOffsetTable) {
    if (row.languageId == languageId) return row.offset;
  }
  return VL_LANG_NO_OFFSET;
}

WORD GetLanguageOffset(WORD languageId, const WCHAR* dllName) {
  WORD offset = 0;
  if (dllName && (OffsetFromKey(dllName, languageId, &offset) ||
                  OffsetFromKey(dllName, PrimaryForm(languageId), &offset)))
    return offset;
  offset = FindLanguageOffset(languageId);
  if (offset == VL_LANG_NO_OFFSET) offset = FindLanguageOffset(PrimaryForm(languageId));
  return offset == VL_LANG_NO_OFFSET ? 0 : offset;
}

int FindLangModule(HMODULE module) {
  if (!module) return -1;
  std::lock_guard<std::mutex> lock(g_modulesLock);
  for (int i = 0; i < VL_LANG_SLOTS; ++i) {
    if (g_modules[i].module == module) return i;
  }
  return -1;
}

HMODULE LoadResourceDll(const WCHAR* name) {
  if (!name || !name[0]) return nullptr;
  // Override values hold at most 1024 bytes of text.
  WCHAR override[513];
  DWORD bytes = 0;
  if (LangKeyReadText(name, override, sizeof override, &bytes) && bytes > 1) name = override;

  if (HasPercent(name)) {
    WCHAR file[kNameChars];
    if (!Substitute(name, u"LOC", file, kNameChars)) return nullptr;
    return LoadLibraryW(file);
  }

  std::lock_guard<std::mutex> lock(g_modulesLock);
  int slot = -1;
  for (int i = 0; i < VL_LANG_SLOTS && slot < 0; ++i) {
    if (!g_modules[i].module) slot = i;
  }
  if (slot < 0) return nullptr;
  DWORD list[VL_LANG_ENTRIES];
  const int n = GetLanguageList(list);
  HMODULE module = LoadLibraryW(name);
  if (!module) return nullptr;
  LangModule& m = g_modules[slot];
  m.threadLocale = IsThreadLocaleDll(module) ? 1 : 0;
  for (int i = 0; i < n; ++i)
    m.list[i] = m.threadLocale ? list[i] : GetLanguageOffset(WORD(list[i]), name);
  m.list[n] = VL_LANG_END;
  m.module = module;
  return module;
}

HMODULE LoadResourceDllOrDefault(const WCHAR* directory, const WCHAR* configured,
                                 const WCHAR* defaultName) {
  auto load = [&](const WCHAR* name) -> HMODULE {
    if (!name || !files::IsBareFileName(name)) return nullptr;
    WCHAR path[kNameChars];
    DWORD n = 0;
    for (const WCHAR* parts[2] = {directory ? directory : u"", name}; const WCHAR* p : parts) {
      for (; *p; ++p) {
        if (n + 1 >= kNameChars) return nullptr;
        path[n++] = *p;
      }
    }
    path[n] = 0;
    return LoadResourceDll(path);
  };
  HMODULE m = load(configured);
  return m ? m : load(defaultName);
}

BOOL FreeResourceDll(HMODULE module) {
  if (!module) return FALSE;
  {
    std::lock_guard<std::mutex> lock(g_modulesLock);
    for (LangModule& m : g_modules) {
      if (m.module == module) {
        m.module = nullptr;
        break;
      }
    }
  }
  return FreeLibrary(module);
}

int LoadLangString(HMODULE module, UINT id, WCHAR* buffer, int cchMax) {
  const int slot = FindLangModule(module);
  if (slot < 0) return LoadStringW(module, id, buffer, cchMax);
  const LangModule m = g_modules[slot];
  for (int i = 0; i < VL_LANG_ENTRIES && m.list[i] != VL_LANG_END; ++i) {
    int n = 0;
    if (m.threadLocale) {
      const LCID old = GetThreadLocale();
      SetThreadLocale(LCID(m.list[i]));
      n = LoadStringW(module, id, buffer, cchMax);
      SetThreadLocale(old);
    } else {
      n = LoadStringW(module, WORD(id + m.list[i]), buffer, cchMax);
    }
    if (n > 0) return n;
  }
  return 0;
}

std::u16string LoadLangText(HMODULE module, UINT id, int chars) {
  if (!module || chars <= 0) return u"";
  std::u16string buf(size_t(chars), u'\0');
  if (LoadLangString(module, id, buf.data(), chars) <= 0) return u"";
  return std::u16string(buf.c_str());
}

HGLOBAL LoadLangResource(HMODULE module, LPCWSTR name, LPCWSTR type, void** data, int slot) {
  if (data) *data = nullptr;
  HRSRC found = nullptr;
  if (slot == -1) {
    found = FindResourceW(module, name, type);
  } else {
    const LangModule* m = LangModuleSlot(slot);
    if (!m || m->module != module) return nullptr;
    for (int i = 0; i < VL_LANG_ENTRIES && m->list[i] != VL_LANG_END && !found; ++i) {
      if (m->threadLocale) {
        const LCID old = GetThreadLocale();
        SetThreadLocale(LCID(m->list[i]));
        found = FindResourceW(module, name, type);
        SetThreadLocale(old);
      } else if (IS_INTRESOURCE(name)) {
        WORD id = WORD(reinterpret_cast<ULONG_PTR>(name) + m->list[i]);
        found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
      } else {
        found = FindResourceW(module, name, type);  // a named resource has no offset
      }
    }
  }
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  void* locked = LockResource(loaded);
  if (!locked) {
    FreeResource(loaded);
    return nullptr;
  }
  if (data) *data = locked;
  return loaded;
}

BOOL FreeLangResource(HGLOBAL resource) {
  return FreeResource(resource);
}

WORD FindLangResourceId(HMODULE module, WORD id, LPCWSTR type) {
  const int slot = FindLangModule(module);
  if (slot >= 0) {
    const LangModule m = g_modules[slot];
    if (!m.threadLocale && m.list[0] != VL_LANG_END) id = WORD(id + m.list[0]);
  }
  return FindResourceW(module, MAKEINTRESOURCEW(id), type) ? id : 0;
}

int ResolveLangFileName(WCHAR* pattern, DWORD cch) {
  if (!pattern || cch == 0) return 0;
  if (!HasPercent(pattern)) return FileOpens(pattern) ? 1 : 0;
  DWORD list[VL_LANG_ENTRIES];
  GetLanguageList(list);
  WCHAR name[kNameChars];
  auto tryText = [&](const WCHAR* text) {
    if (!Substitute(pattern, text, name, kNameChars) || !FileOpens(name)) return false;
    DWORD n = 0;
    while (name[n]) ++n;
    if (n >= cch) return false;  // the caller's buffer cannot hold the name
    for (DWORD i = 0; i <= n; ++i) pattern[i] = name[i];
    return true;
  };
  for (int i = 0; list[i] != VL_LANG_END; ++i) {
    WCHAR abbrev[32];
    if (GetLocaleInfoW(LCID(list[i]), LOCALE_SABBREVLANGNAME, abbrev, 32) <= 0) continue;
    if (tryText(abbrev)) return 1;
  }
  return tryText(u"LOC") ? 1 : 0;
}
