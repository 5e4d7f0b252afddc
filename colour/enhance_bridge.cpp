/*
 * Offers image data to an enhancement routine looked up by name in the caller's module, then hands
 * the result to the ordinary conversion or halftoning. The scanline exports describe their rows
 * through a header built in the transform's scratch header, while the stretch export copies the
 * caller's header there. Both then go through the cached lookup, which runs the routine on a miss.
 * Scratch header and result belong to the transform, so a later call on it may replace them. When
 * enhancement yields null, the caller's original bits are converted.
 */
#include "colour/enhance_bridge.h"

#include <cstring>

#include "colour/exports.h"
#include "colour/halftone.h"
#include "platform/eng/eng.h"
#include "platform/eng/pixels.h"
#include "platform/win/dib_header.h"

namespace {

using EnhanceProc = INT (*)(const BITMAPINFOHEADER* hdr, const void* bits, BITMAPINFOHEADER* outHdr,
                            void* outBits);

const BITMAPINFOHEADER* Header(const BYTE* p) {
  return reinterpret_cast<const BITMAPINFOHEADER*>(p);
}

// Widened before negating, since the lowest LONG has no positive counterpart: -2147483648 gives
// 2147483648.
ULONGLONG Abs(LONG v) {
  return v < 0 ? ULONGLONG(-LONGLONG(v)) : ULONGLONG(v);
}

}  // namespace

ULONG HeaderAndTableSize(const BITMAPINFOHEADER* h) {
  dib::Header d;
  if (!dib::ReadHeader(h, &d)) return 0;
  const ULONGLONG n = d.HeaderAndTableBytes();
  // The limit is just enough for a 40-byte header with 256 four-byte colours: 40 + 1024 = 1064.
  // Anything larger returns 0, which callers take as a refusal.
  return n <= kEnhanceHeaderBytes ? ULONG(n) : 0;
}

ULONG ImageBytes(const BITMAPINFOHEADER* h) {
  dib::Header d;
  if (!dib::ReadHeader(h, &d)) return 0;
  return d.imageBytes <= 0xFFFFFFFFull ? ULONG(d.imageBytes) : 0;
}

BOOL CopySourceHeader(EnhancementCache* cache, const BITMAPINFOHEADER* h) {
  const ULONG n = HeaderAndTableSize(h);
  const ULONG bytes = ImageBytes(h);
  if (!n || !bytes) return FALSE;
  std::memcpy(cache->scratchHeader, h, n);
  // The enhancement and the cache work on exactly the image's rows.
  reinterpret_cast<BITMAPINFOHEADER*>(cache->scratchHeader)->biSizeImage = bytes;
  return TRUE;
}

void BuildScanlineHeader(EnhancementCache* cache, LONG width, LONG lines, ULONG layout) {
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(cache->scratchHeader);
  // Clears the header and the 16 bytes of masks behind it, so an unknown layout leaves biSizeImage
  // at 0 instead of a size from an earlier call. EnhanceScanlines relies on that 0 to give up.
  std::memset(h, 0, sizeof(BITMAPINFOHEADER) + 16);
  h->biSize = sizeof(BITMAPINFOHEADER);
  DWORD masks[4] = {0, 0, 0, 0};
  ULONGLONG row = 0;
  if (layout == LAYOUT_RGB24) {
    h->biBitCount = 24;
    h->biCompression = BI_BGR;
    row = eng::DibStride(Abs(width), 24);
  } else if (layout == LAYOUT_RGBX32 || layout == LAYOUT_XRGB32) {
    h->biBitCount = 32;
    h->biCompression = BI_BITFIELDS;
    // The padding byte comes last in RGBX32, so red is 0x000000FF; in XRGB32 it comes first, which
    // moves red to 0x0000FF00 and blue to 0xFF000000.
    const ULONG at = layout == LAYOUT_RGBX32 ? 0 : 8;
    masks[0] = 0xFFu << at, masks[1] = 0xFFu << (at + 8), masks[2] = 0xFFu << (at + 16);
    row = 4 * Abs(width);
  } else {
    return;  // size fields stay 0
  }
  h->biWidth = width;
  h->biHeight = LONG(-LONGLONG(lines));
  h->biPlanes = 1;
  const ULONGLONG size = row * Abs(lines);
  h->biSizeImage = size <= 0xFFFFFFFFull ? DWORD(size) : 0;
  std::memcpy(cache->scratchHeader + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
}

// Needs h->biSizeImage to be the true byte count of bits, because it sizes both the output buffer
// and the copy of the input.
BYTE* EnhanceBitmap(EnhancementCache* cache, HANDLE module, const BITMAPINFOHEADER* h,
                    const BYTE* bits, ULONG keep) {
  auto proc = reinterpret_cast<EnhanceProc>(
      EngFindImageProcAddress(module, const_cast<LPSTR>("QTR_img_proc_ex")));
  if (!proc) return nullptr;
  const ULONG headBytes = HeaderAndTableSize(h);
  const ULONG size = h->biSizeImage;
  if (!headBytes || !size) return nullptr;
  auto* outHead = static_cast<BITMAPINFOHEADER*>(ColourAlloc(headBytes));
  BYTE* outBits = static_cast<BYTE*>(ColourAlloc(size));
  if (!outHead || !outBits) {
    ColourFree(outHead);
    ColourFree(outBits);
    return nullptr;
  }
  // Only a return of 1 counts as success. The old cache is dropped after this point, so a failed
  // run leaves the previous result in place.
  if (proc(h, bits, outHead, outBits) != 1) {
    ColourFree(outHead);
    ColourFree(outBits);
    return nullptr;
  }
  ColourFree(outHead);  // the result keeps the input's format
  DropEnhancementCache(cache);
  cache->outputBits = cache->outputRef = outBits;
  if (keep != 1) return outBits;
  std::memcpy(cache->lastHeader, h, headBytes);
  BYTE* copy = static_cast<BYTE*>(ColourAlloc(size));
  // Failing to allocate the copy does not fail the call: the enhanced bits are still returned,
  // only without a stored input for a later call to match.
  if (copy) {
    std::memcpy(copy, bits, size);
    cache->inputCopy = cache->inputCopyRef = copy;
  }
  return outBits;
}

BYTE* EnhanceBitmapCached(EnhancementCache* cache, HANDLE module, const BITMAPINFOHEADER* h,
                          const BYTE* bits, ULONG keep) {
  if (!cache) return nullptr;
  // A missing header or missing bits empties the cache, whereas a header that does not fit returns
  // null below and leaves it alone.
  if (!h || !bits) {
    DropEnhancementCache(cache);
    return nullptr;
  }
  const ULONG headBytes = HeaderAndTableSize(h);
  if (!headBytes) return nullptr;
  if (cache->outputRef && cache->inputCopyRef) {
    const BITMAPINFOHEADER* last = Header(cache->lastHeader);
    const ULONG table = headBytes - h->biSize;
    // The order matters. Equal headers imply equal biSize and biSizeImage, so the tables start at
    // the same offset and the stored pixels are as long as the new ones before either is compared.
    // The pixels come last because they are the longest comparison, and one differing byte means a
    // new run.
    if (std::memcmp(h, last, sizeof(BITMAPINFOHEADER)) == 0 &&
        (table == 0 || std::memcmp(reinterpret_cast<const BYTE*>(h) + h->biSize,
                                   cache->lastHeader + last->biSize, table) == 0) &&
        std::memcmp(bits, cache->inputCopyRef, h->biSizeImage) == 0)
      return cache->outputRef;
  }
  return EnhanceBitmap(cache, module, h, bits, keep);
}

const BYTE* EnhanceScanlines(ColorTransformObject* x, HANDLE module, const BYTE* bits, ULONG layout,
                             LONG width, LONG lines, LONG stride) {
  if (!module || !x || !bits || width <= 0 || lines == 0) return nullptr;
  EnhancementCache* cache = &x->enhance;
  BuildScanlineHeader(cache, width, lines, layout);
  const BITMAPINFOHEADER* h = Header(cache->scratchHeader);
  if (!h->biSizeImage) return nullptr;
  // The header's rows lie back to back; other strides are not enhanced.
  const ULONG row = h->biSizeImage / ULONG(Abs(lines));
  // Five 24-bit pixels take 15 bytes, padded to 16, so only a stride of 16 passes; 15, 20 or -16
  // return null and the rows are converted unenhanced.
  if (stride != LONG(row)) return nullptr;
  return EnhanceBitmapCached(cache, module, h, bits, 0);
}

extern "C" {

BOOL TranslateRGBBitmapBitsSC(HCOLORXFORM x, BYTE* bits, ULONG layout, LONG width, LONG lines,
                              LONG stride, BYTE* dest, HANDLE module) {
  const BYTE* enhanced = EnhanceScanlines(x, module, bits, layout, width, lines, stride);
  // The source here is the cache's buffer, so a null dest is replaced by the caller's bits;
  // otherwise the call would name no buffer of the caller's for the output.
  if (enhanced)  // converted from the enhanced copy into the caller's destination
    return TranslateRGBBitmapBits(x, const_cast<BYTE*>(enhanced), layout, width, lines, stride,
                                  dest ? dest : bits);
  return TranslateRGBBitmapBits(x, bits, layout, width, lines, stride, dest);
}

ULONG TranslateRGBBitmapToBinarySC(HCOLORXFORM x, BYTE* bits, ULONG layout, LONG width, LONG lines,
                                   LONG stride, BYTE* dest, ULONG kind, const ColorDither* set,
                                   ULONG flags, HANDLE module) {
  // The whole call is checked before anything is enhanced.
  if (!HalftoneRows(x, bits, layout, width, lines, stride, dest, kind, set, flags, true)) return 0;
  const BYTE* enhanced = nullptr;
  if (!(flags & (COLOR_FLAG_BYPASS | COLOR_FLAG_DEVICE)))
    enhanced = EnhanceScanlines(x, module, bits, layout, width, lines, stride);
  return HalftoneRows(x, enhanced ? enhanced : bits, layout, width, lines, stride, dest, kind, set,
                      flags, false);
}

ULONG TranslateRGBBitmapToBinaryCacheSC(HCOLORXFORM x, BYTE* bits, ULONG layout, LONG width,
                                        LONG lines, LONG stride, BYTE* dest, ULONG kind,
                                        const ColorDither* set, ULONG flags, HANDLE module) {
  return TranslateRGBBitmapToBinarySC(x, bits, layout, width, lines, stride, dest, kind, set, flags,
                                      module);
}

ULONG TranslateStretchRGBBitmapToBinarySC(HCOLORXFORM x, const BYTE* bits,
                                          const BITMAPINFOHEADER* header, const RECTL* src,
                                          const RECTL* dst, const CMYKPlaneDesc* planes,
                                          const RECTL* clip, const ColorDither* set, ULONG flags,
                                          HANDLE module) {
  // The whole call is checked before anything is copied or enhanced.
  if (!StretchHalftone(x, bits, header, src, dst, planes, clip, set, flags, false, true)) return 0;
  const BYTE* source = bits;
  if (module && !(flags & (COLOR_FLAG_BYPASS | COLOR_FLAG_DEVICE)) &&
      CopySourceHeader(&x->enhance, header)) {
    // Passing 1 for keep stores the input. Neither the clip nor the rectangles take part in the
    // match, so drawing the same image again with another clip reuses the result.
    const BYTE* enhanced =
        EnhanceBitmapCached(&x->enhance, module, Header(x->enhance.scratchHeader), bits, 1);
    if (enhanced) source = enhanced;
  }
  // The caller's own header still fits, as enhancement keeps the format and size of the bits.
  return StretchHalftone(x, source, header, src, dst, planes, clip, set, flags, false, false);
}
}
