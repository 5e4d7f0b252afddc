// Trace output to the kernel debugger, selected by the module-wide mask `Debug`.
#pragma once

#include "platform/win/types.h"

struct SURFOBJ;
struct CLIPOBJ;
struct BRUSHOBJ;
struct XLATEOBJ;
struct COLORADJUSTMENT;

// Trace mask bits.
inline constexpr ULONG DEBUG_ERROR = 0x1;     // failures of document start, bad parameters
inline constexpr ULONG DEBUG_FLOW = 0x2;      // entry details, geometry, bands, encoders
inline constexpr ULONG DEBUG_BLT = 0x4;       // bit-block and brush detail
inline constexpr ULONG DEBUG_ROUTINE = 0x8;   // internal routine names, "HIT!!"
inline constexpr ULONG DEBUG_OBJECTS = 0x10;  // graphics-object dumps
// Mask used when "DebugLevel" cannot be read.
inline constexpr ULONG DEBUG_DEFAULT = DEBUG_FLOW;

// Module-wide trace mask, shared by every device; rewritten at each device enable.
extern ULONG Debug;

// One line to the debugger, whatever the mask.
void DbgPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One line when any bit of mask is set in `Debug`.
void DbgPrintMask(ULONG mask, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "Entering <name>..." of a DDI entry point, whatever the mask.
void TraceEntry(const char* name);
// "   <step> failed." of a failed step, whatever the mask.
void TraceFailed(const char* step);

// Reads "DebugLevel" from the printer's data into `Debug` (DEBUG_DEFAULT when absent).
void GetRegDbg(HANDLE hPrinter);

// Dumps of the graphics objects of a call; nothing unless mask & Debug.
void DebugMessage_SURFOBJ(ULONG mask, const SURFOBJ* pso, const char* name);
void DebugMessage_CLIPOBJ(ULONG mask, const CLIPOBJ* pco, const char* name);
void DebugMessage_RECTL(ULONG mask, const RECTL* prcl, const char* name);
void DebugMessage_POINTL(ULONG mask, const POINTL* pptl, const char* name);
void DebugMessage_BRUSHOBJ(ULONG mask, const BRUSHOBJ* pbo, const char* name);
void DebugMessage_XLATEOBJ(ULONG mask, const XLATEOBJ* pxlo, const char* name);
void DebugMessage_COLORADJUSTMENT(ULONG mask, const COLORADJUSTMENT* pca, const char* name);
