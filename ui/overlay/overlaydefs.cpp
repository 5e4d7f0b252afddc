/*
 * Keeps the overlay definitions of a sheet in a handle list and moves them between that list and
 * the settings INI. Loading fills the list and the set of retired keys, the dialogs then work on
 * the list in memory, and saving writes both back together. A definition is known by its key, a
 * single bit, so sets of keys are plain 32-bit masks. The element links belong to the list, and
 * code that copies a definition over an element has to keep them. Loading must come first, as it
 * sets the list pointer and allocates the work record.
 */
#include "ui/overlay/overlaydefs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "model/textnum.h"
#include "platform/profile/profile.h"
#include "platform/win/global_mem.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"

namespace {

// The definitions' section, a text of the DLL's own table.
std::u16string Section() {
  return vl::ui::OwnString(vl::ui::IDS_OWN_OVERLAY_SECTION);
}
// Where the keys of deleted definitions are kept, so that a key a stored
// document may still name never comes back with another overlay's forms.
std::u16string KeySection() {
  return Section() + u" Keys";
}
constexpr const char16_t* kRetired = u"Retired";
constexpr DWORD kKeyNamesChars = 23040;
constexpr DWORD kValueChars = 1024;

std::u16string Ini() {
  return vl::ui::SettingsIniPath();
}

// Copies at most size - 1 characters of [from, to) and terminates.
void CopyField(WCHAR* out, size_t size, const WCHAR* from, const WCHAR* to) {
  const size_t n = std::min<size_t>(size_t(to - from), size - 1);
  std::copy_n(from, n, out);
  out[n] = 0;
}

// One value "name!forms!code!pages" into the record; false when it has no name.
bool ParseValue(const WCHAR* value, OverlayDefinition* d) {
  const WCHAR* fields[4] = {};
  const WCHAR* ends[4] = {};
  const WCHAR* p = value;
  int n = 0;
  // Splits at "!" but lets the fourth field run to the end of the text. "A!12,7!4!1-3" gives A,
  // 12,7, 4 and 1-3; "A!12!0" has three fields, which is enough, and leaves the pages empty.
  while (n < 4) {
    fields[n] = p;
    while (*p && (*p != u'!' || n == 3)) ++p;
    ends[n++] = p;
    if (!*p) break;
    ++p;
  }
  if (n < 3 || fields[0] == ends[0]) return false;
  CopyField(d->name, VL_OVERLAY_NAME, fields[0], ends[0]);
  CopyField(d->forms, VL_OVERLAY_FORMS, fields[1], ends[1]);
  WCHAR code[16] = {};
  CopyField(code, 16, fields[2], ends[2]);
  const int c = StringToIntW(code);
  // A code outside 0 to 4 becomes 0 rather than making the whole definition fail.
  d->pageCode = c >= 0 && c <= int(VL_OVERLAY_RANGE) ? DWORD(c) : 0;
  if (n == 4) CopyField(d->pages, VL_OVERLAY_PAGES, fields[3], ends[3]);
  if (d->pageCode != VL_OVERLAY_RANGE) d->pages[0] = 0;
  return true;
}

// A decimal number of digits only; 0 for anything else or above 32 bits.
DWORD ParseUnsigned(const WCHAR* s) {
  // The wider type lets the limit be tested after each digit: before a step v is at most
  // 0xFFFFFFFF, so v * 10 + 9 cannot overflow.
  uint64_t v = 0;
  if (!*s) return 0;
  for (; *s; ++s) {
    if (*s < u'0' || *s > u'9') return 0;
    v = v * 10 + uint64_t(*s - u'0');
    if (v > 0xFFFFFFFFu) return 0;
  }
  return DWORD(v);
}

DWORD UsedKeys(HandleList* list) {
  DWORD used = 0;
  ForEachOverlay(list, [&](OverlayDefinition& d) {
    used |= d.key;
    return true;
  });
  return used;
}

}  // namespace

OverlayWork* OverlayWorkOf(SheetContext* c) {
  return c ? WorkAreaAs<OverlayWork>(c->work.overlay) : nullptr;
}

// Each result that is not NULL needs one UnlockOverlayRecord; after NULL there is nothing to
// unlock.
OverlayDefinition* LockOverlayRecord(SheetContext* c) {
  OverlayWork* w = OverlayWorkOf(c);
  return w && w->record ? static_cast<OverlayDefinition*>(GlobalLock(w->record)) : nullptr;
}

void UnlockOverlayRecord(SheetContext* c) {
  if (OverlayWork* w = OverlayWorkOf(c); w && w->record) GlobalUnlock(w->record);
}

// f gets the element itself, so its changes land in the list. Stopping early uses break, not
// return, so that HandleListEnd still closes the walk.
void ForEachOverlay(HandleList* list, const std::function<bool(OverlayDefinition&)>& f) {
  if (!list || !HandleListBegin(list)) return;
  while (void* p = HandleListNext(list))
    if (!f(*static_cast<OverlayDefinition*>(p))) break;
  HandleListEnd(list);
}

bool FindOverlay(HandleList* list, DWORD key, OverlayDefinition* out) {
  bool found = false;
  ForEachOverlay(list, [&](OverlayDefinition& d) {
    if (d.key != key) return true;
    if (out) *out = d;
    found = true;
    return false;
  });
  return found;
}

bool UpdateOverlay(HandleList* list, const OverlayDefinition& from) {
  bool found = false;
  ForEachOverlay(list, [&](OverlayDefinition& d) {
    if (d.key != from.key) return true;
    // The links in the passed copy do not belong to this element; taking them over would break the
    // chain.
    const HandleListLinks links = d.links;
    d = from;
    d.links = links;
    found = true;
    return false;
  });
  return found;
}

DWORD NewOverlayKey(SheetContext* c) {
  OverlayWork* w = OverlayWorkOf(c);
  const DWORD used = UsedKeys(c->overlays);
  // With all 32 bits held by definitions there is no key to give. Leaving here also keeps the
  // shift below under 32.
  if (used == 0xFFFFFFFFu) return 0;
  DWORD taken = used | (w ? w->retired : 0);
  if (taken == 0xFFFFFFFFu && w) {
    // Every key has named a definition: the deleted ones are free again.
    w->retired = 0;
    taken = used;
  }
  // The count of ones from the bottom is the position of the lowest free bit: for 1011 in binary
  // it is 2, so the key is 4.
  return DWORD(1) << std::countr_one(taken);
}

DWORD AddOverlay(SheetContext* c, const OverlayDefinition& d) {
  if (!c->overlays || c->overlays->count >= DWORD(VL_OVERLAY_MAX)) return 0;
  const DWORD key = NewOverlayKey(c);
  if (!key) return 0;
  HGLOBAL e = HandleListAdd(c->overlays);
  auto* p = e ? static_cast<OverlayDefinition*>(GlobalLock(e)) : nullptr;
  if (!p) {
    // An element that cannot be locked is taken out again, so that no empty definition stays in
    // the list.
    if (e) HandleListRemove(c->overlays, e);
    return 0;
  }
  const HandleListLinks links = p->links;
  *p = d;
  p->links = links;
  // Replaces whatever key the caller's copy carried.
  p->key = key;
  GlobalUnlock(e);
  return key;
}

bool RemoveOverlay(SheetContext* c, DWORD key) {
  HandleList* list = c->overlays;
  if (!list || !key) return false;
  HGLOBAL found = nullptr;
  // Walks the handles directly because HandleListRemove needs the element's handle. The next
  // handle is read while the element is locked, and the element is unlocked before it is removed.
  for (HGLOBAL e = list->first; e && !found;) {
    auto* p = static_cast<OverlayDefinition*>(GlobalLock(e));
    if (!p) break;
    HGLOBAL next = p->links.next;
    if (p->key == key) found = e;
    GlobalUnlock(e);
    e = next;
  }
  if (!found || !HandleListRemove(list, found)) return false;
  // The key is retired only after the removal has succeeded, and reaches the INI with the next
  // save.
  if (OverlayWork* w = OverlayWorkOf(c)) w->retired |= key;
  return true;
}

int LoadOverlayDefinitions(SheetContext* c) {
  if (!c) return 1;
  c->overlays = &c->overlayList;
  HandleListInit(c->overlays, sizeof(OverlayDefinition));
  // Overwrites the old record handle without freeing it, so FreeOverlayDefinitions has to run
  // before a second load.
  OverlayWork* w = OverlayWorkOf(c);
  *w = OverlayWork{};
  w->record = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(OverlayDefinition));
  if (!w->record) return 1;
  const std::u16string ini = Ini();
  const std::u16string section = Section();
  WCHAR retired[32] = {};
  GetPrivateProfileStringW(KeySection().c_str(), kRetired, u"0", retired, 32, ini.c_str());
  w->retired = ParseUnsigned(retired);

  std::u16string keys(kKeyNamesChars, u'\0');
  // Without a key name the call returns all key names of the section, each ended by a null
  // character; the loop below steps from one to the next.
  const DWORD got = GetPrivateProfileStringW(section.c_str(), nullptr, u"", keys.data(),
                                             kKeyNamesChars, ini.c_str());
  keys.resize(std::min(got, kKeyNamesChars));
  DWORD used = 0;
  int read = 0;
  for (size_t at = 0; at < keys.size() && read < VL_OVERLAY_MAX; ++read) {
    const std::u16string name(keys.c_str() + at);
    at += name.size() + 1;
    if (name.empty()) break;
    const DWORD key = ParseUnsigned(name.c_str());
    // A key is one bit that no other definition has.
    if (!std::has_single_bit(key) || (used & key)) continue;
    WCHAR value[kValueChars] = {};
    GetPrivateProfileStringW(section.c_str(), name.c_str(), u"", value, kValueChars, ini.c_str());
    OverlayDefinition d{};
    if (!ParseValue(value, &d)) continue;
    HGLOBAL e = HandleListAdd(c->overlays);
    auto* p = e ? static_cast<OverlayDefinition*>(GlobalLock(e)) : nullptr;
    if (!p) return 1;
    // Takes over the links that HandleListAdd has set, as the next assignment replaces the whole
    // element.
    d.links = p->links;
    d.key = key;
    *p = d;
    GlobalUnlock(e);
    used |= key;
  }
  // A key that the section still defines is in use, whatever the stored mask says: retired 6 with
  // used 4 leaves 2.
  w->retired &= ~used;
  return 0;
}

void SaveOverlayDefinitions(SheetContext* c) {
  if (!c || !c->overlays) return;
  const std::u16string ini = Ini();
  // Both sections go in one replacement of the file, under its lock.
  profile::WriteLock lock(ini.c_str());
  // Starts empty and takes only what the list holds, so deleted definitions disappear from the
  // file.
  profile::Section defs{Section(), {}};
  ForEachOverlay(c->overlays, [&](OverlayDefinition& d) {
    std::u16string value = d.name;
    value += u'!';
    value += d.forms;
    value += u'!';
    value += wstr::FromUtf8(std::to_string(d.pageCode));
    value += u'!';
    value += d.pages;
    defs.entries.emplace_back(wstr::FromUtf8(std::to_string(d.key)), value);
    return true;
  });
  const OverlayWork* w = OverlayWorkOf(c);
  const std::u16string keySection = KeySection();
  // This section is read first and only the one entry changed, so its other entries survive the
  // rewrite.
  profile::Section keys{keySection, profile::ReadSection(keySection.c_str(), ini.c_str())};
  if (w->retired)
    profile::SetEntry(keys.entries, kRetired, wstr::FromUtf8(std::to_string(w->retired)));
  else
    profile::EraseEntry(keys.entries, kRetired);
  profile::WriteSections({defs, keys}, ini.c_str());
}

void FreeOverlayDefinitions(SheetContext* c) {
  if (!c) return;
  HandleListFree(&c->overlayList);
  if (OverlayWork* w = OverlayWorkOf(c); w->record) {
    GlobalFree(w->record);
    // Makes LockOverlayRecord return NULL from now on, and a second call does not free the record
    // twice.
    w->record = nullptr;
  }
}
