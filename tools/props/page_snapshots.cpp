#include "tools/props/page_snapshots.h"

#include <cctype>
#include <cstdio>

#include "platform/user/controls/combobox.h"
#include "platform/user/controls/tab.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/propsheet/propsheet.h"
#include "platform/user/testing/script.h"
#include "platform/user/testing/snapshot.h"
#include "platform/user/wm/window.h"
#include "platform/win/wstr.h"

namespace vl::props {
namespace {

// A title as a file name: letters and digits, the rest as single dashes.
std::string fileName(const std::u16string& title) {
  std::string out;
  for (char c : wstr::ToUtf8(title)) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += char(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "page" : out;
}

std::u16string titleOf(HWND front, HWND page) {
  WCHAR buf[128] = {};
  if (page) {
    HWND tab = GetDlgItem(front, IDC_PS_TABCONTROL);
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = buf;
    it.cchTextMax = 128;
    SendMessageW(tab, TCM_GETITEMW, WPARAM(SendMessageW(tab, TCM_GETCURSEL, 0, 0)),
                 reinterpret_cast<LPARAM>(&it));
  } else {
    GetWindowTextW(front, buf, 128);
  }
  return buf;
}

std::string quoted(const std::u16string& text) {
  std::string out = "\"";
  for (char c : wstr::ToUtf8(text)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c == '\n' ? ' ' : c;
  }
  return out + "\"";
}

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
               quoted(titleOf(front, nullptr)).c_str());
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
      SendMessageW(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
      std::fprintf(f, "tab %d %ld %ld %ld %ld %s\n", i + 1, long(r.left + tr.left - top.left),
                   long(r.top + tr.top - top.top), long(r.right + tr.left - top.left),
                   long(r.bottom + tr.top - top.top), quoted(buf).c_str());
    }
  }
  listWindows(front, top, f);
  return std::fclose(f) == 0;
}

}  // namespace

void PageSnapshots::Take(HWND front) {
  if (dir_.empty() || !front) return;
  HWND page = user::CurrentSheetPage(front);
  if (front == lastFront_ && page == lastPage_) return;
  lastFront_ = front;
  lastPage_ = page;
  // A page shown again is pictured once.
  for (const auto& seen : seen_)
    if (seen.first == front && seen.second == page) return;
  seen_.push_back({front, page});
  char number[16];
  std::snprintf(number, sizeof number, "%02zu-", files_.size() + 1);
  std::string path = dir_ + "/" + number + fileName(titleOf(front, page)) + ".png";
  std::string err;
  if (!user::SnapshotWindow(front, path, &err)) {
    if (error_.empty()) error_ = "cannot write " + path + ": " + err;
    return;
  }
  std::string map = path.substr(0, path.size() - 4) + ".txt";
  if (!writeMap(front, map) && error_.empty()) error_ = "cannot write " + map;
  files_.push_back(path);
}

}  // namespace vl::props
