// A parent window for control tests: it records the scroll messages and
// WM_NOTIFY notifications its children send, and can refuse the ones that
// ask first (answering non-zero).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/user/commctl/listview.h"
#include "platform/user/commctl/notify.h"
#include "platform/user/commctl/tab.h"
#include "platform/user/commctl/updown.h"
#include "platform/user/draw/draw.h"
#include "platform/user/testing/scripted_user.h"
#include "tests/support/snapshot.h"
#include "tests/support/test_window.h"
#include "tests/user/wm_fixture.h"

namespace usertest {

struct Report {
  UINT msg;     // WM_HSCROLL, WM_VSCROLL or WM_NOTIFY
  UINT code;    // the scroll code, or the notification code
  LONG value;   // the high word of a scroll message (signed), or the item / position
  LONG extra;   // a notification's second field (delta, new state)
  LONG extra2;  // a notification's third field (old state)
};

class ControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    reports().clear();
    refuse() = 0;
    parent_ = keep(testsupport::TestWindow(u"ControlTestParent", parentProc, COLOR_BTNFACE,
                                           u"Controls", 320, 240));
    ASSERT_TRUE(parent_);
  }
  HWND child(LPCWSTR cls, DWORD style, int x, int y, int w, int h, int id, LPCWSTR text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                           reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
  }
  static std::vector<Report>& reports() {
    static std::vector<Report> r;
    return r;
  }
  // A notification code the parent answers with TRUE.
  static UINT& refuse() {
    static UINT code = 0;
    return code;
  }
  // Where pictures of the controls are kept for a person to look at: beside
  // the dialogs' pictures in the build, else in the test's temporary folder.
  static std::string snapshotPath(const std::string& name) {
    return testsupport::SnapshotPath(name);
  }
  std::vector<UINT> codes(UINT msg) const {
    std::vector<UINT> out;
    for (const Report& r : reports())
      if (r.msg == msg) out.push_back(r.code);
    return out;
  }
  HWND parent_ = nullptr;
  user::ScriptedUser user_;

 private:
  static LRESULT parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// List views send larger records with their clicks than other controls.
inline bool fromListView(const NMHDR* hdr) {
  char16_t name[32] = {};
  GetClassNameW(hdr->hwndFrom, name, 32);
  return std::u16string(name) == WC_LISTVIEWW;
}

inline LRESULT ControlTest::parentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
    reports().push_back(Report{msg, LOWORD(DWORD(wParam)), SHORT(HIWORD(DWORD(wParam))), 0, 0});
    return 0;
  }
  if (msg == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    Report r{msg, hdr->code, 0, 0, 0};
    if (hdr->code == UDN_DELTAPOS) {
      auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
      r.value = nm->iPos;
      r.extra = nm->iDelta;
    } else if (fromListView(hdr) &&
               (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED ||
                hdr->code == NM_CLICK || hdr->code == NM_DBLCLK)) {
      auto* nm = reinterpret_cast<const NMLISTVIEW*>(lParam);
      r.value = nm->iItem;
      r.extra = LONG(nm->uNewState);
      r.extra2 = LONG(nm->uOldState);
    }
    // Focus notifications are left out: they follow the focus, not the test.
    if (hdr->code != NM_SETFOCUS && hdr->code != NM_KILLFOCUS) reports().push_back(r);
    return hdr->code == refuse() ? TRUE : 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace usertest
