// The property sheet: a modal window with a tab per page, the current
// page's dialog in the tab's display area and the OK, Cancel, Apply and Help
// buttons below, telling its pages what happens in the order Windows does.
#include "platform/user/propsheet/sheet.h"

#include <algorithm>
#include <vector>

#include "platform/res/res.h"
#include "platform/user/commctl/tab.h"
#include "platform/user/controls/button.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/dialog/template.h"
#include "platform/user/propsheet/page.h"

namespace user {
namespace {

// Sheets with more pages than this are refused.
constexpr UINT kMostPages = 100;
// Layout in dialog units.
constexpr LONG kMargin = 7, kButtonW = 50, kButtonH = 14, kGap = 4;

// State of one running sheet. It lives on RunPropertySheet's stack, and the dialog reaches it
// through DWLP_USER, so it must outlive the window. pages, templates and changed run in parallel:
// index i means the same page in each, and is that page's tab index too.
struct Sheet {
  const PROPSHEETHEADERW* header = nullptr;
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<DialogTemplate> templates;
  std::vector<bool> changed;
  std::function<void()> applied;
  HWND hwnd = nullptr, tab = nullptr, ok = nullptr, cancel = nullptr, apply = nullptr,
       help = nullptr;
  RECT area{};  // the pages' place in the sheet's client area
  // Stays -1 until activate first succeeds, so code that uses it as an index tests for that first.
  int current = -1;
  // Remembered so that a Cancel after a successful Apply still reports a change.
  bool anyApplied = false;
  // RunModalLoop is given the address of this flag; finish sets it.
  bool done = false;
  INT_PTR result = 0;
};

// Null until WM_INITDIALOG has stored the pointer; sheetProc leaves earlier messages unhandled.
Sheet* sheetOf(HWND dlg) {
  return reinterpret_cast<Sheet*>(GetWindowLongPtrW(dlg, DWLP_USER));
}

// Sends the notification synchronously and returns the page's answer. A page without a window
// yields 0, which callers read as consent. The handler may destroy its own dialog meanwhile, so
// callers test created again before they touch the window.
LRESULT notify(Sheet& s, int i, UINT code, LPARAM lParam) {
  HWND page = s.pages[size_t(i)]->dialog;
  if (!page || !IsWindow(page)) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = s.hwnd;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lParam;
  return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The flag alone is not enough: it stays set after the window has been destroyed.
bool created(const Sheet& s, int i) {
  return s.pages[size_t(i)]->created && s.pages[size_t(i)]->dialog &&
         IsWindow(s.pages[size_t(i)]->dialog);
}

// Makes the page's dialog the first time it is shown; false when its
// callback refuses or the dialog cannot be made.
bool ensureCreated(Sheet& s, int i) {
  HPROPSHEETPAGE p = s.pages[size_t(i)];
  // A page is made at most once. If its window has gone since, this reports failure instead of
  // making a second one.
  if (p->created) return created(s, i);
  PROPSHEETPAGEW* rec = p->record();
  // The callback is asked before the dialog exists. A refusal leaves created false, so the page is
  // asked again the next time it is selected.
  if ((rec->dwFlags & PSP_USECALLBACK) && rec->pfnCallback &&
      rec->pfnCallback(nullptr, PSPCB_CREATE, rec) == 0)
    return false;
  // The page gets its own record as the WM_INITDIALOG parameter, and through the record's lParam
  // its private data.
  HWND page = CreateDialogFromTemplate(s.templates[size_t(i)], rec->hInstance, s.hwnd,
                                       rec->pfnDlgProc, reinterpret_cast<LPARAM>(rec));
  if (!page) return false;
  p->dialog = page;
  p->created = true;
  // Fits the page into the display area whatever size its template gave, and keeps it hidden until
  // activate shows it.
  SetWindowPos(page, nullptr, s.area.left, s.area.top, s.area.right - s.area.left,
               s.area.bottom - s.area.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return true;
}

// Shows page i and makes it current. On failure the old page stays current and visible. It does
// not send PSN_KILLACTIVE, so a caller that must let the current page object calls leave first.
bool activate(Sheet& s, int i, bool focusPage) {
  if (i < 0 || size_t(i) >= s.pages.size() || !ensureCreated(s, i)) return false;
  // Sent while a newly made page is still hidden, so it can update its controls before it is seen.
  // The answer is not used, but the handler may have destroyed the dialog, hence the second test.
  notify(s, i, PSN_SETACTIVE, 0);
  if (!created(s, i)) return false;
  // The old page is hidden only now, when nothing further can make the switch fail.
  if (s.current >= 0 && s.current != i && created(s, s.current))
    ShowWindow(s.pages[size_t(s.current)]->dialog, SW_HIDE);
  HWND page = s.pages[size_t(i)]->dialog;
  // Pages are made after the tab control, so they lie above it already.
  SetWindowPos(page, nullptr, s.area.left, s.area.top, s.area.right - s.area.left,
               s.area.bottom - s.area.top, SWP_NOZORDER | SWP_SHOWWINDOW);
  // A child brought to the top this way hears WM_CHILDACTIVATE.
  SendMessageW(page, WM_CHILDACTIVATE, 0, 0);
  s.current = i;
  // After a click the tab control already has this selection; after PSM_SETCURSEL, a refused Apply
  // or at the start it has to be moved to match.
  if (SendMessageW(s.tab, TCM_GETCURSEL, 0, 0) != i)
    SendMessageW(s.tab, TCM_SETCURSEL, WPARAM(i), 0);
  // The Help button is shared by the pages, so its state follows the page now shown.
  if (s.help)
    EnableWindow(s.help, (s.pages[size_t(i)]->record()->dwFlags & PSP_HASHELP) ? TRUE : FALSE);
  // False for a switch made in the tab control, which leaves the focus where the user is working.
  // A page without a tab stop passes the focus to the tab control.
  if (focusPage) {
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    SetFocus(first ? first : s.tab);
  }
  return true;
}

// PSN_KILLACTIVE to the current page: true when it may be left.
bool leave(Sheet& s) {
  if (s.current < 0 || !created(s, s.current)) return true;
  return notify(s, s.current, PSN_KILLACTIVE, 0) == 0;
}

// The current page must first agree to be left; then the pages made so far get PSN_APPLY in tab
// order. Pages not yet shown are skipped, as they have no dialog. The first refusal stops the
// round and keeps the sheet open, though earlier pages have already handled their PSN_APPLY.
// closing is true for OK and false for Apply.
bool applyAll(Sheet& s, bool closing) {
  if (!leave(s)) return false;
  for (size_t i = 0; i < s.pages.size(); ++i) {
    if (!created(s, int(i))) continue;
    LRESULT r = notify(s, int(i), PSN_APPLY, closing ? TRUE : FALSE);
    if (r == PSNRET_INVALID_NOCHANGEPAGE) return false;
    // PSNRET_INVALID brings the refusing page to the front so the user can correct it;
    // PSNRET_INVALID_NOCHANGEPAGE leaves the current page showing.
    if (r == PSNRET_INVALID) {
      if (int(i) != s.current) activate(s, int(i), true);
      return false;
    }
  }
  std::fill(s.changed.begin(), s.changed.end(), false);
  if (s.apply) EnableWindow(s.apply, FALSE);
  s.anyApplied = true;
  // Runs before pressOk calls finish, so the pages still exist while the hook works.
  if (s.applied) s.applied();
  return true;
}

// Only hides the window and ends the modal loop. RunPropertySheet destroys it later, because the
// message handler that called this is still running on the window and the Sheet.
void finish(Sheet& s, INT_PTR result) {
  s.result = result;
  s.done = true;
  ShowWindow(s.hwnd, SW_HIDE);
}

void pressOk(Sheet& s) {
  if (applyAll(s, true)) finish(s, 1);
}

// Pages are told to drop their edits and cannot object, since their answers are ignored.
void pressCancel(Sheet& s) {
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (created(s, int(i))) notify(s, int(i), PSN_RESET, TRUE);
  // Apply followed by Cancel gives 1, because something was changed; Cancel alone gives 0.
  finish(s, s.anyApplied ? 1 : 0);
}

void pressHelp(Sheet& s) {
  if (s.current >= 0 && (s.pages[size_t(s.current)]->record()->dwFlags & PSP_HASHELP))
    notify(s, s.current, PSN_HELP, 0);
}

int indexOfDialog(const Sheet& s, HWND page) {
  // Pages not yet made have a null dialog, so without the test of page a null handle would match
  // the first of them.
  for (size_t i = 0; i < s.pages.size(); ++i)
    if (page && s.pages[i]->dialog == page) return int(i);
  return -1;
}

// Accepts a string or a resource identifier packed into the pointer. Null or a failed load gives
// an empty string, and a loaded string is cut to fit the 256-character buffer.
std::u16string textOf(LPCWSTR text, HINSTANCE module) {
  if (!text) return {};
  if (!IS_INTRESOURCE(text)) return text;
  WCHAR buf[256] = {};
  int n = LoadStringW(module, UINT(reinterpret_cast<ULONG_PTR>(text)), buf, 256);
  return std::u16string(buf, size_t(n > 0 ? n : 0));
}

// With PSH_PROPTITLE, "Printer" becomes "Printer Properties" and an empty title becomes
// "Properties". flags is a parameter because PSM_SETTITLEW brings its own instead of using the
// header's.
void setTitle(Sheet& s, DWORD flags, LPCWSTR title) {
  std::u16string t = textOf(title, s.header->hInstance);
  if (flags & PSH_PROPTITLE) t = t.empty() ? u"Properties" : t + u" Properties";
  SetWindowTextW(s.hwnd, t.c_str());
}

// The position and size are placeholders; layout moves the button once the tab control's size is
// known.
HWND button(Sheet& s, int id, LPCWSTR text, DWORD style) {
  HWND b = CreateWindowExW(0, WC_BUTTONW, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 0,
                           10, 10, s.hwnd, reinterpret_cast<HMENU>(UINT_PTR(id)), nullptr, nullptr);
  SendMessageW(b, WM_SETFONT, SendMessageW(s.hwnd, WM_GETFONT, 0, 0), FALSE);
  return b;
}

// Tabs, buttons and the sheet's size from the largest page.
bool layout(Sheet& s) {
  LONG cx = 0, cy = 0;
  for (const auto& t : s.templates) {
    cx = std::max<LONG>(cx, t.cx);
    cy = std::max<LONG>(cy, t.cy);
  }
  RECT page{0, 0, cx, cy};
  // Packs four lengths into one RECT, since MapDialogRect scales left and right horizontally and
  // top and bottom vertically. With base units of 8 by 16 pixels, 7, 50 and 14 become a margin of
  // 14, a width of 100 and a height of 28. The horizontal margin also serves as the vertical one.
  RECT unit{kMargin, kMargin, kButtonW, kButtonH};
  MapDialogRect(s.hwnd, &page);
  MapDialogRect(s.hwnd, &unit);
  RECT gap{kGap, kGap, 0, 0};
  MapDialogRect(s.hwnd, &gap);
  LONG margin = unit.left, bw = unit.right, bh = unit.bottom;

  s.tab = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0,
                          0, 10, 10, s.hwnd, reinterpret_cast<HMENU>(UINT_PTR(IDC_PS_TABCONTROL)),
                          nullptr, nullptr);
  if (!s.tab) return false;
  SendMessageW(s.tab, WM_SETFONT, SendMessageW(s.hwnd, WM_GETFONT, 0, 0), FALSE);
  // Tabs are inserted in page order, which is what lets a tab index be used directly as a page
  // index.
  for (size_t i = 0; i < s.pages.size(); ++i) {
    std::u16string title = PageTitle(s.pages[i], s.templates[i]);
    TCITEMW it{};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = title.data();
    it.lParam = LPARAM(i);
    SendMessageW(s.tab, TCM_INSERTITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&it));
  }
  RECT tabRect{0, 0, page.right, page.bottom};
  // TRUE asks for the window rectangle that surrounds a given display area, so the tab control
  // grows around the largest page and left and top come out negative.
  SendMessageW(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
  LONG tabW = tabRect.right - tabRect.left, tabH = tabRect.bottom - tabRect.top;
  MoveWindow(s.tab, margin, margin, tabW, tabH, FALSE);
  // Subtracting the negative offsets moves from the control's corner to its display area. With a
  // margin of 14, left -4 and top -24, pages start at 18, 38.
  s.area = RECT{margin - tabRect.left, margin - tabRect.top, margin - tabRect.left + page.right,
                margin - tabRect.top + page.bottom};

  DWORD flags = s.header->dwFlags;
  // The button is made if the header or at least one page offers help; otherwise s.help stays null
  // and the code that uses it skips it.
  bool anyHelp = (flags & PSH_HASHELP) != 0;
  for (auto p : s.pages) anyHelp = anyHelp || (p->record()->dwFlags & PSP_HASHELP);
  s.ok = button(s, IDOK, u"OK", BS_DEFPUSHBUTTON | WS_GROUP);
  s.cancel = button(s, IDCANCEL, u"Cancel", BS_PUSHBUTTON);
  if (!(flags & PSH_NOAPPLYNOW)) {
    s.apply = button(s, ID_APPLY_NOW, u"&Apply", BS_PUSHBUTTON);
    EnableWindow(s.apply, FALSE);
  }
  if (anyHelp) s.help = button(s, IDHELP, u"Help", BS_PUSHBUTTON);

  LONG clientW = margin * 2 + tabW, y = margin + tabH + margin;
  LONG x = clientW - margin;
  // Places the buttons from the right edge leftwards, so they read OK, Cancel, Apply, Help. With a
  // client width of 500, margin 14, button width 100 and gap 8, Help lands at 386, Apply at 278,
  // Cancel at 170 and OK at 62. A button that was not made takes no space.
  for (HWND b : {s.help, s.apply, s.cancel, s.ok}) {
    if (!b) continue;
    x -= bw;
    MoveWindow(b, x, y, bw, bh, FALSE);
    x -= gap.left;
  }
  // The size so far is that of the client area; the caption and borders are added before the
  // window is sized.
  RECT frame{0, 0, clientW, y + bh + margin};
  AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(s.hwnd, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongW(s.hwnd, GWL_EXSTYLE)));
  LONG w = frame.right - frame.left, h = frame.bottom - frame.top;
  RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (s.header->hwndParent) GetWindowRect(s.header->hwndParent, &around);
  // Centred on the parent, or on the screen without one. A sheet 500 wide over a parent spanning 0
  // to 200 would start at -150, so it is held at 0 to keep its left and top edges reachable.
  SetWindowPos(s.hwnd, nullptr, std::max<LONG>(0, (around.left + around.right - w) / 2),
               std::max<LONG>(0, (around.top + around.bottom - h) / 2), w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// A dialog procedure's return value mostly says only whether the message was handled. The real
// answer goes into DWLP_MSGRESULT, and TRUE makes the dialog return it to the sender.
INT_PTR answer(HWND dlg, LRESULT value) {
  SetWindowLongPtrW(dlg, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR sheetProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  Sheet* s = msg == WM_INITDIALOG ? reinterpret_cast<Sheet*>(lParam) : sheetOf(dlg);
  if (!s) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      // Stored before the controls and pages are made, because they can send messages to the sheet
      // during this handler. hwnd is set here for the same reason: the creating call has not
      // returned yet.
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      s->hwnd = dlg;
      setTitle(*s, s->header->dwFlags, s->header->pszCaption);
      if (!layout(*s)) {
        // RunPropertySheet sees done as soon as creation returns, and then neither shows the sheet
        // nor enters the loop.
        finish(*s, -1);
        return FALSE;
      }
      int start = 0;
      if (s->header->dwFlags & PSH_USEPSTARTPAGE) {
        // Finds the start page by comparing titles. Without a match page 0 is used; if several
        // match, the last one wins.
        for (size_t i = 0; i < s->pages.size(); ++i)
          if (s->header->pStartPage && PageTitle(s->pages[i], s->templates[i]) ==
                                           textOf(s->header->pStartPage, s->header->hInstance))
            start = int(i);
      } else if (s->header->nStartPage < s->pages.size()) {
        start = int(s->header->nStartPage);
      }
      // A page that refuses to be made gives way to the next one.
      bool shown = activate(*s, start, true);
      for (size_t i = 0; !shown && i < s->pages.size(); ++i) shown = activate(*s, int(i), true);
      if (!shown) finish(*s, -1);
      // activate has already set the focus; TRUE would let the dialog manager move it to its
      // default control.
      return FALSE;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || hdr->hwndFrom != s->tab) return FALSE;
      // The answer is inverted: TRUE forbids the change, so it is given when the current page
      // refuses to be left.
      if (hdr->code == TCN_SELCHANGING) return answer(dlg, leave(*s) ? FALSE : TRUE);
      if (hdr->code == TCN_SELCHANGE) {
        // By now the tab control has already moved. If the new page cannot be shown, the selection
        // is put back to the page still visible.
        int want = int(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
        if (!activate(*s, want, false) && s->current >= 0)
          SendMessageW(s->tab, TCM_SETCURSEL, WPARAM(s->current), 0);
        return answer(dlg, 0);
      }
      return FALSE;
    }
    case WM_COMMAND: {
      if (HIWORD(DWORD(wParam)) != BN_CLICKED) return FALSE;
      switch (LOWORD(DWORD(wParam))) {
        case IDOK:
          // The command can arrive without a click on the button, so its enabled state is tested
          // here. After PSM_CANCELTOCLOSE, for instance, IDCANCEL does nothing, while WM_CLOSE
          // still cancels.
          if (IsWindowEnabled(s->ok)) pressOk(*s);
          return TRUE;
        case IDCANCEL:
          if (IsWindowEnabled(s->cancel)) pressCancel(*s);
          return TRUE;
        case ID_APPLY_NOW:
          if (s->apply && IsWindowEnabled(s->apply)) applyAll(*s, false);
          return TRUE;
        case IDHELP:
          pressHelp(*s);
          return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:
      pressCancel(*s);
      return TRUE;
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      int i = indexOfDialog(*s, reinterpret_cast<HWND>(wParam));
      if (i < 0) return answer(dlg, FALSE);
      // Apply stays enabled while at least one page has changes. If pages 0 and 2 are changed and
      // 0 reports PSM_UNCHANGED, the button stays on; when 2 follows, it goes off.
      s->changed[size_t(i)] = msg == PSM_CHANGED;
      bool any = std::find(s->changed.begin(), s->changed.end(), true) != s->changed.end();
      if (s->apply) EnableWindow(s->apply, any ? TRUE : FALSE);
      return answer(dlg, TRUE);
    }
    case PSM_SETCURSEL: {
      int want = int(wParam);
      // A page handle in lParam takes precedence over the index in wParam; an unknown handle
      // becomes -1 and is refused below.
      if (lParam) {
        auto it =
            std::find(s->pages.begin(), s->pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lParam));
        want = it == s->pages.end() ? -1 : int(it - s->pages.begin());
      }
      if (want < 0 || size_t(want) >= s->pages.size()) return answer(dlg, FALSE);
      // Selecting the page already shown succeeds without sending it PSN_KILLACTIVE or
      // PSN_SETACTIVE.
      if (want == s->current) return answer(dlg, TRUE);
      return answer(dlg, leave(*s) && activate(*s, want, true));
    }
    // Applies whatever the state of the Apply button, unlike PSBTN_APPLYNOW, which needs the
    // button present and enabled.
    case PSM_APPLY:
      return answer(dlg, applyAll(*s, false));
    case PSM_PRESSBUTTON:
      switch (wParam) {
        case PSBTN_OK:
          pressOk(*s);
          break;
        case PSBTN_CANCEL:
          pressCancel(*s);
          break;
        case PSBTN_APPLYNOW:
          if (s->apply && IsWindowEnabled(s->apply)) applyAll(*s, false);
          break;
        case PSBTN_HELP:
          pressHelp(*s);
          break;
      }
      return answer(dlg, TRUE);
    case PSM_CANCELTOCLOSE:
      SetWindowTextW(s->ok, u"Close");
      EnableWindow(s->cancel, FALSE);
      return answer(dlg, TRUE);
    case PSM_GETTABCONTROL:
      return answer(dlg, reinterpret_cast<LRESULT>(s->tab));
    case PSM_GETCURRENTPAGEHWND:
      return answer(dlg, s->current >= 0
                             ? reinterpret_cast<LRESULT>(s->pages[size_t(s->current)]->dialog)
                             : 0);
    case PSM_SETTITLEW:
      setTitle(*s, DWORD(wParam), reinterpret_cast<LPCWSTR>(lParam));
      return answer(dlg, TRUE);
  }
  return FALSE;
}

}  // namespace

// Returns 1 when changes were applied, 0 when cancelled and -1 on failure. The header is used by
// reference and must stay valid until the sheet closes.
INT_PTR RunPropertySheet(const PROPSHEETHEADERW& header, const std::function<void()>& applied) {
  Sheet s;
  s.header = &header;
  s.applied = applied;
  bool bad = header.dwSize < sizeof(PROPSHEETHEADERW) || header.nPages == 0 ||
             header.nPages > kMostPages || !header.phpage || (header.dwFlags & PSH_MODELESS) ||
             (header.hwndParent && !IsWindow(header.hwndParent));
  // The sheet owns the pages it is given, shown or not.
  std::vector<HPROPSHEETPAGE> owned;
  if (!bad) {
    if (header.dwFlags & PSH_PROPSHEETPAGE) {
      // ppsp shares its storage with phpage, so the null test above covers it too. Records may
      // differ in length, so each step uses the record's own dwSize.
      auto* at = reinterpret_cast<const BYTE*>(header.ppsp);
      for (UINT i = 0; i < header.nPages; ++i) {
        auto* rec = reinterpret_cast<LPCPROPSHEETPAGEW>(at);
        HPROPSHEETPAGE p = CreatePropertySheetPageW(rec);
        if (!p) {
          bad = true;
          break;
        }
        owned.push_back(p);
        at += rec->dwSize;
      }
    } else {
      for (UINT i = 0; i < header.nPages; ++i) owned.push_back(header.phpage[i]);
    }
  }
  // A page and its template are added together to keep the indexes aligned. One unusable page
  // fails the whole sheet.
  for (HPROPSHEETPAGE p : owned) {
    DialogTemplate t;
    if (!IsLivePage(p) || !PageTemplate(p, &t)) {
      bad = true;
      continue;
    }
    s.pages.push_back(p);
    s.templates.push_back(std::move(t));
  }
  auto release = [&] {
    for (HPROPSHEETPAGE p : owned)
      if (IsLivePage(p)) DestroyPropertySheetPage(p);
  };
  if (bad) {
    // Released before the error is set, so that nothing done during the release can overwrite the
    // code the caller reads.
    release();
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  s.changed.assign(s.pages.size(), false);

  // The sheet speaks in the first page's font, so dialog units mean the same on both.
  DialogTemplate frame;
  frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;
  frame.exStyle = WS_EX_CONTROLPARENT;
  const DialogTemplate& first = s.templates.front();
  frame.hasFont = first.hasFont;
  frame.pointSize = first.pointSize;
  frame.weight = first.weight;
  frame.italic = first.italic;
  frame.charset = first.charset;
  frame.extended = first.extended;
  frame.face = first.face;
  // The top-level window is taken because disabling only a child would leave the rest of its
  // window open to input.
  HWND owner = header.hwndParent ? GetAncestor(header.hwndParent, GA_ROOT) : nullptr;
  // WM_INITDIALOG runs inside this call, so s must be complete beforehand, and s.done may already
  // be true on return.
  HWND dlg = CreateDialogFromTemplate(frame, header.hInstance, owner, sheetProc,
                                      reinterpret_cast<LPARAM>(&s));
  if (!dlg) {
    release();
    return -1;
  }
  bool ownerDisabled = false;
  if (!s.done) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    // An owner that was already disabled is left alone, and so is not wrongly enabled afterwards.
    if (owner && IsWindowEnabled(owner)) {
      EnableWindow(owner, FALSE);
      ownerDisabled = true;
    }
    RunModalLoop(dlg, &s.done);
  }
  // The owner is enabled before the sheet is destroyed; otherwise the system could not activate it
  // and might bring another window forward.
  if (ownerDisabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  // Comes after the window is destroyed, since the page dialogs use data held by their pages.
  release();
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  return s.done ? s.result : 0;
}

}  // namespace user

extern "C" INT_PTR PropertySheetW(const PROPSHEETHEADERW* header) {
  if (!header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return user::RunPropertySheet(*header, nullptr);
}
