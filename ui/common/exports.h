// The interface DLL's exported names: C linkage, visible from the DLL.
#pragma once

#define VL_PROP_EXPORT extern "C" __attribute__((visibility("default")))
