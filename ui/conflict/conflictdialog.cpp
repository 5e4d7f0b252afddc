/*
 * Runs the conflict check for a page and, when there is something to offer, asks the user to
 * accept the changes that would resolve the clash. CheckSettingConflict fills a
 * ConflictDialogParams on its own stack and hands it over as lParam; the dialog procedure keeps
 * that pointer in DWLP_USER while the modal dialog runs. The listed rows and the OK handler both
 * derive their action bits from the same mask, last change and current source, so the DEVMODE must
 * stay unaltered while the dialog is open. Cancel writes nothing to it.
 */
#include "ui/conflict/conflictdialog.h"

#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "platform/user/commctl/listview.h"
#include "platform/user/shell/shell.h"
#include "platform/user/wm/message.h"
#include "ui/conflict/conflictmask.h"
#include "ui/conflict/conflictresolve.h"
#include "ui/controls/bitmap_control.h"
#include "ui/lang/lang.h"
#include "ui/lang/langdialog.h"
#include "ui/lang/resource_ids.h"

namespace {

constexpr UINT kWarningBitmap = 294;

// The string ID naming the setting of a change code.
UINT SettingName(WORD code) {
  static constexpr UINT kNames[] = {
      IDS_CONFLICT_PAPER_SIZE, IDS_CONFLICT_SOURCE,    IDS_CONFLICT_MEDIA,   IDS_CONFLICT_DUPLEX,
      IDS_CONFLICT_BIN,        IDS_CONFLICT_LAYOUT,    IDS_CONFLICT_QUALITY, IDS_CONFLICT_COLOUR,
      IDS_CONFLICT_FEED,       IDS_CONFLICT_FINISHING, IDS_CONFLICT_LAYOUT};
  // Codes count from 1, so code 11 reads entry 10 and shares the layout name with code 6. A code
  // outside the range gets the paper-size name instead of reading past the table.
  return (code >= 1 && code <= 11) ? kNames[code - 1] : IDS_CONFLICT_PAPER_SIZE;
}

// Gives a paper's display name. A result of -2, or a failed search for a user-defined id, goes to
// the user-paper store, and a paper missing there too yields an empty string. Another unknown id
// is shown under the name of the model's default paper, the same fallback GetCheckPaperIndex uses.
std::u16string PaperName(const PRINFO* info, const VLDEVMODE* dm, SHORT id) {
  int index = SearchPaper(info, id);
  if (index == -2 || (index < 0 && id >= VL_PAPER_FIRSTUSER)) {
    WCHAR text[64] = {0};
    if (GetUDPInfo(info, 3 | VL_UDP_NOFILTER, text, sizeof text, WORD(id)) == VL_UDP_NONE)
      return u"";
    // The last element is forced to zero so that building the string stops inside the array.
    text[63] = 0;
    return text;
  }
  if (index < 0) index = int(info->paper.defaultIndex);
  WCHAR name[128] = {0};
  GetInternlPaperName(info, index, name, sizeof name, dm->ex.customPaperWidth,
                      dm->ex.customPaperLength);
  name[127] = 0;
  return name;
}

// The paper as the dialog shows it: with fit-to-page the printed sheet too.
std::u16string PaperText(const PRINFO* info, const VLDEVMODE* dm) {
  std::u16string text = PaperName(info, dm, dm->dm.dmPaperSize);
  if (dm->ex.fitpage & VLFITPAGE_FIT)
    text += u" -> " + PaperName(info, dm, SHORT(dm->ex.outputPaperSize));
  return text;
}

// Ids from 512 up live in the paper-type table and lower ones in the source table, so 514 and 4
// take different lookups. An id found in neither leaves the zeroed buffer, which shows as an empty
// cell.
std::u16string SourceText(const PRINFO* info, SHORT id) {
  WCHAR name[64] = {0};
  if (id >= 512) {
    int index = SearchPaperType(info, id);
    if (index >= 0) GetPaperTypeName(info, index, name, sizeof name);
  } else {
    int index = SearchSource(info, id);
    if (index >= 0) GetSourceName(info, index, name, sizeof name);
  }
  name[63] = 0;
  return name;
}

// Takes a media table index, not a media id, so callers holding an id must go through
// SearchMediatype first.
std::u16string MediaText(const PRINFO* info, HMODULE strings, int index) {
  WORD id = GetMediatypeStrID(info, index);
  return id ? LoadLangText(strings, id) : u"";
}

// Bin 1 and any unlisted bin share the second string.
UINT BinText(SHORT bin) {
  switch (bin) {
    case 0:
      return IDS_BIN_FIRST;
    case 17:
      return IDS_BIN_FIRST + 2;
    case 18:
      return IDS_BIN_STACKER;
    default:
      return IDS_BIN_FIRST + 1;
  }
}

// Several codes share one text: 0x20000, 0x200000 and 0x2000000 all read the same in the list.
// Zero and unlisted codes get the first string, which is also the one shown for finishing switched
// off.
UINT FinishingText(DWORD fin) {
  switch (fin) {
    case 0x1:
      return IDS_FINISHING_FIRST + 1;
    case 0x10001:
    case 0x100001:
    case 0x1000001:
      return IDS_FINISHING_FIRST + 2;
    case 0x10000:
    case 0x100000:
    case 0x1000000:
      return IDS_FINISHING_FIRST + 3;
    case 0x20000:
    case 0x200000:
    case 0x2000000:
      return IDS_FINISHING_FIRST + 4;
    default:
      return IDS_FINISHING_FIRST;
  }
}

// Replaces the first "%s" of a resource text; the text is never used as a format.
std::u16string Fill(std::u16string text, const std::u16string& value) {
  size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, value);
  return text;
}

void AddColumn(HWND list, int index, const std::u16string& title, int width) {
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  c.cx = width;
  // The structure wants a writable pointer, but the control only reads the text on insertion and
  // keeps its own copy, so a temporary string is enough.
  c.pszText = const_cast<LPWSTR>(title.c_str());
  c.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(index), LPARAM(&c));
}

void AddRow(HWND list, int row, const ConflictRow& r) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<LPWSTR>(r.setting.c_str());
  // The control returns the position the row really got, and the two remaining cells are written
  // to that position rather than to the one requested.
  int at = int(SendMessageW(list, LVM_INSERTITEMW, 0, LPARAM(&item)));
  const std::u16string* cells[2] = {&r.now, &r.changed};
  for (int i = 0; i < 2; ++i) {
    LVITEMW sub{};
    sub.iSubItem = i + 1;
    sub.pszText = const_cast<LPWSTR>(cells[i]->c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(at), LPARAM(&sub));
  }
}

void InitDialog(HWND dlg, const ConflictDialogParams& p) {
  // Only the address is stored, so the parameters must outlive the dialog.
  SetWindowLongPtrW(dlg, DWLP_USER, LONG_PTR(&p));
  if (p.font) {
    SendMessageW(dlg, WM_SETFONT, WPARAM(p.font), 0);
    // A font set on the dialog does not reach its child controls, so each one is sent it
    // separately.
    for (int id : {IDC_CONFLICT_MESSAGE, IDC_CONFLICT_LIST, IDOK, IDCANCEL})
      if (HWND c = GetDlgItem(dlg, id)) SendMessageW(c, WM_SETFONT, WPARAM(p.font), 0);
  }
  SetWindowTextW(dlg, LoadLangText(p.strings, IDS_WARNING_CAPTION).c_str());
  SetDlgItemTextW(dlg, IDOK, LoadLangText(p.strings, IDS_BUTTON_OK).c_str());
  SetDlgItemTextW(dlg, IDCANCEL, LoadLangText(p.strings, IDS_BUTTON_CANCEL).c_str());
  const WORD code = WORD(p.lastChange & 0xFFFF);
  // Without the dialog DLL, or without the bitmap in it, the control stays empty.
  if (HWND picture = GetDlgItem(dlg, IDC_CONFLICT_PICTURE); picture && p.dialogs)
    SendMessageW(picture, MBM_SETBITMAP, WPARAM(p.dialogs), LPARAM(kWarningBitmap));
  SetDlgItemTextW(dlg, IDC_CONFLICT_MESSAGE,
                  Fill(LoadLangText(p.strings, IDS_CONFLICT_MESSAGE),
                       LoadLangText(p.strings, SettingName(code)))
                      .c_str());
  HWND list = GetDlgItem(dlg, IDC_CONFLICT_LIST);
  if (!list) return;
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  LVCOLUMNW probe{};
  probe.mask = LVCF_WIDTH;
  // Asking for column 0 fails while the list has no columns. They are added only then, so
  // initialising again would not double them.
  if (!SendMessageW(list, LVM_GETCOLUMNW, 0, LPARAM(&probe))) {
    RECT rc{};
    GetClientRect(list, &rc);
    const int width = rc.right - rc.left;
    // A client width of 300 gives 120 and 90, and the last column gets 300 - 120 - 90 - 4 = 86.
    // The 4 pixels held back keep the columns narrower than the list.
    const int first = width * 2 / 5, second = width * 3 / 10;
    AddColumn(list, 0, LoadLangText(p.strings, IDS_CONFLICT_COLUMN_SETTING), first);
    AddColumn(list, 1, LoadLangText(p.strings, IDS_CONFLICT_COLUMN_NOW), second);
    AddColumn(list, 2, LoadLangText(p.strings, IDS_CONFLICT_COLUMN_CHANGED),
              width - first - second - 4);
  }
  int row = 0;
  for (const ConflictRow& r : ConflictRows(p)) AddRow(list, row++, r);
}

}  // namespace

// Builds the rows in the order in which ApplyConflictActions carries the actions out. Missing
// model data or DEVMODE gives an empty list.
std::vector<ConflictRow> ConflictRows(const ConflictDialogParams& p) {
  std::vector<ConflictRow> rows;
  if (!p.info || !p.dm) return rows;
  const PRINFO* info = p.info;
  const VLDEVMODE* dm = p.dm;
  const HMODULE s = p.strings;
  const DWORD a = ConflictActions(p.mask, p.lastChange, dm->dm.dmDefaultSource);
  // Each changed setting shown as the DEVMODE would hold it afterwards.
  auto after = [&](DWORD action) {
    // The action runs on a copy, so listing leaves the working DEVMODE untouched. Each call starts
    // from the current settings, so a row previews its own action alone and not the sum of them
    // all.
    VLDEVMODE copy = *dm;
    ApplyConflictActions(action, info, &copy);
    return copy;
  };
  if (a & VLCA_PAPER_DEFAULT) {
    VLDEVMODE c = after(VLCA_PAPER_DEFAULT);
    rows.push_back(
        {LoadLangText(s, IDS_CONFLICT_PAPER_SIZE), PaperText(info, dm), PaperText(info, &c)});
  }
  if (a & VLCA_FIT_DUPLEX) {
    VLDEVMODE c = after(VLCA_FIT_DUPLEX);
    rows.push_back(
        {LoadLangText(s, IDS_CONFLICT_PAPER_SIZE), PaperText(info, dm), PaperText(info, &c)});
  }
  if (a & VLCA_SOURCE_MANUAL)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_SOURCE), SourceText(info, dm->dm.dmDefaultSource),
                    SourceText(info, 4)});
  if (a & VLCA_SOURCE_AUTO)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_SOURCE), SourceText(info, dm->dm.dmDefaultSource),
                    SourceText(info, 7)});
  // Only the low four bits of mediaTypeCode serve as the media id: 0x23 is looked up as 3.
  if (a & VLCA_MEDIA_DEFAULT)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_MEDIA),
                    MediaText(info, s, SearchMediatype(info, SHORT(dm->ex.mediaTypeCode & 0xF))),
                    MediaText(info, s, int(info->media.defaultIndex))});
  if (a & VLCA_DUPLEX_OFF) {
    // Only 2 and 3 count as duplex here; other values read as off.
    UINT now = dm->dm.dmDuplex == 2   ? IDS_DUPLEX_OFF + 1
               : dm->dm.dmDuplex == 3 ? IDS_DUPLEX_OFF + 2
                                      : IDS_DUPLEX_OFF;
    rows.push_back({LoadLangText(s, IDS_CONFLICT_DUPLEX), LoadLangText(s, now),
                    LoadLangText(s, IDS_DUPLEX_OFF)});
  }
  // ResolvedBin is asked for the new bin because it depends on the current one and on the
  // finisher: with a finisher, bin 17 shows a change to 0 and bin 0 a change to 17.
  if (a & VLCA_BIN)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_BIN), LoadLangText(s, BinText(dm->ex.OutputBin)),
                    LoadLangText(s, BinText(ResolvedBin(dm)))});
  if (a & VLCA_BIN18)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_BIN), LoadLangText(s, BinText(dm->ex.OutputBin)),
                    LoadLangText(s, IDS_BIN_STACKER)});
  if (a & VLCA_LAYOUT_NORMAL) {
    UINT now = dm->ex.dwFinishingMode == 1   ? IDS_LAYOUT_FIRST + 1
               : dm->ex.dwFinishingMode == 2 ? IDS_LAYOUT_FIRST + 2
                                             : IDS_LAYOUT_FIRST;
    rows.push_back({LoadLangText(s, IDS_CONFLICT_LAYOUT), LoadLangText(s, now),
                    LoadLangText(s, IDS_LAYOUT_FIRST)});
  }
  if (a & VLCA_BIN0)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_BIN), LoadLangText(s, BinText(dm->ex.OutputBin)),
                    LoadLangText(s, IDS_BIN_FIRST)});
  // The action flips the flag, so the new text is simply the opposite of the current one.
  if (a & VLCA_FEED_DIRECTION) {
    const bool longEdge = (dm->ex.paperFeedFlags & VLFEED_LONGEDGE) != 0;
    rows.push_back({LoadLangText(s, IDS_CONFLICT_FEED),
                    LoadLangText(s, longEdge ? IDS_FEED_LONG_EDGE : IDS_FEED_SHORT_EDGE),
                    LoadLangText(s, longEdge ? IDS_FEED_SHORT_EDGE : IDS_FEED_LONG_EDGE)});
  }
  if (a & VLCA_FINISH_OFF)
    rows.push_back({LoadLangText(s, IDS_CONFLICT_FINISHING),
                    LoadLangText(s, FinishingText(dm->ex.finishingMarks)),
                    LoadLangText(s, IDS_FINISHING_FIRST)});
  // The preview goes through the real action because fit-to-page decides whether the paper or the
  // output paper changes.
  if (a & VLCA_PAPER_A3) {
    VLDEVMODE c = after(VLCA_PAPER_A3);
    rows.push_back(
        {LoadLangText(s, IDS_CONFLICT_PAPER_SIZE), PaperText(info, dm), PaperText(info, &c)});
  }
  return rows;
}

INT_PTR ConflictDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  // This is null until WM_INITDIALOG has stored the pointer, and some messages arrive before that,
  // so the OK branch tests it.
  auto* p = reinterpret_cast<ConflictDialogParams*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      if (!lParam) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      InitDialog(dlg, *reinterpret_cast<ConflictDialogParams*>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK && p) {
        // The actions are worked out in full before any is applied, since applying can change the
        // source they depend on. CheckSettingConflict opens the dialog only for a non-zero mask,
        // which needs a non-null dm, so p->dm can be read here.
        ApplyConflictActions(ConflictActions(p->mask, p->lastChange, p->dm->dm.dmDefaultSource),
                             p->info, p->dm);
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      // Esc and the close box also arrive as IDCANCEL.
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

int CheckSettingConflict(HWND page, HMODULE dialogs, HMODULE strings, const PRINFO* info,
                         VLDEVMODE* dm, DWORD lastChange, const ConflictProposal& proposal,
                         DWORD* mask) {
  const DWORD found = FindSettingConflicts(info, dm, lastChange, proposal);
  // Written before the early returns, so a caller can see a clash in the mask even when the result
  // is 1.
  if (mask) *mask = found;
  if (found == 0) return 1;
  // A clash that no offered change would touch (the source it needs is set
  // already) leaves nothing to ask.
  if (ConflictActions(found, lastChange, dm ? dm->dm.dmDefaultSource : 0) == 0) return 1;
  ConflictDialogParams p;
  p.info = info;
  p.dm = dm;
  p.mask = found;
  p.lastChange = lastChange;
  p.strings = strings;
  p.dialogs = dialogs;
  // A page that uses the system font answers NULL, and InitDialog then leaves the dialog's fonts
  // alone.
  p.font = page ? HFONT(SendMessageW(page, WM_GETFONT, 0, 0)) : nullptr;
  INT_PTR r = LangDialogBox(dialogs, dialogs, IDD_CONFLICT, page, ConflictDlgProc, LPARAM(&p));
  // Anything but OK (a dialog that could not be shown included) refuses the change.
  return r == IDOK ? 1 : 2;
}
