// Sizing, buffers and the enhancement of one checked image.
#pragma once

#include "platform/win/types.h"

namespace enh {

// Enhances an image that passed input_data_check into outBits in its own
// format (outHdr, when not NULL, gets the header copy). 0 on success, 1 on
// failure with everything it allocated freed.
int QTR_proc_main(const BITMAPINFOHEADER* hdr, const void* bits, BITMAPINFOHEADER* outHdr,
                  void* outBits);

}  // namespace enh
