// Public interface of the image-enhancement module VARNENHK.DLL: the types of
// its exports, for callers that bind them by name from the loaded module.
#pragma once

#include "platform/win/types.h"

#define VL_ENH_EXPORT __attribute__((visibility("default")))

extern "C" {

// Enhances a 24- or 32-bit image into outBits in the input's own format,
// stride and row order; outHdr (may be NULL) receives a copy of the header,
// 52 bytes with the masks for BI_BITFIELDS, else 40. 1 on success, 0 on failure.
using PFN_QTR_img_proc_ex = INT (*)(const BITMAPINFOHEADER* hdr, const void* bits,
                                    BITMAPINFOHEADER* outHdr, void* outBits);

// As above for the pixel rectangle rect (columns, and rows in memory order)
// only; the output has the rectangle's size.
using PFN_QTR_img_proc_ex_2 = INT (*)(const BITMAPINFOHEADER* hdr, const void* bits,
                                      const RECTL* rect, BITMAPINFOHEADER* outHdr, void* outBits);

// Returns a new block holding a 40-byte header copy followed by the enhanced
// bits, or NULL; release it with QTR_release_mem_proc.
using PFN_QTR_img_proc = void* (*)(const BITMAPINFOHEADER* hdr, const void* bits);

// Frees a block returned by QTR_img_proc; returns 0.
using PFN_QTR_release_mem_proc = INT (*)(void* block);

VL_ENH_EXPORT INT QTR_img_proc_ex(const BITMAPINFOHEADER* hdr, const void* bits,
                                  BITMAPINFOHEADER* outHdr, void* outBits);
VL_ENH_EXPORT INT QTR_img_proc_ex_2(const BITMAPINFOHEADER* hdr, const void* bits,
                                    const RECTL* rect, BITMAPINFOHEADER* outHdr, void* outBits);
VL_ENH_EXPORT void* QTR_img_proc(const BITMAPINFOHEADER* hdr, const void* bits);
VL_ENH_EXPORT INT QTR_release_mem_proc(void* block);
VL_ENH_EXPORT BOOL DllMain(HANDLE module, ULONG reason, PVOID reserved);
}

// The module's file name and the name the colour module binds.
inline constexpr char kEnhanceModuleName[] = "VARNENHK.DLL";
inline constexpr char kEnhanceProcExName[] = "QTR_img_proc_ex";
