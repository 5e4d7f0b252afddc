/*
 * Translates the sheet's working DEVMODE into the messages of the layout preview control and
 * finishes with an update message. Small helpers turn paper, N-up, binding, finishing and poster
 * fields into the preview's codes, most of them depending on orientation and on whether the pages
 * stand upright. The DEVMODE is not just read: a poster direction flag that disagrees with the
 * computed direction is rewritten on the way.
 */
#include "ui/pageutil/layoutfeed.h"

#include <utility>

#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "platform/user/controls/button.h"
#include "platform/user/dialog/dialog.h"
#include "ui/common/context.h"
#include "ui/controls/layout_preview.h"
#include "ui/lang/resource_ids.h"

namespace {

constexpr LONG kPaperBaseRes = 300;  // the paper table's dots per inch
constexpr DWORD kFitToOtherSheet = 0x200;

struct Size {
  LONG w, l;
};

bool Landscape(const VLDEVMODE& dm) {
  return dm.dm.dmOrientation == DMORIENT_LANDSCAPE;
}

// Sizes are held as for portrait; landscape swaps them, so 2100 x 2970 becomes 2970 x 2100.
Size Oriented(const VLDEVMODE& dm, Size s) {
  if (Landscape(dm)) std::swap(s.w, s.l);
  return s;
}

LPARAM Pair(Size s) {
  // Width goes in the low word and length in the high word, each cut to 16 bits.
  return MAKELPARAM(WORD(s.w), WORD(s.l));
}

bool IsCustomPaper(SHORT id) {
  return id == VL_PAPER_CUSTOM || id == VL_PAPER_CUSTOM2 || id == VL_PAPER_CUSTOM3;
}

bool IsUserPaper(SHORT id) {
  return id >= VL_PAPER_FIRSTUSER;
}

// The sheet as the paper table knows it, or as the DEVMODE gives it for the
// custom sizes and the user's own papers.
Size PaperSizeOf(const VLDEVMODE& dm, const PRINFO* info) {
  const SHORT id = dm.dm.dmPaperSize;
  if (IsCustomPaper(id) || IsUserPaper(id)) return {dm.dm.dmPaperWidth, dm.dm.dmPaperLength};
  SHORT dots[2] = {0, 0};
  const int index = SearchPaper(info, id);
  if (index < 0 || !GetInternlPaperSize(info, index, dots))
    return {dm.dm.dmPaperWidth, dm.dm.dmPaperLength};
  // Table dots become tenths of a millimetre: 2550 dots x 254 / 300 = 2159. Multiplying first, in
  // LONG, keeps the precision and avoids SHORT overflow.
  return {LONG(dots[0]) * 254 / kPaperBaseRes, LONG(dots[1]) * 254 / kPaperBaseRes};
}

DWORD PaperCaps(const VLDEVMODE& dm, const PRINFO* info) {
  // The user's own papers share the capabilities of the custom paper entry; a paper missing from
  // the table has none.
  const SHORT id = IsUserPaper(dm.dm.dmPaperSize) ? VL_PAPER_CUSTOM : dm.dm.dmPaperSize;
  const int index = SearchPaper(info, id);
  return index >= 0 ? GetInternlPaperfSource(info, index) : 0;
}

WORD PaperKind(const PRINFO* info, SHORT id, SHORT kind) {
  switch (id) {
    case 20:
    case 27:
    case 28:
    case 37:
      return 1;
    case 43:
      return 2;
    case 82:
      return 3;
    case 73:
    case 74:
    case 91:
    case 264:
    case 271:
      return 4;
    default:
      // The listed IDs are decided before the envelope test; an envelope gets the same code as the
      // last group.
      return IsEnvelopePaper(info, id, kind) ? 4 : 0;
  }
}

// Pages stand upright on the sheet: a square grid in portrait, a turned
// one in landscape.
bool IsSheetUpright(const VLDEVMODE& dm) {
  // In portrait a 2 x 2 grid is upright and a 2 x 1 grid is turned; in landscape it is the other
  // way round.
  const bool square = dm.ex.nupColumns == dm.ex.nupRows;
  return Landscape(dm) ? !square : square;
}

// Turns a single set bit into its position counted from 1; no bit or several bits give 0.
WORD OrderCode(DWORD bits) {
  switch (bits) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 3;
    case 8:
      return 4;
    default:
      return 0;
  }
}

WORD NupOrder(const VLDEVMODE& dm) {
  const VLDEVMODEEX& x = dm.ex;
  // The low half of nupOrder holds the portrait order and the high half the landscape order; two
  // pages in landscape have a fixed order.
  if (!Landscape(dm)) return OrderCode(x.nupOrder & 0xFFFF);
  if (x.nupPages == 2) return 2;
  return OrderCode(x.nupOrder >> 16);
}

// The N-up binding edge as the preview shows it (0 none, 1 left, 2 top,
// 3 right, 4 bottom).
WORD ScreenBindingEdge(const VLDEVMODE& dm) {
  const VLDEVMODEEX& x = dm.ex;
  const int code = x.BandArea_Nup;
  if (code < 17 || code > 20) return 0;
  // Columns: upright with PortDirect, upright without, turned with LandDirect 1, turned other.
  static constexpr WORD kEdges[4][4] = {{3, 1, 2, 4}, {4, 2, 3, 1}, {1, 3, 4, 2}, {2, 4, 1, 3}};
  int column;
  if (IsSheetUpright(dm))
    column = x.PortDirect ? 0 : 1;
  else
    column = x.LandDirect == 1 ? 2 : 3;
  // The row is the edge code less 17. Code 18 on a turned sheet with LandDirect 1 takes row 1,
  // column 2, which is 3, the right edge.
  return kEdges[code - 17][column];
}

WORD StapleCorner(const VLDEVMODE& dm) {
  const VLDEVMODEEX& x = dm.ex;
  if (!(x.finishingMarks & 0x1)) return 0;
  if (IsSheetUpright(dm)) return x.PortDirect ? 3 : 1;
  return x.LandDirect == 1 ? 2 : 4;
}

WORD PunchCode(const VLDEVMODE& dm) {
  const VLDEVMODEEX& x = dm.ex;
  const DWORD m = x.finishingMarks;
  if (m < 0x10000) return 0;
  // The factor chooses which hexadecimal digit of the result carries the edge. The fields are
  // tried from the lowest up, and the first with a bit set wins.
  int factor = 0;
  if (m & 0x000F0000)
    factor = 1;
  else if (m & 0x00F00000)
    factor = 16;
  else if (m & 0x0F000000)
    factor = 256;
  const int e = (m & 0x1110000) ? 1 : (m & 0x2220000) ? 2 : 0;
  int f;
  if (IsSheetUpright(dm))
    f = x.PortDirect ? e + 2 : e;
  else
    f = x.LandDirect == 1 ? e + 1 : e + 3;
  // Edges run from 1 to 4 and wrap. Marks 0x00200000 give factor 16 and e = 2: upright with
  // PortDirect, f is 4 and the result 64; turned with LandDirect other than 1, f is 5, wraps to 1
  // and gives 16.
  return WORD(factor * (f < 5 ? f : f - 4));
}

LPARAM PosterGrid(const VLDEVMODE& dm) {
  const VLDEVMODEEX& x = dm.ex;
  // -1 takes the user's own grid; values other than 4 and 9 give two tiles, placed according to
  // the orientation.
  switch (x.posterTiles) {
    case -1:
      return MAKELPARAM(WORD(x.CstmX), WORD(x.CstmY));
    case 4:
      return MAKELPARAM(2, 2);
    case 9:
      return MAKELPARAM(3, 3);
    default:
      return Landscape(dm) ? MAKELPARAM(2, 1) : MAKELPARAM(1, 2);
  }
}

// The tile direction the poster is printed in; a fixed direction that does
// not match it is corrected, with the radio buttons of a dialog that has them.
WORD PosterDirection(HWND page, VLDEVMODE* dm, const PRINFO* info) {
  const int dir = PosterPaperDirection(dm, info);
  // A reference into the working DEVMODE, so the correction below stays in the sheet's settings.
  DWORD& flags = dm->ex.posterFlags;
  if ((flags & VLPOSTER_DIRECTIONPORT) && dir != 1) {
    CheckRadioButton(page, IDC_POSTER_PORTRAIT, IDC_POSTER_LANDSCAPE, IDC_POSTER_LANDSCAPE);
    flags &= ~VLPOSTER_DIRECTIONPORT;
  } else if (!(flags & VLPOSTER_DIRECTIONPORT) && dir == 1) {
    CheckRadioButton(page, IDC_POSTER_PORTRAIT, IDC_POSTER_LANDSCAPE, IDC_POSTER_PORTRAIT);
    flags |= VLPOSTER_DIRECTIONPORT;
  }
  return WORD(dir);
}

}  // namespace

void UpdateLayoutPreview(HWND page, SheetContext* context) {
  if (!context || !context->current) return;
  VLDEVMODE& dm = *context->current;
  const VLDEVMODEEX& x = dm.ex;
  const PRINFO* info = &context->printerInfo;
  HWND preview = GetDlgItem(page, IDC_LAYOUT_PREVIEW);
  // Without a preview control the messages are dropped, but their arguments are still evaluated,
  // so the poster direction is corrected all the same.
  auto send = [preview](UINT msg, WPARAM w, LPARAM l) {
    if (preview) SendMessageW(preview, msg, w, l);
  };

  send(LPM_SETLAYOUT, WORD(x.dwFinishingMode), 0);
  Size reference{0, 0};
  if (const FREESIZEINFO* limits = GetFreePaperInfo(info))
    reference = {limits->maxWidth, limits->maxLength};
  send(LPM_SETMAXPAPER, 0, Pair(Oriented(dm, reference)));
  send(LPM_SETORIENTATION, 0, WORD(dm.dm.dmOrientation));
  send(LPM_SETPAPERSIZE, 0, Pair(Oriented(dm, PaperSizeOf(dm, info))));
  send(LPM_SETBORDER, 0, 1);

  // Two columns and one row give 0x0102 in portrait and 0x0201 in landscape, where the two bytes
  // change places.
  const WORD grid = Landscape(dm) ? WORD((x.nupColumns & 0xFF) << 8 | (x.nupRows & 0xFF))
                                  : WORD((x.nupRows & 0xFF) << 8 | (x.nupColumns & 0xFF));
  send(LPM_SETNUP, 0, MAKELPARAM(grid, NupOrder(dm)));

  // The output sheet is the document's own paper unless fit-to-page is on or the paper's
  // capabilities call for another sheet.
  SHORT outputId = dm.dm.dmPaperSize;
  Size output{dm.dm.dmPaperWidth, dm.dm.dmPaperLength};
  if ((x.fitpage & VLFITPAGE_FIT) || (PaperCaps(dm, info) & kFitToOtherSheet)) {
    outputId = SHORT(x.outputPaperSize);
    output = {x.outputPaperWidth, x.outputPaperLength};
  }
  send(LPM_SETOUTPUTSIZE, 0, Pair(Oriented(dm, output)));
  send(LPM_SETPAPERKIND, PaperKind(info, outputId, x.fPaperKind), 0);
  // DEVMODE has 2 for vertical and 3 for horizontal duplex; the preview takes 1 and 2, with 0 for
  // one-sided.
  send(LPM_SETDUPLEX, dm.dm.dmDuplex == 3 ? 2 : dm.dm.dmDuplex == 2 ? 1 : 0, 0);

  // Finishing mode 1 takes its binding from the booklet fields, the other modes from the N-up
  // fields.
  if (x.dwFinishingMode == 1)
    send(LPM_SETBINDING, (x.BandArea_BookLet >> 4) & 1, WORD(x.BandWidth_BookLet));
  else
    send(LPM_SETBINDING, ScreenBindingEdge(dm), WORD(x.BandWidth_Nup));
  send(LPM_SETFINISHING, PunchCode(dm), StapleCorner(dm));
  send(LPM_SETBOOKLETOPT1, (x.bookletFlags >> 1) & 1, 0);
  send(LPM_SETBOOKLETOPT5, (x.bookletFlags >> 5) & 1, 0);

  send(LPM_SETPOSTER, WORD(x.posterTiles), PosterGrid(dm));
  send(LPM_SETPOSTERMARKS, (x.posterFlags >> 2) & 1, 0);
  send(LPM_SETPOSTEROVERLAP, (x.posterFlags >> 3) & 1, 0);
  send(LPM_SETOVERLAPWIDTH, WORD(x.OverlapWidth), 0);
  send(LPM_SETPOSTERDIRECTION, PosterDirection(page, &dm, info), 0);

  send(LPM_SETRESOURCE, reinterpret_cast<WPARAM>(context->dialogs), 0);
  send(LPM_SETCOLOR, WORD(x.colorOutput), 0);
  send(LPM_SETBOOKLETVALUE, 0, LPARAM(x.dwSignature));
  // Sent last, when the preview has received every value above.
  send(LPM_UPDATE, 1, 0);
}
