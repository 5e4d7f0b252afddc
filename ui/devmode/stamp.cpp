/*
 * Reads, compares and writes the four version words that tell whether a stored record still
 * matches the data files.
 */
#include "ui/devmode/stamp.h"

#include <cstring>

#include "model/modeltable.h"

namespace vl::ui {

bool HasDriverSize(const DEVMODEW* dm) {
  return dm && DWORD(dm->dmSize) + dm->dmDriverExtra == VL_DM_TOTALSIZE;
}

void CurrentStamp(const WCHAR* model, WORD stamp[4]) {
  // The call gets room for six words; only the first four make the stamp, and they stay zero
  // unless it fills them.
  short words[6] = {};
  GetBinaryFileData(model, words);
  std::memcpy(stamp, words, 4 * sizeof(WORD));
}

bool IsCurrentRecord(const DEVMODEW* dm, const WORD stamp[4]) {
  if (!HasDriverSize(dm)) return false;
  const auto* v = reinterpret_cast<const VLDEVMODE*>(dm);
  return std::memcmp(v->ex.versionStamp, stamp, 4 * sizeof(WORD)) == 0;
}

void WriteStamp(VLDEVMODE* dm, const WORD stamp[4]) {
  std::memcpy(dm->ex.versionStamp, stamp, 4 * sizeof(WORD));
  dm->ex.reserved864 = 0;
  dm->ex.reserved866 = 0;
}

}  // namespace vl::ui
