/*
 * Translates between positions in a model's lists and the IDs and fields behind them. A position
 * leads through the list's rows array to a row of a common table, or for media to a row of the
 * model's own entry, and the row number is range-checked before use. The Search functions go the
 * other way, comparing the ID at each position. For an index out of range the paper ID, flags,
 * size and name getters fail, while the others fall back on the list's default. The unit text is
 * the state kept here and is changed under the model state lock.
 */
#include "model/paperlookup.h"

#include "model/commontables.h"
#include "model/devmode.h"
#include "model/kmstring.h"
#include "model/modellock.h"
#include "model/modeltable.h"
#include "model/textnum.h"

#ifndef VL_MODEL_KERNEL
#include "model/userpaper.h"
#endif

namespace {

WCHAR g_unitText[32] = u"mm";

bool InList(int index, int count) {
  return index >= 0 && index < count;
}

// The common-table row of a list index, or -1.
int PaperRow(const PRINFO* info, int index) {
  if (!info || !InList(index, info->paper.count)) return -1;
  LONG row = info->paper.rows[index];
  return InList(row, VL_MAX_PAPERS) ? int(row) : -1;
}

// The row of an index, the default paper's row when the index is out of range.
int PaperRowOrDefault(const PRINFO* info, int index) {
  int row = PaperRow(info, index);
  if (row < 0 && info) row = PaperRow(info, info->paper.defaultIndex);
  // The default itself may be unusable, or info null; row 0 then stands in, so callers can index a
  // table with the result untested.
  return row < 0 ? 0 : row;
}

// Shared by the source, paper-type and media lists. A default outside the list, such as the source
// default -1 that GetDefaultSource treats apart, gives position 0, and so does an empty list.
template <typename List>
int ListIndexOrDefault(const List& list, int index) {
  if (InList(index, list.count)) return index;
  return InList(list.defaultIndex, list.count) ? int(list.defaultIndex) : 0;
}

// Reads info without a test, so callers check it for null first; the same holds for PaperTypeRow.
int SourceRow(const PRINFO* info, int index) {
  LONG row = info->source.rows[ListIndexOrDefault(info->source, index)];
  return InList(row, VL_PAPER_SOURCES) ? int(row) : 0;
}

int PaperTypeRow(const PRINFO* info, int index) {
  LONG row = info->paperType.rows[ListIndexOrDefault(info->paperType, index)];
  return InList(row, VL_PAPER_TYPES) ? int(row) : 0;
}

// Media rows index the mediaTypes of the model's own entry, so the entry is looked up by name on
// each call and a model outside the table gives null.
const MEDIATYPEINFO* MediaRecord(const PRINFO* info, int index) {
  const UDDETAILTBL* e = info ? GetUDDetailTBL(info->modelName) : nullptr;
  if (!e) return nullptr;
  LONG row = info->media.rows[ListIndexOrDefault(info->media, index)];
  return InList(row, VL_MAX_LIST) ? &e->mediaTypes[row] : nullptr;
}

// The room is given in bytes: 7 bytes make 3 characters, two of the name and the ending zero. The
// nameChars limit stops the copy for a name that fills its array without a zero.
void CopyName(WCHAR* out, DWORD bytes, const WCHAR* name, DWORD nameChars) {
  if (!out || bytes < sizeof(WCHAR)) return;
  DWORD chars = bytes / sizeof(WCHAR);
  DWORD n = 0;
  for (; n + 1 < chars && n < nameChars && name[n]; ++n) out[n] = name[n];
  out[n] = 0;
}

}  // namespace

const WCHAR* PaperUnitText() {
  return g_unitText;
}

// Null or empty text brings back "mm". LoadPaperSourceName calls this while it holds the same
// lock, so that lock must let its owner enter again.
void SetPaperUnitText(const WCHAR* text) {
  ModelStateGuard guard(ModelStateLock());
  CopyStringW(g_unitText, text && text[0] ? text : u"mm", 32);
}

int SearchPaper(const PRINFO* info, SHORT paperId) {
  if (!info) return -1;
  for (int i = 0; i < info->paper.count && i < VL_MAX_PAPERS; ++i) {
    int row = PaperRow(info, i);
    if (row >= 0 && Paperinfo[row].paperId == paperId) return i;
  }
  // Zero marks an unused table row, so it is not looked for among the user-defined papers.
  if (paperId == 0) return -1;
#ifdef VL_MODEL_KERNEL
  return -2;
#else
  // A negative ID would turn into a large positive one in the WORD cast below, -1 into 65535 for
  // example.
  if (paperId < 0) return -1;
  return GetUDPInfo(info, 2 | VL_UDP_NOFILTER, nullptr, 0, WORD(paperId)) != VL_UDP_NONE ? -2 : -1;
#endif
}

int SearchSource(const PRINFO* info, SHORT sourceId) {
  if (!info) return -1;
  for (int i = 0; i < info->source.count && i < VL_MAX_LIST; ++i) {
    LONG row = info->source.rows[i];
    // The cast compares both IDs as signed 16-bit values, so a stored 0x8001 matches -32767. With
    // duplicates the first position wins.
    if (InList(row, VL_PAPER_SOURCES) && SHORT(PaperSource[row].sourceId) == sourceId) return i;
  }
  return -1;
}

int SearchPaperType(const PRINFO* info, SHORT paperTypeId) {
  if (!info) return -1;
  for (int i = 0; i < info->paperType.count && i < VL_MAX_LIST; ++i) {
    LONG row = info->paperType.rows[i];
    if (InList(row, VL_PAPER_TYPES) && SHORT(PaperType[row].paperTypeId) == paperTypeId) return i;
  }
  return -1;
}

int SearchMediatype(const PRINFO* info, SHORT mediaId) {
  const UDDETAILTBL* e = info ? GetUDDetailTBL(info->modelName) : nullptr;
  if (!e) return -1;
  for (int i = 0; i < info->media.count && i < VL_MAX_LIST; ++i) {
    LONG row = info->media.rows[i];
    if (InList(row, VL_MAX_LIST) && SHORT(e->mediaTypes[row].mediaId) == mediaId) return i;
  }
  return -1;
}

SHORT GetInternlPaperID(const PRINFO* info, int index) {
  int row = PaperRow(info, index);
  return row < 0 ? 0 : Paperinfo[row].paperId;
}

WORD GetInternlPaperFlags(const PRINFO* info, int index) {
  int row = PaperRow(info, index);
  return row < 0 ? 0 : Paperinfo[row].paperFlags;
}

DWORD GetInternlPaperfSource(const PRINFO* info, int index) {
  const UDDETAILTBL* e = info ? GetUDDetailTBL(info->modelName) : nullptr;
  if (!e) return 0;
  // The capabilities are indexed by the row of the common paper table, not by the list position.
  return e->paperCaps[PaperRowOrDefault(info, index)];
}

BOOL GetInternlPaperSize(const PRINFO* info, int index, SHORT size[2]) {
  int row = PaperRow(info, index);
  if (row < 0) return FALSE;
  size[0] = Paperinfo[row].width;
  size[1] = Paperinfo[row].length;
  return TRUE;
}

BOOL GetInternlPaper1Par10mmSize(const PRINFO* info, int index, SHORT size[2]) {
  int row = PaperRow(info, index);
  if (row < 0) return FALSE;
  const PAPERINFO& p = Paperinfo[row];
  if (p.mmWidth == 0 && p.mmLength == 0) {
    // Dots at 300 dpi become 0.1 mm by 2540 / 3000, and the added 1500 rounds to the nearest unit:
    // 2550 dots give 6478500 / 3000 = 2159, or 215.9 mm. This is used only when the row has
    // neither metric size.
    size[0] = SHORT((LONG(p.width) * 2540 + 1500) / 3000);
    size[1] = SHORT((LONG(p.length) * 2540 + 1500) / 3000);
  } else {
    size[0] = p.mmWidth;
    size[1] = p.mmLength;
  }
  return TRUE;
}

// Returns TRUE for every index and even for a null info, since the row falls back to 0 in the end.
// GetInternlPaperMargin works the same way.
BOOL GetInternlPaperPageSize(const PRINFO* info, int index, int orientation, SHORT size[2]) {
  const PAPERINFO& p = Paperinfo[PaperRowOrDefault(info, index)];
  const PAPERPAGE& page = orientation == 1 ? p.portrait : p.landscape;
  size[0] = page.printWidth;
  size[1] = page.printLength;
  return TRUE;
}

BOOL GetInternlPaperMargin(const PRINFO* info, int index, int orientation, SHORT margin[2]) {
  const PAPERINFO& p = Paperinfo[PaperRowOrDefault(info, index)];
  const PAPERPAGE& page = orientation == 1 ? p.portrait : p.landscape;
  margin[0] = page.left;
  margin[1] = page.top;
  return TRUE;
}

// The paper ID comes back even when out is null or has no room, because CopyName then simply
// writes nothing.
SHORT GetInternlPaperName(const PRINFO* info, int index, WCHAR* out, DWORD bytes, int width,
                          int length) {
  int row = PaperRow(info, index);
  if (row < 0) return 0;
  const PAPERINFO& p = Paperinfo[row];
  if (!(p.paperFlags & VL_PAPERFLAG_TEMPLATE)) {
    CopyName(out, bytes, p.name, 64);
    return p.paperId;
  }
  // The template's two "%d" (or "%s") take the sizes; the name is never used
  // as a format, so any other '%' stays text.
  WCHAR sizes[2][16];
  FixedToStringW(sizes[0], width, 1);
  FixedToStringW(sizes[1], length, 1);
  // A name of 64 characters, two numbers of at most 15 and a unit of at most 31 come to 125, so
  // 128 elements are enough.
  WCHAR text[64 + 2 * 16 + 32];
  DWORD n = 0;
  int used = 0;
  const DWORD room = DWORD(sizeof text / sizeof text[0]) - 1;
  for (int i = 0; i < 64 && p.name[i] && n < room; ++i) {
    WCHAR c = p.name[i];
    // The i + 1 test keeps the look-ahead inside the 64-character name. Once used reaches 2, a
    // further "%d" is copied as it stands.
    if (c == u'%' && used < 2 && i + 1 < 64 && (p.name[i + 1] == u'd' || p.name[i + 1] == u's')) {
      for (const WCHAR* s = sizes[used]; *s && n < room; ++s) text[n++] = *s;
      ++used;
      ++i;
      continue;
    }
    text[n++] = c;
  }
  for (const WCHAR* s = g_unitText; *s && n < room; ++s) text[n++] = *s;
  text[n] = 0;
  CopyName(out, bytes, text, n + 1);
  return p.paperId;
}

BOOL IsEnvelopePaper(const PRINFO* info, SHORT paperId, int kind) {
  switch (paperId) {
    case 73:
    case 74:
    case 91:
    case VL_PAPER_CUSTOM3:
    case 271:
      return TRUE;
    // The custom size has no fixed nature, so the caller's kind decides.
    case VL_PAPER_CUSTOM:
      return kind != 0;
    default:
      break;
  }
#ifndef VL_MODEL_KERNEL
  // For these IDs the user-defined paper's own record decides. userKind starts at 0, so a value
  // that was not filled in counts as no envelope.
  if (paperId > 275) {
    WORD userKind = 0;
    WORD r = GetUDPInfo(info, 9 | VL_UDP_NOFILTER, &userKind, sizeof userKind, WORD(paperId));
    return r != VL_UDP_NONE && userKind != 0;
  }
#else
  (void)info;
#endif
  return FALSE;
}

SHORT GetSourceSourceID(const PRINFO* info, int index) {
  if (!info) return 0;
  return SHORT(PaperSource[SourceRow(info, index)].sourceId);
}

SHORT GetSourcePaperTypeID(const PRINFO* info, int index) {
  if (!info) return 0;
  // An index below 256 becomes negative here and so selects the default paper type.
  return SHORT(PaperType[PaperTypeRow(info, index - 256)].paperTypeId);
}

SHORT GetSourceID(const PRINFO* info, int index) {
  return index >= 256 ? GetSourcePaperTypeID(info, index) : GetSourceSourceID(info, index);
}

SHORT GetDefaultSource(const PRINFO* info) {
  if (!info) return 0;
  // A source default of -1 means that the default is a paper type. With a paper-type default of 3
  // the index passed is 259, from which 256 is taken off again.
  if (info->source.defaultIndex == -1)
    return GetSourcePaperTypeID(info, 256 + int(info->paperType.defaultIndex));
  return GetSourceID(info, int(info->source.defaultIndex));
}

void GetSourceName(const PRINFO* info, int index, WCHAR* out, DWORD bytes) {
  if (!info) return;
  CopyName(out, bytes, PaperSource[SourceRow(info, index)].name, 24);
}

// The index is a position in the paper-type list itself; unlike GetSourcePaperTypeID, this takes
// no 256 off.
void GetPaperTypeName(const PRINFO* info, int index, WCHAR* out, DWORD bytes) {
  if (!info) return;
  CopyName(out, bytes, PaperType[PaperTypeRow(info, index)].name, 24);
}

// The array is indexed by the values in media.rows, not by list position.
const MEDIATYPEINFO* GetMediatypeData(const PRINFO* info) {
  const UDDETAILTBL* e = info ? GetUDDetailTBL(info->modelName) : nullptr;
  return e ? e->mediaTypes : nullptr;
}

WORD GetMediatypeID(const PRINFO* info, int index) {
  const MEDIATYPEINFO* m = MediaRecord(info, index);
  return m ? m->mediaId : 0;
}

DWORD GetMediatypeSource(const PRINFO* info, int index) {
  const MEDIATYPEINFO* m = MediaRecord(info, index);
  return m ? m->capability : 0;
}

WORD GetMediatypeStrID(const PRINFO* info, int index) {
  const MEDIATYPEINFO* m = MediaRecord(info, index);
  return m ? m->stringId : 0;
}
