#include "tools/props/page_snapshots.h"

#include <cctype>
#include <cstdio>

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
  files_.push_back(path);
}

}  // namespace vl::props
