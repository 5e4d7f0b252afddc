// Resource files and modules.
//
// A resource file (the model table-resource file, the language resource
// DLLs) is a data file in this format, all numbers little-endian:
//
//   0   "VLRS"            magic
//   4   u32 version       1
//   8   u32 count         number of entries
//   12  u32 reserved      0
//   16  count entries of 20 bytes:
//         u32 type        numeric ID (below 0x10000), or 0x80000000 | offset of a name
//         u32 name        the same for the resource's name
//         u16 language    language ID (0 neutral)
//         u16 reserved
//         u32 offset      of the data, 4-byte aligned
//         u32 size        of the data in bytes
//   names: u16 length, then that many UTF-16LE characters, upper-cased
//   data:  the resources' bytes
//
// String tables are stored as Windows stores RT_STRING: the strings with IDs
// 16(n-1) .. 16(n-1)+15 form block n, 16 entries of (u16 length, characters).
// vl_rescomp builds these files from a text source (see rescomp.cpp).
//
// LoadLibraryW opens such a file as a data module; any other file is loaded
// as a code module (our DLL-named shared objects) whose exports
// GetProcAddress finds. A code module's own resources are a resource file
// in its ELF section ".rsrc" (vl_add_dll_resources adds it after linking);
// they are there before its entry point runs, and a section that is not a
// well-formed resource file refuses the load with ERROR_BAD_EXE_FORMAT. A full Windows path is
// translated onto the machine root; a name without a folder lies in the system directory. Where the
// machine root lacks them, the system's own modules are provided (see
// system_modules.h). Lookups
// without an explicit language try the thread locale's language, its
// neutral form, the neutral language, the user default language, then 1033,
// then any language.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/types.h"

// void (*)() converts to any other function pointer type without a cast warning.
using FARPROC = void (*)();

inline LPWSTR MAKEINTRESOURCEW(WORD id) {
  return reinterpret_cast<LPWSTR>(ULONG_PTR(id));
}
inline bool IS_INTRESOURCE(LPCWSTR p) {
  return (reinterpret_cast<ULONG_PTR>(p) >> 16) == 0;
}

inline const LPWSTR RT_CURSOR = MAKEINTRESOURCEW(1);
inline const LPWSTR RT_BITMAP = MAKEINTRESOURCEW(2);
inline const LPWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPWSTR RT_MENU = MAKEINTRESOURCEW(4);
inline const LPWSTR RT_DIALOG = MAKEINTRESOURCEW(5);
inline const LPWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPWSTR RT_FONTDIR = MAKEINTRESOURCEW(7);
inline const LPWSTR RT_FONT = MAKEINTRESOURCEW(8);
inline const LPWSTR RT_ACCELERATOR = MAKEINTRESOURCEW(9);
inline const LPWSTR RT_RCDATA = MAKEINTRESOURCEW(10);
inline const LPWSTR RT_MESSAGETABLE = MAKEINTRESOURCEW(11);
inline const LPWSTR RT_GROUP_CURSOR = MAKEINTRESOURCEW(12);
inline const LPWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);
inline const LPWSTR RT_VERSION = MAKEINTRESOURCEW(16);

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x1;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x2;

using ENUMRESTYPEPROCW = BOOL (*)(HMODULE module, LPWSTR type, LONG_PTR param);
using ENUMRESNAMEPROCW = BOOL (*)(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param);
using ENUMRESLANGPROCW = BOOL (*)(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language,
                                  LONG_PTR param);

// NULL with ERROR_MOD_NOT_FOUND, ERROR_INVALID_NAME or ERROR_BAD_EXE_FORMAT.
// Loading the same file again returns the same handle and counts a reference.
HMODULE LoadLibraryW(LPCWSTR fileName);
// With LOAD_LIBRARY_AS_DATAFILE a code module is refused rather than run.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// The Windows path the module was loaded by; sizes in characters (cut to size - 1).
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

// Names are MAKEINTRESOURCEW IDs, "#123" or names compared without regard to case.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resource);
// Characters copied (cut to cchMax - 1, terminated); 0 when the string is
// missing or empty. cchMax 0 stores a read-only pointer to the string in
// *buffer and returns its length.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int cchMax);
// Enumeration order is that of a Windows resource directory: named entries
// first (by name), then numeric IDs ascending; languages ascending.
BOOL EnumResourceTypesW(HMODULE module, ENUMRESTYPEPROCW proc, LONG_PTR param);
BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc, LONG_PTR param);
BOOL EnumResourceLanguagesW(HMODULE module, LPCWSTR type, LPCWSTR name, ENUMRESLANGPROCW proc,
                            LONG_PTR param);

namespace res {
// The bytes from p to the end of the loaded resource whose data holds p, or
// 0 when p lies in none: lets a reader of a locked resource stay inside it.
size_t ResourceBytesFrom(const void* p);
}  // namespace res

// Reading and writing the file format (the compiler and tests use these).
namespace res {

struct Id {
  bool numeric = true;
  WORD id = 0;
  std::u16string name;  // upper-cased
};

struct Entry {
  Id type;
  Id name;
  WORD language = 0;
  std::vector<BYTE> data;
};

// The file's bytes for the entries, in the given order.
std::vector<BYTE> Write(const std::vector<Entry>& entries);
// false when the bytes are not a well-formed resource file.
bool Read(const std::vector<BYTE>& bytes, std::vector<Entry>& entries);
// Adds string-table blocks for (language, id, text) triples.
struct String {
  WORD language;
  WORD id;
  std::u16string text;
};
void AddStringTables(const std::vector<String>& strings, std::vector<Entry>& entries);

}  // namespace res
