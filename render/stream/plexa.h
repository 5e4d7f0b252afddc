// Plexa-C blocks of the page stream: page header, plane header, stripe, page
// footer and cancel. Numbers are 32-bit big-endian, except the plane header's
// AT field, which is little-endian.
#pragma once

#include "jbig/jbig.h"
#include "platform/win/types.h"

struct PDEV;
struct StripeRecord;

inline constexpr ULONG PLEXA_MEDIA_NAME_MAX = 23;
inline constexpr ULONG PLEXA_PLANE_HEADER_SIZE = 52;
inline constexpr ULONG PLEXA_STRIPE_HEADER_SIZE = 20;
// The first two words after a block's length: its kind and its format.
inline constexpr ULONG PLEXA_BLOCK_PLANE_HEADER = 0;
inline constexpr ULONG PLEXA_BLOCK_STRIPE = 1;
inline constexpr ULONG PLEXA_BLOCK_PAGE_HEADER = 2;
inline constexpr ULONG PLEXA_PAGE_HEADER_FORMAT = 1;
inline constexpr ULONG PLEXA_PLANE_HEADER_FORMAT = 16;
inline constexpr ULONG PLEXA_STRIPE_FORMAT = 4;
// Plane modes by resolution, plus PLEXA_MODE_JBIG when the stripes are coded.
inline constexpr ULONG PLEXA_MODE_300 = 0x00;
inline constexpr ULONG PLEXA_MODE_600 = 0x11;  // 600 or 1200 dpi
inline constexpr ULONG PLEXA_MODE_600X1200 = 0x21;
inline constexpr ULONG PLEXA_MODE_JBIG = 0x8000;
inline constexpr BYTE PLEXA_FOOTER_NORMAL = 0xFF;
inline constexpr BYTE PLEXA_FOOTER_BLANK = 0x7F;  // blank page, may be dropped

// Resolution part of a plane ID: one of the PLEXA_MODE_ values.
ULONG PlexaPlaneMode(const PDEV* pdev);
// Plane ID of plane index 0-3 on a page of `count` planes (4 colour, 1 mono).
ULONG PlexaPlaneId(const PDEV* pdev, ULONG count, ULONG index);
// AT value of a plane (the adaptive pixel offset of its resolution) with the duplex side.
ULONG PlexaAtValue(const PDEV* pdev, ULONG index, bool monoPage);

// Writes the page header with the media name; sets pageBlank. A name that is
// NULL, empty or longer than 23 bytes writes nothing and returns FALSE.
BOOL PLEXA_PageHeaderBlock(PDEV* pdev, const char* media);
// Writes a plane header; with coding on, starts the plane's encoder and
// flushes the buffer so the coded stripes follow it in order. FALSE when the
// encoder cannot be started (the job is then marked failed).
BOOL PLEXA_PlaneHeaderBlock(PDEV* pdev, const char* media, ULONG planeId, ULONG atValue);
// Sends one stripe of plane (planeCode >> 24): coded through the plane's
// encoder, or as a raw stripe block. A stripe record gives the data and is
// emptied afterwards. FALSE when coding or writing failed.
BOOL PLEXA_StripeBlock(PDEV* pdev, ULONG planeCode, StripeRecord* stripe, const BYTE* data,
                       ULONG size);
// Ends the page's encoders and writes the footer, then makes the first sheet's
// colour switch. FALSE when a write failed.
BOOL PLEXA_PageFooterBlock(PDEV* pdev);
// Writes the cancel block of an aborted page.
BOOL PLEXA_PageCancelBlock(PDEV* pdev);

// The encoders' output routine: writes one coded stripe as a stripe block
// straight to the spooler. `file` is the PDEV.
void pfnDataOutJBIG(brindle_buffer* chunks, ULONG length, void* file);
