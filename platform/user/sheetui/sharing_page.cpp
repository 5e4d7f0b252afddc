// The Sharing page: shows whether and as what the printer is shared, and
// sets it at OK or Apply, checking the share name first.
#include "platform/user/sheetui/sharing_page.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/res/res.h"
#include "platform/spool/spool.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/win/wstr.h"

namespace user {
namespace {

constexpr WORD kTemplate = 1;
constexpr UINT IDS_CAPTION = 1, IDS_NO_NAME = 2, IDS_BAD_NAME = 3, IDS_NAME_USED = 4,
               IDS_CANNOT_SET = 5;
// Characters refused in a typed share name and dropped from a proposed one.
constexpr std::u16string_view kBadChars = u"\\/,:*?\"<>|";

// Data of one page. CreateSharingPage makes it, the record's lParam carries it to WM_INITDIALOG,
// and PageCallback deletes it. The printer handle is borrowed: nothing here closes it, so it must
// stay open as long as the sheet.
struct SharingPage {
  HANDLE printer = nullptr;
  bool mayChange = false;
  HMODULE resources = nullptr;
  // Set around the page's own text changes so that their EN_CHANGE is not taken for typing.
  bool filling = false;  // the page sets its own controls
};

// The system's resource file: beside this library.
std::u16string ResourceFile() {
  Dl_info info{};
  // Asks the loader which library holds CreateSharingPage and swaps the file name: /opt/lib/a.so
  // gives /opt/lib/SYSPAGES.DLL. A path without a slash gives an empty result.
  if (!dladdr(reinterpret_cast<void*>(&CreateSharingPage), &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return wstr::FromUtf8(path.substr(0, slash + 1) + "SYSPAGES.DLL");
}

// The first call only asks for the size and the second fills the buffer. The record's string
// pointers refer to that buffer, so they are valid only while the vector lives. Failure gives an
// empty vector.
std::vector<BYTE> PrinterRecord(HANDLE printer) {
  DWORD need = 0;
  GetPrinterW(printer, 2, nullptr, 0, &need);
  if (need < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> buf(need);
  if (!GetPrinterW(printer, 2, buf.data(), need, &need)) return {};
  return buf;
}

const PRINTER_INFO_2W* Info(const std::vector<BYTE>& record) {
  return record.empty() ? nullptr : reinterpret_cast<const PRINTER_INFO_2W*>(record.data());
}

std::u16string Text(HMODULE resources, UINT id) {
  WCHAR buf[512] = {};
  return std::u16string(buf, size_t(std::max(0, LoadStringW(resources, id, buf, 512))));
}

// The message with each "%s" replaced by the next of args and "%u" by number.
std::u16string Format(std::u16string text, const std::vector<std::u16string>& args,
                      DWORD number = 0) {
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // "%s is used by %s" with A and B gives "A is used by B". Inserted text is not scanned again,
    // so a share name containing "%s" stays as typed. Other percent signs are copied, and missing
    // arguments become empty.
    if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u's' || text[i + 1] == u'u')) {
      if (text[i + 1] == u's')
        out += next < args.size() ? args[next++] : u"";
      else
        out += wstr::FromUtf8(std::to_string(number));
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Strips spaces only, not tabs. For two spaces, "ab" and one space, a is 2 and b is 3, so two
// characters are kept.
std::u16string Trimmed(const std::u16string& s) {
  size_t a = s.find_first_not_of(u' '), b = s.find_last_not_of(u' ');
  return a == std::u16string::npos ? std::u16string() : s.substr(a, b - a + 1);
}

bool GoodShareName(const std::u16string& name) {
  if (name.empty() || name.size() > kMostShareNameChars) return false;
  for (char16_t c : name)
    if (c < 0x20 || kBadChars.find(c) != std::u16string_view::npos) return false;
  return true;
}

// A share name proposed from the printer's name.
std::u16string Proposed(const std::u16string& printerName) {
  // "Office: 2/F" becomes "Office 2F". The second trim is needed because the cut to the length
  // limit can leave a space at the end. The result may be empty.
  std::u16string out;
  for (char16_t c : printerName)
    if (c >= 0x20 && kBadChars.find(c) == std::u16string_view::npos) out += c;
  out = Trimmed(out);
  if (out.size() > kMostShareNameChars) out.resize(kMostShareNameChars);
  return Trimmed(out);
}

// The shared printer, other than this one, whose share name this is; empty when none.
std::u16string SharedUnder(const std::u16string& name, const std::u16string& self) {
  // Compares without regard to case and skips this printer, so it can keep its own name. If the
  // printers cannot be listed, the result is the same as when the name is free.
  DWORD need = 0, count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &need, &count);
  if (need == 0) return {};
  std::vector<BYTE> buf(need);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), need, &need, &count)) return {};
  auto* list = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i)
    if ((list[i].Attributes & PRINTER_ATTRIBUTE_SHARED) && list[i].pShareName &&
        wstr::EqualI(list[i].pShareName, name) && list[i].pPrinterName &&
        !wstr::EqualI(list[i].pPrinterName, self))
      return list[i].pPrinterName;
  return {};
}

std::u16string NameTyped(HWND page) {
  // Leaves room for one character beyond the limit plus the terminator. An overlong name thus
  // arrives too long and GoodShareName refuses it, instead of being silently cut to a valid one.
  WCHAR buf[kMostShareNameChars + 2] = {};
  GetDlgItemTextW(page, IDC_SHARING_NAME, buf, int(kMostShareNameChars + 2));
  return Trimmed(buf);
}

// Loads the controls from the printer's current record. Without a record the page shows an empty
// name and "not shared". The name box is enabled only when changes are allowed and the printer is
// shared.
void Fill(HWND page, SharingPage& s) {
  const std::vector<BYTE> record = PrinterRecord(s.printer);
  const PRINTER_INFO_2W* info = Info(record);
  const bool shared = info && (info->Attributes & PRINTER_ATTRIBUTE_SHARED);
  s.filling = true;
  SetDlgItemTextW(page, IDC_SHARING_PRINTER, info && info->pPrinterName ? info->pPrinterName : u"");
  CheckRadioButton(page, IDC_SHARING_NOT_SHARED, IDC_SHARING_SHARED_AS,
                   shared ? IDC_SHARING_SHARED_AS : IDC_SHARING_NOT_SHARED);
  SendDlgItemMessageW(page, IDC_SHARING_NAME, EM_LIMITTEXT, kMostShareNameChars, 0);
  SetDlgItemTextW(page, IDC_SHARING_NAME, shared && info->pShareName ? info->pShareName : u"");
  s.filling = false;
  EnableWindow(GetDlgItem(page, IDC_SHARING_NOT_SHARED), s.mayChange);
  EnableWindow(GetDlgItem(page, IDC_SHARING_SHARED_AS), s.mayChange);
  EnableWindow(GetDlgItem(page, IDC_SHARING_NAME), s.mayChange && shared);
}

void Choose(HWND page, SharingPage& s, bool shared) {
  HWND edit = GetDlgItem(page, IDC_SHARING_NAME);
  EnableWindow(edit, shared);
  // A name is proposed only for an empty box, so switching between the two choices keeps what the
  // user typed.
  if (shared && NameTyped(page).empty()) {
    const std::vector<BYTE> record = PrinterRecord(s.printer);
    const PRINTER_INFO_2W* info = Info(record);
    s.filling = true;
    SetWindowTextW(edit, Proposed(info && info->pPrinterName ? info->pPrinterName : u"").c_str());
    s.filling = false;
  }
  // Sent once for the click itself; the proposed text set above is hidden by filling and sends no
  // message of its own.
  SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

// Says why the page cannot be taken; the sheet then stays open on it.
INT_PTR Refuse(HWND page, const SharingPage& s, const std::u16string& message) {
  MessageBoxW(page, message.c_str(), Text(s.resources, IDS_CAPTION).c_str(),
              MB_OK | MB_ICONWARNING);
  HWND edit = GetDlgItem(page, IDC_SHARING_NAME);
  // Focus goes to the name box only if it can take input.
  if (IsWindowEnabled(edit)) SetFocus(edit);
  // Set after the message box has closed, because messages handled while it was open could have
  // replaced the value. TRUE then passes PSNRET_INVALID to the sheet.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_INVALID);
  return TRUE;
}

// Checks the choice, then writes it to the printer. Each failure goes through Refuse, which
// overrides the acceptance stored first.
INT_PTR Apply(HWND page, SharingPage& s) {
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
  // A read-only page accepts without writing, so it does not hold up the other pages.
  if (!s.mayChange) return TRUE;
  // Read afresh because SetPrinterW gets the whole record back: the fields not edited here should
  // hold present values, not those from when the page opened.
  std::vector<BYTE> record = PrinterRecord(s.printer);
  if (record.empty())
    return Refuse(page, s, Format(Text(s.resources, IDS_CANNOT_SET), {}, GetLastError()));
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(record.data());
  const bool want = IsDlgButtonChecked(page, IDC_SHARING_SHARED_AS) == BST_CHECKED;
  const std::u16string name = want ? NameTyped(page) : u"";
  const std::u16string self = info->pPrinterName ? info->pPrinterName : u"";
  if (want) {
    if (name.empty()) return Refuse(page, s, Text(s.resources, IDS_NO_NAME));
    if (!GoodShareName(name)) return Refuse(page, s, Text(s.resources, IDS_BAD_NAME));
    const std::u16string other = SharedUnder(name, self);
    if (!other.empty())
      return Refuse(page, s, Format(Text(s.resources, IDS_NAME_USED), {name, other}));
  }
  // The comparison below is exact, so changing only the case, "Lab" to "lab", is still written. If
  // the printer is not shared and is to stay so, both names are empty and nothing is written.
  const bool shared = info->Attributes & PRINTER_ATTRIBUTE_SHARED;
  const std::u16string current = info->pShareName ? info->pShareName : u"";
  // A write that changes nothing writes nothing.
  if (want == shared && name == (shared ? current : u"")) return TRUE;
  // pShareName needs a writable string, and this copy must live until SetPrinterW returns.
  std::u16string stored = name;
  info->pShareName = want ? stored.data() : nullptr;
  // Only the shared bit changes; the printer's other attributes are written back as they were
  // read.
  info->Attributes = want ? (info->Attributes | PRINTER_ATTRIBUTE_SHARED)
                          : (info->Attributes & ~PRINTER_ATTRIBUTE_SHARED);
  if (!SetPrinterW(s.printer, 2, record.data(), 0))
    return Refuse(page, s, Format(Text(s.resources, IDS_CANNOT_SET), {}, GetLastError()));
  return TRUE;
}

INT_PTR SharingProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<SharingPage*>(GetWindowLongPtrW(page, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      // lParam is the page's record, as the sheet passes it when it makes the dialog; the record's
      // lParam holds the SharingPage.
      s = reinterpret_cast<SharingPage*>(reinterpret_cast<PROPSHEETPAGEW*>(lParam)->lParam);
      SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
      Fill(page, *s);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(DWORD(wParam));
      const UINT code = HIWORD(DWORD(wParam));
      if (code == BN_CLICKED && (id == IDC_SHARING_NOT_SHARED || id == IDC_SHARING_SHARED_AS)) {
        Choose(page, *s, id == IDC_SHARING_SHARED_AS);
        return TRUE;
      }
      // Only typing by the user counts as a change; text set by Fill or Choose is skipped.
      if (code == EN_CHANGE && id == IDC_SHARING_NAME && !s->filling) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lParam);
      if (!s || !n) return FALSE;
      // Other notifications are left unhandled, so the page does not object to being left.
      if (n->code == PSN_APPLY) return Apply(page, *s);
      return FALSE;
    }
  }
  return FALSE;
}

// Frees the page's data when the page is released, even if its dialog was not made. The return
// value of 1 matters for PSPCB_CREATE, where the sheet takes 0 as a refusal.
UINT PageCallback(HWND, UINT msg, PROPSHEETPAGEW* p) {
  if (msg == PSPCB_RELEASE && p) {
    auto* s = reinterpret_cast<SharingPage*>(p->lParam);
    if (s->resources) FreeLibrary(s->resources);
    delete s;
  }
  return 1;
}

}  // namespace

HPROPSHEETPAGE CreateSharingPage(HANDLE printer, bool mayChange) {
  const std::u16string file = ResourceFile();
  HMODULE resources =
      file.empty() ? nullptr : LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Nothing has been allocated yet, so there is nothing to free. The caller then goes on without
  // this page.
  if (!resources) return nullptr;
  auto* s = new SharingPage;
  s->printer = printer;
  s->mayChange = mayChange;
  s->resources = resources;
  PROPSHEETPAGEW p{};
  p.dwSize = sizeof p;
  // Without this flag the callback is ignored, and the data and the resource module would not be
  // released.
  p.dwFlags = PSP_USECALLBACK;
  p.hInstance = resources;
  p.pszTemplate = MAKEINTRESOURCEW(kTemplate);
  p.pfnDlgProc = SharingProc;
  p.lParam = reinterpret_cast<LPARAM>(s);
  p.pfnCallback = PageCallback;
  HPROPSHEETPAGE h = CreatePropertySheetPageW(&p);
  // Without a page there is no later release through the callback, so both are freed here.
  if (!h) {
    FreeLibrary(resources);
    delete s;
  }
  return h;
}

}  // namespace user
