// Evaluation of a transform's chain of table stages: tetrahedral (three
// inputs) and 4-simplex (four inputs) interpolation in integer arithmetic.
#pragma once

#include <cstring>

#include "colour/transform.h"

// The four 8-bit channels of a table node, each in a 16-bit lane, so that
// one 64-bit sum of weighted nodes interpolates all four at once.
inline ULONGLONG SpreadLanes(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  ULONGLONG x = v;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFull;
}

// Both evaluate the chain on `count` 4-byte pixels in place and return count,
// 0 for an empty run, or -1 when a stage cannot be evaluated. The cached one
// also keeps a five-entry cache per stage across calls.
LONG EvaluateStages(StageRt* stages, ULONG stageCount, BYTE* pixels, LONG count);
LONG EvaluateStagesCached(StageRt* stages, ULONG stageCount, BYTE* pixels, LONG count);

// One stage at its position: 8-bit pixels are 4 bytes, 16-bit pixels 4 words.
LONG EvalSingleStage(StageRt* stage, BYTE* pixels, LONG count);
LONG EvalFirstStage(StageRt* stage, const BYTE* in, WORD* out, LONG count);
LONG EvalMiddleStage(StageRt* stage, WORD* pixels, LONG count);
LONG EvalLastStage(StageRt* stage, const WORD* in, BYTE* out, LONG count);
LONG EvalSingleStageCached(StageRt* stage, BYTE* pixels, LONG count);
LONG EvalFirstStageCached(StageRt* stage, const BYTE* in, WORD* out, LONG count);
LONG EvalMiddleStageCached(StageRt* stage, WORD* pixels, LONG count);
LONG EvalLastStageCached(StageRt* stage, const WORD* in, BYTE* out, LONG count);
