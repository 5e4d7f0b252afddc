// The spooler's own library, as drivers load it by name to drop and take
// back the identity of the client a spooler thread serves. One process of
// the stand-in runs as one user, so reverting hands out a token for the
// client identity and impersonating takes it back.
#include "platform/win/types.h"

#define VL_SPOOLSS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int clientToken;  // its address is the token
int reverted;     // reverts not yet taken back
}  // namespace

VL_SPOOLSS_EXPORT HANDLE RevertToPrinterSelf() {
  ++reverted;
  return &clientToken;
}

VL_SPOOLSS_EXPORT BOOL ImpersonatePrinterClient(HANDLE token) {
  if (token != &clientToken || reverted == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --reverted;
  return TRUE;
}

// Reverts not yet taken back (tests).
VL_SPOOLSS_EXPORT int VLSpoolssRevertDepth() {
  return reverted;
}
