// The region tables of the dialog DLL (RT_RCDATA, same ID as the picture
// they belong to): which polygons of a printer picture stand for which
// paper source or output bin, for the region selector.
//
// Layout, little-endian: WORD count, then per region WORD kind, WORD value,
// WORD point count (3..64), then that many pairs of SHORT x, y (pixels of
// the picture).
#pragma once

#include <vector>

#include "platform/gdi/screen.h"
#include "platform/res/res.h"

inline constexpr WORD REGION_KIND_SOURCE = 1;  // value: the paper source (DMBIN) code
inline constexpr WORD REGION_KIND_OUTPUT = 2;  // value: the output bin number

struct RegionTableEntry {
  WORD kind;
  WORD value;
  std::vector<POINTL> points;
};

namespace controls {

// The table's regions; false (and nothing) when the resource is missing or
// does not hold what its counts say.
bool LoadRegionTable(HMODULE module, WORD id, std::vector<RegionTableEntry>* out);
bool ParseRegionTable(const BYTE* data, size_t size, std::vector<RegionTableEntry>* out);
// One polygon region per entry, in table order, for RSM_SETREGIONS; the
// caller owns them until the control takes them.
std::vector<HRGN> MakeRegions(const std::vector<RegionTableEntry>& table);

}  // namespace controls
