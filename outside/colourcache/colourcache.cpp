// The colour-cache DLL: builds colour transforms for the interface DLL,
// hands them out serialised, and computes the gamma curves.
#include "ui/extern/colourcache.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "outside/colourcache/printer_model.h"

#define COLOURCACHE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Transform {
  std::vector<uint8_t> image;
};

// The transforms built in this process, by the records they were built
// from: a job asks for the same few (image and graphics sets, first page
// and body) at every document, and building one computes a whole grid.
struct Built {
  ColorCacheParams params;
  ColorCacheAdjust adjust;
  std::vector<uint8_t> image;
};
constexpr size_t kBuiltKept = 8;
std::mutex g_builtLock;
std::deque<Built> g_built;

std::vector<uint8_t> TransformImage(const ColorCacheParams& params, const ColorCacheAdjust& adjust) {
  {
    std::lock_guard g(g_builtLock);
    for (const Built& b : g_built)
      if (std::memcmp(&b.params, &params, sizeof params) == 0 &&
          std::memcmp(&b.adjust, &adjust, sizeof adjust) == 0)
        return b.image;
  }
  std::vector<uint8_t> image =
      colourcache::Serialise(colourcache::BuildPrinterTransform(params, adjust));
  std::lock_guard g(g_builtLock);
  if (g_built.size() == kBuiltKept) g_built.pop_front();
  g_built.push_back(Built{params, adjust, image});
  return image;
}

}  // namespace

COLOURCACHE_EXPORT HANDLE CreateColorTransformCCMCache(const ColorCacheParams* params,
                                                       const ColorCacheAdjust* adjust, DWORD, DWORD,
                                                       const char*) {
  if (!params || !adjust) return nullptr;
  auto* t = new (std::nothrow) Transform;
  if (!t) return nullptr;
  t->image = TransformImage(*params, *adjust);
  return t;
}

COLOURCACHE_EXPORT DWORD CopyColorTransformHToM(HANDLE transform, void* buffer, DWORD* size) {
  if (!transform) return 0;
  const auto& image = static_cast<Transform*>(transform)->image;
  const DWORD need = DWORD(image.size());
  if (!buffer) {
    if (size) *size = need;
    return need;
  }
  if (!size || *size < need) {
    if (size) *size = need;
    return 0;
  }
  std::memcpy(buffer, image.data(), need);
  *size = need;
  return need;
}

COLOURCACHE_EXPORT BOOL DeleteColorTransform(HANDLE transform) {
  delete static_cast<Transform*>(transform);
  return TRUE;
}

COLOURCACHE_EXPORT BOOL TDX_GetGammaResource2(const GammaParams* params, const BYTE* sensor,
                                              BYTE* curves) {
  if (!params || !curves) return FALSE;
  colourcache::BuildGammaCurves(*params, sensor, curves);
  return TRUE;
}
