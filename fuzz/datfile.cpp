// The driver configuration file (VARN.DAT) through the name and version
// lookups of the model layer, in the flavour the target links.
#include <string>

#include "fuzz/machine.h"
#include "model/datfile.h"

namespace {
const char16_t kModel[] = u"VYR VELLORA Color 3500";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef VL_MODEL_KERNEL
  fuzz::InstallModelData(u"VARNREND.DLL");
#else
  fuzz::InstallModelData(u"VARNPROP.DLL");
#endif
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Write(fuzz::DriverFile("VARN.DAT"), data, size);
  WCHAR out[VL_DATAPATH_CHARS];
  for (BOOL dir : {FALSE, TRUE}) {
    GetCommonIniFileName(out, dir);
    GetShimukeIniFileName(out, dir);
    GetModelIniFileName(kModel, out, dir);
    GetModelIniFileName04(kModel, out, dir);
    VLGetDataFileName(u"General", u"JBIG_W2k", out, dir);
    VLGetDataFileName(u"General", u"ColorModuleKernelModeFile", out, dir);
    VLGetDataFileName(u"", u"", out, dir);
  }
  short versions[4];
  GetInitDataFileVersion(kModel, versions);
#ifndef VL_MODEL_KERNEL
  GetInitDataFile1Name(out, TRUE);
  for (UINT id = 0; id < 80; ++id) {
    WCHAR small[8];
    GetDATFileString(id, nullptr, nullptr, out, int(VL_DATAPATH_CHARS));
    GetDATFileString(id, nullptr, kModel, small, 8);
    GetDATFileString(id, nullptr, kModel, small, 1);
  }
#endif
  return 0;
}
