// The table caches as the rendering driver's copy of the model layer maps
// them: the common cache (VARNTBL.cah) then the model's cache (VLC35.cah),
// each cut or padded with zeros to its size; the first word of each is taken
// as it stands, so a cache whose size word is wrong is refused.
#include <string>

#include "fuzz/machine.h"
#include "fuzz/model_walk.h"
#include "model/records.h"
#include "platform/eng/memory.h"

namespace {
const char16_t kModel[] = u"VYR VELLORA Color 3500";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallModelData(u"VARNREND.DLL");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  std::string common = in.bytes(VL_COMMON_CACHE_SIZE);
  std::string model = in.bytes(VL_MODEL_CACHE_SIZE);
  common.resize(VL_COMMON_CACHE_SIZE);
  model.resize(VL_MODEL_CACHE_SIZE);
  fuzz::Write(fuzz::SystemFile("VARNTBL.cah"), common);
  fuzz::Write(fuzz::SystemFile("VLC35.cah"), model);
  FreeModelTable();
  short stamp[6] = {};
  GetBinaryFileData(kModel, stamp);
  fuzz::WalkModel(kModel);
  FreeModelTable();
  if (eng::MemUsage(PoolTag("Dada")).blocks != 0) __builtin_trap();
  return 0;
}
