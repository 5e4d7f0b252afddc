// The module's exports: input checks around the enhancement.
#include <cstring>

#include "enhance/enhance.h"
#include "enhance/image_format.h"
#include "enhance/memory.h"
#include "enhance/proc_main.h"

namespace enh {
namespace {

// A rectangle cut out of an image: its own header (with the masks) and bits.
struct _rect_data {
  BITMAPINFOHEADER* header;
  BYTE* bits;
};

// The result block of QTR_img_proc: a 40-byte header followed by the rows.
BYTE* init_output_mem(const BITMAPINFOHEADER* hdr) {
  const ImageGeometry g = image_geometry(hdr);
  return static_cast<BYTE*>(
      enh_alloc(sizeof(BITMAPINFOHEADER) + std::uint64_t(g.stride) * g.height));
}

// The rectangle's pixels as an image of (right - left) x (bottom - top) with
// the same depth, compression and masks, rows in the same memory order.
// 0 on success, 1 for a rectangle that is empty, inverted or outside the
// image, or when memory ran out (nothing kept).
int init_rect_image(const BITMAPINFOHEADER* hdr, const void* bits, const RECTL* rect,
                    _rect_data* out) {
  *out = {};
  const ImageGeometry g = image_geometry(hdr);
  if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
      ULONG(rect->right) > g.width || ULONG(rect->bottom) > g.height)
    return 1;

  const ULONG width = ULONG(rect->right - rect->left), height = ULONG(rect->bottom - rect->top);
  const ULONG pixelBytes = hdr->biBitCount / 8;
  const ULONG stride = (width * pixelBytes + 3) / 4 * 4;
  const ULONG headerBytes = header_copy_size(hdr);
  out->header = static_cast<BITMAPINFOHEADER*>(enh_alloc(headerBytes));
  out->bits = static_cast<BYTE*>(enh_alloc(std::uint64_t(stride) * height));
  if (!out->header || !out->bits) return 1;

  std::memcpy(out->header, hdr, headerBytes);
  out->header->biSize = sizeof(BITMAPINFOHEADER);
  out->header->biWidth = LONG(width);
  out->header->biHeight = LONG(height);
  out->header->biSizeImage = stride * height;
  const BYTE* src = static_cast<const BYTE*>(bits);
  for (ULONG r = 0; r < height; ++r)
    std::memcpy(out->bits + std::uint64_t(r) * stride,
                src + std::uint64_t(ULONG(rect->top) + r) * g.stride +
                    std::uint64_t(ULONG(rect->left)) * pixelBytes,
                std::size_t(width) * pixelBytes);
  return 0;
}

void free_rect_mem(_rect_data* data) {
  enh_free(data->bits);
  enh_free(data->header);
  *data = {};
}

}  // namespace
}  // namespace enh

using namespace enh;

extern "C" {

INT QTR_img_proc_ex(const BITMAPINFOHEADER* hdr, const void* bits, BITMAPINFOHEADER* outHdr,
                    void* outBits) {
  if (input_data_check(hdr, bits, outBits, CheckForm::Ex) != 0) return 0;
  return QTR_proc_main(hdr, bits, outHdr, outBits) == 0 ? 1 : 0;
}

void* QTR_img_proc(const BITMAPINFOHEADER* hdr, const void* bits) {
  if (input_data_check(hdr, bits, nullptr, CheckForm::Plain) != 0) return nullptr;
  BYTE* block = init_output_mem(hdr);
  if (!block) return nullptr;
  if (QTR_proc_main(hdr, bits, reinterpret_cast<BITMAPINFOHEADER*>(block),
                    block + sizeof(BITMAPINFOHEADER)) != 0) {
    enh_free(block);
    return nullptr;
  }
  return block;
}

INT QTR_release_mem_proc(void* block) {
  enh_free(block);
  return 0;
}

INT QTR_img_proc_ex_2(const BITMAPINFOHEADER* hdr, const void* bits, const RECTL* rect,
                      BITMAPINFOHEADER* outHdr, void* outBits) {
  if (input_data_check(hdr, bits, outBits, CheckForm::Ex) != 0 || !rect) return 0;
  _rect_data cut;
  INT ok = 0;
  if (init_rect_image(hdr, bits, rect, &cut) == 0)
    ok = QTR_proc_main(cut.header, cut.bits, outHdr, outBits) == 0 ? 1 : 0;
  free_rect_mem(&cut);
  return ok;
}

BOOL DllMain(HANDLE, ULONG, PVOID) {
  return TRUE;
}
}
