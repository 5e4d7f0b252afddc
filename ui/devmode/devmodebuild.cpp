/*
 * Builds a settings record from zeroed memory, the model's defaults and the stamp, in that order,
 * and merges further records into one.
 */
#include "ui/devmode/devmodebuild.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "model/devmode_defaults.h"
#include "ui/devmode/stamp.h"

namespace vl::ui {

bool BuildDefaults(VLDEVMODE* dm, const WCHAR* printerName, HANDLE printer, const WORD stamp[4]) {
  std::memset(dm, 0, sizeof *dm);
  if (!SetDefaultVLDEVMODE(dm, printerName, printer)) return false;
  WriteStamp(dm, stamp);
  return true;
}

void MergeCopy(VLDEVMODE* dm, const DEVMODEW* source) {
  if (!source) return;
  const size_t bytes = size_t(source->dmSize) + source->dmDriverExtra;
  // At least a full DEVMODEW, zero-filled, so a shorter record can still be read through that
  // type.
  std::vector<BYTE> copy(std::max(bytes, sizeof(DEVMODEW)));
  std::memcpy(copy.data(), source, bytes);
  MergeEnvironment(dm, reinterpret_cast<DEVMODEW*>(copy.data()));
}

}  // namespace vl::ui
