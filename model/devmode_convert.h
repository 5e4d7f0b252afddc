// Copying DEVMODE records between sizes and versions, and the work of the
// driver's DEVMODE conversion export.
#pragma once

#include "platform/win/devmode.h"
#include "platform/win/types.h"

// The driver's version table handed to ConvertDevModeProc: current driver
// version, current private size, and the private sizes accepted for conversion
// (the second of them is the private size of the NT 3.51 form).
struct VLDEVMODEVERSIONS {
  WORD driverVersion;
  WORD driverExtra;
  WORD convertExtra;
  WORD convertExtra351;
};
inline constexpr VLDEVMODEVERSIONS VL_DEVMODE_VERSIONS = {0x0400, 1500, 848, 1500};

inline constexpr WORD VL_DM_SIZE_351 = 188;
inline constexpr WORD VL_DM_SPEC_351 = 0x320;
inline constexpr WORD VL_DM_DRIVER_351 = 0x350;

// dmSpecVersion implied by dmSize (188 -> 0x320, 212 -> 0x400, 220 -> 0x401,
// else the record's own); 0 for NULL or a record too small to hold its header.
WORD GetDevModeSpecVersion(const DEVMODEW* dm);

// Copies the public part up to the smaller public size and the private part up
// to the smaller private size; dst keeps the header that describes its form.
// Returns the bytes copied, or -1.
LONG CopyDevModeParts(const DEVMODEW* src, DEVMODEW* dst);

// With a reference, dst takes the smaller form of reference and source and the
// parts are copied; without one the whole source record is copied, at most
// dstSize bytes (the source's full size when dstSize is 0).
BOOL CopyDevModeBySize(const DEVMODEW* src, const DEVMODEW* reference, DEVMODEW* dst,
                       DWORD dstSize = 0);

// 0 failure (last error set), 1 done, 2 the caller fills the driver's default record.
LONG ConvertDevModeProc(const WCHAR* printer, const DEVMODEW* src, DEVMODEW* dst, LONG* size,
                        DWORD mode, const VLDEVMODEVERSIONS* versions);
