/*
 * Decodes a region table from resource bytes, checking each count against the bytes left, and
 * builds polygon regions from the entries.
 */
#include "ui/controls/region_table.h"

namespace controls {
namespace {

constexpr WORD kMaxRegions = 64;
constexpr WORD kMaxPoints = 64;

WORD word(const BYTE* p) {
  return WORD(p[0] | p[1] << 8);
}

}  // namespace

bool ParseRegionTable(const BYTE* data, size_t size, std::vector<RegionTableEntry>* out) {
  out->clear();
  if (!data || size < 2) return false;
  WORD count = word(data);
  if (count > kMaxRegions) return false;
  size_t at = 2;
  // Collected apart, so a table that fails halfway leaves out empty.
  std::vector<RegionTableEntry> table;
  for (WORD i = 0; i < count; ++i) {
    // at never passes size, so this unsigned difference cannot wrap.
    if (size - at < 6) return false;
    RegionTableEntry e{word(data + at), word(data + at + 2), {}};
    WORD n = word(data + at + 4);
    at += 6;
    if (n < 3 || n > kMaxPoints || size - at < size_t(n) * 4) return false;
    // Each point takes 4 bytes, and its words are signed: 0xFFFF is -1.
    for (WORD k = 0; k < n; ++k, at += 4)
      e.points.push_back({SHORT(word(data + at)), SHORT(word(data + at + 2))});
    table.push_back(std::move(e));
  }
  *out = std::move(table);
  return true;
}

bool LoadRegionTable(HMODULE module, WORD id, std::vector<RegionTableEntry>* out) {
  out->clear();
  HRSRC r = module ? FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA) : nullptr;
  if (!r) return false;
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(module, r)));
  return ParseRegionTable(p, SizeofResource(module, r), out);
}

std::vector<HRGN> MakeRegions(const std::vector<RegionTableEntry>& table) {
  std::vector<HRGN> out;
  // A region that cannot be created stays in the list as NULL, which keeps positions in step with
  // the table.
  for (const RegionTableEntry& e : table)
    out.push_back(CreatePolygonRgn(e.points.data(), int(e.points.size()), ALTERNATE));
  return out;
}

}  // namespace controls
