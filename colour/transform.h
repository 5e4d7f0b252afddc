// The colour-transform object: the private copy of a serialised transform and
// the native addresses and per-stage values worked out once when it is made.
#pragma once

#include "colour/colour.h"
#include "platform/eng/memory.h"

inline constexpr ULONG kColourTag = PoolTag("Dcms");

// Zero-filled module allocation; every block of the module comes from here.
inline void* ColourAlloc(SIZE_T cb) {
  if (cb == 0 || cb > 0xFFFFFFFFu) return nullptr;
  return EngAllocMem(FL_ZERO_MEMORY, ULONG(cb), kColourTag);
}
inline void ColourFree(void* p) {
  if (p) EngFreeMem(p);
}

// Where a stage sits in its chain; it fixes the pixel widths it reads and writes.
enum class StagePos { Single, First, Middle, Last };

// Grid index and fraction of one 8-bit input value, in table entries.
struct GridStep {
  ULONG offset;  // index x the input's stride
  ULONG frac;
};

// Native view of one stage record.
struct StageRt {
  const ColorStage* rec;  // the record inside the copy
  const BYTE* table;      // null when the stage has no table
  BYTE* cache;            // null when it has no cache
  BYTE* scratch;          // the transform's shared scratch
  ULONG cacheSize;
  ULONG precision;
  ULONG inputs;
  ULONG outputs;
  ULONG grid;
  ULONG corner[16];  // corner[k]: entries from the base to corner k (corner[0] = 0)
  // The three corners after the base of each tetrahedron, by the comparison
  // bits fx >= fy, fy >= fz, fx >= fz.
  ULONG tetra[8][3];
  // Split of an 8-bit input per axis: filled for 17- and 33-point grids with
  // the strides of the table layout.
  GridStep split8[4][256];
};

using EvaluatorFn = LONG (*)(StageRt* stages, ULONG count, BYTE* pixels, LONG pixelCount);

// The native side of an enhancement cache. The headers live in the copy's
// cache area; the owned buffers are tracked here.
struct EnhancementCache {
  BYTE* scratchHeader;  // 1064 bytes
  BYTE* lastHeader;     // 1064 bytes
  BYTE* inputCopy;
  BYTE* outputBits;
  BYTE* inputCopyRef;
  BYTE* outputRef;
};

inline constexpr ULONG kEnhanceHeaderBytes = 1064;

struct FusedConvert;

struct ColorTransformObject {
  ColorTransformImage* image;  // the private copy (layout of the serialised block)
  ULONG size;                  // bytes of the copy
  const BYTE* outCurve[4];     // C, M, Y, K
  const WORD* blackTable;
  const WORD* inkTable;
  ULONG stageCount;
  StageRt* stages;  // null without stages
  EvaluatorFn evaluator;
  const FusedConvert* fused;  // the one-pass RGB-to-CMYK conversion, null when it does not fit
  BYTE* rowBuffer1;
  BYTE* rowBuffer2;
  BYTE* scratch;
  EnhancementCache enhance;
};

// Allocates the object, copies the image and relocates it; the image is taken
// as it is (the caller has validated it). Null when the allocation fails.
ColorTransformObject* CreateTransformObject(const ColorTransformImage* image);
// Works out the native addresses from the counts and sizes in the copy and
// writes the matching offsets into its slots.
void RelocateColorTransform(ColorTransformObject* xform);
// Checks a serialised image for a consistent layout within `available` bytes.
bool ValidateColorTransformImage(const void* image, ULONG available);
// Frees the enhancement cache's buffers and clears it.
void DropEnhancementCache(EnhancementCache* cache);

// The stage layout the module accepts at a position.
bool StageShapeFits(const ColorStage& stage, StagePos pos);
StagePos PositionOf(ULONG index, ULONG count);
// Bytes of one cache entry {input, output} of a stage at a position.
ULONG CacheEntryBytes(StagePos pos);

// Sets the transform's evaluator from its evaluatorKind.
void SelectEvaluator(ColorTransformObject* xform);

ULONG ColorTypeToSignature(COLORTYPE type);
