// Language-aware loading of the outside resource DLLs: which file to load
// (a registry override, the "%s" place-holder) and, for a fixed-name DLL
// holding several languages, which language to take, by switching the
// thread locale (several languages under the same IDs) or by adding the
// language's ID offset (languages side by side, 1000 IDs apart).
#pragma once

#include <string>

#include "platform/res/res.h"
#include "platform/win/types.h"

inline constexpr int VL_LANG_SLOTS = 8;
inline constexpr int VL_LANG_ENTRIES = 8;
inline constexpr DWORD VL_LANG_END = 0xFFFFFFFF;
inline constexpr WORD VL_LANG_NO_OFFSET = 0xFFFF;

// A resource DLL registered for language lookups.
struct LangModule {
  HMODULE module;               // 0: a free slot
  DWORD threadLocale;           // 1: several languages under the same IDs; 0: ID offsets
  DWORD list[VL_LANG_ENTRIES];  // language IDs or ID offsets, ended by VL_LANG_END
};

struct LANGOFFSET {
  const char* abbreviation;
  WORD languageId;
  WORD offset;
};
extern const LANGOFFSET LanguageOffsetTable[25];

// The preference list (at most six IDs and VL_LANG_END; list holds seven
// entries); returns the IDs before the end mark. 1033 is always last.
int GetLanguageList(DWORD* list);
WORD FindLanguageOffset(WORD languageId);
WORD GetLanguageOffset(WORD languageId, const WCHAR* dllName);
int FindLangModule(HMODULE module);

HMODULE LoadResourceDll(const WCHAR* name);
BOOL FreeResourceDll(HMODULE module);
// The resource DLL of a configured name (the .DAT item; may be empty) in
// directory (with its trailing backslash), and the default name there when
// that one does not load. A name that is no bare file name
// (files::IsBareFileName) is never loaded, so the directory is the only
// place a configured module comes from.
HMODULE LoadResourceDllOrDefault(const WCHAR* directory, const WCHAR* configured,
                                 const WCHAR* defaultName);
int LoadLangString(HMODULE module, UINT id, WCHAR* buffer, int cchMax);
// String id of module as LoadLangString finds it (at most chars - 1
// characters); empty when the module is null or has no such string.
std::u16string LoadLangText(HMODULE module, UINT id, int chars = 512);
HGLOBAL LoadLangResource(HMODULE module, LPCWSTR name, LPCWSTR type, void** data, int slot);
BOOL FreeLangResource(HGLOBAL resource);
WORD FindLangResourceId(HMODULE module, WORD id, LPCWSTR type);
// pattern: a path with or without "%s", cch characters of room; on success
// it holds the name of the file that exists.
int ResolveLangFileName(WCHAR* pattern, DWORD cch);

// The slot of the table, for tests and the sheet code; NULL for an index outside it.
const LangModule* LangModuleSlot(int slot);
