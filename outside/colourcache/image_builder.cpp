/*
 * Builds the grid tables of a colour transform's stages and flattens the transform into one block
 * of bytes. MakeStage calls node for each grid point and stores the results; Serialise then places
 * header, stage records, tables, caches and work space one after another. Positions inside the
 * block are byte offsets from its start, so it holds no pointers and can be copied as it is.
 */
#include "outside/colourcache/image_builder.h"

#include <cstring>

namespace colourcache {

Curve IdentityCurve() {
  Curve c{};
  for (int i = 0; i < 256; ++i) c[i] = uint8_t(i);
  return c;
}

static uint32_t Power(uint32_t b, uint32_t e) {
  uint32_t r = 1;
  while (e--) r *= b;
  return r;
}

// Distance in table entries from a cell's base node to corner k, where bit a of k means one step
// along input a. The last input varies fastest and a node takes 4 entries: with 3 inputs and grid
// 17, k = 1 gives 4 * 289 = 1156 and k = 4 gives 4.
uint32_t CornerEntries(uint32_t k, uint32_t inputs, uint32_t grid) {
  uint32_t off = 0;
  for (uint32_t a = 0; a < inputs; ++a)
    if (k & (1u << a)) off += 4 * Power(grid, inputs - 1 - a);
  return off;
}

// The last node of a 17-point grid is 16 * 16 = 256, which is limited to 255.
uint32_t NodeValue8(uint32_t index, uint32_t grid) {
  const uint32_t step = grid == 17 ? 16 : 8;
  const uint32_t v = index * step;
  return v > 255 ? 255 : v;
}

StageSpec MakeStage(uint32_t precision, uint32_t inputs, uint32_t outputs, uint32_t grid,
                    uint32_t inSpace, uint32_t outSpace,
                    const std::function<void(const uint32_t* idx, uint32_t* out)>& node) {
  StageSpec s;
  s.precision = precision;
  s.inputs = inputs;
  s.outputs = outputs;
  s.grid = grid;
  s.inSpace = inSpace;
  s.outSpace = outSpace;
  const uint32_t nodes = Power(grid, inputs);
  // A node takes four entries even with fewer outputs, since CornerEntries counts in fours.
  s.table.assign(size_t(nodes) * 4 * (precision == 1 ? 1 : 2), 0);
  for (uint32_t n = 0; n < nodes; ++n) {
    uint32_t idx[4] = {0, 0, 0, 0};
    // Splits n into grid coordinates in the order CornerEntries relies on: with 3 inputs and grid
    // 17, node 290 is 1, 0, 1.
    uint32_t rest = n;
    for (int a = int(inputs) - 1; a >= 0; --a) {
      idx[a] = rest % grid;
      rest /= grid;
    }
    uint32_t out[4] = {0, 0, 0, 0};
    node(idx, out);
    for (uint32_t c = 0; c < 4; ++c) SetTableEntry(s, n * 4 + c, c < outputs ? out[c] : 0);
  }
  return s;
}

uint32_t TableEntry(const StageSpec& s, uint32_t entry) {
  if (s.precision == 1) return s.table[entry];
  uint16_t v;
  std::memcpy(&v, &s.table[size_t(entry) * 2], 2);
  return v;
}

// The value is cut to the entry's width, not limited: 256 in a one-byte entry becomes 0.
void SetTableEntry(StageSpec& s, uint32_t entry, uint32_t value) {
  if (s.precision == 1) {
    s.table[entry] = uint8_t(value);
  } else {
    const uint16_t v = uint16_t(value);
    std::memcpy(&s.table[size_t(entry) * 2], &v, 2);
  }
}

std::vector<uint8_t> Serialise(const ImageSpec& desc) {
  const size_t n = desc.stages.size();
  size_t tables = 0, caches = 0;
  for (const StageSpec& s : desc.stages) {
    tables += s.table.size();
    caches += s.cache.size();
  }
  const size_t stagesAt = sizeof(ColorTransformImage);
  const size_t tablesAt = stagesAt + n * sizeof(ColorStage);
  const size_t cachesAt = tablesAt + tables;
  const size_t workAt = cachesAt + caches;
  std::vector<uint8_t> out(workAt + COLOR_WORK_BYTES, 0);

  ColorTransformImage img{};
  img.size = uint32_t(out.size());
  img.cmmOn = desc.cmmOn;
  img.blackMode = desc.blackMode;
  img.curve1On = desc.curve1On;
  img.curve2On = desc.curve2On;
  std::memcpy(img.curve1, desc.curve1.data(), 256);
  std::memcpy(img.curve2, desc.curve2.data(), 256);
  img.outCurveC = offsetof(ColorTransformImage, outCurve);
  img.outCurveM = img.outCurveC + 256;
  img.outCurveY = img.outCurveC + 512;
  img.outCurveK = img.outCurveC + 768;
  img.blackTable = offsetof(ColorTransformImage, blackGeneration);
  img.inkTable = offsetof(ColorTransformImage, inkLimit);
  img.blackOptions = desc.blackOptions;
  img.stageCount = uint32_t(n);
  // Offset 0 means absent; the header lies there, so no real part can have it.
  img.stages = n ? uint32_t(stagesAt) : 0;
  img.evaluatorKind = desc.evaluatorKind;
  img.rowBuffer1 = uint32_t(workAt);
  img.rowBuffer2 = uint32_t(workAt + COLOR_ROW_BYTES);
  for (int c = 0; c < 4; ++c) std::memcpy(img.outCurve[c], desc.outCurve[c].data(), 256);
  std::memcpy(img.blackGeneration, desc.blackTable.data(), 512);
  std::memcpy(img.inkLimit, desc.inkTable.data(), 512);
  std::memcpy(out.data(), &img, sizeof img);

  size_t tableAt = tablesAt, cacheAt = cachesAt;
  for (size_t i = 0; i < n; ++i) {
    const StageSpec& s = desc.stages[i];
    ColorStage r{};
    r.tableSize = uint32_t(s.table.size());
    r.stageTable = s.table.empty() ? 0 : uint32_t(tableAt);
    r.precision = s.precision;
    r.inputs = s.inputs;
    r.outputs = s.outputs;
    r.gridPoints = s.grid;
    r.inSpace = s.inSpace;
    r.outSpace = s.outSpace;
    // Corner 0 is the base node itself and gets no slot, so corner k is stored at k - 1.
    for (uint32_t k = 1; k < (1u << s.inputs) && k < 16; ++k)
      r.cornerOffset[k - 1] = CornerEntries(k, s.inputs, s.grid);
    r.cache = s.cache.empty() ? 0 : uint32_t(cacheAt);
    r.cacheSize = uint32_t(s.cache.size());
    // All stages share one scratch area, behind the two row buffers.
    r.scratch = uint32_t(workAt + 2 * COLOR_ROW_BYTES);
    std::memcpy(out.data() + stagesAt + i * sizeof(ColorStage), &r, sizeof r);
    if (!s.table.empty()) std::memcpy(out.data() + tableAt, s.table.data(), s.table.size());
    if (!s.cache.empty()) std::memcpy(out.data() + cacheAt, s.cache.data(), s.cache.size());
    tableAt += s.table.size();
    cacheAt += s.cache.size();
  }
  return out;
}

}  // namespace colourcache
