/*
 * Keeps a sheet's watermarks as a list of global memory elements and moves them to and from
 * comma-separated values in the settings section. Loading puts the none entry first, parses each
 * stored value into an element and keeps what it read as the baseline. Dialogs copy an element
 * into the working record, and StoreWatermark puts the edited record back or appends it under a
 * new key. Saving compares against the baseline, so the list must be loaded before its changes can
 * be told from those of other writers.
 */
#include "ui/watermark/watermarklist.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "model/kmstring.h"
#include "platform/profile/profile.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"
#include "ui/printer/settingsini.h"

namespace {

LONG clampLong(LONG v, LONG lo, LONG hi) {
  return std::max(lo, std::min(hi, v));
}

// One field of a value: a signed decimal number (0 when empty or not one).
LONG number(const std::u16string& field) {
  // Reading stops at the first character that is not a digit, so "12pt" gives 12.
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) negative = field[i++] == u'-';
  int64_t v = 0;
  for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
    v = v * 10 + (field[i] - u'0');
    // The cap keeps the multiplication by ten from overflowing however long the field is, and
    // still lets any 32-bit unsigned value through.
    if (v > 0xFFFFFFFFll) v = 0xFFFFFFFFll;
  }
  return LONG(negative ? -v : v);
}

// Zero-fills the whole buffer and copies at most chars - 1 characters, so the result is terminated
// and has no leftovers.
void copyField(WCHAR* out, int chars, const std::u16string& field) {
  std::memset(out, 0, size_t(chars) * sizeof(WCHAR));
  for (int i = 0; i < chars - 1 && i < int(field.size()); ++i) out[i] = field[size_t(i)];
}

// A text field of the value: commas and line breaks would split it or the file.
std::u16string textField(const WCHAR* s, int chars) {
  std::u16string out;
  for (int i = 0; i < chars && s[i]; ++i)
    if (s[i] != u',' && s[i] != u'\r' && s[i] != u'\n') out += s[i];
  return out;
}

// Digits are put in front from the lowest up; the do loop makes zero come out as "0". The 64-bit
// argument holds both a full DWORD and a negative LONG.
std::u16string decimal(int64_t v) {
  std::u16string s;
  bool negative = v < 0;
  uint64_t u = negative ? uint64_t(-v) : uint64_t(v);
  do {
    s.insert(s.begin(), char16_t(u'0' + u % 10));
    u /= 10;
  } while (u);
  return negative ? u"-" + s : s;
}

// Pads to seven digits: 131 gives "W0000131". A longer number keeps its digits.
std::u16string keyOf(unsigned long n) {
  std::u16string digits = decimal(int64_t(n));
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), u'0');
  return u"W" + digits;
}

}  // namespace

std::u16string WatermarkSection() {
  return vl::ui::OwnString(vl::ui::IDS_OWN_WATERMARK_SECTION);
}

WatermarkWork* WatermarkWorkOf(SheetContext* context) {
  return context ? WorkAreaAs<WatermarkWork>(context->work.watermark) : nullptr;
}

// Fields 9, 11 and 12, counted from 0, are written empty. ParseWatermarkValue goes by these
// positions, so the order here and there must change together; textField keeps stray commas from
// shifting them.
std::u16string FormatWatermarkValue(const WATERMARKINFO& r) {
  // "%u,%d,%lu,%d,%d,%d,%d,%d,%s,,%s,,,%d,%d"
  std::u16string v;
  v += decimal(r.wFontSize) + u",";
  v += decimal(r.wAngle) + u",";
  v += decimal(r.dwColor) + u",";
  v += decimal(r.xOffset) + u",";
  v += decimal(r.yOffset) + u",";
  v += decimal(r.lfWeight) + u",";
  v += decimal(r.lfItalic) + u",";
  v += decimal(r.lfCharSet) + u",";
  v += textField(r.szFont, WM_FONT_CHARS) + u",,";
  v += textField(r.szText, WM_TEXT_CHARS) + u",,,";
  v += decimal(r.BasePos) + u",";
  v += decimal(r.Trim);
  return v;
}

// Splits at commas into 15 fields and ignores the rest; a null value reads like an empty one. The
// key and the links are not touched, so the caller sets the key.
void ParseWatermarkValue(const WCHAR* value, WATERMARKINFO* r) {
  std::u16string f[15];
  int n = 0;
  for (const WCHAR* p = value; p && *p && n < 15; ++p) {
    if (*p == u',')
      ++n;
    else
      f[n] += *p;
  }
  LONG size = number(f[0]);
  r->wFontSize = WORD(clampLong(size, WM_SIZE_MIN, WM_SIZE_MAX));
  r->wAngle = SHORT(clampLong(number(f[1]), WM_ANGLE_MIN, WM_ANGLE_MAX));
  // A negative colour turns into a large DWORD and ends at the maximum: -1 gives 0xFFFFFF.
  const DWORD colour = DWORD(number(f[2]));
  r->dwColor = colour > WM_COLOR_MAX ? WM_COLOR_MAX : colour;
  r->xOffset = clampLong(number(f[3]), WM_OFFSET_MIN, WM_OFFSET_MAX);
  r->yOffset = clampLong(number(f[4]), WM_OFFSET_MIN, WM_OFFSET_MAX);
  r->lfWeight = number(f[5]);
  r->lfItalic = BYTE(number(f[6]));
  r->lfCharSet = BYTE(number(f[7]));
  copyField(r->szFont, WM_FONT_CHARS, f[8]);
  copyField(r->szText, WM_TEXT_CHARS, f[10]);
  r->BasePos = SHORT(number(f[13]));
  r->Trim = SHORT(number(f[14]));
}

// Walks the links and locks an element just long enough to read its successor. An index past the
// end runs off the chain and gives null.
HGLOBAL WatermarkElementAt(HandleList* list, int index) {
  if (!list || index < 0) return nullptr;
  HGLOBAL e = list->first;
  for (int i = 0; e && i < index; ++i) {
    auto* links = static_cast<HandleListLinks*>(GlobalLock(e));
    HGLOBAL next = links ? links->next : nullptr;
    GlobalUnlock(e);
    e = next;
  }
  return e;
}

// The key is part of the payload, so the copy carries it along; the links of out stay as they
// were.
bool CopyWatermarkFrom(HGLOBAL element, WATERMARKINFO* out) {
  auto* p = static_cast<BYTE*>(element ? GlobalLock(element) : nullptr);
  if (!p) return false;
  std::memcpy(reinterpret_cast<BYTE*>(out) + WM_PAYLOAD_OFFSET, p + WM_PAYLOAD_OFFSET,
              WM_PAYLOAD_SIZE);
  GlobalUnlock(element);
  return true;
}

bool CopyWatermarkTo(HGLOBAL element, const WATERMARKINFO& in) {
  auto* p = static_cast<BYTE*>(element ? GlobalLock(element) : nullptr);
  if (!p) return false;
  std::memcpy(p + WM_PAYLOAD_OFFSET, reinterpret_cast<const BYTE*>(&in) + WM_PAYLOAD_OFFSET,
              WM_PAYLOAD_SIZE);
  GlobalUnlock(element);
  return true;
}

// The element is returned unlocked, and *index is left alone when nothing matches. An empty key
// matches the none entry.
HGLOBAL FindWatermark(HandleList* list, const WCHAR* key, bool ignoreCase, int* index) {
  if (!list || !key) return nullptr;
  int i = 0;
  for (HGLOBAL e = list->first; e; ++i) {
    auto* w = static_cast<WATERMARKINFO*>(GlobalLock(e));
    if (!w) return nullptr;
    const bool same = ignoreCase ? wstr::EqualI(wstr::View(w->szKey), wstr::View(key))
                                 : wstr::View(w->szKey) == wstr::View(key);
    // Read while the lock is held, since w is not valid after the unlock.
    HGLOBAL next = w->links.next;
    GlobalUnlock(e);
    if (same) {
      if (index) *index = i;
      return e;
    }
    e = next;
  }
  return nullptr;
}

int LoadWatermarkList(SheetContext* c) {
  if (!c) return 1;
  HandleList* list = &c->watermarkList;
  c->watermarks = list;
  FreeWatermarkList(c);  // a reload never leaves the old elements behind
  HandleListInit(list, sizeof(WATERMARKINFO));
  WATERMARKINFO none{};
  DefaultWatermark(nullptr, c, &none);
  HGLOBAL first = HandleListAdd(list);
  if (!first) return 1;
  CopyWatermarkTo(first, none);
  SettingsEntries read;
  for (auto& [key, value] : ReadSettingsSection(WatermarkSection().c_str(), 256)) {
    HGLOBAL e = HandleListAdd(list);
    if (!e) break;
    WATERMARKINFO r{};
    ParseWatermarkValue(value.c_str(), &r);
    // Set after the parse, which fills no key, and before the copy into the element.
    copyField(r.szKey, WM_KEY_CHARS, key);
    CopyWatermarkTo(e, r);
    // Only an entry that got its element joins the baseline; value is moved last because the parse
    // still needs it.
    read.emplace_back(key, std::move(value));
  }
  const bool whole = read.size() + 1 == list->count;
  KeepSettingsBaseline(list, std::move(read));
  return whole ? 0 : 1;
}

namespace {

// A watermark added on this sheet whose key another writer gave its own
// watermark meanwhile moves to the next free number, as a key from the text
// would have; the sheet's choice follows it.
void moveTakenKeys(SheetContext* c, const SettingsEntries& disk, const SettingsEntries& base) {
  HandleList* list = &c->watermarkList;
  // A free key must be unused both on disk and in this list, where another added watermark may
  // hold it.
  auto taken = [&](const std::u16string& key) {
    return profile::FindEntry(disk, key) || FindWatermark(list, key.c_str(), true, nullptr);
  };
  for (HGLOBAL e = list->first; e;) {
    auto* w = static_cast<WATERMARKINFO*>(GlobalLock(e));
    if (!w) break;
    const std::u16string key(w->szKey);
    // A key missing from the baseline but present on disk was added on both sides. Keys known from
    // the baseline stay.
    if (!key.empty() && !profile::FindEntry(base, key) && profile::FindEntry(disk, key)) {
      unsigned long n = 0;
      // Takes the number behind the first letter and counts on from it: "W0000123" tries
      // "W0000124" next. The bound keeps n from overflowing.
      for (size_t i = 1; i < key.size() && key[i] >= u'0' && key[i] <= u'9' && n < 9999999; ++i)
        n = n * 10 + (key[i] - u'0');
      std::u16string free = keyOf(++n);
      while (taken(free)) free = keyOf(++n);
      copyField(w->szKey, WM_KEY_CHARS, free);
      VLDEVMODEEX& x = c->working.ex;
      // Without this the DEVMODE, and below it the working record, would go on naming the other
      // writer's watermark.
      if (wstr::EqualI(wstr::View(x.watermarkId), key))
        copyField(x.watermarkId, int(std::size(x.watermarkId)), free);
      if (WatermarkWork* work = WatermarkWorkOf(c); work && wstr::View(work->working.szKey) == key)
        copyField(work->working.szKey, WM_KEY_CHARS, free);
    }
    HGLOBAL next = w->links.next;
    GlobalUnlock(e);
    e = next;
  }
}

}  // namespace

void SaveWatermarkList(SheetContext* c) {
  if (!c) return;
  HandleList* list = &c->watermarkList;
  // With no baseline the disk entries stand in for it. No key can then be on disk yet missing from
  // the base, so nothing is renamed.
  const std::optional<SettingsEntries> base = SettingsBaseline(list);
  SaveSettingsChanges(WatermarkSection().c_str(), list, [&](const SettingsEntries& disk) {
    // Without a baseline the section is the list's own, every key of it.
    moveTakenKeys(c, disk, base ? *base : disk);
    // Built after the renaming, so the entries carry the final keys. The none entry has no key and
    // is not written.
    SettingsEntries entries;
    for (HGLOBAL e = list->first; e;) {
      auto* w = static_cast<WATERMARKINFO*>(GlobalLock(e));
      if (!w) break;
      if (w->szKey[0]) entries.emplace_back(w->szKey, FormatWatermarkValue(*w));
      HGLOBAL next = w->links.next;
      GlobalUnlock(e);
      e = next;
    }
    return entries;
  });
}

void FreeWatermarkList(SheetContext* c) {
  if (c && c->watermarkList.count) HandleListFree(&c->watermarkList);
}

// A record with a key may only update its element; one without always tries to append. The new key
// is written into r, so storing the same record again updates it.
int StoreWatermark(HWND, SheetContext* c, WATERMARKINFO* r) {
  if (!c || !r) return 0;
  HandleList* list = &c->watermarkList;
  if (r->szKey[0]) {
    HGLOBAL e = FindWatermark(list, r->szKey, false, nullptr);
    if (!e) return 0;
    WATERMARKINFO old{};
    CopyWatermarkFrom(e, &old);
    const bool same = wstr::EqualI(wstr::View(old.szFont), wstr::View(r->szFont)) &&
                      wstr::EqualI(wstr::View(old.szText), wstr::View(r->szText)) &&
                      old.wFontSize == r->wFontSize && old.wAngle == r->wAngle &&
                      old.dwColor == r->dwColor && old.xOffset == r->xOffset &&
                      old.yOffset == r->yOffset && old.lfWeight == r->lfWeight &&
                      old.lfItalic == r->lfItalic && old.lfCharSet == r->lfCharSet &&
                      old.BasePos == r->BasePos && old.Trim == r->Trim;
    if (same) return 0;
    CopyWatermarkTo(e, *r);
    return 1;
  }
  // The key number is the sum of the text's character codes: "AB" gives 65 + 66 = 131, so
  // "W0000131", or "W0000132" when that is in the list.
  unsigned long n = 0;
  for (int i = 0; i < WM_TEXT_CHARS && r->szText[i]; ++i) n += r->szText[i];
  std::u16string key = keyOf(n);
  while (FindWatermark(list, key.c_str(), false, nullptr)) key = keyOf(++n);
  // The element is added before r gets its key, so a failed add leaves the record still marked as
  // new.
  HGLOBAL e = HandleListAdd(list);
  if (!e) return 0;
  copyField(r->szKey, WM_KEY_CHARS, key);
  CopyWatermarkTo(e, *r);
  return 1;
}
