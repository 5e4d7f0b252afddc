// The colour escapes of a job's set-up from the colour-cache DLL: the
// transforms of each colour set and the gamma curves. One way for the
// document events and for an application's own job set-up; each caller
// loads the DLL and says where the settings' resolution and model flags
// come from.
#pragma once

#include <string>

#include "model/devmode.h"
#include "platform/win/types.h"
#include "ui/extern/colourcache.h"

struct HDC__;

namespace vl::ui {

// The four exports of the colour-cache DLL.
struct ColourCacheCalls {
  PFN_CreateColorTransformCCMCache create = nullptr;
  PFN_CopyColorTransformHToM copy = nullptr;
  PFN_DeleteColorTransform destroy = nullptr;
  PFN_TDX_GetGammaResource2 gamma = nullptr;

  // Binds them by name through lookup(name) -> address; false when one is missing.
  template <class Lookup>
  bool Bind(Lookup lookup) {
    create =
        reinterpret_cast<PFN_CreateColorTransformCCMCache>(lookup("CreateColorTransformCCMCache"));
    destroy = reinterpret_cast<PFN_DeleteColorTransform>(lookup("DeleteColorTransform"));
    copy = reinterpret_cast<PFN_CopyColorTransformHToM>(lookup("CopyColorTransformHToM"));
    gamma = reinterpret_cast<PFN_TDX_GetGammaResource2>(lookup("TDX_GetGammaResource2"));
    return create && destroy && copy && gamma;
  }
};

// What a job's colour data are built from.
struct ColourJob {
  const VLDEVMODEEX* ex = nullptr;  // the DC's settings
  bool officeDocument = false;      // the model's office-document brightness rules
  int dpi = 600;                    // the internal resolution of the settings' quality
  int resOption = 0;                // its resolution option (bit 0: 1200 lines)
  std::string cachePrefix;          // ANSI prefix of the colour-cache files
};

// One set, or two when the cover sheet has media of its own.
int ColourSetCount(const VLDEVMODEEX& ex);
// 11046, then 11040 and 11041 and with a first-page set 11042 and 11043; a
// transform the DLL cannot build is left out.
void SendColourTransforms(HDC__* hdc, const ColourCacheCalls& cc, const ColourJob& job);
// 11044 and with a first-page set 11045, from the sensor data or without (null).
void SendGammaCurves(HDC__* hdc, const ColourCacheCalls& cc, const ColourJob& job,
                     const BYTE* sensor);

}  // namespace vl::ui
