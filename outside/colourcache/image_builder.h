// Assembles serialised colour transforms (the ColorTransformImage block) from
// curves, black-generation and ink-limit tables and table stages.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "colour/colour.h"

namespace colourcache {

using Curve = std::array<uint8_t, 256>;
Curve IdentityCurve();

struct StageSpec {
  uint32_t precision = 1;  // 1: 8-bit entries, 2: 16-bit
  uint32_t inputs = 3;
  uint32_t outputs = 3;
  uint32_t grid = 17;
  uint32_t inSpace = SIG_RGB;
  uint32_t outSpace = SIG_CMY;
  std::vector<uint8_t> table;  // grid^inputs nodes of 4 entries
  std::vector<uint8_t> cache;  // five {input, output} entries, or empty
};

struct ImageSpec {
  uint32_t cmmOn = 1;
  uint32_t blackMode = 0;
  uint32_t blackOptions = 0;
  uint32_t evaluatorKind = 0;
  bool curve1On = false;
  bool curve2On = false;
  Curve curve1 = IdentityCurve();
  Curve curve2 = IdentityCurve();
  std::array<Curve, 4> outCurve = {IdentityCurve(), IdentityCurve(), IdentityCurve(),
                                   IdentityCurve()};
  std::array<uint16_t, 256> blackTable{};
  std::array<uint16_t, 256> inkTable{};
  std::vector<StageSpec> stages;
};

// Entries from a grid cell's base to its corner k (bit a of k steps input a).
uint32_t CornerEntries(uint32_t k, uint32_t inputs, uint32_t grid);

// The input value a grid index stands for on an 8-bit axis (the top node is 255).
uint32_t NodeValue8(uint32_t index, uint32_t grid);

// A stage whose node entries come from `node` (grid indices of the inputs in,
// one value per output channel out; 8- or 16-bit by precision).
StageSpec MakeStage(uint32_t precision, uint32_t inputs, uint32_t outputs, uint32_t grid,
                    uint32_t inSpace, uint32_t outSpace,
                    const std::function<void(const uint32_t* idx, uint32_t* out)>& node);

// Raw access to a stage's node entry (entry = node x 4 + channel).
uint32_t TableEntry(const StageSpec& s, uint32_t entry);
void SetTableEntry(StageSpec& s, uint32_t entry, uint32_t value);

// The serialised block: fixed part, stage records (slots holding offsets),
// tables, caches, then the zeroed work rows and scratch.
std::vector<uint8_t> Serialise(const ImageSpec& desc);

}  // namespace colourcache
