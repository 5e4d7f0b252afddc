/*
 * Finds a printer's colour-correction data and loads it into the two table slots of the settings
 * record. LoadCCMTable picks the source: 256-byte records of a binary file, numbered through the
 * model's ini files, or hexadecimal strings in the model's CCM info file. The second source is
 * reached by a chain of lookups, from the driver's dependent files to the .CAP file, the model's
 * section in it, the info file and the setting's key. Both sources end in AddCCMCheckSum, so a
 * loaded table has its check byte right behind its data. Nothing is kept between calls.
 */
#ifndef VL_MODEL_KERNEL

#include "model/ccmtables.h"

#include <cstdlib>
#include <cstring>

#include "model/datfile.h"
#include "model/kmstring.h"
#include "model/textnum.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/spool/spool.h"

namespace {

// record is the number used when the ini file that is asked has no entry for the word.
struct Keyword {
  const WCHAR* word;
  int record;
};
// The initials must stay distinct and match the letters GetColorMatchingNo stops at. Two words
// with the same initial would hide the second, because a mismatch after the initial ends the
// search.
constexpr Keyword kKeywords[] = {
    {u"Natural", 0}, {u"Vivid", 1}, {u"Light", 2}, {u"DigitalCamera", 3}, {u"sRGB", 4}};

// Indexed by mode; with a suffix it forms an ini key, so mode 2 reads HighBrightness_NT and
// HighBrightness_NV.
constexpr const WCHAR* kModeNames[6] = {u"StdMonitor",    u"Vivid", u"HighBrightness",
                                        u"DigitalCamera", u"sRGB",  u"Auto"};

WCHAR Lower(WCHAR c) {
  return (c >= u'A' && c <= u'Z') ? WCHAR(c + 32) : c;
}

// Does text start with word, letters in either case?
bool StartsWith(const WCHAR* text, const WCHAR* word) {
  // A text shorter than word stops here too: its terminator differs from the next letter, so
  // nothing behind it is read.
  for (; *word; ++word, ++text) {
    if (Lower(*text) != Lower(*word)) return false;
  }
  return true;
}

// size is the capacity of the whole buffer, not the room left, and out must already hold a
// terminated string.
void Append(WCHAR* out, DWORD size, const WCHAR* text) {
  DWORD n = DWORD(lstrlenKm(out));
  if (n < size) CopyStringW(out + n, text, size - n);
}

int HexDigit(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  c = Lower(c);
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Hexadecimal pairs into bytes (at most VL_CCM_MAXDATA); -1 for a bad digit or an odd count.
int HexBytes(const WCHAR* text, BYTE* out) {
  // For example "1AfF" gives the bytes 0x1A and 0xFF and returns 2; an empty text returns 0.
  int n = 0;
  for (; text[0]; text += 2) {
    int hi = HexDigit(text[0]);
    // text[1] may be the terminator, which marks an odd count. Testing it here also keeps the step
    // of two from jumping over the end.
    int lo = text[1] ? HexDigit(text[1]) : -1;
    if (hi < 0 || lo < 0) return -1;
    // Pairs beyond the limit are still checked for bad digits but not stored, so the result stops
    // at 255.
    if (n < VL_CCM_MAXDATA) out[n++] = BYTE(hi << 4 | lo);
  }
  return n;
}

// out must hold 32 characters. The longest use, "SettingName" with an 11-character negative
// number, takes 23 with the terminator.
void Decimal(WCHAR* out, const WCHAR* prefix, int value) {
  CopyStringW(out, prefix, 32);
  IntToStringW(value, out + lstrlenKm(out));
}

int SettingNum(HANDLE printer, const WCHAR* model, const WCHAR* section) {
  WCHAR file[VL_DATAPATH_CHARS];
  if (!GetCCMInfoFileName(printer, model, file, VL_DATAPATH_CHARS, TRUE)) return 0;
  return int(GetPrivateProfileIntW(section, u"SettingNum", 0, file));
}

// Works in two steps: SettingID<n> gives an ID, and SettingName<ID> gives the name. With
// SettingID2=7, ids[2] becomes 7 and the name comes from SettingName7. ids needs at least n + 1
// entries. A missing name is no failure and leaves name empty.
BOOL SettingInfo(HANDLE printer, const WCHAR* model, const WCHAR* section, int n, WCHAR* name,
                 DWORD nameChars, SHORT ids[]) {
  WCHAR file[VL_DATAPATH_CHARS];
  if (!GetCCMInfoFileName(printer, model, file, VL_DATAPATH_CHARS, TRUE)) return FALSE;
  WCHAR key[32];
  WCHAR value[64];
  Decimal(key, u"SettingID", n);
  if (GetPrivateProfileStringW(section, key, u"", value, 64, file) == 0) return FALSE;
  int id = StringToIntW(value);
  if (ids) ids[n] = SHORT(id);
  Decimal(key, u"SettingName", id);
  if (name && nameChars) GetPrivateProfileStringW(section, key, u"", name, nameChars, file);
  return TRUE;
}

// One table from a CCMNT / CCMNV value; FALSE (length 0) when empty or not hexadecimal.
BOOL TableFromIni(const WCHAR* section, const WCHAR* key, const WCHAR* file, BYTE* table,
                  SHORT* length) {
  // The longest table, 255 bytes, takes 510 digits, so this leaves ample room.
  WCHAR value[1024];
  *length = 0;
  if (GetPrivateProfileStringW(section, key, u"", value, 1024, file) == 0) return FALSE;
  // Converting into a local buffer leaves table untouched when the text is bad; only its length is
  // cleared.
  BYTE bytes[VL_CCM_RECORD] = {};
  int n = HexBytes(value, bytes);
  if (n <= 0) return FALSE;
  AddCCMCheckSum(bytes, n);
  // One byte more than the data, to take the check byte along.
  std::memcpy(table, bytes, size_t(n) + 1);
  *length = SHORT(n);
  return TRUE;
}

// Record k of the open CCM file into table; FALSE on a failed seek or a short read.
BOOL TableFromRecord(HANDLE file, int record, BYTE* table, SHORT* length) {
  *length = 0;
  // Keeps the offset within a LONG: 0x7FFFFF * 256 is 0x7FFFFF00, while the next record would
  // overflow.
  if (record < 0 || record > 0x7FFFFF) return FALSE;
  if (SetFilePointer(file, LONG(record) * VL_CCM_RECORD, nullptr, FILE_BEGIN) ==
      INVALID_SET_FILE_POINTER)
    return FALSE;
  BYTE bytes[VL_CCM_RECORD];
  DWORD read = 0;
  if (!ReadFile(file, bytes, VL_CCM_RECORD, &read, nullptr) || read != VL_CCM_RECORD) return FALSE;
  // The record's first byte counts its data bytes. At most 255, it can neither read past the
  // record nor push the check byte out of a 256-byte table. A count of 0 is accepted and gives an
  // empty table.
  int n = bytes[0];
  std::memcpy(table, bytes + 1, size_t(n));
  AddCCMCheckSum(table, n);
  *length = SHORT(n);
  return TRUE;
}

}  // namespace

// Makes data and check byte add up to 0x55 modulo 256: 0x10 and 0x20 sum to 0x30, so the check
// byte is 0x25. table needs length + 1 bytes.
void AddCCMCheckSum(BYTE* table, int length) {
  BYTE sum = 0;
  for (int i = 0; i < length; ++i) sum = BYTE(sum + table[i]);
  table[length] = BYTE(0x55 - sum);
}

void GetColorMatchingNo(const WCHAR** cursor, int* record, const WCHAR* defaultFile,
                        const WCHAR* customFile) {
  const WCHAR* p = *cursor;
  // Skips separators and any other letters up to a possible initial or the ';' that ends the list.
  for (; *p && *p != u';'; ++p) {
    WCHAR c = Lower(*p);
    if (c == u'd' || c == u'l' || c == u'n' || c == u's' || c == u'v') break;
  }
  *cursor = p;
  if (!*p || *p == u';') return;
  for (const Keyword& k : kKeywords) {
    if (Lower(k.word[0]) != Lower(*p)) continue;
    if (!StartsWith(p, k.word)) return;
    *cursor = p + lstrlenKm(k.word);
    // The custom file is asked first; only a -1 there hands the choice to the default file. A key
    // absent from the custom file yields the built-in number at once.
    int number = int(GetPrivateProfileIntW(u"COLORMATCHING_FILE", k.word, k.record, customFile));
    if (number == -1)
      number = int(GetPrivateProfileIntW(u"COLORMATCHING_FILE", k.word, k.record, defaultFile));
    *record = number;
    return;
  }
}

int GetColorMatchingInfo(const WCHAR* model, int mode, int* recordNT, int* recordNV) {
  if (mode < 0 || mode > 5) return mode - 5;
  WCHAR d[VL_DATAPATH_CHARS];
  WCHAR c[VL_DATAPATH_CHARS];
  // Without a file name the getter still leaves the driver directory in the buffer, so it is
  // cleared here.
  if (GetModelIniFileName(model, d, TRUE) == 0) d[0] = 0;
  if (GetModelIniFileName04(model, c, TRUE) == 0) c[0] = 0;
  int* records[2] = {recordNT, recordNV};
  const WCHAR* suffix[2] = {u"_NT", u"_NV"};
  for (int t = 0; t < 2; ++t) {
    WCHAR key[40];
    CopyStringW(key, kModeNames[mode], 40);
    Append(key, 40, suffix[t]);
    WCHAR value[VL_DATAVALUE_CHARS];
    // The default file is read only when the custom file has no value. If neither names a keyword,
    // the caller's record number stays as it was, so callers must set it beforehand.
    if (GetPrivateProfileStringW(u"COLORMATCHING", key, u"", value, VL_DATAVALUE_CHARS, c) == 0)
      GetPrivateProfileStringW(u"COLORMATCHING", key, u"", value, VL_DATAVALUE_CHARS, d);
    const WCHAR* cursor = value;
    if (records[t]) GetColorMatchingNo(&cursor, records[t], d, c);
  }
  return mode - 5;
}

BOOL GetCapFileName(HANDLE printer, WCHAR* out, DWORD size, BOOL withDirectory) {
  if (!out || size == 0) return FALSE;
  out[0] = 0;
  DWORD needed = 0;
  // The first call has no buffer and only asks for the size; the second fills the block.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed < sizeof(DRIVER_INFO_3W)) return FALSE;
  auto* block = static_cast<BYTE*>(std::calloc(1, needed));
  if (!block) return FALSE;
  BOOL found = FALSE;
  if (GetPrinterDriverW(printer, nullptr, 3, block, needed, &needed)) {
    const auto* di = reinterpret_cast<const DRIVER_INFO_3W*>(block);
    // The dependent files are strings laid end to end, closed by an empty one; each step passes a
    // name and its terminator.
    for (const WCHAR* f = di->pDependentFiles; f && *f && !found; f += lstrlenKm(f) + 1) {
      int n = lstrlenKm(f);
      // Exactly four characters remain at this point, so the prefix test works as a test of the
      // ending, in either case.
      if (n < 4 || !StartsWith(f + n - 4, u".CAP")) continue;
      const WCHAR* bare = f;
      for (const WCHAR* q = f; *q; ++q) {
        if (*q == u'\\') bare = q + 1;
      }
      // Only a bare name gets the driver directory; a name that already has a path is kept as it
      // is.
      if (withDirectory && bare == f) {
        VLGetDriverDirectory(out, size);
        Append(out, size, f);
      } else {
        CopyStringW(out, withDirectory ? f : bare, size);
      }
      found = TRUE;
    }
  }
  std::free(block);
  return found;
}

namespace {

// The capability file and the model's section name in it; FALSE when
// either is missing.
BOOL FindCapabilitySection(HANDLE printer, const WCHAR* model, WCHAR (&cap)[VL_DATAPATH_CHARS],
                           WCHAR (&section)[512]) {
  // The array references tie both buffers to the sizes passed here.
  if (!model || !GetCapFileName(printer, cap, VL_DATAPATH_CHARS, TRUE)) return FALSE;
  return GetPrivateProfileStringW(u"Capability", model, u"", section, 512, cap) != 0;
}

}  // namespace

int GetCapabilityInt(HANDLE printer, const WCHAR* model, const WCHAR* key) {
  WCHAR cap[VL_DATAPATH_CHARS];
  WCHAR section[512];
  if (!FindCapabilitySection(printer, model, cap, section)) return 0;
  return int(GetPrivateProfileIntW(section, key, 0, cap));
}

std::u16string GetCapabilityString(HANDLE printer, const WCHAR* model, const WCHAR* key,
                                   DWORD chars) {
  WCHAR cap[VL_DATAPATH_CHARS];
  WCHAR section[512];
  if (!FindCapabilitySection(printer, model, cap, section)) return {};
  return profile::ReadString(section, key, cap, chars);
}

BOOL GetCCMInfoFileName(HANDLE printer, const WCHAR* model, WCHAR* out, DWORD size,
                        BOOL withDirectory) {
  if (!out || size == 0) return FALSE;
  out[0] = 0;
  WCHAR cap[VL_DATAPATH_CHARS];
  WCHAR section[512];
  if (!FindCapabilitySection(printer, model, cap, section)) return FALSE;
  WCHAR name[VL_DATAVALUE_CHARS];
  if (GetPrivateProfileStringW(section, u"CCMInfoFile", u"", name, VL_DATAVALUE_CHARS, cap) == 0)
    return FALSE;
  // Without the directory, out is still empty from above, so Append works as a plain copy.
  if (withDirectory) VLGetDriverDirectory(out, size);
  Append(out, size, name);
  return TRUE;
}

int GetColorSettingNum(HANDLE printer, const WCHAR* model) {
  return SettingNum(printer, model, u"Color");
}

int GetGammaSettingNum(HANDLE printer, const WCHAR* model) {
  return SettingNum(printer, model, u"Gamma");
}

BOOL GetColorSettingInfo(HANDLE printer, const WCHAR* model, int n, WCHAR* name, DWORD nameChars,
                         SHORT ids[]) {
  return SettingInfo(printer, model, u"Color", n, name, nameChars, ids);
}

BOOL GetGammaSettingInfo(HANDLE printer, const WCHAR* model, int n, WCHAR* name, DWORD nameChars,
                         SHORT ids[]) {
  return SettingInfo(printer, model, u"Gamma", n, name, nameChars, ids);
}

// Does nothing, and reports nothing, when the model has no info file.
void ResetCCMInfoUpdate(HANDLE printer, const WCHAR* model) {
  WCHAR file[VL_DATAPATH_CHARS];
  if (GetCCMInfoFileName(printer, model, file, VL_DATAPATH_CHARS, TRUE))
    WritePrivateProfileStringW(u"Config", u"Update", u"0", file);
}

// TRUE does not mean that tables are present: with colour off, another colorModeChoice or any
// other coloradjust, both lengths become 0 and the call succeeds. The old table bytes stay, so
// readers must go by the lengths.
BOOL LoadCCMTable(HANDLE printer, VLDEVMODE* dm) {
  VLDEVMODEEX& ex = dm->ex;
  if (ex.colorOutput != 0 && ex.colorModeChoice == 0) {
    if (ex.coloradjust == 1) return LoadCCMTableFile(dm);
    if (ex.coloradjust == 3) return LoadCCMTableIni(printer, dm);
  }
  ex.ccmTable1Length = 0;
  ex.ccmTable2Length = 0;
  return TRUE;
}

BOOL LoadCCMTableFile(VLDEVMODE* dm) {
  VLDEVMODEEX& ex = dm->ex;
  WCHAR model[33];
  CopyStringW(model, ex.modelName, 33);
  // Record 0 is used for a table whose mode or keyword gives no number.
  int nt = 0;
  int nv = 0;
  GetColorMatchingInfo(model, ex.coloradjustOpt, &nt, &nv);

  WCHAR name[VL_DATAVALUE_CHARS];
  if (GetDATFileString(49, nullptr, model, name, VL_DATAVALUE_CHARS) == 0)
    CopyStringW(name, u"VYCCM031.BIN", VL_DATAVALUE_CHARS);
  WCHAR path[VL_DATAPATH_CHARS];
  VLGetDriverDirectory(path, VL_DATAPATH_CHARS);
  Append(path, VL_DATAPATH_CHARS, name);

  // Cleared before the file is opened, so a missing file leaves both tables empty.
  ex.ccmTable1Length = 0;
  ex.ccmTable2Length = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  BOOL ok = TableFromRecord(file, nt, ex.ccmTable1, &ex.ccmTable1Length) &&
            TableFromRecord(file, nv, ex.ccmTable2, &ex.ccmTable2Length);
  CloseHandle(file);
  // The first table may have loaded before the second failed; the two are used as a pair or not at
  // all.
  if (!ok) ex.ccmTable1Length = ex.ccmTable2Length = 0;
  return ok;
}

BOOL LoadCCMTableIni(HANDLE printer, VLDEVMODE* dm) {
  VLDEVMODEEX& ex = dm->ex;
  WCHAR model[33];
  CopyStringW(model, ex.modelName, 33);
  WCHAR file[VL_DATAPATH_CHARS];
  if (!GetCCMInfoFileName(printer, model, file, VL_DATAPATH_CHARS, TRUE)) file[0] = 0;
  // Group 1 means Gamma and any other value Color. The setting ID then completes the keys: 4 reads
  // CCMNT4 and CCMNV4.
  const WCHAR* section = ex.ccmSettingGroup == 1 ? u"Gamma" : u"Color";
  WCHAR key[32];
  Decimal(key, u"CCMNT", ex.ccmSettingId);
  if (!TableFromIni(section, key, file, ex.ccmTable1, &ex.ccmTable1Length)) return FALSE;
  Decimal(key, u"CCMNV", ex.ccmSettingId);
  return TableFromIni(section, key, file, ex.ccmTable2, &ex.ccmTable2Length);
}

#endif
