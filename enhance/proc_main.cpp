/*
 * Runs one image through the enhancement, from the caller's bits to a pixel buffer and back.
 * reduced_size picks the working size: if it equals the image's own, lightness_sigmoid runs on the
 * pixels directly, otherwise enhance_reduced works on a smaller copy and applies the enlarged
 * change to the full-size source.
 */
#include "enhance/proc_main.h"

#include "enhance/image_format.h"
#include "enhance/lightness.h"
#include "enhance/memory.h"
#include "enhance/scale.h"

namespace enh {

namespace {

// Enhances at sw x sh and carries the change back to w x h: result = source
// + the enlarged difference.
int enhance_reduced(const _bgr* source, ULONG w, ULONG h, ULONG sw, ULONG sh, _bgr* result) {
  const std::uint64_t small = std::uint64_t(sw) * sh, full = std::uint64_t(w) * h;
  _bgr* reduced = static_cast<_bgr*>(enh_alloc(small * sizeof(_bgr)));
  _bgr* enhanced = static_cast<_bgr*>(enh_alloc(small * sizeof(_bgr)));
  _bgr_char* dif = static_cast<_bgr_char*>(enh_alloc(small * sizeof(_bgr_char)));
  _bgr_char* enlarged = nullptr;
  int rc = 1;
  if (reduced && enhanced && dif) {
    scale_BGR(source, w, h, reduced, sw, sh);
    if (lightness_sigmoid(reduced, enhanced, sw, sh, 0, 1) == 0) {
      calc_dif_scale(enhanced, reduced, ULONG(small), dif);
      // Both small images are finished with once the difference exists, and freeing them now
      // lowers the peak before the full-size block is requested. Clearing the pointers keeps the
      // frees at the end from releasing them twice.
      enh_free(enhanced);
      enh_free(reduced);
      enhanced = reduced = nullptr;
      enlarged = static_cast<_bgr_char*>(enh_alloc(full * sizeof(_bgr_char)));
      if (enlarged) {
        scale_BGR_CHAR(dif, sw, sh, enlarged, w, h);
        calc_orgsize_dst(source, enlarged, ULONG(full), result);
        rc = 0;
      }
    }
  }
  enh_free(enlarged);
  enh_free(dif);
  enh_free(enhanced);
  enh_free(reduced);
  return rc;
}

}  // namespace

int QTR_proc_main(const BITMAPINFOHEADER* hdr, const void* bits, BITMAPINFOHEADER* outHdr,
                  void* outBits) {
  const ImageGeometry g = image_geometry(hdr);
  const std::uint64_t pixels = std::uint64_t(g.width) * g.height;
  _bgr* source = lpbi_to_BGR_buf(hdr, bits);
  _bgr* result = static_cast<_bgr*>(enh_alloc(pixels * sizeof(_bgr)));
  int rc = 1;
  if (source && result) {
    const ReducedSize r = reduced_size(g.width, g.height);
    if (r.width == 0 || r.height == 0)
      rc = 1;
    else if (r.width == g.width && r.height == g.height)
      rc = lightness_sigmoid(source, result, g.width, g.height, 0, 1);
    else
      rc = enhance_reduced(source, g.width, g.height, r.width, r.height, result);
    // The caller's header and bits are written only after every step has succeeded, so a failure
    // leaves both as they were.
    if (rc == 0) BGR_buf_to_lpbi_ex(hdr, result, outHdr, outBits);
  }
  enh_free(result);
  enh_free(source);
  return rc == 0 ? 0 : 1;
}

}  // namespace enh
