#include "ui/watermark/customcolors.h"

#include <string>

#include "model/textnum.h"
#include "platform/gdi/gdi.h"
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

unsigned red(COLORREF c) {
  return c & 0xFF;
}
unsigned green(COLORREF c) {
  return (c >> 8) & 0xFF;
}
unsigned blue(COLORREF c) {
  return (c >> 16) & 0xFF;
}

}  // namespace

COLORREF* CustomColorTable() {
  return g_table;
}

int LoadCustomColors(COLORREF* table) {
  if (!table) return 0;
  int i = 0;
  for (const std::u16string& key : ReadSettingsKeys(WM_COLORS_SECTION)) {
    if (i >= WM_CUSTOM_COLORS) break;
    std::u16string value = ReadSettingsValue(WM_COLORS_SECTION, key.c_str(), 64);
    unsigned part[3] = {0, 0, 0};
    int n = 0;
    for (WCHAR ch : value) {
      if (ch == u',') {
        if (++n == 3) break;
      } else if (ch >= u'0' && ch <= u'9' && part[n] < 100000) {
        part[n] = part[n] * 10 + unsigned(ch - u'0');
      }
    }
    table[i++] = RGB(BYTE(part[0]), BYTE(part[1]), BYTE(part[2]));
  }
  return 0;
}

void SaveCustomColors(const COLORREF* table) {
  if (!table) return;
  SettingsEntries entries;
  for (int i = 0; i < WM_CUSTOM_COLORS; ++i) {
    const COLORREF c = table[i];
    entries.emplace_back(u"Color" + decimal(unsigned(i)),
                         decimal(red(c)) + u"," + decimal(green(c)) + u"," + decimal(blue(c)));
  }
  RewriteSettingsSection(WM_COLORS_SECTION, entries);
}
