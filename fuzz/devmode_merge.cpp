// A caller's DEVMODE merged into a model's defaults, as DocumentProperties
// and the driver's enable take it over.
#include <cstdlib>

#include "fuzz/caller_devmode.h"
#include "fuzz/machine.h"
#include "model/devmode_defaults.h"
#include "model/modeltable.h"
#include "model/printerlookup.h"

namespace {
const char16_t* const kModels[] = {u"VYR VELLORA Color 3500", u"VYR VELLORA Color 2200",
                                   u"VYR VELLORA Mono 1800"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallModelData(u"VARNPROP.DLL");
  for (const char16_t* m : kModels) GetBinaryFileDataEx(m, nullptr, TRUE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const char16_t* model = kModels[in.u8() % 3];
  fuzz::CallerDevmode src = fuzz::MakeCallerDevmode(in.rest());
  if (!src.size) return 0;
  PRINFO* info = GetPrinterInfo(model);
  if (!info) std::abort();
  VLDEVMODE target;
  if (!AllDefaultVLDEVMODE(&target, info, u"Printer", model)) std::abort();
  if (MergeEnvironment(&target, src.dm())) {
    const DEVMODEW& m = target.dm;
    // What every merged record holds whatever the caller sent.
    if (m.dmOrientation != 1 && m.dmOrientation != 2) std::abort();
    if (m.dmCopies < 1 || m.dmCopies > 999) std::abort();
    if (m.dmSize != sizeof(DEVMODEW) || m.dmDriverExtra != sizeof(VLDEVMODEEX)) std::abort();
  }
  return 0;
}
