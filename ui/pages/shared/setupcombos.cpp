/*
 * Fills the combos from the model tables and the working settings, then selects the entry for the
 * current value. Each builder empties its combo, adds the rows that the installed options and
 * other settings allow, and stores a key as item data, by which SelectData finds the entry again;
 * the source combo instead notes the position while adding. The paper and output-size builders
 * also write to the settings when a stored paper can't be offered. The media combo relies on a
 * view already built by BuildMediaView.
 */
#include "ui/pages/shared/setupcombos.h"

#include <string>

#include "model/paperlookup.h"
#include "model/papernames.h"
#include "model/userpaper.h"
#include "platform/user/controls/button.h"
#include "platform/user/controls/combobox.h"
#include "platform/user/dialog/dialog.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"
#include "ui/pages/shared/mediaview.h"
#include "ui/pages/shared/setuppaper.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetsheet.h"

namespace {

void Reset(HWND combo) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
}

void Add(HWND combo, const WCHAR* text, LPARAM data) {
  const LRESULT at = SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(text));
  // A negative result means the string was not added, so there is no entry to carry the data.
  if (at >= 0) SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), data);
}

// The entry whose item data is value, selected; -1 when there is none.
int SelectData(HWND combo, LPARAM value) {
  const int n = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0) == value) {
      SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
      return i;
    }
  }
  // Index -1 clears the selection, so the combo doesn't go on showing an entry that doesn't match
  // the setting.
  SendMessageW(combo, CB_SETCURSEL, WPARAM(-1), 0);
  return -1;
}

std::u16string LangText(const SheetContext* c, UINT id) {
  WCHAR buf[128] = {};
  if (c->strings) LoadLangString(c->strings, id, buf, 128);
  return buf;
}

// A paper row is offered when the finisher can take it; 264 never is.
bool Listed(const SheetContext* c, int index) {
  return GetInternlPaperID(&c->printerInfo, index) != VL_PAPER_CUSTOM3 &&
         PassesFinisherFilter(c, index);
}

// Adds the user-defined papers inside the model's size limits.
void AddUserPapers(HWND combo, const SheetContext* c) {
  const PRINFO* info = &c->printerInfo;
  WORD count = 0;
  // Query 1 gives the count and returns the first ID; query 3 below gives a paper's name and
  // returns the ID that follows it. The walk ends at ID 0 or after count papers, so a list that
  // links back on itself can't loop forever.
  WORD id = GetUDPInfo(info, 1, &count, sizeof count, 0);
  if (id == VL_UDP_NONE) return;
  for (int k = 0; k < int(count) && id != 0; ++k) {
    WCHAR text[64] = {};
    const WORD next = GetUDPInfo(info, 3, text, sizeof text, id);
    if (next == VL_UDP_NONE) break;
    // Bit 15 of the returned ID concerns the paper just read, not the next one: 0x8123 leaves the
    // current paper out and continues with 0x0123.
    if (!(next & 0x8000)) Add(combo, text, LPARAM(id));
    id = WORD(next & 0x7FFF);
  }
}

// The name of the paper being printed, as the output-size entries begin.
std::u16string CurrentPaperName(const SheetContext* c) {
  const PRINFO* info = &c->printerInfo;
  const VLDEVMODE* dm = c->current;
  const SHORT id = dm->dm.dmPaperSize;
  int index = SearchPaper(info, id);
  // At -2 the paper has no row in the model's table, so its name comes from the user paper list.
  // Other negative results fall back to the default row below.
  if (index == -2) {
    WCHAR text[64] = {};
    GetUDPInfo(info, 3 | VL_UDP_NOFILTER, text, sizeof text, WORD(id));
    return text;
  }
  if (index < 0) index = int(info->paper.defaultIndex);
  WCHAR name[64] = {};
  GetInternlPaperName(info, index, name, sizeof name, dm->ex.customPaperWidth,
                      dm->ex.customPaperLength);
  return name;
}

// Points into the working settings, so the result is valid only as long as c->current is. Any
// combo other than the cover and reserved ones gets the main source.
SHORT* SourceField(SheetContext* c, int comboId) {
  VLDEVMODE* dm = c->current;
  if (comboId == IDC_FEED_COVER_SOURCE) return &dm->ex.Source_Cover;
  if (comboId == IDC_SETUP_RESERVED_SOURCE) return &dm->ex.reserved876;
  return &dm->dm.dmDefaultSource;
}

}  // namespace

int FillPaperCombo(HWND dlg, SheetContext* c) {
  HWND combo = GetDlgItem(dlg, IDC_SETUP_PAPER_SIZE);
  if (!c || !c->current || !combo) return -1;
  const PRINFO* info = &c->printerInfo;
  VLDEVMODE* dm = c->current;
  // Replaced before the rows are built, so that the selection below looks for a paper that can be
  // offered.
  if (PaperNeedsReplacing(c, dm->dm.dmPaperSize)) {
    dm->dm.dmPaperSize = DefaultPaper(c, &dm->dm.dmPaperWidth, &dm->dm.dmPaperLength);
    // The size now comes with the paper ID, so the width and length are no longer marked as set
    // separately.
    dm->dm.dmFields &= ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
  }
  Reset(combo);
  for (int i = 0; i < int(info->paper.count); ++i) {
    if (!Listed(c, i)) continue;
    WCHAR name[64] = {};
    const SHORT id = GetInternlPaperName(info, i, name, sizeof name, dm->ex.customPaperWidth,
                                         dm->ex.customPaperLength);
    std::u16string text = name;
    if (GetInternlPaperFlags(info, i) & 0x1) text += u"...";
    Add(combo, text.c_str(), LPARAM(id));
  }
  AddUserPapers(combo, c);
  int at = SelectData(combo, dm->dm.dmPaperSize);
  if (at < 0) {
    // A user paper now outside the model's limits is no longer offered either.
    dm->dm.dmPaperSize = DefaultPaper(c, &dm->dm.dmPaperWidth, &dm->dm.dmPaperLength);
    dm->dm.dmFields &= ~DWORD(DM_PAPERLENGTH | DM_PAPERWIDTH);
    // Can still be -1 when the default paper itself is not listed, for example because the
    // finisher filter drops it.
    at = SelectData(combo, dm->dm.dmPaperSize);
  }
  return at;
}

int FillSourceCombo(HWND dlg, SheetContext* c, int comboId) {
  HWND combo = GetDlgItem(dlg, comboId);
  if (!c || !c->current || !combo) return -1;
  const PRINFO* info = &c->printerInfo;
  const WORD option = c->current->ex.SouceOption;
  const SHORT field = *SourceField(c, comboId);
  Reset(combo);
  int selected = -1, front = -1;
  // Takes the new entry to be the last one, so the combo must not sort its strings. The first
  // entry with the stored ID wins when several rows share it.
  auto add = [&](const WCHAR* name, int data, SHORT id) {
    Add(combo, name, data);
    const int at = int(SendMessageW(combo, CB_GETCOUNT, 0, 0)) - 1;
    if (id == field && selected < 0) selected = at;
    if (id == VL_SOURCE_FRONT && front < 0) front = at;
  };
  // The Setup page's combo puts source 7 ahead of all others; the main loop then skips it so that
  // it isn't listed twice.
  if (comboId == IDC_SETUP_SOURCE) {
    for (int i = 0; i < int(info->source.count); ++i) {
      if (GetSourceSourceID(info, i) != 7) continue;
      WCHAR name[40] = {};
      GetSourceName(info, i, name, sizeof name);
      add(name, i, 7);
    }
  }
  for (int i = 0; i < int(info->source.count); ++i) {
    const SHORT id = GetSourceSourceID(info, i);
    if (comboId == IDC_SETUP_SOURCE && id == 7) continue;
    // Bit 0x100 of the option word admits source 258, and its low byte is the highest tray number
    // admitted from 259 on: a low byte of 2 keeps 259 and 260 and drops 261 and 262.
    if (id == 258 && !(option & 0x100)) continue;
    if (id >= 259 && id <= 262 && int(option & 0xFF) < id - 258) continue;
    WCHAR name[40] = {};
    GetSourceName(info, i, name, sizeof name);
    add(name, i, id);
  }
  // Paper types share the combo with the sources. Their item data starts at 256, so row 2 is
  // stored as 258 and stays apart from source row 2.
  for (int i = 0; i < int(info->paperType.count); ++i) {
    const SHORT id = GetSourcePaperTypeID(info, 256 + i);
    if (comboId == IDC_SETUP_RESERVED_SOURCE && id >= 513 && id <= 516) continue;
    WCHAR name[40] = {};
    GetPaperTypeName(info, i, name, sizeof name);
    add(name, 256 + i, id);
  }
  // The second front-tray ID, which a paper only the front tray feeds is
  // given when the settings are checked, is the front tray's entry.
  if (selected < 0 && field == VL_SOURCE_FRONT2) selected = front;
  SendMessageW(combo, CB_SETCURSEL, WPARAM(selected), 0);
  return selected;
}

int FillOutputSizeCombo(HWND dlg, SheetContext* c) {
  HWND combo = GetDlgItem(dlg, IDC_FEED_OUTPUT_SIZE);
  if (!c || !c->current || !combo) return -1;
  const PRINFO* info = &c->printerInfo;
  VLDEVMODEEX& x = c->current->ex;
  auto toDefault = [&] {
    x.outputPaperSize = DefaultPaper(c, &x.outputPaperWidth, &x.outputPaperLength);
  };
  if (PaperNeedsReplacing(c, SHORT(x.outputPaperSize))) toDefault();
  // Built after the paper check but before the reset; each entry reads as the current paper, an
  // arrow and the output paper.
  const std::u16string prefix = CurrentPaperName(c) + u" -> ";
  Reset(combo);
  for (int i = 0; i < int(info->paper.count); ++i) {
    const DWORD caps = GetInternlPaperfSource(info, i);
    // Rows with flag 0x1, which the paper combo marks with dots, can't be an output size, nor can
    // rows with source bit 0x200.
    if (!Listed(c, i) || (caps & 0x200) || (GetInternlPaperFlags(info, i) & 0x1)) continue;
    // Booklet layout accepts only rows that have source bit 0x100.
    if (x.dwFinishingMode == 1 && !(caps & 0x100)) continue;
    WCHAR name[64] = {};
    const SHORT id = LoadInternlPaperName(c->strings, info, i, name, sizeof name);
    std::u16string text = prefix + name;
    // Cuts the combined text to 63 characters, which shortens the output paper's name, not the
    // prefix, unless the prefix alone is longer.
    if (text.size() > 63) text.resize(63);
    Add(combo, text.c_str(), LPARAM(id));
  }
  int at = SelectData(combo, x.outputPaperSize);
  // The stored size may be a valid paper and still be filtered out above, for instance by booklet
  // layout, so the default is tried once more.
  if (at < 0) {
    toDefault();
    at = SelectData(combo, x.outputPaperSize);
  }
  return at;
}

int FillMediaCombo(HWND dlg, SheetContext* c, int comboId) {
  HWND combo = GetDlgItem(dlg, comboId);
  if (!c || !c->current || !combo) return -1;
  const PRINFO* info = &c->printerInfo;
  const VLDEVMODE* dm = c->current;
  const WORD word =
      comboId == IDC_FEED_COVER_MEDIA ? WORD(dm->ex.CoverPrintThick) : dm->ex.mediaTypeCode;
  const WORD nibble = MediaNibble(c, dm->dm.dmPaperSize, word);
  // Two fallbacks apply. A nibble the model doesn't know is replaced by the model's default media
  // ID, and an ID hidden from the view by the view's default position. Only the selection changes;
  // the stored media word stays as it was.
  int position = MediaViewPosition(c, SearchMediatype(info, SHORT(nibble)) >= 0
                                          ? nibble
                                          : GetMediatypeID(info, int(info->media.defaultIndex)));
  if (position < 0) position = c->mediaView.defaultPosition;
  Reset(combo);
  for (int k = 0; k < c->mediaView.count; ++k) {
    const std::u16string name = LangText(c, GetMediatypeStrID(info, int(c->mediaView.indices[k])));
    // The item data is the view position, not the media ID; the row is found through
    // mediaView.indices.
    Add(combo, name.c_str(), LPARAM(k));
  }
  return SelectData(combo, position);
}

int FillLayoutCombo(HWND dlg, SheetContext* c) {
  HWND combo = GetDlgItem(dlg, IDC_SETUP_LAYOUT);
  if (!c || !c->current || !combo) return -1;
  const VLDEVMODEEX& x = c->current->ex;
  Reset(combo);
  for (int item = 0; item <= 8; ++item) {
    // Item 1, booklet, needs the duplex unit. If the settings still ask for booklet without it,
    // nothing is selected.
    if (item == 1 && !(x.installedOptions & VLOPT_DUPLEX)) continue;
    Add(combo, LangText(c, UINT(IDS_LAYOUT_FIRST + item)).c_str(), item);
  }
  LPARAM value = LPARAM(x.dwFinishingMode);
  // Multipage layouts are kept apart from the finishing mode, which is 0 for them. Multipage 1
  // selects item 3 and 6 selects item 8, the last one.
  if (x.dwFinishingMode == 0 && x.multipage > 0) value = x.multipage + 2;
  return SelectData(combo, value);
}

int FillBindingCombo(HWND dlg, SheetContext* c) {
  HWND combo = GetDlgItem(dlg, IDC_LAYOUT_BINDING);
  if (!c || !c->current || !combo) return -1;
  const VLDEVMODE* dm = c->current;
  const VLDEVMODEEX& x = dm->ex;
  // Each row tells which string names an edge once the page is turned; the item data remains the
  // unturned edge. In row 1, edge 1 shows string 5102 but is stored as 1. Columns 0 and 5 are the
  // same in every row.
  static const int kRotation[4][6] = {
      {0, 1, 2, 3, 4, 5}, {0, 2, 3, 4, 1, 5}, {0, 4, 1, 2, 3, 5}, {0, 3, 4, 1, 2, 5}};
  const bool booklet = x.dwFinishingMode == 1;
  // Landscape turns the page, and so does a grid with unequal columns and rows; both together
  // cancel out. Landscape 1x1 and portrait 2x1 are turned, landscape 2x1 is not.
  const bool turned = (dm->dm.dmOrientation == 2) == (x.nupColumns == x.nupRows);
  const int row = turned ? (x.LandDirect == 1 ? 1 : 2) : (x.PortDirect ? 3 : 0);
  // When marks of both groups are set, the 0x1110000 group wins, here and in FillDuplexCombo.
  const bool across = (x.finishingMarks & 0x1110000) != 0;
  const bool along = !across && (x.finishingMarks & 0x2220000) != 0;
  Reset(combo);
  // The filters add up, and only entry 0 passes them all. Duplex 3 removes 1 and 3; marks across
  // then remove 2 and 4 as well, so without booklet just entry 0 is left.
  for (int e = 0; e <= 5; ++e) {
    if (dm->dm.dmDuplex == 2 && (e == 2 || e == 4)) continue;
    if (dm->dm.dmDuplex == 3 && (e == 1 || e == 3)) continue;
    if (booklet ? (e >= 1 && e <= 4) : e == 5) continue;
    if (across && e >= 2 && e <= 4) continue;
    if (along && (e == 1 || e == 3 || e == 4)) continue;
    Add(combo, LangText(c, UINT(5100 + kRotation[row][e])).c_str(), e);
  }
  LPARAM value = 0;
  // Bit 0x10 says that an edge is chosen and the low four bits say which: 0x12 selects edge 2,
  // while 0x02 selects entry 0. Booklet has a single choice, entry 5. An edge filtered out above
  // leaves nothing selected.
  if (x.bindingEdge & 0x10) value = booklet ? 5 : (x.bindingEdge & 0xF);
  return SelectData(combo, value);
}

int FillDuplexCombo(HWND dlg, SheetContext* c) {
  HWND combo = GetDlgItem(dlg, IDC_SETUP_DUPLEX);
  if (!c || !c->current || !combo) return -1;
  const VLDEVMODE* dm = c->current;
  const DWORD marks = dm->ex.finishingMarks;
  const bool across = (marks & 0x1110000) != 0;
  const bool along = !across && (marks & 0x2220000) != 0;
  Reset(combo);
  for (int v = 1; v <= 3; ++v) {
    // Keeps the duplex choices in step with the binding edges: marks across rule out value 3,
    // marks along rule out value 2. A stored value ruled out here ends with no selection.
    if ((v == 3 && across) || (v == 2 && along)) continue;
    Add(combo, LangText(c, UINT(4699 + v)).c_str(), v);
  }
  const SHORT d = dm->dm.dmDuplex;
  // Anything but 2 or 3, including an unset 0, is shown as 1, one-sided.
  return SelectData(combo, d == 2 || d == 3 ? d : 1);
}

void ShowLongEdgeFeed(HWND dlg, SheetContext* c) {
  HWND box = GetDlgItem(dlg, IDC_FEED_LONG_EDGE);
  if (!c || !c->current || !box) return;
  const VLDEVMODE* dm = c->current;
  const SHORT source = dm->dm.dmDefaultSource;
  // With fit-to-page on, the sheet that is fed is the output paper, so that one decides.
  const SHORT paper =
      (dm->ex.fitpage & VLFITPAGE_FIT) ? SHORT(dm->ex.outputPaperSize) : dm->dm.dmPaperSize;
  // The papers are Letter, A4 and B5 in the Windows numbering; all three conditions must hold.
  const bool offered = (c->printerInfo.flags & PI_A3PRINTER) && (source == 4 || source == 257) &&
                       (paper == 1 || paper == 9 || paper == 13);
  ShowWindow(box, offered ? SW_SHOW : SW_HIDE);
  EnableWindow(box, offered);
  // The check follows the stored flag even while the box is hidden, and hiding it doesn't clear
  // the flag.
  CheckDlgButton(dlg, IDC_FEED_LONG_EDGE,
                 (dm->ex.paperFeedFlags & VLFEED_LONGEDGE) ? BST_CHECKED : BST_UNCHECKED);
}

void RefreshPaperCombos(HWND dlg, SheetContext* c) {
  // Filling the output sizes can also replace the stored output paper, so a refresh may change the
  // settings.
  if (GetDlgItem(dlg, IDC_FEED_OUTPUT_SIZE)) FillOutputSizeCombo(dlg, c);
  if (GetDlgItem(dlg, IDC_LAYOUT_BINDING)) FillBindingCombo(dlg, c);
}

void SetCurrentPreset(HWND dlg, SheetContext* c) {
  if (GetDlgItem(dlg, VL_PRESET_COMBO))
    SelectCurrentSettingsPreset(dlg, PresetContextOf(c));
  else
    c->current->ex.presetIndex = 1;
}
