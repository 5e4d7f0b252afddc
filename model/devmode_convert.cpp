#include "model/devmode_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// The header words up to and including dmDriverExtra: a record must hold them.
constexpr WORD kHeaderSize = offsetof(DEVMODEW, dmFields);

const BYTE* Bytes(const DEVMODEW* dm) {
  return reinterpret_cast<const BYTE*>(dm);
}
BYTE* Bytes(DEVMODEW* dm) {
  return reinterpret_cast<BYTE*>(dm);
}

}  // namespace

WORD GetDevModeSpecVersion(const DEVMODEW* dm) {
  if (!dm || dm->dmSize < kHeaderSize) return 0;
  switch (dm->dmSize) {
    case 188:
      return 0x320;
    case 212:
      return 0x400;
    case 220:
      return 0x401;
    default:
      return dm->dmSpecVersion;
  }
}

LONG CopyDevModeParts(const DEVMODEW* src, DEVMODEW* dst) {
  if (GetDevModeSpecVersion(src) == 0 || GetDevModeSpecVersion(dst) == 0) return -1;
  const WORD dstSize = dst->dmSize;
  const WORD dstExtra = dst->dmDriverExtra;
  const WORD dstDriver = dst->dmDriverVersion;
  const WORD srcSize = src->dmSize;
  const WORD srcExtra = src->dmDriverExtra;

  const WORD publicBytes = std::min(srcSize, dstSize);
  std::memmove(dst, src, publicBytes);
  dst->dmSize = dstSize;
  dst->dmDriverExtra = dstExtra;
  dst->dmDriverVersion = dstDriver;
  dst->dmSpecVersion = GetDevModeSpecVersion(dst);

  const WORD privateBytes = std::min(srcExtra, dstExtra);
  std::memmove(Bytes(dst) + dstSize, Bytes(src) + srcSize, privateBytes);
  return LONG(publicBytes) + LONG(privateBytes);
}

BOOL CopyDevModeBySize(const DEVMODEW* src, const DEVMODEW* reference, DEVMODEW* dst,
                       DWORD dstSize) {
  if (!src || !dst) return FALSE;
  if (!reference) {
    DWORD bytes = DWORD(src->dmSize) + src->dmDriverExtra;
    if (dstSize != 0) bytes = std::min(bytes, dstSize);
    std::memmove(dst, src, bytes);
    return TRUE;
  }
  const DEVMODEW* form = reference->dmSize < src->dmSize ? reference : src;
  dst->dmSpecVersion = form->dmSpecVersion;
  dst->dmSize = form->dmSize;
  const DEVMODEW* extra = reference->dmDriverExtra < src->dmDriverExtra ? reference : src;
  dst->dmDriverVersion = extra->dmDriverVersion;
  dst->dmDriverExtra = extra->dmDriverExtra;
  return CopyDevModeParts(src, dst) > 0 ? TRUE : FALSE;
}

LONG ConvertDevModeProc(const WCHAR* /*printer*/, const DEVMODEW* src, DEVMODEW* dst, LONG* size,
                        DWORD mode, const VLDEVMODEVERSIONS* versions) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!versions) versions = &VL_DEVMODE_VERSIONS;
  switch (mode) {
    case CDM_CONVERT: {
      // The caller's size must cover dst's header before the header is read.
      if (dst && *size >= LONG(kHeaderSize) && GetDevModeSpecVersion(dst) != 0) {
        const LONG needed = LONG(dst->dmSize) + dst->dmDriverExtra;
        if (*size >= needed && CopyDevModeParts(src, dst) > 0) {
          *size = needed;
          return 1;
        }
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    case CDM_CONVERT351: {
      const LONG needed = LONG(VL_DM_SIZE_351) + versions->convertExtra351;
      if (!dst || *size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      dst->dmSpecVersion = VL_DM_SPEC_351;
      dst->dmSize = VL_DM_SIZE_351;
      dst->dmDriverVersion = VL_DM_DRIVER_351;
      dst->dmDriverExtra = versions->convertExtra351;
      if (CopyDevModeParts(src, dst) <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      *size = needed;
      return 1;
    }
    case CDM_DRIVER_DEFAULT: {
      const LONG needed = LONG(sizeof(DEVMODEW)) + versions->driverExtra;
      const bool fits = dst && *size >= needed;
      *size = needed;
      if (!fits) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
      }
      return 2;
    }
    default:
      return 2;
  }
}
