// Reads every row a loaded model offers through the lookups the driver and
// the interface use, so tables that came from bad files are used, not just
// stored.
#pragma once

#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "model/printerlookup.h"

namespace fuzz {

inline void WalkModel(const char16_t* model) {
  PRINFO* info = GetPrinterInfo(model);
  if (!info) return;
  for (int i = -1; i <= int(info->paper.count); ++i) {
    SHORT size[2];
    WCHAR name[64];
    GetInternlPaperID(info, i);
    GetInternlPaperFlags(info, i);
    GetInternlPaperfSource(info, i);
    GetInternlPaperSize(info, i, size);
    GetInternlPaper1Par10mmSize(info, i, size);
    for (int o = 1; o <= 2; ++o) {
      GetInternlPaperPageSize(info, i, o, size);
      GetInternlPaperMargin(info, i, o, size);
    }
    GetInternlPaperName(info, i, name, sizeof name, 2100, 2970);
  }
  for (int i = -1; i <= int(info->source.count); ++i) {
    WCHAR name[64];
    GetSourceSourceID(info, i);
    GetSourcePaperTypeID(info, i);
    GetSourceID(info, i);
    GetSourceName(info, i, name, sizeof name);
    GetPaperTypeName(info, i, name, sizeof name);
  }
  GetDefaultSource(info);
  GetMediatypeData(info);
  GetFreePaperInfo(info);
  for (SHORT id : {SHORT(1), SHORT(9), SHORT(256), SHORT(-1)}) {
    SearchPaper(info, id);
    SearchSource(info, id);
    SearchPaperType(info, id);
    SearchMediatype(info, id);
  }
}

}  // namespace fuzz
