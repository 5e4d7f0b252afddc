/*
 * Keeps the table of custom colours and stores it in a section of the settings file. Loading and
 * saving both record the table as a baseline under its address, so a save can tell which slots
 * were changed here. Only those slots replace what the file holds at that moment; the others are
 * taken from the file. Load and save must therefore be given the same table pointer.
 */
#include "ui/watermark/customcolors.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "model/textnum.h"
#include "platform/gdi/gdi.h"
#include "platform/profile/profile.h"
#include "platform/win/wstr.h"
#include "ui/printer/settingsini.h"

namespace {

COLORREF g_table[WM_CUSTOM_COLORS] = {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0,
                                      0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0,
                                      0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0};

std::u16string decimal(unsigned v) {
  WCHAR buf[16] = {};
  IntToStringW(int(v), buf);
  return buf;
}

// A COLORREF holds red in its lowest byte: 0x0080FF is red 255, green 128 and blue 0, which
// valueOf writes as "255,128,0".
unsigned red(COLORREF c) {
  return c & 0xFF;
}
unsigned green(COLORREF c) {
  return (c >> 8) & 0xFF;
}
unsigned blue(COLORREF c) {
  return (c >> 16) & 0xFF;
}

// The colours of a section's values, in key order, at most 16.
std::vector<COLORREF> parseColours(const SettingsEntries& entries) {
  std::vector<COLORREF> out;
  for (const auto& [key, value] : entries) {
    if (out.size() == size_t(WM_CUSTOM_COLORS)) break;
    unsigned part[3] = {0, 0, 0};
    int n = 0;
    for (WCHAR ch : value) {
      // The third comma ends the loop, so n never indexes past part[2]. Characters other than
      // digits and commas are skipped.
      if (ch == u',') {
        if (++n == 3) break;
      } else if (ch >= u'0' && ch <= u'9' && part[n] < 100000) {
        part[n] = part[n] * 10 + unsigned(ch - u'0');
      }
    }
    out.push_back(RGB(BYTE(part[0]), BYTE(part[1]), BYTE(part[2])));
  }
  return out;
}

std::u16string keyOf(int i) {
  return u"Color" + decimal(unsigned(i));
}

std::u16string valueOf(COLORREF c) {
  return decimal(red(c)) + u"," + decimal(green(c)) + u"," + decimal(blue(c));
}

// The table as it was last loaded or saved, by its address.
using Colours = std::array<COLORREF, WM_CUSTOM_COLORS>;
std::mutex g_baseLock;
std::map<const COLORREF*, Colours>& baselines() {
  // The map is allocated once and never destroyed, so it stays usable while other static objects
  // are being torn down.
  static auto* b = new std::map<const COLORREF*, Colours>;
  return *b;
}

void keepBaseline(const COLORREF* table) {
  Colours c;
  std::copy(table, table + WM_CUSTOM_COLORS, c.begin());
  std::lock_guard g(g_baseLock);
  baselines()[table] = c;
}

}  // namespace

COLORREF* CustomColorTable() {
  return g_table;
}

int LoadCustomColors(COLORREF* table) {
  if (!table) return 0;
  const std::vector<COLORREF> read = parseColours(ReadSettingsSection(WM_COLORS_SECTION, 64));
  // A section with fewer colours fills only the first slots; the rest keep what the table held.
  std::copy(read.begin(), read.end(), table);
  keepBaseline(table);
  return 0;
}

void SaveCustomColors(const COLORREF* table) {
  if (!table) return;
  // The baseline is copied out so that the lock is not held while the file is changed.
  std::optional<Colours> base;
  {
    std::lock_guard g(g_baseLock);
    if (auto it = baselines().find(table); it != baselines().end()) base = it->second;
  }
  // The colours this table changed since it was loaded; without a load, all.
  bool changed[WM_CUSTOM_COLORS];
  bool any = false;
  for (int i = 0; i < WM_CUSTOM_COLORS; ++i)
    any |= changed[i] = !base || (*base)[size_t(i)] != table[i];
  // An unchanged table leaves the file alone.
  if (!any) return;
  const std::u16string file = SettingsIniFile();
  const BOOL ok =
      profile::ChangeSection(WM_COLORS_SECTION, file.c_str(), [&](const profile::Entries& disk) {
        // The others as the section holds them now, slot by slot as a load
        // reads them, so that colours another writer chose meanwhile stay.
        const std::vector<COLORREF> now = parseColours(disk);
        profile::KeyChanges changes;
        // Colours are read by position, so the keys must be Color0, Color1 and so on in order. If
        // the section holds Color1 before Color0, or has too many keys, its old keys are all
        // deleted and the slots written afresh.
        bool ordered = disk.size() <= size_t(WM_CUSTOM_COLORS);
        for (size_t i = 0; ordered && i < disk.size(); ++i)
          ordered = wstr::EqualI(disk[i].first, keyOf(int(i)));
        if (!ordered)
          for (const auto& [key, value] : disk) changes.push_back({key, std::nullopt});
        for (int i = 0; i < WM_CUSTOM_COLORS; ++i) {
          // If slot 3 was changed here and slot 5 by another writer, slot 3 comes from the table
          // and slot 5 from the file. Slots beyond the file's last colour come from the table.
          const COLORREF c = changed[i] || size_t(i) >= now.size() ? table[i] : now[size_t(i)];
          changes.push_back({keyOf(i), valueOf(c)});
        }
        return changes;
      });
  // After a failed write the old baseline stays, so the next save still sees the same changes.
  if (ok) keepBaseline(table);
}
