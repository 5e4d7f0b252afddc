#ifndef VL_MODEL_KERNEL

#include "model/modelfiles.h"

#include <algorithm>
#include <cstring>

#include "model/commontables.h"
#include "model/iniparse.h"
#include "model/kmstring.h"
#include "model/sysutil.h"
#include "model/textnum.h"
#include "platform/locale/locale.h"
#include "platform/profile/profile.h"
#include "platform/res/res.h"

namespace {

constexpr const WCHAR* kPrinterInfo = u"PRINTERINFO";
// Everything allowed: the capability of a paper or media type without a key.
constexpr const WCHAR* kAllCapable = u"TRAY.12345AMPD_ + STK.UD + FIN.UD + EJS23L23PS";

// The value of key from customFile, else defaultFile, else builtin.
DWORD ReadValue(const WCHAR* section, const WCHAR* key, const WCHAR* defaultFile,
                const WCHAR* customFile, const WCHAR* builtin, WCHAR* buf, DWORD size) {
  buf[0] = 0;
  DWORD n = 0;
  if (customFile && customFile[0])
    n = GetPrivateProfileStringW(section, key, u"", buf, size, customFile);
  if (n == 0 && defaultFile && defaultFile[0])
    n = GetPrivateProfileStringW(section, key, u"", buf, size, defaultFile);
  if (n == 0 && builtin) {
    CopyStringW(buf, builtin, size);
    n = DWORD(lstrlenKm(buf));
  }
  return n;
}

// An integer key: DefaultFile over the built-in value, then CustomFile over that.
int ReadInt(const WCHAR* section, const WCHAR* key, const WCHAR* defaultFile,
            const WCHAR* customFile, int builtin) {
  int v = builtin;
  if (defaultFile && defaultFile[0]) v = int(GetPrivateProfileIntW(section, key, v, defaultFile));
  if (customFile && customFile[0]) v = int(GetPrivateProfileIntW(section, key, v, customFile));
  return v;
}

// A list key's value: from customFile; when empty there, from defaultFile,
// where only an absent key takes the built-in list (a key present with an
// empty value stays empty).
void ReadListValue(const WCHAR* key, const WCHAR* defaultFile, const WCHAR* customFile,
                   const WCHAR* builtin, WCHAR* buf, DWORD size) {
  buf[0] = 0;
  if (customFile && customFile[0] &&
      GetPrivateProfileStringW(kPrinterInfo, key, u"", buf, size, customFile) != 0)
    return;
  if (defaultFile && defaultFile[0])
    GetPrivateProfileStringW(kPrinterInfo, key, builtin, buf, size, defaultFile);
  else
    CopyStringW(buf, builtin, size);
}

// Number list: at most max entries; an empty value gives one entry 0 unless
// emptyIsNone.
int ReadList(const WCHAR* key, const WCHAR* defaultFile, const WCHAR* customFile,
             const WCHAR* builtin, LONG* list, int max, bool emptyIsNone) {
  WCHAR buf[VL_VALUE_CHARS];
  ReadListValue(key, defaultFile, customFile, builtin, buf, VL_VALUE_CHARS);
  for (int i = 0; i < max; ++i) list[i] = 0;
  WCHAR* p = buf;
  if (*p == 0 || *p == u';') return emptyIsNone ? 0 : 1;
  int n = 0;
  while (n < max) {
    list[n++] = LONG(GetIniNumber(&p, u','));
    if (*p != u',') break;
    ++p;
  }
  return n;
}

int ReadGrayList(const WCHAR* key, const WCHAR* defaultFile, const WCHAR* customFile,
                 const WCHAR* builtin, BYTE* numbers) {
  WCHAR buf[VL_VALUE_CHARS];
  ReadValue(u"DITHER", key, defaultFile, customFile, builtin, buf, VL_VALUE_CHARS);
  std::memset(numbers, 0, VL_MAX_LIST);
  WCHAR* p = buf;
  int n = 0;
  while (*p && n < VL_MAX_LIST) {
    numbers[n++] = BYTE(GetIniNumber(&p, u','));
    if (*p != u',') break;
    ++p;
  }
  return n;
}

void DecimalKey(WCHAR* out, const WCHAR* prefix, int n) {
  CopyStringW(out, prefix, 32);
  int len = lstrlenKm(out);
  IntToStringW(n, out + len);
}

struct FlagKey {
  DWORD bit;
  const WCHAR* key;
};
constexpr FlagKey kFlagKeys[] = {
    {PI_TRUE1200, u"True1200"},
    {PI_RESIDENTFONT, u"ResidentFont"},
    {PI_JAPAN, u"Japan"},
    {PI_A3PRINTER, u"A3Printer"},
    {PI_NOWATERMARK, u"NoWatermark"},
    {PI_DUPLEX, u"Duplex"},
    {PI_DIRECTRASTER, u"DirectRaster"},
    {PI_HEISEFONT, u"HeiseFont"},
    {PI_ENVROTATE, u"EnvRotate"},
    {PI_COLLATE, u"Collate"},
    {PI_FONTSUBSTITUTION, u"FontSubstitution"},
    {PI_DUPLEXOPTION, u"DuplexOption"},
    {PI_FAST600, u"Fast600"},
    {PI_ONLYFAST600, u"OnlyFast600"},
    {PI_MONOCHROME, u"Monochrome"},
    {PI_REVERSEPORTRAIT, u"ReversePortrait"},
    {PI_ROZ, u"ROZ"},
    {PI_GL2, u"GL2"},
    {PI_MTP_SHORTFEED, u"MTP_ShortFeed"},
    {PI_FINISHER, u"Finisher"},
    {PI_WIDEUSERDEFINEPAPER, u"WideUserDefinePaper"},
    {PI_MPT_DUPLEX, u"MPT_Duplex"},
    {PI_OPTIONTRAY, u"OptionTray"},
    {PI_OPERATIONPANEL, u"OperationPanel"},
    {PI_FASTMONOPRINT, u"FastMonoPrint"},
    {PI_OFFICEDOCUMENT, u"OfficeDocument"},
    {PI_PERMANENTOVERLAY, u"PermanentOverlay"},
};

// Yes (1), No (0) or no decision (2) of a flag key in one file.
int FlagIn(const WCHAR* key, const WCHAR* file) {
  if (!file || !file[0]) return 2;
  WCHAR buf[64];
  if (GetPrivateProfileStringW(kPrinterInfo, key, u"", buf, 64, file) == 0) return 2;
  WCHAR* p = buf;
  return GetYesNo(&p);
}

// The built-in paper list of a model whose files name none.
constexpr const WCHAR* kBuiltinPaperSize = u"0,1,2,3,4,5,6,7,8,9";

void ReadEightNumbers(const WCHAR* key, const WCHAR* defaultFile, const WCHAR* customFile,
                      const WCHAR* builtin, FREESIZEINFO* out) {
  WCHAR buf[VL_VALUE_CHARS];
  ReadValue(u"USERFREESIZE", key, defaultFile, customFile, builtin, buf, VL_VALUE_CHARS);
  SHORT v[8] = {};
  WCHAR* p = buf;
  for (int i = 0; i < 8; ++i) {
    v[i] = SHORT(GetIniNumber(&p, u','));
    if (*p != u',') break;
    ++p;
  }
  *out = FREESIZEINFO{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
}

}  // namespace

DWORD ReadPrinterInfoFlags(const WCHAR* defaultFile, const WCHAR* customFile) {
  DWORD mask = PI_BUILTIN;
  WORD language = 0, codePage = 0;
  const bool heise =
      GetUserExeLanguage(&language, &codePage) && language == 1041 && codePage == 932;
  for (const FlagKey& f : kFlagKeys) {
    if (f.bit == PI_HEISEFONT && !heise) {
      mask &= ~f.bit;
      continue;
    }
    int yes = FlagIn(f.key, customFile);
    if (yes == 2) yes = FlagIn(f.key, defaultFile);
    if (yes == 1) mask |= f.bit;
    if (yes == 0) mask &= ~f.bit;
  }
  return mask;
}

int ReadPaperSizeList(LONG* list, const WCHAR* d, const WCHAR* c) {
  return ReadList(u"PaperSize", d, c, kBuiltinPaperSize, list, VL_MAX_PAPERS, false);
}
int ReadPaperSizeInchList(LONG* list, const WCHAR* d, const WCHAR* c) {
  return ReadList(u"PaperSize_inch", d, c, u"", list, VL_MAX_PAPERS, false);
}
int ReadPaperSizeMmList(LONG* list, const WCHAR* d, const WCHAR* c) {
  return ReadList(u"PaperSize_mm", d, c, u"", list, VL_MAX_PAPERS, false);
}
int ReadSourceList(LONG* list, const WCHAR* d, const WCHAR* c) {
  return ReadList(u"Source", d, c, u"0,7,1,2,6", list, VL_MAX_LIST, false);
}
int ReadPaperTypeList(LONG* list, const WCHAR* d, const WCHAR* c) {
  return ReadList(u"PaperType", d, c, u"0,5,1,4,6,7,3,2", list, VL_MAX_LIST, true);
}
int ReadMediaTypeList(LONG* list, const WCHAR* d, const WCHAR* c) {
  return ReadList(u"MediaType", d, c, u"0,1,2,3,4,5,9,10,7", list, VL_MAX_LIST, false);
}

void ReadPrinterInfo(PRINFO* info, const WCHAR* model, const WCHAR* d, const WCHAR* c) {
  info->InfoType = WORD(ReadInt(kPrinterInfo, u"InfoType", d, c, 0));
  CopyStringW(info->modelName, model, 65);
  info->flags = ReadPrinterInfoFlags(d, c);
  info->iLogoBmpID = DWORD(ReadInt(kPrinterInfo, u"iLogoBmpID", d, c, 1));

  info->paper.defaultIndex = ReadInt(kPrinterInfo, u"PaperOrder", d, c, 0);
  info->paper.count = WORD(ReadPaperSizeList(info->paper.rows, d, c));
  info->paperInch.defaultIndex = ReadInt(kPrinterInfo, u"PaperOrder_inch", d, c, 0);
  info->paperInch.count = WORD(ReadPaperSizeInchList(info->paperInch.rows, d, c));
  info->paperMm.defaultIndex = ReadInt(kPrinterInfo, u"PaperOrder_mm", d, c, 0);
  info->paperMm.count = WORD(ReadPaperSizeMmList(info->paperMm.rows, d, c));
  info->source.defaultIndex = ReadInt(kPrinterInfo, u"SourceOrder", d, c, 0);
  info->source.count = WORD(ReadSourceList(info->source.rows, d, c));
  info->paperType.defaultIndex = ReadInt(kPrinterInfo, u"PaperTypeOrder", d, c, 0);
  info->paperType.count = WORD(ReadPaperTypeList(info->paperType.rows, d, c));
  info->media.defaultIndex = ReadInt(kPrinterInfo, u"MediatypeOrder", d, c, 0);
  info->media.count = WORD(ReadMediaTypeList(info->media.rows, d, c));

  ReadGrayList(u"UDlpgrayEntryMesh", d, c, u" 1, 2, 3, 4, 5, 6, 7, 8, 9", info->meshNumbers);
  ReadGrayList(u"UDlpgrayEntryLine", d, c, u"10,11,12,13,14,15,16,17,18", info->lineNumbers);

  WCHAR buf[VL_VALUE_CHARS];
  WCHAR* p = buf;
  ReadValue(kPrinterInfo, u"dwDefAvlMemory", d, c, u"3696", buf, VL_VALUE_CHARS);
  info->dwDefAvlMemory = GetIniNumber(&p, u',');
  info->wPPM = WORD(ReadInt(kPrinterInfo, u"wPPM", d, c, 18));
  info->wModelID = WORD(ReadInt(kPrinterInfo, u"wModelID", d, c, 32));
  ReadValue(kPrinterInfo, u"wFinisherType", d, c, u"PUNCH.2__ + TRAY._2_45", buf, VL_VALUE_CHARS);
  p = buf;
  info->wFinisherType = GetOptionCapability(&p);

  ReadValue(kPrinterInfo, u"QualityType", d, c, u"3,2,1,0", buf, VL_VALUE_CHARS);
  p = buf;
  for (int i = 0; i < 4; ++i) info->QualityType[i] = -1;
  for (int i = 0; i < 4 && *p; ++i) {
    info->QualityType[i] = SHORT(GetIniSignedNumber(&p, u','));
    if (*p != u',') break;
    ++p;
  }

  if (!(info->flags & PI_JAPAN)) info->paper = IsInchCountry() ? info->paperInch : info->paperMm;
}

int ReadAllPaper(PAPERINFO* rows, const WCHAR* file) {
  int n = 0;
  WCHAR key[32];
  WCHAR buf[VL_VALUE_CHARS];
  // Always up to the table's full size: an earlier, shorter load caps nothing.
  for (; n < VL_MAX_PAPERS; ++n) {
    DecimalKey(key, u"AllPaper", n + 1);
    if (GetPrivateProfileStringW(u"AllPaper", key, u"", buf, VL_VALUE_CHARS, file) == 0) break;
    PAPERINFO row{};
    WCHAR* p = buf;
    row.paperId = SHORT(GetIniNumber(&p, u','));
    if (*p == u',') ++p;
    CopyStringW(row.name, GetIniString(&p, u','), 64);
    if (*p == u',') ++p;
    row.paperFlags = WORD(GetIniNumber(&p, u','));
    if (*p == u',') ++p;
    row.number = GetIniNumber(&p, u',');
    if (*p == u',') ++p;
    row.width = SHORT(GetIniNumber(&p, u','));
    if (*p == u',') ++p;
    row.length = SHORT(GetIniNumber(&p, u','));
    const PAPERSTRID& ids = PaperStringIds(row.paperId);
    row.shortNameId = ids.shortNameId;
    row.displayNameId = ids.displayNameId;

    for (int o = 0; o < 2; ++o) {
      DecimalKey(key, o == 0 ? u"AllPaper_port" : u"AllPaper_land", n + 1);
      PAPERPAGE& page = o == 0 ? row.portrait : row.landscape;
      BYTE* code = o == 0 ? row.portraitCode : row.landscapeCode;
      if (GetPrivateProfileStringW(u"AllPaper", key, u"", buf, VL_VALUE_CHARS, file) == 0) continue;
      p = buf;
      SHORT v[5] = {};
      for (SHORT& x : v) {
        x = SHORT(GetIniNumber(&p, u','));
        if (*p == u',') ++p;
      }
      page = PAPERPAGE{v[0], v[1], v[2], v[3], SHORT(std::clamp<SHORT>(v[4], 0, 8))};
      const WCHAR* s = GetIniString(&p, u',');
      for (int i = 0; i < page.codeLength && s[i]; ++i) code[i] = BYTE(s[i]);
    }
    DecimalKey(key, u"AllPaper_mmSize", n + 1);
    if (GetPrivateProfileStringW(u"AllPaper", key, u"", buf, VL_VALUE_CHARS, file) > 0) {
      p = buf;
      row.mmWidth = SHORT(GetIniNumber(&p, u','));
      if (*p == u',') ++p;
      row.mmLength = SHORT(GetIniNumber(&p, u','));
    }
    rows[n] = row;
  }
  return n;
}

int ReadAllMediatype(UDDETAILTBL* entry, const WCHAR* d, const WCHAR* c) {
  WCHAR key[16];
  WCHAR buf[VL_VALUE_CHARS];
  int n = 0;
  for (; n < VL_MEDIA_WEIGHTS && n < VL_MAX_LIST; ++n) {
    IntToStringW(n + 1, key);
    ReadValue(u"AllMediatype", key, d, c, kAllCapable, buf, VL_VALUE_CHARS);
    WCHAR* p = buf;
    MEDIATYPEINFO& m = entry->mediaTypes[n];
    m = MEDIATYPEINFO{};
    m.mediaId = MediaWeight[n].mediaId;
    m.stringId = MediaWeight[n].stringId;
    m.capability = GetTrayCapability(&p, u',');
    m.weightWord = MediaWeight[n].word;
  }
  return n;
}

void ReadPaperSourceType(UDDETAILTBL* entry, const WCHAR* d, const WCHAR* c) {
  WCHAR key[16];
  WCHAR buf[VL_VALUE_CHARS];
  for (int n = 1; n <= PaperinfoRows && n <= VL_MAX_PAPERS; ++n) {
    IntToStringW(n, key);
    ReadValue(u"PaperSourceType", key, d, c, kAllCapable, buf, VL_VALUE_CHARS);
    WCHAR* p = buf;
    entry->paperCaps[n - 1] = GetTrayCapability(&p, u',');
  }
}

BOOL LoadGrayTable(DWORD* table, DWORD bytes, WORD id, const WCHAR* initDataFile1) {
  if (!table || !initDataFile1 || !initDataFile1[0]) return FALSE;
  HMODULE module = LoadLibraryExW(initDataFile1, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return FALSE;
  BOOL ok = FALSE;
  HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(VL_GRAY_RESOURCE_TYPE));
  if (res && SizeofResource(module, res) >= bytes) {
    HGLOBAL data = LoadResource(module, res);
    const void* p = data ? LockResource(data) : nullptr;
    if (p) {
      std::memcpy(table, p, bytes);
      ok = TRUE;
    }
  }
  FreeLibrary(module);
  return ok;
}

void ReadUserFreeSize(UDDETAILTBL* entry, const WCHAR* d, const WCHAR* c) {
  static constexpr const WCHAR* kKeys[VL_FREESIZE_RECORDS] = {
      u"UDDPIChange_Portrait", u"UDDPIChange_Landscape",   u"UDFreeSize_Portrait",
      u"UDFreeSize_Landscape", u"UDFinisherSize_Portrait", u"UDFinisherSize_Landscape"};
  static constexpr const WCHAR* kPortrait =
      u" 2159,  2970,  2550,  3507,    900, 1480,  1062,  1748";
  static constexpr const WCHAR* kLandscape =
      u" 2970,  2159,  3507,  2550,   1480,  900,  1748,  1062";
  static constexpr const WCHAR* kBuiltin[VL_FREESIZE_RECORDS] = {
      kPortrait,
      kLandscape,
      kPortrait,
      kLandscape,
      u" 2970, 12000,  3508, 14173,  1000,  1480,  1181,  1748",
      u"12000,  2970, 14173,  3508,  1480,  1000,  1748,  1181"};
  for (int i = 0; i < VL_FREESIZE_RECORDS; ++i)
    ReadEightNumbers(kKeys[i], d, c, kBuiltin[i], &entry->freeSize[i]);
}

void ReadSubstTable(UDDETAILTBL* entry, const WCHAR* d) {
  entry->substCount = VL_SUBST_RECORDS;
  WCHAR key[16];
  WCHAR buf[VL_VALUE_CHARS];
  for (int n = 1; n <= VL_SUBST_RECORDS; ++n) {
    IntToStringW(n, key);
    if (!d || GetPrivateProfileStringW(u"SUBSTTABLE", key, u"", buf, VL_VALUE_CHARS, d) == 0) break;
    SUBSTINFO& s = entry->subst[n - 1];
    WCHAR* p = buf;
    CopyStringW(s.trueTypeName, GetIniString(&p, u','), 64);
    if (*p == u',') ++p;
    CopyStringW(s.deviceName, GetIniString(&p, u','), 64);
    if (*p == u',') ++p;
    s.number = SHORT(GetIniSignedNumber(&p, u','));
  }
}

BOOL IsInchCountry() {
  WCHAR buf[16] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, buf, 16) == 0) return FALSE;
  int country = 0;
  GetDecimalNumber(buf, &country);
  static constexpr int kInch[] = {1, 2, 51, 52, 54, 56, 57, 58, 591, 593, 595, 598};
  if (country >= 501 && country <= 507) return TRUE;
  for (int c : kInch) {
    if (c == country) return TRUE;
  }
  return FALSE;
}

#endif
