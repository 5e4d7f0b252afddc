/*
 * Moves font substitutions between the settings INI and a list of global memory elements. The list
 * is walked by locking an element, copying what is needed with its next handle, and unlocking it
 * before going on. A load fills the list from the section, keeps the entries read as a baseline
 * under the list's address, and then appends model defaults for families the section did not name.
 * A save gives SaveSettingsChanges a callback that builds the wanted entries from the list, the
 * baseline and the section as it now stands.
 */
#include <cstring>

#include "platform/profile/profile.h"
#include "platform/win/wstr.h"
#include "ui/common/globals.h"
#include "ui/printer/fontsubst.h"
#include "ui/printer/settingsini.h"

namespace {

std::u16string decimal(LONG v) {
  std::u16string s;
  // Widened to 64 bits because -2147483648 has no positive counterpart in a LONG. The loop below
  // runs at least once, so 0 gives "0".
  int64_t x = v;
  bool negative = x < 0;
  if (negative) x = -x;
  do {
    s.insert(s.begin(), char16_t(u'0' + x % 10));
    x /= 10;
  } while (x);
  return negative ? u"-" + s : s;
}

LONG number(const std::u16string& t) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  int64_t v = 0;
  // Reading stops at the first non-digit, so "12x" gives 12 and a text without digits 0. The value
  // is capped at every digit, which keeps the 64-bit product far from overflowing however long the
  // text is.
  for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
    v = std::min<int64_t>(v * 10 + (t[i] - u'0'), 0x7FFFFFFF);
  return LONG(negative ? -v : v);
}

bool appendDefaults(SheetContext* c, size_t fromIni) {
  HandleList* list = &c->fontList;
  // The names the INI gave; defaults appended here are not compared with each other.
  std::vector<std::u16string> named;
  // New elements go to the end of the list, so the first fromIni elements are the ones read from
  // the section. With 0, no name is collected and every usable default is added.
  for (HGLOBAL e = list->first; e && named.size() < fromIni;) {
    auto* s = static_cast<USERSUBSTINFO*>(GlobalLock(e));
    named.emplace_back(s->szTrueType);
    HGLOBAL next = s->links.next;
    GlobalUnlock(e);
    e = next;
  }
  for (DWORD i = 0; i < ResidentFontCount(c); ++i) {
    const WCHAR* tt = ResidentFontDefaultTrueType(c, i);
    if (!(ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES) || !tt || !tt[0]) continue;
    bool present = false;
    for (const auto& n : named) present = present || n == wstr::View(tt);
    if (present) continue;
    // A refused add has two causes. A name that cannot be an INI key is passed over; for a usable
    // name only a missing element remains, and that ends the work.
    if (!AddFontSubstitution(list, tt, LONG(i)) && IsSafeSettingsKey(tt)) return false;
  }
  return true;
}

}  // namespace

FontSubstWork* FontSubstWorkOf(SheetContext* c) {
  return c ? WorkAreaAs<FontSubstWork>(c->work.fontSubst) : nullptr;
}

std::u16string FontSubstSection(const PRINFO& info) {
  using namespace vl::ui;
  // The Japanese flag is tested first, so PI_HEISEFONT has an effect only together with it.
  if (!(info.flags & PI_JAPAN)) return OwnString(IDS_OWN_FONTSUBST_OTHER_SECTION);
  if (info.flags & PI_HEISEFONT) return OwnString(IDS_OWN_FONTSUBST_HEISEI_SECTION);
  return OwnString(IDS_OWN_FONTSUBST_SECTION);
}

// Gives 0 for a null context or a missing font table. The accessors below rely on this: an index
// under the count proves that both exist.
DWORD ResidentFontCount(const SheetContext* c) {
  return c && c->residentFonts ? GetResidentFontCount(c->residentFonts) : 0;
}

const WCHAR* ResidentFontName(const SheetContext* c, DWORD i) {
  return i < ResidentFontCount(c) && i < c->residentFonts->names.size() ? c->residentFonts->names[i]
                                                                        : nullptr;
}

BYTE ResidentFontFlags(const SheetContext* c, DWORD i) {
  if (i >= ResidentFontCount(c)) return 0;
  return GetResidentFonts(c->residentFonts)[i * VL_RESFONT_RECORD + VL_RESFONT_FLAGS + 1];
}

WORD ResidentFontKind(const SheetContext* c, DWORD i) {
  if (i >= ResidentFontCount(c)) return 0;
  WORD kind = 0;
  // Copied bytewise, since a field inside the packed byte records need not be aligned for a WORD.
  std::memcpy(&kind, GetResidentFonts(c->residentFonts) + i * VL_RESFONT_RECORD + VL_RESFONT_KIND,
              2);
  return kind;
}

const WCHAR* ResidentFontDefaultTrueType(const SheetContext* c, DWORD i) {
  // The substitutes are held apart from the font records, so their own size is tested too; a null
  // entry means the font has no default family.
  if (i >= ResidentFontCount(c) || i >= c->residentFonts->substitutes.size()) return nullptr;
  const SUBSTINFO* s = c->residentFonts->substitutes[i];
  return s ? s->trueTypeName : nullptr;
}

HGLOBAL FindFontSubstitution(HandleList* list, const WCHAR* trueType, LONG* deviceFont) {
  if (!list || !trueType) return nullptr;
  for (HGLOBAL e = list->first; e;) {
    auto* s = static_cast<USERSUBSTINFO*>(GlobalLock(e));
    if (!s) return nullptr;
    // The comparison and both copies are made while the element is locked, as s must not be used
    // after GlobalUnlock. The handle returned is unlocked and still belongs to the list.
    const bool same = wstr::View(s->szTrueType) == wstr::View(trueType);
    const LONG device = s->iDeviceFont;
    HGLOBAL next = s->links.next;
    GlobalUnlock(e);
    if (same) {
      if (deviceFont) *deviceFont = device;
      return e;
    }
    e = next;
  }
  return nullptr;
}

bool AddFontSubstitution(HandleList* list, const WCHAR* trueType, LONG deviceFont) {
  if (!IsSafeSettingsKey(trueType)) return false;
  HGLOBAL e = HandleListAdd(list);
  if (!e) return false;
  auto* s = static_cast<USERSUBSTINFO*>(GlobalLock(e));
  // At most 31 characters are copied, which leaves the last place for the terminator.
  for (int i = 0; i < FS_NAME_CHARS - 1 && trueType[i]; ++i) s->szTrueType[i] = trueType[i];
  s->iDeviceFont = deviceFont;
  GlobalUnlock(e);
  return true;
}

int LoadFontSubstitutions(SheetContext* c) {
  if (!c) return 1;
  c->fontSubstitutions = &c->fontList;
  FreeFontSubstitutions(c);  // a reload never leaves the old elements behind
  HandleListInit(&c->fontList, sizeof(USERSUBSTINFO));
  const std::u16string section = FontSubstSection(c->printerInfo);
  size_t read = 0;
  SettingsEntries baseline;
  for (auto& [key, value] : ReadSettingsSection(section.c_str(), 256)) {
    std::u16string name = key.substr(0, FS_NAME_CHARS - 1);
    if (!AddFontSubstitution(&c->fontList, name.c_str(), number(value))) {
      if (IsSafeSettingsKey(name.c_str())) {
        // The baseline is kept even for a load cut short. A key not yet read is then in neither
        // the list nor the baseline, so it does not look like an entry the user removed.
        KeepSettingsBaseline(&c->fontList, std::move(baseline));
        return 1;
      }
      continue;  // a key cut to a blank end; it cannot be written back as it stands
    }
    baseline.emplace_back(key, std::move(value));
    // Counts only keys that became elements, so that appendDefaults takes exactly those as the
    // names given by the INI.
    ++read;
  }
  KeepSettingsBaseline(&c->fontList, std::move(baseline));
  return appendDefaults(c, read) ? 0 : 1;
}

// Nothing is read from the section here, so no new baseline is kept. The result is 0 on success
// and 1 when there is no context or an element cannot be had.
int DefaultFontSubstitutions(SheetContext* c) {
  if (!c) return 1;
  FreeFontSubstitutions(c);
  HandleListInit(&c->fontList, sizeof(USERSUBSTINFO));
  return appendDefaults(c, 0) ? 0 : 1;
}

void SaveFontSubstitutions(SheetContext* c) {
  if (!c) return;
  const std::optional<SettingsEntries> read = SettingsBaseline(&c->fontList);
  // A model default the list took at its load, unchanged: the family's
  // default device font.
  auto isDefault = [&](const USERSUBSTINFO& s) {
    // FS_DOWNLOAD is an explicit choice, never a model default; as a DWORD index it would also
    // become a huge number.
    if (s.iDeviceFont < 0) return false;
    const DWORD i = DWORD(s.iDeviceFont);
    const WCHAR* tt = ResidentFontDefaultTrueType(c, i);
    return (ResidentFontFlags(c, i) & FS_FONT_SUBSTITUTES) && tt &&
           wstr::View(tt) == wstr::View(s.szTrueType);
  };
  SaveSettingsChanges(
      FontSubstSection(c->printerInfo).c_str(), &c->fontList, [&](const SettingsEntries& disk) {
        // Without a baseline the section on disk serves as one. No entry can then be in disk but
        // not in base, so no default gives way.
        const SettingsEntries& base = read ? *read : disk;
        SettingsEntries entries;
        for (HGLOBAL e = c->fontList.first; e;) {
          auto* s = static_cast<USERSUBSTINFO*>(GlobalLock(e));
          if (!s) break;
          // A default never overrides the entry another
          // writer made for the family meanwhile.
          const bool yields = isDefault(*s) && !profile::FindEntry(base, s->szTrueType) &&
                              profile::FindEntry(disk, s->szTrueType);
          // Suppose a family was not in the section at load and the list took its default 4, while
          // another writer has since stored 7. The entry is left out here, and the 7 stays. Had
          // the user picked a font other than the default, the entry would be passed on.
          if (!yields) entries.emplace_back(s->szTrueType, decimal(s->iDeviceFont));
          HGLOBAL next = s->links.next;
          GlobalUnlock(e);
          e = next;
        }
        return entries;
      });
}

void FreeFontSubstitutions(SheetContext* c) {
  // The count test keeps a list that holds no elements, such as one not yet set up, away from
  // HandleListFree.
  if (c && c->fontList.count) HandleListFree(&c->fontList);
}
