// GetUDPInfo queries (low byte of mode), per record that passes the size filter:
//   1 the record count (no filter); 2 ID; 3 display text (64 characters);
//   4 ID and text; 5 width, length; 6 ID, width, length; 7 the record;
//   8 ID and record; 9 kind; 10 ID, kind; 11 nothing (result: highest ID);
//   12 width, length as 32-bit numbers; 13 ID, width, length as 32-bit;
//   14 the name in 16 characters; 15 the count of passing records.
#ifndef VL_MODEL_KERNEL

#include "model/userpaper.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "model/datfile.h"
#include "model/devmode.h"
#include "model/iniparse.h"
#include "model/kmstring.h"
#include "model/modeltable.h"
#include "model/textnum.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"

namespace {

// The shipped list's section in InitDataFile3, and the [ShippedData] key
// that remembers its papers; the settings INI's own section is
// UserPaperSection(), of the same name unless the interface DLL names another.
constexpr const WCHAR* kUserDefPaper = u"UserDefPaper";
constexpr const WCHAR* kWatermark = u"Watermark";
// Which entries of the settings INI came from the shipped lists, so that a
// later merge updates those and never a user's own entry of the same key.
constexpr const WCHAR* kShipped = u"ShippedData";

WCHAR g_section[VL_UDP_SECTION_CHARS] = u"UserDefPaper";
WCHAR g_countKey[VL_UDP_SECTION_CHARS] = u"numDefine";
WCHAR g_entryKey[VL_UDP_SECTION_CHARS] = u"PaperEntry";
WCHAR g_paperKey[VL_UDP_SECTION_CHARS] = u"Paper%d";

std::mutex g_udpLock;
std::vector<UDPINFO> g_udp;
WORD g_udpHighest = VL_PAPER_FIRSTUSER;
bool g_udpBuilt = false;

std::u16string ReadString(const WCHAR* section, const WCHAR* key, const WCHAR* file,
                          DWORD size = 512) {
  std::u16string buf(size, u'\0');
  DWORD n = GetPrivateProfileStringW(section, key, u"", buf.data(), size, file);
  buf.resize(n);
  return buf;
}

// Decimal IDs of an entry list, each followed by ','; the walk ends at the
// first element without one. The last element counts without its comma
// too, so a paper the user defined does not vanish for a missing comma.
// At most max elements.
std::vector<int> EntryList(const std::u16string& text, int max) {
  std::vector<int> ids;
  const WCHAR* p = text.c_str();
  while (int(ids.size()) < max) {
    int v = 0;
    int digits = GetDecimalNumber(p, &v);
    p += digits;
    if (*p != u',') {
      if (digits > 0 && *p == 0) ids.push_back(v);
      break;
    }
    ++p;
    ids.push_back(v);
  }
  return ids;
}

std::u16string Decimal(long v) {
  WCHAR buf[16];
  IntToStringW(int(v), buf);
  return buf;
}

std::u16string PaperKey(int id) {
  return u"Paper" + Decimal(id);
}

std::u16string WatermarkKey(unsigned long k) {
  // "W%07lu": seven digits with leading zeros.
  WCHAR key[9] = {u'W'};
  for (int i = 7; i >= 1; --i, k /= 10) key[i] = WCHAR(u'0' + k % 10);
  return key;
}

bool Contains(const std::vector<int>& v, int x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

// The settings INI's path: the Windows directory and the file's name.
std::u16string SettingsPath() {
  WCHAR name[MAX_PATH];
  GetSettingsIniName(name, MAX_PATH);
  WCHAR dir[MAX_PATH];
  UINT n = GetWindowsDirectoryW(dir, MAX_PATH);
  return std::u16string(dir, n) + u"\\" + name;
}

bool Outside(const UDPINFO& r, const FREESIZEINFO* lim) {
  if (!lim) return false;
  return r.width < WORD(lim->minWidth) || r.width > WORD(lim->maxWidth) ||
         r.length < WORD(lim->minLength) || r.length > WORD(lim->maxLength);
}

void DisplayText(const UDPINFO& r, WCHAR* out) {
  WCHAR name[26];
  CopyStringW(name, r.name, 26);
  WCHAR w[16], l[16];
  if (r.inch == 1) {
    FixedToStringW(w, int((long(r.width) * 1000 + 1270) / 2540), 2);
    FixedToStringW(l, int((long(r.length) * 1000 + 1270) / 2540), 2);
  } else {
    FixedToStringW(w, r.width, 1);
    FixedToStringW(l, r.length, 1);
  }
  std::u16string text =
      std::u16string(name) + u" " + w + u" x " + l + (r.inch == 1 ? u"in" : u"mm");
  std::memset(out, 0, 64 * sizeof(WCHAR));
  CopyStringW(out, text.c_str(), 64);
}

// Writes the output of one record for a query; returns the bytes written.
size_t Emit(int query, const UDPINFO& r, BYTE* out) {
  size_t n = 0;
  auto put = [&](const void* p, size_t bytes) {
    if (out) std::memcpy(out + n, p, bytes);
    n += bytes;
  };
  auto word = [&](WORD v) { put(&v, 2); };
  auto dword = [&](DWORD v) { put(&v, 4); };
  WCHAR text[64];
  switch (query) {
    case 2:
      word(r.paperId);
      break;
    case 3:
      DisplayText(r, text);
      put(text, sizeof text);
      break;
    case 4:
      word(r.paperId);
      DisplayText(r, text);
      put(text, sizeof text);
      break;
    case 5:
      word(r.width);
      word(r.length);
      break;
    case 6:
      word(r.paperId);
      word(r.width);
      word(r.length);
      break;
    case 7:
      put(&r, sizeof r);
      break;
    case 8:
      word(r.paperId);
      put(&r, sizeof r);
      break;
    case 9:
      word(r.kind);
      break;
    case 10:
      word(r.paperId);
      word(r.kind);
      break;
    case 12:
      dword(r.width);
      dword(r.length);
      break;
    case 13:
      dword(r.paperId);
      dword(r.width);
      dword(r.length);
      break;
    case 14: {
      WCHAR slot[16] = {};
      CopyStringW(slot, r.name, 16);
      put(slot, sizeof slot);
      break;
    }
    default:
      break;
  }
  return n;
}

}  // namespace

void GetSettingsIniName(WCHAR* out, DWORD size) {
  WCHAR path[MAX_PATH + 1];
  if (!VLGetModulePath(nullptr, path, MAX_PATH + 1)) {
    CopyStringW(out, u"VARN.ini", size);
    return;
  }
  int start = 0;
  for (int i = 0; path[i]; ++i) {
    if (path[i] == u'\\') start = i + 1;
  }
  WCHAR name[16] = {};
  int k = 0;
  for (; k < 4 && path[start + k]; ++k) name[k] = path[start + k];
  CopyStringW(name + k, u".ini", 16 - DWORD(k));
  CopyStringW(out, name, size);
}

void SetUserPaperSection(const WCHAR* name) {
  if (name && name[0]) CopyStringW(g_section, name, VL_UDP_SECTION_CHARS);
}

const WCHAR* UserPaperSection() {
  return g_section;
}

void SetUserPaperKeys(const WCHAR* count, const WCHAR* entry, const WCHAR* paper) {
  if (count && count[0]) CopyStringW(g_countKey, count, VL_UDP_SECTION_CHARS);
  if (entry && entry[0]) CopyStringW(g_entryKey, entry, VL_UDP_SECTION_CHARS);
  if (paper && paper[0]) CopyStringW(g_paperKey, paper, VL_UDP_SECTION_CHARS);
}

const WCHAR* UserPaperCountKey() {
  return g_countKey;
}

const WCHAR* UserPaperEntryKey() {
  return g_entryKey;
}

std::u16string UserPaperKey(int id) {
  // The ID takes the place of the first "%d"; a key without one gets it appended.
  std::u16string key = g_paperKey;
  const size_t at = key.find(u"%d");
  if (at == std::u16string::npos) return key + Decimal(id);
  return key.replace(at, 2, Decimal(id));
}

void BuildUDPInfo(BOOL rebuild) {
  std::lock_guard<std::mutex> lock(g_udpLock);
  if (g_udpBuilt && !rebuild) return;
  WCHAR ini[MAX_PATH];
  GetSettingsIniName(ini, MAX_PATH);
  int n = int(GetPrivateProfileIntW(UserPaperSection(), UserPaperCountKey(), 0, ini));
  if (rebuild && g_udpBuilt && n <= 0) return;  // nothing is rebuilt without papers
  g_udp.clear();
  g_udpHighest = VL_PAPER_FIRSTUSER;
  g_udpBuilt = true;
  if (n <= 0) return;
  std::u16string entry = ReadString(UserPaperSection(), UserPaperEntryKey(), ini, 512);
  for (int id : EntryList(entry, n)) {
    std::u16string value = ReadString(UserPaperSection(), UserPaperKey(id).c_str(), ini, 256);
    if (value.empty() || id < VL_PAPER_FIRSTUSER || id > 0x7FFF) continue;
    UDPINFO r{};
    r.paperId = WORD(id);
    const WCHAR* p = value.c_str();
    int i = 0;
    for (; *p && *p != u','; ++p) {
      if (i < 39) r.name[i++] = *p;
    }
    if (*p == u',') ++p;
    WORD* numbers[3] = {&r.width, &r.length, &r.kind};
    for (WORD* w : numbers) {
      int v = 0;
      p += GetDecimalNumber(p, &v);
      *w = WORD(v);
      if (*p == u',') ++p;
    }
    r.inch = *p == u'1' ? 1 : 0;
    g_udp.push_back(r);
    g_udpHighest = std::max<WORD>(g_udpHighest, r.paperId);
  }
}

void RefreshUDPInfo() {
  bool built;
  {
    std::lock_guard<std::mutex> lock(g_udpLock);
    built = g_udpBuilt;
  }
  if (built) BuildUDPInfo(TRUE);
}

void FreeUDPInfo() {
  std::lock_guard<std::mutex> lock(g_udpLock);
  g_udp.clear();
  g_udpBuilt = false;
  g_udpHighest = VL_PAPER_FIRSTUSER;
}

void ReplaceUDPInfo(const UDPINFO* records, int count) {
  std::lock_guard<std::mutex> lock(g_udpLock);
  g_udp.assign(records, records + (records && count > 0 ? count : 0));
  g_udpHighest = VL_PAPER_FIRSTUSER;
  for (const UDPINFO& r : g_udp) g_udpHighest = std::max<WORD>(g_udpHighest, r.paperId);
  g_udpBuilt = true;
}

WORD GetUDPInfo(const PRINFO* info, DWORD mode, void* out, WORD paperId) {
  return GetUDPInfo(info, mode, out, 0xFFFFFFFF, paperId);
}

WORD GetUDPInfo(const PRINFO* info, DWORD mode, void* out, DWORD capacity, WORD paperId) {
  std::lock_guard<std::mutex> lock(g_udpLock);
  if (!g_udpBuilt) return VL_UDP_NONE;
  const int query = int(mode & 0xFF);
  BYTE* o = static_cast<BYTE*>(out);
  // A record's output is written whole or, when it no longer fits, not at all.
  size_t room = capacity;
  auto emit = [&](const UDPINFO& r) {
    size_t need = Emit(query, r, nullptr);
    if (!o || need > room) {
      o = nullptr;
      return size_t(0);
    }
    Emit(query, r, o);
    o += need;
    room -= need;
    return need;
  };
  if (query == 1) {
    WORD count = WORD(g_udp.size());
    if (o && room >= 2) std::memcpy(o, &count, 2);
    return g_udp.empty() ? 0 : g_udp.front().paperId;
  }
  if (query == 11) return g_udpHighest;

  const FREESIZEINFO* lim = (mode & VL_UDP_NOFILTER) ? nullptr : GetFreePaperInfo(info);
  const bool invert = (mode & VL_UDP_INVERTFILTER) != 0;
  auto passes = [&](const UDPINFO& r) {
    if (!lim) return true;
    return Outside(r, lim) == invert;
  };

  if (paperId != 0) {
    for (size_t i = 0; i < g_udp.size(); ++i) {
      const UDPINFO& r = g_udp[i];
      if (r.paperId != paperId) continue;
      if (passes(r) && query != 15) emit(r);
      WORD next = i + 1 < g_udp.size() ? g_udp[i + 1].paperId : 0;
      if (lim && Outside(r, lim)) next |= 0x8000;
      return next;
    }
    return VL_UDP_NONE;
  }

  WORD passed = 0;
  for (const UDPINFO& r : g_udp) {
    if (!passes(r)) continue;
    ++passed;
    if (query != 15) emit(r);
  }
  if (query == 15) {
    if (o && room >= 2) std::memcpy(o, &passed, 2);
    return g_udp.empty() ? 0 : g_udp.front().paperId;
  }
  return WORD(g_udp.size());
}

// Both merges read the settings INI and write their sections back whole in
// one replacement, under the file's write lock: no other writer's change made
// meanwhile is lost, a killed run leaves the old or the new sections, and a
// merge that changes nothing writes nothing.
void MergeUserDefPaper() {
  WCHAR shipped[VL_DATAPATH_CHARS];
  if (GetShimukeIniFileName(shipped, TRUE) == 0) return;
  int n = int(GetPrivateProfileIntW(kUserDefPaper, u"numDefine", 0, shipped));
  if (n <= 0) return;
  std::vector<int> s = EntryList(ReadString(kUserDefPaper, u"PaperEntry", shipped, 512), n);

  const std::u16string path = SettingsPath();
  const WCHAR* ini = path.c_str();
  profile::WriteLock lock(ini);
  profile::Entries papers = profile::ReadSection(UserPaperSection(), ini);
  profile::Entries marks = profile::ReadSection(kShipped, ini);
  int m = int(GetPrivateProfileIntW(UserPaperSection(), UserPaperCountKey(), 0, ini));
  std::vector<int> u =
      EntryList(ReadString(UserPaperSection(), UserPaperEntryKey(), ini, 512), std::max(m, 0));
  std::vector<int> before = EntryList(ReadString(kShipped, kUserDefPaper, ini, 512), 1 << 16);

  std::u16string entry, shippedNow;
  std::vector<int> listed;
  for (int k : s) {
    if (Contains(listed, k)) continue;
    const bool usersOwn = Contains(u, k) && !Contains(before, k);
    if (!usersOwn) {
      std::u16string value = ReadString(kUserDefPaper, PaperKey(k).c_str(), shipped, 256);
      if (value.empty()) continue;
      profile::SetEntry(papers, UserPaperKey(k), value);
      shippedNow += Decimal(k) + u",";
    }
    listed.push_back(k);
    entry += Decimal(k) + u",";
  }
  for (int k : u) {
    if (Contains(listed, k)) continue;
    listed.push_back(k);
    entry += Decimal(k) + u",";
  }
  profile::SetEntry(papers, UserPaperEntryKey(), entry);
  profile::SetEntry(papers, UserPaperCountKey(), Decimal(long(listed.size())));
  profile::SetEntry(marks, kUserDefPaper, shippedNow);
  profile::WriteSections({{UserPaperSection(), papers}, {kShipped, marks}}, ini);
}

void MergeWatermarkList(const WCHAR* file) {
  if (!file || !file[0]) return;
  int n = int(GetPrivateProfileIntW(u"WatermarkList", u"numDefine", 0, file));
  if (n <= 0) return;
  std::vector<int> ks = EntryList(ReadString(u"WatermarkList", u"WatermarkEntry", file, 512), n);

  const std::u16string path = SettingsPath();
  const WCHAR* ini = path.c_str();
  profile::WriteLock lock(ini);
  std::vector<int> before = EntryList(ReadString(kShipped, kWatermark, ini, 512), 1 << 16);
  profile::Entries keys = profile::ReadSection(kWatermark, ini);
  profile::Entries marks = profile::ReadSection(kShipped, ini);
  auto find = [&](const std::u16string& key) {
    return std::find_if(keys.begin(), keys.end(), [&](const auto& kv) {
      return lstrcmpiKm(kv.first.c_str(), key.c_str()) == 0;
    });
  };

  // Shipped watermarks first, then every other key in its order.
  profile::Entries section;
  std::u16string shippedNow;
  for (int k : ks) {
    std::u16string key = WatermarkKey((unsigned long)k);
    auto it = find(key);
    if (it != keys.end() && !Contains(before, k)) continue;  // a user's own watermark
    std::u16string value = ReadString(u"WatermarkList", (u"WMK" + Decimal(k)).c_str(), file, 256);
    if (value.empty()) continue;
    if (it != keys.end()) keys.erase(it);
    section.emplace_back(key, value);
    shippedNow += Decimal(k) + u",";
  }
  section.insert(section.end(), keys.begin(), keys.end());
  profile::SetEntry(marks, kWatermark, shippedNow);
  profile::WriteSections({{kWatermark, section}, {kShipped, marks}}, ini);
}

#endif
