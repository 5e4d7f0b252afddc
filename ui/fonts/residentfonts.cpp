/*
 * Builds a table of a printer's resident fonts from a resource in its driver's data file and links
 * each font to the model's substitution row of the same name. LoadResidentFonts finds the file
 * through GetDriverDataFile, checks the resource and copies it into a block of its own, so the
 * module is unloaded before it returns. The table's name pointers lead into that block and end
 * with FreeResidentFonts. Its substitution pointers lead into the caller's model, which must
 * outlive the table. The two getters treat a null table as an empty one.
 */
#include "ui/fonts/residentfonts.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/locale/locale.h"
#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "platform/win/global_mem.h"
#include "platform/win/wstr.h"

namespace {

DWORD readDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}

WORD readWord(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}

// Case-insensitive equality of a resident font name and a substitution
// row's device-font field (64 characters, perhaps without terminator).
bool sameName(const WCHAR* name, const WCHAR (&row)[64]) {
  // The field may fill all 64 characters without a terminator, so its length is found by a bounded
  // scan before comparing.
  size_t n = 0;
  while (n < 64 && row[n]) ++n;
  return wstr::EqualI(std::u16string_view(row, n), std::u16string_view(name));
}

// Every record's name must start in the names area, on a character
// boundary, and end inside the block.
bool namesValid(const BYTE* area, DWORD size, DWORD count) {
  const DWORD namesStart = count * VL_RESFONT_RECORD;
  for (DWORD i = 0; i < count; ++i) {
    const DWORD off = readDword(area + i * VL_RESFONT_RECORD + VL_RESFONT_NAME);
    if (off < namesStart || off >= size || (off & 1)) return false;
    bool ended = false;
    // Stops while a whole character still fits, so the two-byte read never passes the end of the
    // block.
    for (DWORD at = off; at + 1 < size; at += 2)
      if (readWord(area + at) == 0) {
        ended = true;
        break;
      }
    if (!ended) return false;
  }
  return true;
}

}  // namespace

// Leaves name empty on every failure, which is how callers detect one. A null name or zero chars
// does nothing.
void GetDriverDataFile(HANDLE printer, WCHAR* name, DWORD chars) {
  if (!name || !chars) return;
  name[0] = 0;
  BYTE buffer[1064];
  DWORD needed = 0;
  std::vector<BYTE> big;
  BYTE* info = buffer;
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer, sizeof buffer, &needed)) {
    // A failure although the buffer was large enough has another cause than size, so a second try
    // with more memory would not help.
    if (needed <= sizeof buffer) return;
    big.resize(needed);
    if (!GetPrinterDriverW(printer, nullptr, 2, big.data(), needed, &needed)) return;
    info = big.data();
  }
  const auto* d = reinterpret_cast<const DRIVER_INFO_2W*>(info);
  if (d->pDataFile) wstr::Copy(name, chars, d->pDataFile);
}

// The pointer refers to the module's own memory and is valid only until the module is freed. size
// may be null; otherwise it is 0 whenever the result is null.
const void* LockResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, DWORD* size) {
  if (size) *size = 0;
  HRSRC r = FindResourceW(module, name, type);
  if (!r) return nullptr;
  HGLOBAL g = LoadResource(module, r);
  const void* data = g ? LockResource(g) : nullptr;
  if (data && size) *size = SizeofResource(module, r);
  return data;
}

ResidentFontTable* LoadResidentFonts(HANDLE printer, const UDDETAILTBL* model) {
  WCHAR dataFile[MAX_PATH + 1];
  GetDriverDataFile(printer, dataFile, MAX_PATH + 1);
  if (!dataFile[0]) return nullptr;
  HMODULE module = LoadLibraryW(dataFile);
  if (!module) return nullptr;
  ResidentFontTable* table = nullptr;
  DWORD size = 0;
  const auto* res = static_cast<const BYTE*>(
      LockResourceData(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(VL_RT_RESIDENTFONT), &size));
  if (res && size >= 8) {
    const DWORD count = readDword(res);
    const DWORD rest = readDword(res + 4);
    // The resource is two DWORDs, the record count and the length of the rest, followed by that
    // rest. The length must match exactly: a 108-byte resource must state 100. The sums are made
    // in 64 bits so that a huge count or length cannot wrap and pass.
    const bool fits = uint64_t(rest) + 8 == size && uint64_t(count) * VL_RESFONT_RECORD <= rest;
    if (fits && namesValid(res + 8, rest, count)) {
      table = new (std::nothrow) ResidentFontTable{};
      // An empty rest still gets one byte, so that a null pointer means failed allocation and
      // nothing else.
      BYTE* area = table ? static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, rest ? rest : 1)) : nullptr;
      if (table && area) {
        std::memcpy(area, res + 8, rest);
        const bool japanese = GetACP() == 932;
        DWORD kept = 0;
        for (DWORD i = 0; i < count; ++i) {
          BYTE* rec = area + i * VL_RESFONT_RECORD;
          // Fonts of the Japanese code page 932 are kept only where it is the system's ANSI code
          // page.
          if (!japanese && readWord(rec + VL_RESFONT_CODEPAGE) == 932) continue;
          // Closes the gaps left by skipped records: if the first of three is skipped, the second
          // and third move to places 0 and 1 and kept ends at 2. Only records move; the names stay
          // put, so their offsets remain right.
          if (kept != i) std::memmove(area + kept * VL_RESFONT_RECORD, rec, VL_RESFONT_RECORD);
          ++kept;
        }
        table->count = kept;
        table->records = area;
        // Capped at the array's size, so a larger count in the model cannot lead past it. Without
        // a model there are no rows and each font's substitute is null.
        const WORD rows = model ? std::min<WORD>(model->substCount, VL_SUBST_RECORDS) : 0;
        for (DWORD i = 0; i < kept; ++i) {
          BYTE* rec = area + i * VL_RESFONT_RECORD;
          const auto* name = reinterpret_cast<const WCHAR*>(area + readDword(rec));
          const SUBSTINFO* row = nullptr;
          // The first matching row wins.
          for (WORD r = 0; r < rows && !row; ++r)
            if (sameName(name, model->subst[r].deviceName)) row = &model->subst[r];
          std::memset(rec + VL_RESFONT_SUBST, 0, 4);
          // One entry goes into each list per kept record, so names, substitutes and records share
          // the same index.
          table->names.push_back(name);
          table->substitutes.push_back(row);
        }
      } else {
        delete table;
        table = nullptr;
      }
    }
  }
  FreeLibrary(module);
  return table;
}

void FreeResidentFonts(ResidentFontTable* table) {
  if (!table) return;
  // The names point into this block and must not be used afterwards.
  if (table->records) GlobalFree(table->records);
  delete table;
}

DWORD GetResidentFontCount(const ResidentFontTable* table) {
  return table ? table->count : 0;
}

BYTE* GetResidentFonts(const ResidentFontTable* table) {
  return table ? table->records : nullptr;
}
