/*
 * Replaces the names in the common tables, and the unit text, with strings read through a loader
 * that is installed at run time. The table loaders rewrite the rows in place under the model state
 * lock, so the tables must be filled first. Loading the common cache again overwrites the paper
 * rows, and their names must then be loaded anew.
 */
#ifndef VL_MODEL_KERNEL

#include "model/papernames.h"

#include <atomic>

#include "model/commontables.h"
#include "model/kmstring.h"
#include "model/modellock.h"
#include "model/paperlookup.h"

namespace {

std::atomic<PaperNameLoader> gLoader{nullptr};

int loadString(HMODULE module, UINT id, WCHAR* buffer, int cchMax) {
  // Read once into a local, so the null test and the call use the same pointer even if another
  // thread installs a loader in between.
  PaperNameLoader load = gLoader.load();
  return load ? load(module, id, buffer, cchMax) : 0;
}

// A name is replaced only by a string the DLL has, so a missing one keeps
// the name from the data files.
template <size_t N>
void LoadName(HMODULE module, UINT id, WCHAR (&name)[N]) {
  WCHAR text[N];
  if (loadString(module, id, text, int(N)) > 0) CopyStringW(name, text, N);
}

}  // namespace

void SetPaperNameLoader(PaperNameLoader loader) {
  gLoader.store(loader);
}

void LoadPaperInfoName(HMODULE module) {
  ModelStateGuard guard(ModelStateLock());
  for (PAPERINFO& row : Paperinfo) {
    if (row.paperId != 0) LoadName(module, row.shortNameId, row.name);
  }
}

void LoadPaperSourceName(HMODULE module) {
  ModelStateGuard guard(ModelStateLock());
  for (PAPERSOURCE& row : PaperSource) {
    if (row.stringId != 0) LoadName(module, row.stringId, row.name);
  }
  WCHAR unit[32];
  if (loadString(module, 700, unit, 32) > 0) SetPaperUnitText(unit);
}

void LoadPaperTypeName(HMODULE module) {
  ModelStateGuard guard(ModelStateLock());
  for (PAPERTYPE& row : PaperType) {
    if (row.stringId != 0) LoadName(module, row.stringId, row.name);
  }
}

SHORT LoadInternlPaperName(HMODULE module, const PRINFO* info, int index, WCHAR* out, DWORD bytes) {
  const SHORT id = GetInternlPaperID(info, index);
  if (id == 0 || !out || bytes < sizeof(WCHAR)) return 0;
  // A non-zero ID proves that info, index and row passed the checks in PaperRow, so none is
  // repeated here.
  int row = int(info->paper.rows[index]);
  // Emptied first, so a missing string gives an empty name while the ID is still returned.
  out[0] = 0;
  loadString(module, Paperinfo[row].displayNameId, out, int(bytes / sizeof(WCHAR)));
  return id;
}

#endif
