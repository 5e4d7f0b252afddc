// The private job dialog: the name and four-digit PIN of a proof or secure
// job, whether they are asked for at print time and whether the printer
// keeps the job. The PIN is typed into a password edit and lives only in
// the settings the dialog edits; it is never written to a trace.
#include <cstring>

#include "model/textnum.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/editfilter.h"
#include "ui/pageutil/pagetext.h"
#include "ui/paperdlg/dialogparam.h"
#include "ui/paperdlg/dialogtext.h"

using namespace vl::ui;

namespace {

// Bits of dwJobTypeOption. With this one set, Accept lets the name be empty.
constexpr DWORD kAskAtPrintTime = 0x1;
// While this is set, Init leaves the PIN edit blank; an accepted OK clears it.
constexpr DWORD kDialogDue = 0x2;
constexpr DWORD kKeepJob = 0x4;

constexpr int kNameChars = 16;
constexpr int kPinChars = 4;

// The dialog's working values, in the paper dialogs' work area.
struct JobDialogState {
  WCHAR name[kNameChars + 4];  // the last accepted text of 1112
  WCHAR pin[kPinChars + 4];    // the last accepted text of 1121
  // A copy that the check boxes toggle; it goes back to the settings in Accept alone.
  DWORD flags;                 // the working dwJobTypeOption
};

const ControlText kTexts[] = {
    {IDC_PRIVATE_JOB_NAME_LABEL, 7901},
    {IDC_PRIVATE_JOB_ASK, 7902},
    {IDC_PRIVATE_JOB_PIN_LABEL, 7903},
    {IDC_PRIVATE_JOB_PIN_NOTE, 7904},
    {IDC_PRIVATE_JOB_KEEP, 7905},
    {IDOK, 7906},
    {IDCANCEL, 7907},
    {-1, 0},
};

JobDialogState* StateOf(SheetContext* ctx) {
  return WorkAreaAs<JobDialogState>(ctx->work.paperDialogs);
}

// The writes go through a volatile pointer so that the compiler may not drop them as dead stores
// when nothing reads the state afterwards. It clears the PIN on the way out and also gives Init
// empty, terminated strings to start from.
void Wipe(JobDialogState* s) {
  volatile BYTE* p = reinterpret_cast<volatile BYTE*>(s);
  for (size_t i = 0; i < sizeof *s; ++i) p[i] = 0;
}

// The middle of the desktop, in front of every other window.
void CentreOnDesktop(HWND dlg) {
  RECT r{};
  GetWindowRect(dlg, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Half of the space left over on each axis. A dialog larger than the screen would get a negative
  // position, which becomes 0 so that its top left corner stays visible.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(dlg, HWND_TOPMOST, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE);
}

void Init(HWND dlg, SheetContext* ctx) {
  JobDialogState* s = StateOf(ctx);
  // The work area is shared with the other paper dialogs and may hold their values. The zeros also
  // terminate name and pin, which the copying below doesn't do itself.
  Wipe(s);
  const VLDEVMODEEX& ex = *ctx->ex;
  const std::u16string caption = LoadLangText(ctx->strings, IDS_PRIVATE_JOB_CAPTION);
  if (!caption.empty()) SetWindowTextW(dlg, caption.c_str());
  if (ctx->dialogFont) SetDialogFont(dlg, ctx->dialogFont);
  SetControlTexts(dlg, kTexts, ctx->strings);

  // With kDialogDue set, pin stays empty and, as Accept wants four digits, the user has to type
  // one.
  if (!(ex.dwJobTypeOption & kDialogDue)) {
    // Brings the number into four digits: a negative PIN becomes 0 and 12345 becomes 2345. The
    // loop then fills from the right, so 42 is shown as "0042".
    const LONG pin = ex.jobPin < 0 ? 0 : ex.jobPin % 10000;
    for (int i = kPinChars - 1, v = int(pin); i >= 0; --i, v /= 10)
      s->pin[i] = WCHAR(u'0' + v % 10);
  }
  size_t n = 0;
  // Stops at 16 characters, at the end of the settings field or at a null, so a field filled to
  // its end needs no terminator.
  while (n < kNameChars && n < sizeof ex.jobName / sizeof(WCHAR) && ex.jobName[n]) {
    s->name[n] = ex.jobName[n];
    ++n;
  }
  SendDlgItemMessageW(dlg, IDC_PRIVATE_JOB_NAME, EM_LIMITTEXT, kNameChars, 0);
  SendDlgItemMessageW(dlg, IDC_PRIVATE_JOB_PIN, EM_LIMITTEXT, kPinChars, 0);
  // Setting the text of an edit sends EN_CHANGE back to the dialog while Init still runs, and the
  // filter there works with s->name and s->pin. Both are therefore filled before the edits are.
  SetDlgItemTextW(dlg, IDC_PRIVATE_JOB_NAME, s->name);
  SetDlgItemTextW(dlg, IDC_PRIVATE_JOB_PIN, s->pin);
  s->flags = ex.dwJobTypeOption;
  CheckDlgButton(dlg, IDC_PRIVATE_JOB_ASK,
                 (s->flags & kAskAtPrintTime) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_PRIVATE_JOB_KEEP, (s->flags & kKeepJob) ? BST_CHECKED : BST_UNCHECKED);
  CentreOnDesktop(dlg);
}

// Leaves the dialog open with the focus on the field to correct.
void Refuse(HWND dlg, SheetContext* ctx, UINT message, int focus) {
  WarnBox(dlg, ctx->strings, message, IDS_WARNING_CAPTION);
  SetFocus(GetDlgItem(dlg, focus));
}

// Everything is checked before anything is written, so that a refused OK
// followed by Cancel leaves the settings as they were.
void Accept(HWND dlg, SheetContext* ctx) {
  JobDialogState* s = StateOf(ctx);
  WCHAR name[kNameChars + 4] = {};
  WCHAR pin[kPinChars + 4] = {};
  // The count includes the terminator, hence one more than the characters wanted.
  GetDlgItemTextW(dlg, IDC_PRIVATE_JOB_NAME, name, kNameChars + 1);
  GetDlgItemTextW(dlg, IDC_PRIVATE_JOB_PIN, pin, kPinChars + 1);
  // A name may be missing only when it is going to be asked for at print time.
  if (!name[0] && !(s->flags & kAskAtPrintTime))
    return Refuse(dlg, ctx, 7600, IDC_PRIVATE_JOB_NAME);
  int pinLength = 0;
  while (pin[pinLength]) ++pinLength;
  // Exactly four digits are required, because the read above can't return more than four
  // characters; "42" is refused, "0042" is taken.
  if (pinLength < kPinChars) {
    std::memset(pin, 0, sizeof pin);
    return Refuse(dlg, ctx, 7601, IDC_PRIVATE_JOB_PIN);
  }
  LONG value = 0;
  // Leading zeros vanish in the number: "0042" is stored as 42, and Init pads it again.
  for (int i = 0; i < pinLength; ++i) {
    if (pin[i] < u'0' || pin[i] > u'9') {
      std::memset(pin, 0, sizeof pin);
      MessageBeep(MB_ICONASTERISK);
      return;
    }
    value = value * 10 + (pin[i] - u'0');
  }
  std::memset(pin, 0, sizeof pin);
  VLDEVMODEEX& ex = *ctx->ex;
  // Cleared as a whole, so that a shorter name leaves no tail of a longer earlier one.
  std::memset(ex.jobName, 0, sizeof ex.jobName);
  for (int i = 0; i < kNameChars && name[i]; ++i) ex.jobName[i] = name[i];
  ex.jobPin = value;
  // Once accepted, the dialog is no longer due, and the next Init shows the stored PIN.
  ex.dwJobTypeOption = s->flags & ~kDialogDue;
  // Must come before the dialog ends, or the PIN text would stay behind in the shared work area.
  Wipe(s);
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR JobDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* ctx = reinterpret_cast<SheetContext*>(lParam);
    if (!KeepDialogParam(hDlg, ctx, ctx && ctx->ex)) return TRUE;
    Init(hDlg, ctx);
    SetFocus(GetDlgItem(hDlg, IDC_PRIVATE_JOB_NAME));
    // FALSE keeps the dialog manager from moving the focus away from the name edit chosen above.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  SheetContext* ctx = DialogParam<SheetContext>(hDlg);
  if (!ctx) return FALSE;
  JobDialogState* s = StateOf(ctx);
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_PRIVATE_JOB_NAME:
      // Characters 32 to 126 are the printable ASCII range.
      FilterTextEdit(hDlg, code, IDC_PRIVATE_JOB_NAME, u"", 32, 126, kNameChars, FALSE, s->name,
                     kNameChars + 1, VL_TEXT_NOQUOTE);
      return TRUE;
    case IDC_PRIVATE_JOB_PIN:
      FilterTextEdit(hDlg, code, IDC_PRIVATE_JOB_PIN, u"", u'0', u'9', kPinChars, FALSE, s->pin,
                     kPinChars + 1, VL_TEXT_PLAIN);
      return TRUE;
    case IDC_PRIVATE_JOB_ASK:
    case IDC_PRIVATE_JOB_KEEP:
      if (code != BN_CLICKED) return FALSE;
      // The flag is toggled first and the box is then drawn from it, so the two agree whatever the
      // button's own style does on a click.
      s->flags ^= id == IDC_PRIVATE_JOB_ASK ? kAskAtPrintTime : kKeepJob;
      CheckDlgButton(hDlg, id,
                     (s->flags & (id == IDC_PRIVATE_JOB_ASK ? kAskAtPrintTime : kKeepJob))
                         ? BST_CHECKED
                         : BST_UNCHECKED);
      MarkPageChanged(hDlg);
      return TRUE;
    case IDOK:
      Accept(hDlg, ctx);
      return TRUE;
    case IDCANCEL:
      // Cancel clears the typed PIN as well; the settings haven't been touched.
      Wipe(s);
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
