// A small printer interface DLL for the host's tests: a document sheet of
// two pages (copies; a box that keeps the user on the page) and a device
// sheet of one, each logging what the host tells it.
#include "tests/propsheet/test_ui/test_ui.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/res/res.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/win/wstr.h"

using testui::State;

namespace {

// Implements the driver exports that the host loads, records each call, and answers as the shared
// state tells it to. For a sheet, both property sheet exports pass to common, which creates a
// Context at INIT, adds the pages and frees the Context at DESTROY; the pages reach it through
// their lParam. Edits collect in the Context's working record and reach the caller's buffer at
// SET_RESULT. The state is a function-local static, so tests and exports see the same object for
// as long as the DLL stays loaded.
State& state() {
  static State s;
  return s;
}

void log(const std::string& line) {
  state().log.push_back(line);
}

// The data of one open sheet. It is allocated at INIT, carried in the host's UserData and deleted
// at DESTROY.
struct Context {
  PFNCOMPROPSHEET com = nullptr;
  HANDLE comHandle = nullptr;
  // Points at the caller's header and is not owned, so that header must outlive the sheet. It
  // stays null for a device sheet.
  DOCUMENTPROPERTYHEADER* doc = nullptr;
  // Holds the edits until SET_RESULT, so a cancelled sheet leaves the caller's buffer as it was.
  DEVMODEW working{};
  bool changed = false;
  bool device = false;
};

// The driver's DEVMODE: the public record named after the printer, then 16 private bytes.
void writeDevMode(const DOCUMENTPROPERTYHEADER& h, const DEVMODEW& dm) {
  // The output buffer must hold kDevModeSize bytes, whatever size its old contents claim.
  std::memset(h.pdmOut, 0, size_t(testui::kDevModeSize));
  std::memcpy(h.pdmOut, &dm, sizeof(DEVMODEW));
  // Set after the copy, which would otherwise overwrite both size fields.
  h.pdmOut->dmSize = sizeof(DEVMODEW);
  h.pdmOut->dmDriverExtra = 16;
  std::memset(reinterpret_cast<BYTE*>(h.pdmOut) + sizeof(DEVMODEW), 0x5A, 16);
}

// Builds the record from defaults and takes just the copy count from the caller's input, and that
// only when DM_IN_BUFFER is set. An input with 7 copies gives 7; without the flag the count is 1.
DEVMODEW startingDevMode(const DOCUMENTPROPERTYHEADER& h) {
  DEVMODEW dm{};
  wstr::Copy(dm.dmDeviceName, CCHDEVICENAME, wstr::View(h.pszPrinterName));
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmFields = DM_COPIES;
  dm.dmCopies = 1;
  if ((h.fMode & DM_IN_BUFFER) && h.pdmIn) dm.dmCopies = h.pdmIn->dmCopies;
  return dm;
}

// Returns null for a code the tests do not follow; page() then leaves that notification unlogged
// and unhandled.
const char* codeName(UINT code) {
  switch (code) {
    case PSN_SETACTIVE:
      return "PSN_SETACTIVE";
    case PSN_KILLACTIVE:
      return "PSN_KILLACTIVE";
    case PSN_APPLY:
      return "PSN_APPLY";
    case PSN_RESET:
      return "PSN_RESET";
    case PSN_HELP:
      return "PSN_HELP";
  }
  return nullptr;
}

// Serves all three pages, with n choosing what differs. The Context is kept in DWLP_USER and is
// null for messages that arrive before WM_INITDIALOG.
INT_PTR page(int n, HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::string me = "page" + std::to_string(n) + " ";
  auto* ctx = reinterpret_cast<Context*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      // For a property sheet page, lParam is the page's own description, and the lParam inside it
      // is the Context stored by addPage.
      auto* psp = reinterpret_cast<PROPSHEETPAGEW*>(lParam);
      ctx = reinterpret_cast<Context*>(psp->lParam);
      SetWindowLongPtrW(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(ctx));
      log(me + "WM_INITDIALOG");
      if (n == 1 && ctx)
        SetDlgItemInt(dlg, testui::kCopiesEdit, UINT(ctx->working.dmCopies), FALSE);
      return TRUE;
    }
    case WM_CHILDACTIVATE:
      log(me + "WM_CHILDACTIVATE");
      return FALSE;
    case WM_COMMAND:
      // A change of the edit's text is passed to the sheet, which enables Apply in response.
      if (n == 1 && LOWORD(DWORD(wParam)) == testui::kCopiesEdit &&
          HIWORD(DWORD(wParam)) == EN_CHANGE)
        SendMessageW(GetParent(dlg), PSM_CHANGED, reinterpret_cast<WPARAM>(dlg), 0);
      return FALSE;
    case WM_NOTIFY: {
      auto* n_ = reinterpret_cast<PSHNOTIFY*>(lParam);
      const char* name = codeName(n_->hdr.code);
      if (!name) return FALSE;
      std::string line = me + name;
      // These two carry a value worth logging: for PSN_APPLY it is 1 on OK and 0 on Apply.
      if (n_->hdr.code == PSN_APPLY || n_->hdr.code == PSN_RESET)
        line += " " + std::to_string(n_->lParam);
      log(line);
      LONG_PTR answer = 0;
      // A nonzero answer to PSN_KILLACTIVE keeps the user on the page.
      if (n_->hdr.code == PSN_KILLACTIVE && n == 2)
        answer = IsDlgButtonChecked(dlg, testui::kKeepHereBox) == BST_CHECKED;
      // applyAnswer is indexed by page, so page 1 reads entry 0 and page 2 entry 1. Page 3 has no
      // entry and keeps 0, which means accepted.
      if (n_->hdr.code == PSN_APPLY && n <= 2) {
        answer = state().applyAnswer[n - 1];
        if (answer == PSNRET_NOERROR && n == 1 && ctx) {
          BOOL ok = FALSE;
          UINT copies = GetDlgItemInt(dlg, testui::kCopiesEdit, &ok, FALSE);
          // Text that is not a number leaves the earlier count in place.
          if (ok) ctx->working.dmCopies = SHORT(copies);
          ctx->changed = true;
        }
      }
      if (n_->hdr.code == PSN_RESET && ctx) ctx->changed = false;
      // A dialog procedure returns only whether it handled a message, so the real answer goes into
      // DWLP_MSGRESULT and TRUE tells the sheet to look there.
      SetWindowLongPtrW(dlg, DWLP_MSGRESULT, answer);
      return TRUE;
    }
  }
  return FALSE;
}

// A dialog procedure has no parameter for a page number, so each page gets its own small wrapper.
INT_PTR page1(HWND d, UINT m, WPARAM w, LPARAM l) {
  return page(1, d, m, w, l);
}
INT_PTR page2(HWND d, UINT m, WPARAM w, LPARAM l) {
  return page(2, d, m, w, l);
}
INT_PTR page3(HWND d, UINT m, WPARAM w, LPARAM l) {
  return page(3, d, m, w, l);
}

// The return value counts for PSPCB_CREATE, where 0 stops the page from being created.
UINT firstPageCallback(HWND, UINT msg, PROPSHEETPAGEW*) {
  if (msg == PSPCB_CREATE) {
    log("page1 PSPCB_CREATE");
    return state().refuseCreate ? 0 : 1;
  }
  if (msg == PSPCB_RELEASE) log("page1 PSPCB_RELEASE");
  return 1;
}

// Creates a page from a template in the separate pages module and hands it to the host through the
// function received at INIT. The title is used only if flags contain PSP_USETITLE. The result is
// false if either the creation or the adding fails.
bool addPage(Context* ctx, WORD templ, DLGPROC proc, DWORD flags, LPCWSTR title) {
  PROPSHEETPAGEW psp{};
  psp.dwSize = sizeof(psp);
  psp.dwFlags = flags;
  psp.hInstance = state().pages;
  psp.pszTemplate = MAKEINTRESOURCEW(templ);
  psp.pszTitle = title;
  psp.pfnDlgProc = proc;
  psp.lParam = reinterpret_cast<LPARAM>(ctx);
  if (flags & PSP_USECALLBACK) psp.pfnCallback = firstPageCallback;
  HPROPSHEETPAGE h = CreatePropertySheetPageW(&psp);
  return h && ctx->com(ctx->comHandle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(h), 0);
}

// Handles every reason for both kinds of sheet. The flag decides which header type lParamInit is
// read as, which pages are added and whether an output record is written.
LONG common(PPROPSHEETUI_INFO info, LPARAM lParam, bool device) {
  const char* who = device ? "device " : "document ";
  auto* ctx = reinterpret_cast<Context*>(info->UserData);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      log(std::string(who) + "INIT");
      // Leaves before the Context exists, so UserData is not set and there is nothing to free.
      if (state().failInit) return -1;
      ctx = new Context;
      ctx->com = info->pfnComPropSheet;
      ctx->comHandle = info->hComPropSheet;
      ctx->device = device;
      if (device) {
        state().deviceFlags.push_back(
            reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit)->Flags);
      } else {
        ctx->doc = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
        ctx->working = startingDevMode(*ctx->doc);
      }
      info->UserData = reinterpret_cast<ULONG_PTR>(ctx);
      if (!state().addNoPages) {
        if (device) {
          addPage(ctx, 300, page3, PSP_DEFAULT, nullptr);
        } else {
          addPage(ctx, 100, page1, PSP_USETITLE | PSP_HASHELP | PSP_USECALLBACK,
                  MAKEINTRESOURCEW(10));
          addPage(ctx, 200, page2, PSP_DEFAULT, nullptr);
        }
      }
      info->Result = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      log(std::string(who) + "GET_INFO_HEADER");
      auto* h = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
      h->Flags = device ? WORD(PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW) : PSUIHDRF_PROPTITLE;
      // The document title is the caller's own string and is not copied.
      h->pTitle = device ? const_cast<LPWSTR>(u"Test device") : ctx->doc->pszPrinterName;
      return 1;
    }
    case PROPSHEETUI_REASON_SET_RESULT: {
      auto* r = reinterpret_cast<PSETRESULT_INFO>(lParam);
      log(std::string(who) + "SET_RESULT " + std::to_string(r->Result));
      info->Result = ULONG_PTR(r->Result);
      // Written only when the result is OK and the caller both gave a buffer and asked for output.
      if (!device && r->Result == CPSUI_OK && ctx->doc->pdmOut && (ctx->doc->fMode & DM_OUT_BUFFER))
        writeDevMode(*ctx->doc, ctx->working);
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      log(std::string(who) + "DESTROY " + std::to_string(lParam));
      if (ctx) {
        // Reports to the host before the delete, because the call itself and the changed flag are
        // read from the Context.
        ctx->com(ctx->comHandle, CPSFUNC_SET_RESULT, 0, ctx->changed ? 1 : 0);
        delete ctx;
      }
      // Cleared so that a freed Context cannot be picked up again.
      info->UserData = 0;
      return 1;
  }
  return -1;
}

}  // namespace

extern "C" {

// C linkage keeps the name plain, so the fixture can find it as TestUi through GetProcAddress.
__attribute__((visibility("default"))) State* TestUi() {
  return &state();
}

__attribute__((visibility("default"))) LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO info,
                                                                      LPARAM lParam) {
  // A null info means that no sheet is wanted, and lParam is then the document header itself.
  if (!info) {
    auto* h = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
    state().documentModes.push_back(h->fMode);
    h->cbOut = DWORD(testui::kDevModeSize);
    // Both a mode of 0 and a missing buffer are treated as a question about the size, and nothing
    // is written.
    if (h->fMode == 0 || !h->pdmOut) return testui::kDevModeSize;
    if (h->fMode & DM_OUT_BUFFER) writeDevMode(*h, startingDevMode(*h));
    return 1;
  }
  // Noted at INIT alone, so a sheet adds one entry however many reasons follow.
  if (info->Reason == PROPSHEETUI_REASON_INIT)
    state().documentModes.push_back(
        reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit)->fMode);
  return common(info, lParam, false);
}

__attribute__((visibility("default"))) LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO info,
                                                                    LPARAM lParam) {
  if (!info) return -1;
  return common(info, lParam, true);
}

__attribute__((visibility("default"))) DWORD DrvDeviceCapabilities(HANDLE, PWSTR device, WORD index,
                                                                   PVOID out, PDEVMODEW dm) {
  log("caps " + std::to_string(index) + " " + wstr::ToUtf8(wstr::View(device)) +
      (dm ? " devmode" : ""));
  if (index == DC_PAPERS) {
    // With an output array the caller must have room for two entries; without one only the count
    // is returned.
    if (out) {
      auto* w = static_cast<WORD*>(out);
      w[0] = DMPAPER_A4;
      w[1] = DMPAPER_LETTER;
    }
    return 2;
  }
  if (index == DC_COPIES) return 999;
  // Any other capability is unsupported, and the caller sees -1.
  return DWORD(-1);
}

__attribute__((visibility("default"))) BOOL DrvConvertDevMode(LPWSTR printer, PDEVMODEW in,
                                                              PDEVMODEW out, PLONG needed,
                                                              DWORD mode) {
  log("convert " + std::to_string(mode) + " " + wstr::ToUtf8(wstr::View(printer)));
  // The size must not be null. A value that is too small is replaced by the size needed, so the
  // caller can allocate and try again.
  if (*needed < testui::kDevModeSize) {
    *needed = testui::kDevModeSize;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  // Copies the public record only, so the private bytes at the end of the output stay as they
  // were.
  if (in && out) std::memcpy(out, in, sizeof(DEVMODEW));
  return TRUE;
}

}  // extern "C"
