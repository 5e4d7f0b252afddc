// A stand-in enhancement module for the bridge tests: "enhances" by
// complementing every byte of the image, counts its calls and can be told
// to fail.
#include "platform/win/types.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int calls = 0;
bool failing = false;
}  // namespace

FAKE_EXPORT INT QTR_img_proc_ex(const BITMAPINFOHEADER* hdr, const void* bits,
                                BITMAPINFOHEADER* outHdr, void* outBits) {
  ++calls;
  if (failing || !hdr || !bits || !outBits) return 0;
  const BYTE* in = static_cast<const BYTE*>(bits);
  BYTE* out = static_cast<BYTE*>(outBits);
  for (DWORD i = 0; i < hdr->biSizeImage; ++i) out[i] = BYTE(~in[i]);
  if (outHdr) *outHdr = *hdr;
  return 1;
}

FAKE_EXPORT int FakeEnhanceCalls() {
  return calls;
}
FAKE_EXPORT void FakeEnhanceReset(bool fail) {
  calls = 0;
  failing = fail;
}
