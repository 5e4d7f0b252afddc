/*
 * Draws the window in front to a PNG and writes a text map of it to a .txt of the same name. Take
 * first builds the name, from the sheet's current page or from the page of the sheet that owns a
 * dialog, then draws, then maps. A window that cannot be drawn gets no map and is not listed. The
 * list of files and the first error build up in the object from call to call, so a later success
 * does not clear an earlier failure.
 */
#include "tools/props/page_snapshots.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/user/commctl/tab.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/testing/script.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/window.h"
#include "platform/win/wstr.h"

namespace vl::props {
namespace {

// A title as a file name: letters and digits (in the title's language),
// lower case, the rest as single dashes.
std::string fileName(const std::u16string& title) {
  // A dash goes in only after a kept character, and trailing ones are cut at the end, so "Job
  // options..." becomes "job-options".
  std::u16string out;
  for (char16_t c : title) {
    bool ascii = c < 0x80 && std::isalnum(int(c));
    // Latin letters beyond ASCII stay as they are, lowered where they have upper case.
    bool latin = c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x250;
    if (ascii)
      out += char16_t(std::tolower(int(c)));
    else if (latin)
      out += c <= 0xDE ? char16_t(c + 0x20) : c;
    else if (!out.empty() && out.back() != u'-')
      out += u'-';
  }
  while (!out.empty() && out.back() == u'-') out.pop_back();
  // A title without a single usable character still has to give a file name.
  return out.empty() ? "page" : wstr::ToUtf8(out);
}

// The sheet's current page: its number from 1 and its tab's title.
bool pageOf(HWND sheet, int* number, std::u16string* title) {
  // Fails for a window that is not a sheet and leaves the outputs as they were; baseName tells
  // sheets from dialogs by this.
  if (!user::CurrentSheetPage(sheet)) return false;
  HWND tab = GetDlgItem(sheet, IDC_PS_TABCONTROL);
  WCHAR buf[128] = {};
  TCITEMW it{};
  it.mask = TCIF_TEXT;
  it.pszText = buf;
  it.cchTextMax = 128;
  int i = int(SendMessageW(tab, TCM_GETCURSEL, 0, 0));
  SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  *number = i + 1;
  *title = buf;
  return true;
}

std::u16string captionOf(HWND w) {
  WCHAR buf[128] = {};
  GetWindowTextW(w, buf, 128);
  return buf;
}

// The file a window in front is drawn to: a sheet by its current page, a
// dialog after the page of the sheet it was opened from.
std::string baseName(HWND front) {
  int number = 0;
  std::u16string title;
  // Room for any int: up to 11 characters, the dash and the closing zero.
  char prefix[16];
  if (pageOf(front, &number, &title)) {
    std::snprintf(prefix, sizeof prefix, "%02d-", number);
    return prefix + fileName(title);
  }
  // A dialog can be opened from another dialog, so the search climbs the owners until one is a
  // sheet. The name then joins that page and the front dialog's caption; dialogs in between leave
  // no trace in it.
  for (HWND owner = GetWindow(front, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
    if (pageOf(owner, &number, &title)) {
      std::snprintf(prefix, sizeof prefix, "%02d-", number);
      return prefix + fileName(title) + "-" + fileName(captionOf(front));
    }
  return fileName(captionOf(front));
}

// Each record of the map is one line, so a newline becomes a space. Going byte by byte is enough,
// because UTF-8 uses no ASCII byte inside a longer character.
std::string quoted(const std::u16string& text) {
  std::string out = "\"";
  for (char c : wstr::ToUtf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  return out + "\"";
}

// Writes a control, then its combo box entries, then its children. A hidden control is passed over
// with everything inside it. The rectangle top goes down unchanged, so nested controls are
// measured from the front window's corner too, not from their parent's.
void listWindows(HWND w, const RECT& top, std::FILE* f) {
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    WCHAR cls[64] = {}, text[256] = {};
    GetClassNameW(c, cls, 64);
    GetWindowTextW(c, text, 256);
    std::fprintf(f, "control %d %s %ld %ld %ld %ld %s\n", GetDlgCtrlID(c),
                 wstr::ToUtf8(cls).c_str(), long(r.left - top.left), long(r.top - top.top),
                 long(r.right - top.left), long(r.bottom - top.top), quoted(text).c_str());
    if (std::u16string(cls) == u"ComboBox") {
      int n = int(SendMessageW(c, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i) {
        int len = int(SendMessageW(c, CB_GETLBTEXTLEN, WPARAM(i), 0));
        // The buffer below holds 255 characters and the closing zero. A longer entry, or an error
        // reported as a negative length, is left out, and the others keep their own indexes.
        if (len < 0 || len > 255) continue;
        WCHAR item[256] = {};
        SendMessageW(c, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item));
        std::fprintf(f, "item %d %d %s\n", GetDlgCtrlID(c), i, quoted(item).c_str());
      }
    }
    listWindows(c, top, f);
  }
}

// Beside each picture, where its tabs and controls are (window pixels from
// its top-left corner): what a person aims at to work the same window.
bool writeMap(HWND front, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  RECT top{};
  GetWindowRect(front, &top);
  std::fprintf(f, "window %ld %ld %s\n", long(top.right - top.left), long(top.bottom - top.top),
               quoted(captionOf(front)).c_str());
  if (HWND tab = GetDlgItem(front, IDC_PS_TABCONTROL)) {
    RECT tr{};
    GetWindowRect(tab, &tr);
    int n = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      RECT r{};
      WCHAR buf[128] = {};
      TCITEMW it{};
      it.mask = TCIF_TEXT;
      it.pszText = buf;
      it.cchTextMax = 128;
      SendMessageW(tab, TCM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
      // This rectangle is relative to the tab control, hence the shift by tr. With the window at x
      // 100, the tab control at 110 and a tab at 2, the map says 2 + 110 - 100 = 12.
      SendMessageW(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
      std::fprintf(f, "tab %d %ld %ld %ld %ld %s\n", i + 1, long(r.left + tr.left - top.left),
                   long(r.top + tr.top - top.top), long(r.right + tr.left - top.left),
                   long(r.bottom + tr.top - top.top), quoted(buf).c_str());
    }
  }
  listWindows(front, top, f);
  // Buffered text may reach the disk only on closing, so a failure here counts as a failed map.
  return std::fclose(f) == 0;
}

}  // namespace

void PageSnapshots::Take(HWND front) {
  if (dir_.empty() || !front || !IsWindowVisible(front)) return;
  std::string path = dir_ + "/" + baseName(front) + ".png";
  std::string err;
  if (!user::SnapshotWindow(front, path, &err)) {
    if (error_.empty()) error_ = "cannot write " + path + ": " + err;
    return;
  }
  std::string map = path.substr(0, path.size() - 4) + ".txt";
  if (!writeMap(front, map) && error_.empty()) error_ = "cannot write " + map;
  // A picture whose map failed is still listed; a page drawn again is not listed twice.
  if (std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(path);
}

}  // namespace vl::props
