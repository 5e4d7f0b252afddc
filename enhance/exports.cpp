// The module's exports: input checks around the enhancement.
#include <cstring>

#include "enhance/enhance.h"
#include "enhance/image_format.h"
#include "enhance/memory.h"
#include "enhance/proc_main.h"

using namespace enh;

extern "C" {

INT QTR_img_proc_ex(const BITMAPINFOHEADER* hdr, const void* bits, BITMAPINFOHEADER* outHdr,
                    void* outBits) {
  if (input_data_check(hdr, bits, outBits, CheckForm::Ex) != 0) return 0;
  return QTR_proc_main(hdr, bits, outHdr, outBits) == 0 ? 1 : 0;
}

void* QTR_img_proc(const BITMAPINFOHEADER* hdr, const void* bits) {
  if (input_data_check(hdr, bits, nullptr, CheckForm::Plain) != 0) return nullptr;
  const ImageGeometry g = image_geometry(hdr);
  BYTE* block =
      static_cast<BYTE*>(enh_alloc(sizeof(BITMAPINFOHEADER) + std::uint64_t(g.stride) * g.height));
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

// The rectangle is cut out into an image of its own (same depth, compression
// and masks, rows in the same memory order), enhanced, and freed again.
INT QTR_img_proc_ex_2(const BITMAPINFOHEADER* hdr, const void* bits, const RECTL* rect,
                      BITMAPINFOHEADER* outHdr, void* outBits) {
  if (input_data_check(hdr, bits, outBits, CheckForm::Ex) != 0 || !rect) return 0;
  const ImageGeometry g = image_geometry(hdr);
  if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
      ULONG(rect->right) > g.width || ULONG(rect->bottom) > g.height)
    return 0;

  const ULONG width = ULONG(rect->right - rect->left), height = ULONG(rect->bottom - rect->top);
  const ULONG pixelBytes = hdr->biBitCount / 8;
  const ULONG stride = (width * pixelBytes + 3) / 4 * 4;
  const ULONG headerBytes = header_copy_size(hdr);

  auto* cutHdr = static_cast<BITMAPINFOHEADER*>(enh_alloc(headerBytes));
  BYTE* cutBits = static_cast<BYTE*>(enh_alloc(std::uint64_t(stride) * height));
  INT ok = 0;
  if (cutHdr && cutBits) {
    std::memcpy(cutHdr, hdr, headerBytes);
    cutHdr->biSize = sizeof(BITMAPINFOHEADER);
    cutHdr->biWidth = LONG(width);
    cutHdr->biHeight = LONG(height);
    cutHdr->biSizeImage = stride * height;
    const BYTE* src = static_cast<const BYTE*>(bits);
    for (ULONG r = 0; r < height; ++r)
      std::memcpy(cutBits + std::uint64_t(r) * stride,
                  src + std::uint64_t(ULONG(rect->top) + r) * g.stride +
                      std::uint64_t(ULONG(rect->left)) * pixelBytes,
                  std::size_t(width) * pixelBytes);
    ok = QTR_proc_main(cutHdr, cutBits, outHdr, outBits) == 0 ? 1 : 0;
  }
  enh_free(cutBits);
  enh_free(cutHdr);
  return ok;
}

BOOL DllMain(HANDLE, ULONG, PVOID) {
  return TRUE;
}
}
