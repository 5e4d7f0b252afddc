// The user-defined paper dialog: add, change and delete named papers of
// the user's own sizes. The edits are kept in the edited-paper list until
// the dialog ends; with OK, RunUserPaperDialog commits them.
#include "model/userpaper.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "model/paperlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/edit.h"
#include "platform/user/controls/listbox.h"
#include "platform/user/dialog/dialog.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/common/context.h"
#include "ui/common/dialogprocs.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"
#include "ui/pageutil/pagetext.h"
#include "ui/paperdlg/dialogparam.h"
#include "ui/paperdlg/dialogtext.h"
#include "ui/paperdlg/editpaperlist.h"
#include "ui/paperdlg/sizetext.h"
#include "ui/paperdlg/userpapercommit.h"

using namespace vl::ui;

namespace {

// Caps the lines in the list, the stored papers read by Init and the ids handed over by Accept.
constexpr int kMaxPapers = 32;
// Limits typing only; a longer stored name is still shown in full, since EM_LIMITTEXT doesn't cut
// text set by the program.
constexpr int kNameChars = 12;
constexpr int kSizeChars = 7;
constexpr int kAddNameChars = 37;

// Bits for the fields the user has touched since a paper was shown or stored.
constexpr WORD kMarkName = 1;
constexpr WORD kMarkWidth = 2;
constexpr WORD kMarkLength = 4;

const ControlText kTexts[] = {
    {IDC_USER_PAPERS_LIST_LABEL, 1976},
    {IDC_USER_PAPERS_NAME_LABEL, 1977},
    {IDC_USER_PAPERS_WIDTH_LABEL, 1960},
    {IDC_USER_PAPERS_LENGTH_LABEL, 1961},
    {IDC_USER_PAPERS_UNIT_GROUP, 1962},
    {IDC_USER_PAPERS_MM, 1963},
    {IDC_USER_PAPERS_INCH, 1964},
    {IDC_USER_PAPERS_KIND_GROUP, 1965},
    {IDC_USER_PAPERS_NORMAL, 1966},
    {IDC_USER_PAPERS_ENVELOPE, 1967},
    {IDC_USER_PAPERS_LIMITS_GROUP, 1968},
    {IDC_USER_PAPERS_LONGEST_LABEL, 1969},
    {IDC_USER_PAPERS_SHORTEST_LABEL, 1970},
    {IDC_USER_PAPERS_WIDEST_LABEL, 1971},
    {IDC_USER_PAPERS_NARROWEST_LABEL, 1972},
    {IDC_USER_PAPERS_ADD, 1978},
    {IDC_USER_PAPERS_CHANGE, 1979},
    {IDC_USER_PAPERS_DELETE, 1980},
    {IDOK, 1974},
    {IDCANCEL, 1975},
    {-1, 0},
};

// The dialog's working values, in the paper dialogs' work area.
struct UserPaperState {
  UDPINFO baseline;  // the paper as loaded or last stored
  WORD width;        // 0.1 mm, as last read or shown
  WORD length;
  // 0 for normal, 1 for envelope; the radio buttons write it directly and set no mark.
  WORD kind;
  WORD marks;    // kMarkName, kMarkWidth, kMarkLength
  int listed;    // lines in the list
  BOOL inch;     // the unit shown
  BOOL filling;  // the dialog is setting the edits itself
};

UserPaperState* StateOf(SheetContext* ctx) {
  return WorkAreaAs<UserPaperState>(ctx->work.paperDialogs);
}

// Builds a list line such as "A 210.0 x 297.0mm" in the paper's own unit; every inch value other
// than 1 counts as millimetres. The name is cut at 25 characters and the line at 63, so out needs
// room for 64.
void LineText(const UDPINFO& r, WCHAR* out) {
  WCHAR w[VL_SIZE_TEXT], l[VL_SIZE_TEXT];
  if (r.inch == 1) {
    InchText(r.width, w);
    InchText(r.length, l);
  } else {
    MmText(r.width, w);
    MmText(r.length, l);
  }
  std::u16string t;
  for (int i = 0; i < 25 && r.name[i]; ++i) t += r.name[i];
  t += u" ";
  t += w;
  t += u" x ";
  t += l;
  t += r.inch == 1 ? u"in" : u"mm";
  const size_t n = t.size() < 63 ? t.size() : 63;
  t.copy(out, n);
  out[n] = 0;
}

void SetEdit(HWND dlg, UserPaperState* s, int control, const WCHAR* text) {
  // SetDlgItemTextW sends EN_CHANGE before it returns, so Edited runs inside the call; the flag
  // makes it ignore text that the user didn't type.
  s->filling = TRUE;
  SetDlgItemTextW(dlg, control, text);
  // A clear modify flag tells TypedSize to take the value from the state instead of reading the
  // text.
  SendDlgItemMessageW(dlg, control, EM_SETMODIFY, FALSE, 0);
  s->filling = FALSE;
}

// Writes the edits picked by which from the 0.1 mm values, in the unit of s->inch. Both must be up
// to date before the call.
void ShowSizes(HWND dlg, UserPaperState* s, WORD which) {
  WCHAR text[VL_SIZE_TEXT];
  if (which & kMarkWidth) {
    if (s->inch)
      InchText(s->width, text);
    else
      MmText(s->width, text);
    SetEdit(dlg, s, IDC_USER_PAPERS_WIDTH, text);
  }
  if (which & kMarkLength) {
    if (s->inch)
      InchText(s->length, text);
    else
      MmText(s->length, text);
    SetEdit(dlg, s, IDC_USER_PAPERS_LENGTH, text);
  }
}

void Enable(HWND dlg, int control, bool on) {
  EnableWindow(GetDlgItem(dlg, control), on ? TRUE : FALSE);
}

// Shows a paper in the fields and takes it as the baseline.
void ShowPaper(HWND dlg, SheetContext* ctx, const UDPINFO& r) {
  UserPaperState* s = StateOf(ctx);
  s->baseline = r;
  s->width = r.width;
  s->length = r.length;
  // Reduced to 0 or 1, so any other nonzero kind is handled as an envelope.
  s->kind = r.kind ? 1 : 0;
  // The dialog takes over the unit of the paper, so selecting another line can switch the unit
  // shown.
  s->inch = r.inch == 1;
  SetEdit(dlg, s, IDC_USER_PAPERS_NAME, r.name);
  ShowSizes(dlg, s, kMarkWidth | kMarkLength);
  CheckRadioButton(dlg, IDC_USER_PAPERS_MM, IDC_USER_PAPERS_INCH,
                   s->inch ? IDC_USER_PAPERS_INCH : IDC_USER_PAPERS_MM);
  CheckRadioButton(dlg, IDC_USER_PAPERS_NORMAL, IDC_USER_PAPERS_ENVELOPE,
                   s->kind ? IDC_USER_PAPERS_ENVELOPE : IDC_USER_PAPERS_NORMAL);
  ShowSizeLimits(dlg, IDC_USER_PAPERS_LIMITS, s->inch, ctx);
  // What was just shown is no change by the user.
  s->marks = 0;
}

// The empty paper gives a zero baseline in millimetres. Its sizes would appear as zeros, so both
// edits are blanked afterwards; left untouched, they still count as 0 in TypedSize.
void ClearFields(HWND dlg, SheetContext* ctx) {
  UDPINFO empty{};
  ShowPaper(dlg, ctx, empty);
  UserPaperState* s = StateOf(ctx);
  SetEdit(dlg, s, IDC_USER_PAPERS_WIDTH, u"");
  SetEdit(dlg, s, IDC_USER_PAPERS_LENGTH, u"");
}

// The paper of a line: its edited entry, else the stored record.
bool PaperOf(SheetContext* ctx, SHORT id, UDPINFO* out) {
  // The edited entry comes first because it is newer than the stored record of the same id.
  if (EditPaperFind(out, id) == 0) return true;
  // Only ids above 0 can name a stored record; a paper with any other id exists in the edit list
  // alone.
  if (id <= 0) return false;
  UDPINFO r{};
  if (GetUDPInfo(&ctx->printerInfo, 7 | VL_UDP_NOFILTER, &r, sizeof r, WORD(id)) == VL_UDP_NONE)
    return false;
  *out = r;
  return true;
}

SHORT LineId(HWND dlg, int line) {
  // The id travels as the line's item data, so a line is tied to its paper by id and not by its
  // text. The SHORT cast keeps the sign.
  return SHORT(SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_GETITEMDATA, WPARAM(line), 0));
}

void LoadLine(HWND dlg, SheetContext* ctx, int line) {
  UDPINFO r{};
  // LB_GETCURSEL gives a negative line when nothing is selected; the fields then stay as they are.
  if (line < 0 || !PaperOf(ctx, LineId(dlg, line), &r)) return;
  ShowPaper(dlg, ctx, r);
  // The fields now equal the paper, so there is nothing to add or change until the user edits
  // something.
  Enable(dlg, IDC_USER_PAPERS_ADD, false);
  Enable(dlg, IDC_USER_PAPERS_CHANGE, false);
  Enable(dlg, IDC_USER_PAPERS_DELETE, true);
}

void Init(HWND dlg, SheetContext* ctx) {
  UserPaperState* s = StateOf(ctx);
  *s = UserPaperState{};
  const std::u16string caption = LoadLangText(ctx->strings, IDS_USER_PAPERS_CAPTION);
  if (!caption.empty()) SetWindowTextW(dlg, caption.c_str());
  if (ctx->dialogFont) SetDialogFont(dlg, ctx->dialogFont);
  SetControlTexts(dlg, kTexts, ctx->strings);
  SendDlgItemMessageW(dlg, IDC_USER_PAPERS_NAME, EM_LIMITTEXT, kNameChars, 0);
  SendDlgItemMessageW(dlg, IDC_USER_PAPERS_WIDTH, EM_LIMITTEXT, kSizeChars, 0);
  SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LENGTH, EM_LIMITTEXT, kSizeChars, 0);
  // The choice between normal and envelope is shown only for a model that has the VL_PAPER_CUSTOM3
  // paper.
  const bool envelopes = SearchPaper(&ctx->printerInfo, VL_PAPER_CUSTOM3) >= 0;
  for (int id : {IDC_USER_PAPERS_KIND_GROUP, IDC_USER_PAPERS_NORMAL, IDC_USER_PAPERS_ENVELOPE})
    ShowWindow(GetDlgItem(dlg, id), envelopes ? SW_SHOW : SW_HIDE);

  WORD count = 0;
  // This first call fills in the count and returns the id of the first paper; each later call
  // returns the id of the next one, with 0 at the end.
  WORD next = GetUDPInfo(&ctx->printerInfo, 1, &count, sizeof count, 0);
  if (next == VL_UDP_NONE) count = 0;
  if (count > kMaxPapers) count = kMaxPapers;
  StartDeletedIds(int(count) + 1);
  // The count bounds the walk too, so it ends even if the ids never reach 0.
  for (int step = 0; step < count && next != 0; ++step) {
    UDPINFO r{};
    const WORD id = next;
    const WORD result = GetUDPInfo(&ctx->printerInfo, 7, &r, sizeof r, id);
    if (result == VL_UDP_NONE) break;
    // The low 15 bits are the next id and the top bit is a flag about the paper just read: 0x8005
    // skips this paper and goes on with 5. next has to be set before the continue, or the walk
    // would read the same paper again.
    next = result & 0x7FFF;
    if (result & 0x8000) continue;  // outside the model's limits: not shown, kept
    WCHAR line[64];
    LineText(r, line);
    const LRESULT at =
        SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_ADDSTRING, 0, LPARAM(line));
    // Uses the index returned by LB_ADDSTRING, since a sorted list need not put the new line last.
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETITEMDATA, WPARAM(at), LPARAM(SHORT(id)));
    ++s->listed;
  }
  if (s->listed > 0) {
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the paper has to be loaded by hand.
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETCURSEL, 0, 0);
    LoadLine(dlg, ctx, 0);
  } else {
    ClearFields(dlg, ctx);
    Enable(dlg, IDC_USER_PAPERS_DELETE, false);
  }
  Enable(dlg, IDC_USER_PAPERS_ADD, false);
  Enable(dlg, IDC_USER_PAPERS_CHANGE, false);
  SetFocus(GetDlgItem(dlg, IDC_USER_PAPERS_NAME));
}

void Warn(HWND dlg, SheetContext* ctx, UINT message, int focus) {
  WarnBox(dlg, ctx->strings, message);
  // A focus of 0 leaves the focus where it is.
  if (focus) SetFocus(GetDlgItem(dlg, focus));
}

// Whether name is the name of a model paper (its name up to the first space).
bool ModelPaperNamed(const PRINFO& info, const WCHAR* name) {
  for (int i = 0; i < int(info.paper.count); ++i) {
    WCHAR paper[128] = {};
    if (!GetInternlPaperName(&info, i, paper, sizeof paper, 0, 0)) continue;
    int k = 0;
    while (paper[k] && paper[k] != u' ' && name[k] == paper[k]) ++k;
    // Both names must end together: "A4" matches a paper called "A4 210 x 297mm", but "A" doesn't,
    // as the paper goes on with "4". The test for k keeps an empty name from matching. Upper and
    // lower case differ.
    if ((paper[k] == 0 || paper[k] == u' ') && name[k] == 0 && k > 0) return true;
  }
  return false;
}

// Whether a stored paper other than except, not deleted in the dialog, and
// not renamed in it, is named name.
bool StoredPaperNamed(const PRINFO& info, const WCHAR* name, SHORT except) {
  WORD count = 0;
  WORD next = GetUDPInfo(&info, 1, &count, sizeof count, 0);
  for (int step = 0; step < count && next != 0 && next != VL_UDP_NONE; ++step) {
    UDPINFO r{};
    const WORD id = next;
    // The top bit is masked off and not tested, so a paper that Init leaves out of the list still
    // blocks its name.
    next = GetUDPInfo(&info, 7 | VL_UDP_NOFILTER, &r, sizeof r, id) & 0x7FFF;
    // A deleted paper frees its name, and a paper with an edit entry may carry a new name there,
    // which Validate checks through EditPaperNameUsed.
    if (SHORT(id) == except || IsDeletedId(SHORT(id)) || EditPaperFind(nullptr, SHORT(id)) == 0)
      continue;
    if (std::u16string(r.name) == name) return true;
  }
  return false;
}

// A size edit's value: what was typed since the dialog last showed it,
// read in the unit shown, else the value shown.
int TypedSize(HWND dlg, const UserPaperState* s, int control, bool inch, const SizeLimits& l) {
  // An untouched edit gives the exact value in the state, as its text may be rounded: 2970 is
  // shown as 11.69 in, which would read back as 2969.
  if (!SendDlgItemMessageW(dlg, control, EM_GETMODIFY, 0, 0))
    return control == IDC_USER_PAPERS_WIDTH ? s->width : s->length;
  WCHAR text[VL_SIZE_TEXT] = {};
  GetDlgItemTextW(dlg, control, text, control == IDC_USER_PAPERS_WIDTH ? 7 : VL_SIZE_TEXT);
  return control == IDC_USER_PAPERS_WIDTH ? ReadSizeText(text, inch, l.minWidth, l.maxWidth)
                                          : ReadSizeText(text, inch, l.minLength, l.maxLength);
}

// Checks the marked fields (all for a new paper) and builds the record;
// false after telling the user what is wrong.
bool Validate(HWND dlg, SheetContext* ctx, bool adding, SHORT self, UDPINFO* out) {
  UserPaperState* s = StateOf(ctx);
  // The marks decide only whether the name is tested; the size limits are tested in either case.
  const WORD marks = adding ? WORD(kMarkName | kMarkWidth | kMarkLength) : s->marks;
  // Starting from the baseline carries over every member that the dialog has no field for.
  UDPINFO r = s->baseline;
  WCHAR name[40] = {};
  GetDlgItemTextW(dlg, IDC_USER_PAPERS_NAME, name, adding ? kAddNameChars + 1 : 40);
  if (marks & kMarkName) {
    // self keeps a paper from colliding with its own name when it is changed; a new paper has no
    // id yet and passes 0.
    if (ModelPaperNamed(ctx->printerInfo, name) || EditPaperNameUsed(name, adding ? 0 : self) ||
        StoredPaperNamed(ctx->printerInfo, name, adding ? 0 : self)) {
      Warn(dlg, ctx, IDS_PAPER_NAME_EXISTS, IDC_USER_PAPERS_NAME);
      return false;
    }
    for (const WCHAR* p = name; *p; ++p) {
      if (*p == u',') {
        Warn(dlg, ctx, IDS_PAPER_NAME_COMMA, IDC_USER_PAPERS_NAME);
        return false;
      }
    }
  }
  // Cleared to the end, because Change compares the whole array and leftovers behind the
  // terminator would look like a difference.
  std::memset(r.name, 0, sizeof r.name);
  for (int i = 0; i < 39 && name[i]; ++i) r.name[i] = name[i];
  const SizeLimits l = SizeLimitsOf(&ctx->printerInfo);
  const bool inch = IsDlgButtonChecked(dlg, IDC_USER_PAPERS_INCH) == BST_CHECKED;
  const int width = TypedSize(dlg, s, IDC_USER_PAPERS_WIDTH, inch, l);
  const int length = TypedSize(dlg, s, IDC_USER_PAPERS_LENGTH, inch, l);
  // Text that can't be read arrives here as 0 and is refused whenever the minimum is above 0.
  if (width < l.minWidth || width > l.maxWidth) {
    Warn(dlg, ctx, IDS_PAPER_WIDTH_RANGE, IDC_USER_PAPERS_WIDTH);
    return false;
  }
  if (length < l.minLength || length > l.maxLength) {
    Warn(dlg, ctx, IDS_PAPER_LENGTH_RANGE, IDC_USER_PAPERS_LENGTH);
    return false;
  }
  // Equal sides pass; only a length below the width needs the model's permission.
  if (length < width && !l.wideAllowed) {
    Warn(dlg, ctx, IDS_PAPER_LENGTH_SHORT, IDC_USER_PAPERS_WIDTH);
    return false;
  }
  // The casts lose nothing, since ReadSizeText caps its result at 0xFFFF.
  r.width = WORD(width);
  r.length = WORD(length);
  r.kind = s->kind;
  r.inch = inch ? 1 : 0;
  *out = r;
  return true;
}

// Ends both Add and Change: the stored record becomes the new baseline, so a further Change is
// compared with it and not with the paper as first loaded.
void Stored(HWND dlg, SheetContext* ctx, int line, const UDPINFO& r) {
  UserPaperState* s = StateOf(ctx);
  SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETCURSEL, WPARAM(line), 0);
  s->baseline = r;
  s->width = r.width;
  s->length = r.length;
  s->marks = 0;
  // Shows the sizes in their standard form, so "8.5" turns into "8.50", and clears the modify
  // flags through SetEdit.
  ShowSizes(dlg, s, kMarkWidth | kMarkLength);
  Enable(dlg, IDC_USER_PAPERS_ADD, false);
  Enable(dlg, IDC_USER_PAPERS_CHANGE, false);
  Enable(dlg, IDC_USER_PAPERS_DELETE, true);
  SetFocus(GetDlgItem(dlg, IDOK));
}

void Add(HWND dlg, SheetContext* ctx) {
  UserPaperState* s = StateOf(ctx);
  // listed counts the lines shown, so stored papers that Init skipped are not part of this limit.
  if (s->listed >= kMaxPapers) return Warn(dlg, ctx, IDS_PAPER_LIST_FULL, 0);
  UDPINFO r{};
  if (!Validate(dlg, ctx, true, 0, &r)) {
    const LRESULT line = SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_GETCURSEL, 0, 0);
    if (line >= 0) SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETCURSEL, WPARAM(line), 0);
    return;
  }
  // The edit is stored before the line is added, because the store supplies the id that the line
  // carries and may refuse the paper.
  const SHORT id = EditPaperStore(VL_EDITPAPER_ADD, &r);
  if (id == 0) return;  // no room for the edit: nothing is added
  // r becomes the baseline in Stored, so it needs its id as well.
  r.paperId = WORD(id);
  WCHAR text[64];
  LineText(r, text);
  const LRESULT line =
      SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_ADDSTRING, 0, LPARAM(text));
  SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETITEMDATA, WPARAM(line), LPARAM(id));
  ++s->listed;
  Stored(dlg, ctx, int(line), r);
}

void Change(HWND dlg, SheetContext* ctx) {
  UserPaperState* s = StateOf(ctx);
  const LRESULT line = SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_GETCURSEL, 0, 0);
  if (line < 0) return;
  // Also handed to Validate, so that the paper's own name isn't taken for a duplicate.
  const SHORT id = LineId(dlg, int(line));
  UDPINFO r{};
  if (!Validate(dlg, ctx, false, id, &r)) {
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETCURSEL, WPARAM(line), 0);
    return;
  }
  // The update gets its id through the record alone, so this must precede EditPaperStore.
  r.paperId = WORD(id);
  const UDPINFO& b = s->baseline;
  // Kinds are compared as zero or nonzero, since a loaded record may hold a value other than 1 for
  // an envelope. If nothing differs, no edit is stored, but Stored still resets the marks and
  // buttons.
  const bool differs = std::memcmp(r.name, b.name, sizeof r.name) != 0 || r.width != b.width ||
                       r.length != b.length || (r.kind != 0) != (b.kind != 0) || r.inch != b.inch;
  if (differs) {
    if (EditPaperStore(VL_EDITPAPER_UPDATE, &r) == 0) return;
    WCHAR text[64];
    LineText(r, text);
    // A list box has no message to replace a line's text. The line is deleted and inserted at the
    // same index, which keeps its place, and its item data has to be set again because it went
    // with the old line.
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_DELETESTRING, WPARAM(line), 0);
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_INSERTSTRING, WPARAM(line), LPARAM(text));
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETITEMDATA, WPARAM(line), LPARAM(id));
  }
  Stored(dlg, ctx, int(line), r);
}

void Delete(HWND dlg, SheetContext* ctx) {
  UserPaperState* s = StateOf(ctx);
  const LRESULT line = SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_GETCURSEL, 0, 0);
  if (line < 0) return;
  const std::u16string question = LoadLangText(ctx->strings, IDS_DELETE_PAPER);
  if (!question.empty()) {
    const std::u16string title = LoadLangText(ctx->strings, IDS_WARNING_CAPTION);
    if (MessageBoxW(dlg, question.c_str(), title.empty() ? nullptr : title.c_str(),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
  }
  // Read before the line is deleted; afterwards this index belongs to the next line.
  const SHORT id = LineId(dlg, int(line));
  UDPINFO r{};
  r.paperId = WORD(id);
  // A changed stored paper's edit goes too, so that its name is free again.
  EditPaperStore(VL_EDITPAPER_DELETE, &r);
  // A paper added in this dialog has no stored record to delete, so dropping its edit is enough.
  if (id > 0) AddDeletedId(id);
  SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_DELETESTRING, WPARAM(line), 0);
  --s->listed;
  if (s->listed <= 0) {
    s->listed = 0;
    ClearFields(dlg, ctx);
    Enable(dlg, IDC_USER_PAPERS_DELETE, false);
    Enable(dlg, IDC_USER_PAPERS_CHANGE, false);
    SetFocus(GetDlgItem(dlg, IDOK));
  } else {
    // The following line has moved up into the freed index; after the last line was deleted, the
    // new last one is taken. With three lines, deleting index 2 selects 1 and deleting index 0
    // selects 0.
    const int next = int(line) >= s->listed ? s->listed - 1 : int(line);
    SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_SETCURSEL, WPARAM(next), 0);
    LoadLine(dlg, ctx, next);
  }
  Enable(dlg, IDC_USER_PAPERS_ADD, false);
  s->marks = 0;
}

// Hands over the ids in the order of the list. The fields are not read, so values typed but not
// confirmed with Add or Change are dropped.
void Accept(HWND dlg, SheetContext* ctx) {
  const int n = int(SendDlgItemMessageW(dlg, IDC_USER_PAPERS_LIST, LB_GETCOUNT, 0, 0));
  // One entry more than the list can hold, all zero at first, so a 0 follows the last id.
  SHORT ids[kMaxPapers + 1] = {};
  const int count = n < kMaxPapers ? n : kMaxPapers;
  for (int i = 0; i < count; ++i) ids[i] = LineId(dlg, i);
  SetResultList(ids, count);
  (void)ctx;
  EndDialog(dlg, IDOK);
}

void SwitchUnit(HWND dlg, SheetContext* ctx, bool inch) {
  UserPaperState* s = StateOf(ctx);
  // A click on the unit already shown changes nothing and must not enable the Change button.
  if (bool(s->inch) == inch) return;
  const SizeLimits l = SizeLimitsOf(&ctx->printerInfo);
  WORD modified = 0;
  for (const auto& [control, mark] : {std::pair{IDC_USER_PAPERS_WIDTH, kMarkWidth},
                                      std::pair{IDC_USER_PAPERS_LENGTH, kMarkLength}}) {
    // Only typed text is read again; an untouched size keeps its exact 0.1 mm value through any
    // number of switches.
    if (!SendDlgItemMessageW(dlg, control, EM_GETMODIFY, 0, 0)) continue;
    (control == IDC_USER_PAPERS_WIDTH ? s->width : s->length) =
        WORD(TypedSize(dlg, s, control, s->inch, l));
    modified |= mark;
  }
  // Comes after the loop, which reads the text in the old unit, and before ShowSizes, which writes
  // it in the new one: 210.0 mm is read as 2100 and then shown as 8.27.
  s->inch = inch;
  ShowSizes(dlg, s, kMarkWidth | kMarkLength);
  ShowSizeLimits(dlg, IDC_USER_PAPERS_LIMITS, s->inch, ctx);
  // Sizes read in the old unit are taken; they count as changed.
  s->marks |= modified;
  // The unit is part of the record, so switching it is a change even if no size was typed.
  if (s->listed > 0) Enable(dlg, IDC_USER_PAPERS_CHANGE, true);
}

void Edited(HWND dlg, SheetContext* ctx, int control) {
  UserPaperState* s = StateOf(ctx);
  // Text set through SetEdit must neither set marks nor enable buttons.
  if (s->filling) return;
  if (control == IDC_USER_PAPERS_NAME) {
    s->marks |= kMarkName;
    const bool named = GetWindowTextLengthW(GetDlgItem(dlg, IDC_USER_PAPERS_NAME)) > 0;
    // This is the only place that enables Add, so a new paper starts with typing a name.
    Enable(dlg, IDC_USER_PAPERS_ADD, named);
    Enable(dlg, IDC_USER_PAPERS_CHANGE, named && s->listed > 0);
    return;
  }
  s->marks |= control == IDC_USER_PAPERS_WIDTH ? kMarkWidth : kMarkLength;
  // Add is left as it was, since a size alone doesn't make a new paper.
  if (s->listed > 0) Enable(dlg, IDC_USER_PAPERS_CHANGE, true);
}

}  // namespace

INT_PTR DialogDm_UdefPaper(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* ctx = reinterpret_cast<SheetContext*>(lParam);
    if (!KeepDialogParam(hDlg, ctx, ctx != nullptr)) return TRUE;
    Init(hDlg, ctx);
    // FALSE because Init has already placed the focus on the name edit.
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  SheetContext* ctx = DialogParam<SheetContext>(hDlg);
  if (!ctx) return FALSE;
  UserPaperState* s = StateOf(ctx);
  const WORD id = LOWORD(wParam), code = HIWORD(wParam);
  switch (id) {
    case IDC_USER_PAPERS_LIST:
      // Loading the new line overwrites whatever was typed for the old one without being stored.
      if (code == LBN_SELCHANGE)
        LoadLine(hDlg, ctx,
                 int(SendDlgItemMessageW(hDlg, IDC_USER_PAPERS_LIST, LB_GETCURSEL, 0, 0)));
      return TRUE;
    case IDC_USER_PAPERS_NAME:
    case IDC_USER_PAPERS_WIDTH:
    case IDC_USER_PAPERS_LENGTH:
      if (code == EN_CHANGE) Edited(hDlg, ctx, id);
      return TRUE;
    case IDC_USER_PAPERS_MM:
    case IDC_USER_PAPERS_INCH:
      if (code == BN_CLICKED) SwitchUnit(hDlg, ctx, id == IDC_USER_PAPERS_INCH);
      return TRUE;
    case IDC_USER_PAPERS_NORMAL:
    case IDC_USER_PAPERS_ENVELOPE:
      if (code != BN_CLICKED) return TRUE;
      // Validate reads the kind from here and not from the buttons; Change notices it by comparing
      // with the baseline.
      s->kind = id == IDC_USER_PAPERS_ENVELOPE ? 1 : 0;
      if (s->listed > 0) Enable(hDlg, IDC_USER_PAPERS_CHANGE, true);
      return TRUE;
    case IDC_USER_PAPERS_ADD:
      if (code == BN_CLICKED) Add(hDlg, ctx);
      return TRUE;
    case IDC_USER_PAPERS_CHANGE:
      if (code == BN_CLICKED) Change(hDlg, ctx);
      return TRUE;
    case IDC_USER_PAPERS_DELETE:
      if (code == BN_CLICKED) Delete(hDlg, ctx);
      return TRUE;
    case IDOK:
      Accept(hDlg, ctx);
      return TRUE;
    case IDCANCEL:
      // Nothing is undone here: RunUserPaperDialog frees the edits without committing them.
      EndDialog(hDlg, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR RunUserPaperDialog(HWND owner, SheetContext* context) {
  if (!context) return 0;
  // Starts with no edits, so that none left from an earlier run can show up or be committed.
  FreeEditPaperBlocks();
  const INT_PTR result = LangDialogBox(context->instance, context->dialogs, IDD_USER_PAPERS, owner,
                                       DialogDm_UdefPaper, LPARAM(context));
  // Commits only after OK and with the list that Accept set, and has to come before the edits are
  // freed below.
  if (result == IDOK && HasResultList()) CommitUserPapers(owner, context);
  FreeEditPaperBlocks();
  return result;
}
