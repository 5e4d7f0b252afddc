// Interface of the sensor-density DLL VARNSENS.DLL: the exports its callers
// bind by name and the bits of their result.
#pragma once

#include "platform/win/types.h"

inline constexpr DWORD SENSOR_OUTPUT_BYTES = 512;

// Result bits (the low 16 bits count).
inline constexpr DWORD SENSOR_READ = 0x01;       // the density was read: stop asking
inline constexpr DWORD SENSOR_MSG_MASK = 0x1e;   // bits 1-4: which prompt to show
inline constexpr DWORD SENSOR_DATA_KEPT = 0x20;  // the output holds usable data anyway

extern "C" {
// printer name, 512-byte output, job ID (0 from the loader service).
using PFN_TDX_GetSensorDensityW = DWORD (*)(const WCHAR* printer, BYTE* output, DWORD jobId);
using PFN_TDX_GetSensorDensityA = DWORD (*)(const char* printer, BYTE* output, DWORD jobId);
}
