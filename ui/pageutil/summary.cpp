/*
 * Turns the working settings of a sheet into display text. Paper names come from the printer's
 * tables or the user paper's record, while sources, qualities and colour modes are first mapped to
 * string IDs that String loads from the context's string DLL. The text functions return an empty
 * string when there is no context or no current settings, and the Show and Update functions put
 * the result into a dialog control. Nothing is cached, so the caller must ask again after a
 * setting changes.
 */
#include "ui/pageutil/summary.h"

#include "model/paperlookup.h"
#include "model/printerlookup.h"
#include "model/userpaper.h"
#include "platform/user/dialog/dialog.h"
#include "ui/lang/lang.h"
#include "ui/lang/resource_ids.h"

namespace {

std::u16string String(const SheetContext* c, UINT id) {
  WCHAR text[256] = {};
  LoadLangString(c->strings, id, text, 256);
  return text;
}

std::u16string PaperName(const SheetContext* c, SHORT paperId) {
  const PRINFO* info = &c->printerInfo;
  const VLDEVMODEEX& ex = c->current->ex;
  int index = SearchPaper(info, paperId);
  if (index == -2) {  // a user-defined paper: its display text
    WCHAR text[64] = {};
    if (GetUDPInfo(info, 3 | VL_UDP_NOFILTER, text, sizeof text, WORD(paperId)) == VL_UDP_NONE)
      return u"";
    return text;
  }
  // Any other negative result has no entry to name, so the model's default paper is named instead.
  if (index < 0) index = int(info->paper.defaultIndex);
  WCHAR name[64] = {};
  GetInternlPaperName(info, index, name, sizeof name, ex.customPaperWidth, ex.customPaperLength);
  return name;
}

// The name string of a source ID in the cover-sheet text.
UINT CoverSourceString(const SheetContext* c, SHORT source) {
  switch (source) {
    case 1:
      return (c->printerInfo.flags & PI_DUPLEX) ? 206 : 2103;
    case 4:
    case 257:
    case 258:
      return 2108;
    case 259:
      return 2104;
    case 260:
      return 2107;
    case 261:
      return 2110;
    case 262:
      return 2111;
    default:
      // Sources 512 to 519 map in order to strings 9800 to 9807; 515 gives 9800 + 515 - 512 =
      // 9803.
      return source >= 512 && source <= 519 ? UINT(9800 + source - 512) : 2112;
  }
}

// The name string of the record's source in the settings summary; 0 when the
// source has no string of its own (paper-type source 520 and those above 525).
UINT SummarySourceString(const SheetContext* c, SHORT source) {
  switch (source) {
    case 1:
      return (c->printerInfo.flags & PI_DUPLEX) ? 206 : 2103;
    case 4:
    case 258:
      return 2105;
    case 7:
      return 2112;
    case 257:
      return 2108;
    case 259:
      return 2104;
    case 260:
      return 2107;
    case 261:
      return 2110;
    case 262:
      return 2111;
    default:
      // The order of the tests matters: once everything up to 519 has been dealt with, 521 to 525
      // map to 9809 to 9813 (523 gives 9811), and 520 drops through to 0.
      if (source < 512) return 2103;
      if (source <= 519) return UINT(9800 + source - 512);
      if (source >= 521 && source <= 525) return UINT(9809 + source - 521);
      return 0;
  }
}

UINT QualityString(const SheetContext* c) {
  const PRINFO* info = &c->printerInfo;
  const VLDEVMODE* dm = c->current;
  const int dpi = GetInternalDPI(info, dm->dm.dmPrintQuality);
  const int option = GetInternalResOption(info, dm->dm.dmPrintQuality, dm->ex.true1200Request);
  switch (dpi) {
    case 300:
      return (info->flags & PI_FAST600) && (option & 0x20) ? 8006 : 2402;
    case 600:
      // The first matching bit wins, so an option value of 0x41 gives 8300 and its 0x1 bit is not
      // looked at.
      if (option & 0x40) return 8300;
      if (option & 0x20) return 8001;
      if (option & 0x2) return 8302;
      if (option & 0x1) return 8002;
      return 2404;
    case 1200:
      if (option & 0x2) return 8301;
      if (option & 0x1) return 8002;
      return 8000;
    default:
      return 2404;
  }
}

}  // namespace

std::u16string PaperSummaryText(const SheetContext* c) {
  if (!c || !c->current) return u"";
  const PRINFO* info = &c->printerInfo;
  const VLDEVMODE* dm = c->current;
  const int index = SearchPaper(info, dm->dm.dmPaperSize);
  // Either the fit flag or a 0x200 bit in the paper's source flags adds the output paper. The
  // index test keeps a user paper (-2) or an unlisted one out of the table lookup.
  const bool fit =
      (dm->ex.fitpage & 0x1) || (index >= 0 && (GetInternlPaperfSource(info, index) & 0x200));
  std::u16string text = PaperName(c, dm->dm.dmPaperSize);
  if (fit) text += u" -> " + PaperName(c, SHORT(dm->ex.outputPaperSize));
  return text;
}

std::u16string CoverSourceSummaryText(const SheetContext* c) {
  if (!c || !c->current || !c->current->ex.CoverPrint) return u"";
  return String(c, IDS_COVER_SHEET) + u" : " +
         String(c, CoverSourceString(c, c->current->ex.Source_Cover));
}

std::u16string SettingsSummaryText(const SheetContext* c, DWORD parts) {
  if (!c || !c->current) return u"";
  const VLDEVMODE* dm = c->current;
  std::u16string text;
  if (parts & VL_SUMMARY_PAPER) {
    text += String(c, IDS_SUMMARY_PAPER) + PaperSummaryText(c) + u"\r\n";
    const UINT source = SummarySourceString(c, dm->dm.dmDefaultSource);
    text +=
        String(c, IDS_SUMMARY_SOURCE) + (source ? String(c, source) : std::u16string()) + u"\r\n";
    const PRINFO* info = &c->printerInfo;
    const int index = SearchPaper(info, dm->dm.dmPaperSize);
    const WORD flags = index >= 0 ? GetInternlPaperFlags(info, index) : 0;
    WORD kind = 0;
    // Only a user paper is asked for its kind, and a failed query counts as kind 0.
    const bool userKind = index == -2 &&
                          GetUDPInfo(info, 9 | VL_UDP_NOFILTER, &kind, sizeof kind,
                                     WORD(dm->dm.dmPaperSize)) != VL_UDP_NONE &&
                          kind;
    const bool highNibble = flags == 4 || flags == 6 || flags == 7 || flags == 12 || userKind;
    // The media code packs two 4-bit values: 0x31 gives 3 for the paper kinds picked out above and
    // 1 for the others.
    const int media = highNibble ? (dm->ex.mediaTypeCode >> 4) & 0xF : dm->ex.mediaTypeCode & 0xF;
    const int mediaIndex = SearchMediatype(info, SHORT(media));
    text += String(c, IDS_SUMMARY_MEDIA) +
            (mediaIndex >= 0 ? String(c, GetMediatypeStrID(info, mediaIndex)) : std::u16string()) +
            u"\r\n";
  }
  if (parts & VL_SUMMARY_COLOUR) {
    static const UINT kModes[4] = {5900, 5902, 5903, 5904};
    // Colour output 0 decides before the mode choice is looked at; a choice outside 0 to 3 is
    // shown as 5900, like choice 0.
    const UINT mode = dm->ex.colorOutput == 0 ? 5901
                      : dm->ex.colorModeChoice >= 0 && dm->ex.colorModeChoice <= 3
                          ? kModes[dm->ex.colorModeChoice]
                          : 5900;
    text += String(c, IDS_SUMMARY_COLOUR) + String(c, mode) + u"\r\n";
  }
  if (parts & VL_SUMMARY_QUALITY)
    text += String(c, IDS_SUMMARY_QUALITY) + String(c, QualityString(c)) + u"\r\n";
  // The cut falls on the end of the joined text, so the last block loses characters first:
  // quality, when all three are asked for.
  if (text.size() > 767) text.resize(767);
  return text;
}

void ShowPaperSummary(HWND dialog, const SheetContext* c, int control) {
  SetDlgItemTextW(dialog, control, PaperSummaryText(c).c_str());
}

void ShowCoverSourceSummary(HWND dialog, const SheetContext* c, int control) {
  SetDlgItemTextW(dialog, control, CoverSourceSummaryText(c).c_str());
}

void UpdateSettingsSummary(HWND dialog, const SheetContext* c, DWORD parts) {
  SetDlgItemTextW(dialog, VL_SUMMARY_CONTROL, SettingsSummaryText(c, parts).c_str());
}
