/*
 * Brings a PRINFO into range in place: the rows and default index of its lists are checked against
 * the table sizes, the quality values are limited, and the gray table references are set from the
 * mesh and line numbers.
 */
#include "model/commontables.h"
#include "model/modelfiles.h"

namespace {

// Moves the rows within range to the front in their order and zeroes the rest: with 10 rows, 3,
// 12, 5 becomes 3, 5 with count 2. An emptied list gets default 0.
template <typename List>
void CheckList(List& list, int capacity, int rows, bool allowNoDefault) {
  int n = list.count > capacity ? capacity : list.count;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    if (list.rows[i] >= 0 && list.rows[i] < rows) list.rows[kept++] = list.rows[i];
  }
  for (int i = kept; i < capacity; ++i) list.rows[i] = 0;
  list.count = WORD(kept);
  const bool noDefault = allowNoDefault && list.defaultIndex == -1;
  if (!noDefault && (list.defaultIndex < 0 || list.defaultIndex >= kept)) list.defaultIndex = 0;
}

}  // namespace

void ValidatePrinterInfo(PRINFO* info, int paperRows, int mediaCount) {
  // A count out of range becomes the list's capacity.
  if (paperRows < 0 || paperRows > VL_MAX_PAPERS) paperRows = VL_MAX_PAPERS;
  if (mediaCount < 0 || mediaCount > VL_MAX_LIST) mediaCount = VL_MAX_LIST;
  CheckList(info->paper, VL_MAX_PAPERS, paperRows, false);
  CheckList(info->paperInch, VL_MAX_PAPERS, paperRows, false);
  CheckList(info->paperMm, VL_MAX_PAPERS, paperRows, false);
  CheckList(info->source, VL_MAX_LIST, VL_PAPER_SOURCES, true);
  CheckList(info->paperType, VL_MAX_LIST, VL_PAPER_TYPES, false);
  CheckList(info->media, VL_MAX_LIST, mediaCount, false);
  for (SHORT& q : info->QualityType) {
    if (q < -1 || q > 7) q = -1;
  }
  for (int i = 0; i < VL_MAX_LIST; ++i) {
    // Unused slots hold number 0 and no table.
    info->meshRef[i] = info->meshNumbers[i] ? DWORD(MeshGrayTable(info->meshNumbers[i])) : 0;
    info->lineRef[i] = info->lineNumbers[i] ? DWORD(LineGrayTable(info->lineNumbers[i])) : 0;
  }
}
