#include "render/device/model_link.h"

bool ModelLayerLinked() {
#ifndef VL_RENDER_PRINTER_LOOKUPS
  if (!GetPrinterInfo || !GetInternalDPI || !GetInternalResOption) return false;
#endif
  return SetDefaultVLDEVMODE && MergeEnvironment;
}
