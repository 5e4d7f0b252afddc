/*
 * Turns a serialised colour transform into a private object whose tables, caches and work rows are
 * reached by native pointers. Validation walks the stage records and adds up the space they claim.
 * Creation then copies the image into one block, together with the object, its stages and any
 * fused tables, and relocation lays out the areas behind the records in the order validation
 * counted them. Creation does not validate, so callers check the image first, as the sized copy
 * routine does. The evaluator stays null until SelectEvaluator runs, which has to come before a
 * conversion that evaluates stages.
 */
#include "colour/transform.h"

#include <cstring>

#include "colour/exports.h"
#include "colour/fused_convert.h"
#include "colour/interp.h"

namespace {

constexpr ULONG kStageBytes = sizeof(ColorStage);
constexpr ULONG kFixedBytes = sizeof(ColorTransformImage);

// Rounds up to a multiple of 16, so each part of the shared block starts aligned relative to it:
// 16 stays 16, 17 becomes 32.
constexpr SIZE_T AlignUp(SIZE_T v) {
  return (v + 15) & ~SIZE_T(15);
}

// Wraps at 32 bits without notice. The largest accepted shape, 33 points and 4 inputs, gives
// 1185921 and fits.
ULONG Power(ULONG base, ULONG exp) {
  ULONG r = 1;
  while (exp--) r *= base;
  return r;
}

// Entries from a cell's base to its corner k: bit a of k steps input a, and
// the first input varies slowest in the table.
ULONG CornerEntries(ULONG k, ULONG inputs, ULONG grid) {
  // Each grid point takes four entries. With 17 points and 3 inputs, k = 1 gives 4 * 289 = 1156, k
  // = 2 gives 68, k = 4 gives 4, and k = 7 gives their sum, 1228.
  ULONG off = 0;
  for (ULONG a = 0; a < inputs; ++a)
    if (k & (1u << a)) off += 4 * Power(grid, inputs - 1 - a);
  return off;
}

const ColorStage* StageRecords(const ColorTransformImage* img) {
  return reinterpret_cast<const ColorStage*>(reinterpret_cast<const BYTE*>(img) + kFixedBytes);
}

void FillSplit(StageRt& st) {
  if (st.grid != 17 && st.grid != 33) return;
  // 17 points make 16 cells of 16 values, 33 points make 32 cells of 8. On 17 points, value 100
  // falls in cell 6 with fraction 4.
  const ULONG shift = st.grid == 17 ? 4 : 3;
  const ULONG mask = (1u << shift) - 1;
  for (ULONG a = 0; a < 4; ++a) {
    const ULONG stride = a < st.inputs ? 4 * Power(st.grid, st.inputs - 1 - a) : 0;
    for (ULONG v = 0; v < 256; ++v) {
      ULONG idx = v >> shift, frac = v & mask;
      // 255 is put at the far end of the last cell, so full input hits the last grid point exactly
      // and the upper corner stays inside the table. On 17 points that is cell 15 with fraction
      // 16, where the plain split would stop at 15.
      if (v == 255) idx = st.grid - 2, frac = mask + 1;
      st.split8[a][v] = {idx * stride, frac};
    }
  }
}

// Corners of the tetrahedron for each outcome of the three comparisons; the
// two impossible outcomes get a valid path too.
constexpr BYTE kTetraCorners[8][3] = {
    {4, 6, 7},  // z > y > x
    {4, 5, 7},  // z > x >= y
    {2, 6, 7},  // y >= z > x, x >= y false
    {1, 3, 7},  // impossible
    {1, 3, 7},  // impossible
    {1, 5, 7},  // x >= z > y
    {2, 3, 7},  // y > x >= z
    {1, 3, 7},  // x >= y >= z
};

// Turns corner numbers into entry offsets, so st.corner must be filled first. On 17 points with 3
// inputs, row 7 (corners 1, 3, 7) becomes 1156, 1224, 1228.
void FillTetra(StageRt& st) {
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 3; ++k) st.tetra[i][k] = st.corner[kTetraCorners[i][k]];
}

}  // namespace

StagePos PositionOf(ULONG index, ULONG count) {
  // Tested before index 0, since a lone stage is also the first but has its own widths.
  if (count == 1) return StagePos::Single;
  if (index == 0) return StagePos::First;
  return index + 1 == count ? StagePos::Last : StagePos::Middle;
}

// An entry is one input and one output pixel of four channels, 4 bytes at 8 bits and 8 bytes at
// 16. Chain ends are 8-bit and links between stages 16-bit, so the first and last stages both need
// 12.
ULONG CacheEntryBytes(StagePos pos) {
  switch (pos) {
    case StagePos::Single:
      return 8;
    case StagePos::Middle:
      return 16;
    default:
      return 12;
  }
}

// Only the stage that ends the chain has byte tables; the earlier ones hold words.
bool StageShapeFits(const ColorStage& s, StagePos pos) {
  if (s.inputs != 3 && s.inputs != 4) return false;
  if (s.outputs != 3 && s.outputs != 4) return false;
  if (s.gridPoints != 17 && s.gridPoints != 33) return false;
  const bool bytes = s.precision == 1;
  switch (pos) {
    case StagePos::Single:
      return bytes;
    case StagePos::First:
      return !bytes && s.outputs == 3;
    case StagePos::Middle:
      return !bytes;
    case StagePos::Last:
      return bytes && s.inputs == 3;
  }
  return false;
}

bool ValidateColorTransformImage(const void* image, ULONG available) {
  if (!image || available < kFixedBytes) return false;
  const auto* img = static_cast<const ColorTransformImage*>(image);
  const ULONGLONG size = img->size;
  if (size > available || size < kFixedBytes) return false;
  const ULONG n = img->stageCount;
  if (n == 0) return false;
  ULONGLONG need = kFixedBytes + ULONGLONG(n) * kStageBytes;  // no overflow for 32-bit n
  if (need > size) return false;
  const ColorStage* rec = StageRecords(img);
  ULONGLONG tables = 0, caches = 0;
  for (ULONG i = 0; i < n; ++i) {
    const ColorStage& s = rec[i];
    const StagePos pos = PositionOf(i, n);
    // This must precede the Power calls below: it bounds grid and inputs, which keeps the products
    // in range and the corner loop within 15 offsets.
    if (!StageShapeFits(s, pos)) return false;
    const ULONGLONG entries = 4ull * Power(s.gridPoints, s.inputs);
    // Three inputs on 17 points need 4 * 4913 = 19652 bytes, or 39304 with word entries.
    if (s.tableSize != entries * (s.precision == 1 ? 1 : 2)) return false;
    for (ULONG k = 1; k < (1u << s.inputs); ++k)
      if (s.cornerOffset[k - 1] != CornerEntries(k, s.inputs, s.gridPoints)) return false;
    // The cached evaluator reads and writes five entries of the stage's cache.
    if (img->evaluatorKind != 0 && s.cacheSize < 5 * CacheEntryBytes(pos)) return false;
    tables += s.tableSize;
    caches += s.cacheSize;
  }
  // The sums are 64-bit, so 32-bit sizes from the records cannot wrap them. Spare bytes at the end
  // of the image are accepted.
  need += tables + caches + COLOR_WORK_BYTES;
  return need <= size;
}

ColorTransformObject* CreateTransformObject(const ColorTransformImage* image) {
  if (!image) return nullptr;
  const ULONG size = image->size;
  if (size < kFixedBytes) return nullptr;
  const ULONG n = image->stageCount;
  const SIZE_T head = AlignUp(sizeof(ColorTransformObject));
  const SIZE_T stages = AlignUp(SIZE_T(n) * sizeof(StageRt));
  // The fused conversion's tables, when the transform is of its shape, share
  // the block.
  const SIZE_T fused = AlignUp(FusedConvertBytes(image));
  auto* block = static_cast<BYTE*>(ColourAlloc(head + stages + fused + size));
  if (!block) return nullptr;
  auto* xform = reinterpret_cast<ColorTransformObject*>(block);
  xform->image = reinterpret_cast<ColorTransformImage*>(block + head + stages + fused);
  xform->size = size;
  xform->stageCount = n;
  xform->stages = n ? reinterpret_cast<StageRt*>(block + head) : nullptr;
  std::memcpy(xform->image, image, size);
  RelocateColorTransform(xform);
  // Headers that came with the image are not taken over; the new object starts with none
  // remembered.
  std::memset(xform->image->enhanceCache, 0, COLOR_ENHANCE_CACHE_BYTES);
  // Built after relocation, because it is handed the finished object. With no bytes reserved,
  // fused keeps the null of the zero-filled block.
  if (fused) xform->fused = BuildFusedConvert(xform, block + head + stages);
  return xform;
}

// Expects image and stages to be set, with room for the copy's stageCount records.
void RelocateColorTransform(ColorTransformObject* xform) {
  ColorTransformImage* img = xform->image;
  BYTE* base = reinterpret_cast<BYTE*>(img);
  // Slots hold byte distances from the start of the copy, not addresses.
  auto slot = [base](const void* p) { return DWORD(static_cast<const BYTE*>(p) - base); };

  for (int c = 0; c < 4; ++c) xform->outCurve[c] = img->outCurve[c];
  xform->blackTable = img->blackGeneration;
  xform->inkTable = img->inkLimit;
  img->outCurveC = slot(img->outCurve[0]);
  img->outCurveM = slot(img->outCurve[1]);
  img->outCurveY = slot(img->outCurve[2]);
  img->outCurveK = slot(img->outCurve[3]);
  img->blackTable = slot(img->blackGeneration);
  img->inkTable = slot(img->inkLimit);

  const ULONG n = img->stageCount;
  BYTE* s = base + kFixedBytes;
  BYTE* end = s;
  if (n == 0) {
    img->stages = 0;
  } else {
    img->stages = slot(s);
    auto* rec = reinterpret_cast<ColorStage*>(s);
    BYTE* tables = s + SIZE_T(n) * kStageBytes;
    BYTE* at = tables;
    for (ULONG i = 0; i < n; ++i) {
      StageRt& st = xform->stages[i];
      st.rec = &rec[i];
      st.table = rec[i].tableSize ? at : nullptr;
      rec[i].stageTable = rec[i].tableSize ? slot(at) : 0;
      at += rec[i].tableSize;
    }
    // A second pass, because the caches start only after the last table. With tables of 39304 and
    // 19652 bytes, the first cache lies 58956 bytes after the first table.
    for (ULONG i = 0; i < n; ++i) {
      StageRt& st = xform->stages[i];
      st.cache = rec[i].cacheSize ? at : nullptr;
      rec[i].cache = rec[i].cacheSize ? slot(at) : 0;
      at += rec[i].cacheSize;
    }
    end = at;
  }
  xform->rowBuffer1 = end;
  xform->rowBuffer2 = end + COLOR_ROW_BYTES;
  xform->scratch = end + 2 * COLOR_ROW_BYTES;
  img->rowBuffer1 = slot(xform->rowBuffer1);
  img->rowBuffer2 = slot(xform->rowBuffer2);
  for (ULONG i = 0; i < n; ++i) {
    StageRt& st = xform->stages[i];
    const ColorStage& r = *st.rec;
    st.scratch = xform->scratch;
    const_cast<ColorStage&>(r).scratch = slot(xform->scratch);
    st.cacheSize = r.cacheSize;
    st.precision = r.precision;
    st.inputs = r.inputs;
    st.outputs = r.outputs;
    st.grid = r.gridPoints;
    st.corner[0] = 0;
    for (int k = 1; k < 16; ++k) st.corner[k] = r.cornerOffset[k - 1];
    // Both fills read the grid, inputs or corners set just above, so they come last.
    FillSplit(st);
    FillTetra(st);
  }
  xform->evaluator = nullptr;
  img->evaluator = 0;
  // Buffer pointers are forgotten here, not freed, so an object that owns enhancement buffers must
  // drop them before being relocated.
  xform->enhance = {};
  xform->enhance.scratchHeader = img->enhanceCache;
  xform->enhance.lastHeader = img->enhanceCache + kEnhanceHeaderBytes;
}

void DropEnhancementCache(EnhancementCache* cache) {
  if (!cache) return;
  // The Ref fields decide ownership: a buffer whose Ref is null is only forgotten.
  if (cache->inputCopyRef) ColourFree(cache->inputCopy);
  if (cache->outputRef) ColourFree(cache->outputBits);
  cache->inputCopy = cache->outputBits = cache->inputCopyRef = cache->outputRef = nullptr;
  if (cache->lastHeader) std::memset(cache->lastHeader, 0, sizeof(BITMAPINFOHEADER));
}

void SelectEvaluator(ColorTransformObject* xform) {
  // Validation checks cache room only for a non-zero kind, so switching the copy from zero later
  // needs caches of that size.
  xform->evaluator = xform->image->evaluatorKind ? EvaluateStagesCached : EvaluateStages;
}

ULONG ColorTypeToSignature(COLORTYPE type) {
  switch (type) {
    case COLOR_RGB:
      return SIG_RGB;
    case COLOR_XYZ:
      return SIG_XYZ;
    case COLOR_Lab:
      return SIG_Lab;
    case COLOR_CMYK:
      return SIG_CMYK;
    default:
      return 0;
  }
}

extern "C" {

HCOLORXFORM CopyColorTransformMToHSized(const void* image, ULONG cbImage) {
  if (!ValidateColorTransformImage(image, cbImage)) return nullptr;
  return CreateTransformObject(static_cast<const ColorTransformImage*>(image));
}

HCOLORXFORM CopyColorTransformMToH(const void* image) {
  if (!image) return nullptr;
  // Without a byte count the image's own size is all there is to go by.
  return CopyColorTransformMToHSized(image, static_cast<const ColorTransformImage*>(image)->size);
}

BOOL FreeColorTransform(HCOLORXFORM xform) {
  if (!xform) return FALSE;
  // Must come first, as the cache's pointers lie inside the block freed next.
  DropEnhancementCache(&xform->enhance);
  ColourFree(xform);
  return FALSE;
}

BOOL DllMain(HANDLE, ULONG, PVOID) {
  return TRUE;
}
}
