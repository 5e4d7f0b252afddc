// The accepted DIB forms and their conversion into the internal B, G, R pixel
// buffer (top row first, no padding) and back into the caller's format.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace enh {

struct _bgr {
  BYTE b;
  BYTE g;
  BYTE r;
};
static_assert(sizeof(_bgr) == 3);

// Which export checks the input: QTR_img_proc takes fewer forms than the ex ones.
enum class CheckForm { Plain, Ex };

// One BI_BITFIELDS image's channels, in the order red, green, blue.
struct BMIColorsParam {
  DWORD mask[3];
  DWORD reserved;
  DWORD shift[3];    // index of the mask's lowest set bit, 32 for an empty mask
  DWORD widenBy[3];  // 8 minus the length of the run of set bits at shift
};

// Size facts of an accepted image.
struct ImageGeometry {
  ULONG width;   // |biWidth|
  ULONG height;  // |biHeight|
  ULONG stride;  // bytes per row in memory
  bool bottomUp;
};

// 0 when the input is acceptable to the given export, else non-zero. Checks
// the pointers, biSize, planes, the compression and depth pair, the masks, a
// non-empty size whose buffers fit 32-bit counts, and a stated biSizeImage
// that covers the rows.
int input_data_check(const BITMAPINFOHEADER* hdr, const void* bits, const void* outBits,
                     CheckForm form);

// Geometry of a header that passed input_data_check.
ImageGeometry image_geometry(const BITMAPINFOHEADER* hdr);

// The three masks after the 40-byte header.
void read_masks(const BITMAPINFOHEADER* hdr, DWORD masks[3]);

// Fills the channel description; false when a mask's run is longer than 8 bits.
bool make_colors_param(const DWORD masks[3], BMIColorsParam* param);

// Bytes of the header copy handed back with an image: 52 with the masks, else 40.
ULONG header_copy_size(const BITMAPINFOHEADER* hdr);

// Row readers: one row of the input into width consecutive pixels.
void CopySrcBitsCount24_BI_RGB(const BYTE* row, _bgr* dst, ULONG width);
void CopySrcBitsCount24_BI_BGR(const BYTE* row, _bgr* dst, ULONG width);
void CopySrcBitsCount32(const BYTE* row, _bgr* dst, ULONG width, const BMIColorsParam& param);
void CopySrcBitsCount32_BGR888(const BYTE* row, _bgr* dst, ULONG width);

// Row writers, the mirror of the readers.
void CopyDstBitsCount24_BI_RGB(const _bgr* src, BYTE* row, ULONG width);
void CopyDstBitsCount24_BI_BGR(const _bgr* src, BYTE* row, ULONG width);
void CopyDstBitsCount32(const _bgr* src, BYTE* row, ULONG width, const BMIColorsParam& param);
void CopyDstBitsCount32_RGB888(const _bgr* src, BYTE* row, ULONG width);

// The whole image into the buffer, top row first.
void GetBGRValue(const BITMAPINFOHEADER* hdr, const void* bits, _bgr* dst);
// A new buffer (|biWidth| x |biHeight| pixels) holding the image; NULL when
// memory ran out.
_bgr* lpbi_to_BGR_buf(const BITMAPINFOHEADER* hdr, const void* bits);
// The buffer into bits laid out as hdr describes (its stride and row order).
void GetOrgFormat(const BITMAPINFOHEADER* hdr, const _bgr* src, void* outBits);
// Header copy into outHdr (when not NULL), then GetOrgFormat into outBits.
void BGR_buf_to_lpbi_ex(const BITMAPINFOHEADER* hdr, const _bgr* src, BITMAPINFOHEADER* outHdr,
                        void* outBits);

}  // namespace enh
