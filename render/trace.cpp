/*
 * Formats trace lines and hands them to the kernel debugger through EngDebugPrint. DbgPrint and
 * the two Trace helpers print whatever the mask, while DbgPrintMask and the object dumps first
 * test their mask against the shared Debug value. A dump makes that test once, then prints a NULL
 * line or the object's fields through the unmasked DbgPrint. GetRegDbg replaces Debug from printer
 * data, which changes what later calls show for the whole module.
 */
#include "render/trace.h"

#include <cstdarg>
#include <cstdint>

#include "platform/eng/ddi.h"
#include "platform/eng/eng.h"

ULONG Debug = DEBUG_DEFAULT;

namespace {

// A writable array, since EngDebugPrint takes its prefix as a non-const char pointer.
char kNoPrefix[] = "";

// Takes a va_list so that both variadic functions can share it; the caller keeps the va_start and
// va_end pair.
void Print(const char* format, va_list args) {
  EngDebugPrint(kNoPrefix, const_cast<char*>(format), args);
}

// Addresses are shown in the 32-bit hexadecimal field of the trace lines.
unsigned Addr(const void* p) {
  // On a 64-bit build the upper half is dropped: 0x0000000180002000 is shown as 80002000, so the
  // number identifies an object only loosely.
  return unsigned(std::uintptr_t(p));
}

// One common bit is enough: with Debug at 0x2, a mask of 0x12 prints and 0x10 does not. A mask of
// 0 never prints.
bool Shown(ULONG mask) {
  return (mask & Debug) != 0;
}

// Prints the NULL line for an absent object; true when there is nothing more to print.
bool Null(const void* object, const char* name) {
  if (object) return false;
  DbgPrint("    %s : NULL\n", name);
  return true;
}

}  // namespace

void DbgPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Print(format, args);
  va_end(args);
}

void DbgPrintMask(ULONG mask, const char* format, ...) {
  // Returning before va_start leaves no argument list to clean up.
  if (!Shown(mask)) return;
  va_list args;
  va_start(args, format);
  Print(format, args);
  va_end(args);
}

void TraceEntry(const char* name) {
  DbgPrint("Entering %s...\n", name);
}

void TraceFailed(const char* step) {
  DbgPrint("   %s failed.\n", step);
}

void GetRegDbg(HANDLE hPrinter) {
  // Still filtered by the mask in force before this read.
  DbgPrintMask(DEBUG_FLOW, "GetRegDbg hPrinter = %x\n", Addr(hPrinter));
  DWORD value = 0, type = 0, needed = 0;
  WCHAR name[] = u"DebugLevel";
  // Any result but ERROR_SUCCESS resets the mask to the default, so a level set for an earlier
  // device does not linger. A stored 0 is taken as it is and silences the masked lines only.
  if (EngGetPrinterData(hPrinter, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value,
                        &needed) == ERROR_SUCCESS)
    Debug = value;
  else
    Debug = DEBUG_DEFAULT;
}

void DebugMessage_SURFOBJ(ULONG mask, const SURFOBJ* pso, const char* name) {
  // Shown must come first: Null prints, so the other order would emit NULL lines for masks that
  // are switched off.
  if (!Shown(mask) || Null(pso, name)) return;
  DbgPrint("    %s : 0x%X\n", name, Addr(pso));
  // The int casts here and in the other dumps make each argument fit %d whatever the width of the
  // field's type; the format attribute on DbgPrint lets the compiler check the match.
  DbgPrint("        sizlBitmap : cx = %d, cy = %d\n", int(pso->sizlBitmap.cx),
           int(pso->sizlBitmap.cy));
  DbgPrint("        cjBits : %d\n", int(pso->cjBits));
  // Signed on purpose: a bitmap stored bottom-up has a negative lDelta.
  DbgPrint("        lDelta : %d\n", int(pso->lDelta));
  DbgPrint("        iBitmapFormat : %d\n", int(pso->iBitmapFormat));
  DbgPrint("        iType : %d\n", int(pso->iType));
  DbgPrint("        fjBitmap : %d\n", int(pso->fjBitmap));
}

void DebugMessage_CLIPOBJ(ULONG mask, const CLIPOBJ* pco, const char* name) {
  if (!Shown(mask) || Null(pco, name)) return;
  DbgPrint("    %s : 0x%X\n", name, Addr(pco));
  DbgPrint("        iUniq : %d\n", int(pco->iUniq));
  // Right and bottom are exclusive, so L=10, R=110 is 100 pixels wide.
  DbgPrint("        rclBounds : L=%d, T=%d, R=%d, B=%d\n", int(pco->rclBounds.left),
           int(pco->rclBounds.top), int(pco->rclBounds.right), int(pco->rclBounds.bottom));
  // Known values print by name; any other falls to the default and prints as a number, so an
  // unexpected value still shows up.
  switch (pco->iDComplexity) {
    case DC_TRIVIAL:
      DbgPrint("        iDComplexity : DC_TRIVIAL\n");
      break;
    case DC_RECT:
      DbgPrint("        iDComplexity : DC_RECT\n");
      break;
    case DC_COMPLEX:
      DbgPrint("        iDComplexity : DC_COMPLEX\n");
      break;
    default:
      DbgPrint("        iDComplexity : %d\n", int(pco->iDComplexity));
      break;
  }
  switch (pco->iFComplexity) {
    case FC_RECT:
      DbgPrint("        iFComplexity : FC_RECT\n");
      break;
    case FC_RECT4:
      DbgPrint("        iFComplexity : FC_RECT4\n");
      break;
    case FC_COMPLEX:
      DbgPrint("        iFComplexity : FC_COMPLEX\n");
      break;
    default:
      DbgPrint("        iFComplexity : %d\n", int(pco->iFComplexity));
      break;
  }
  DbgPrint("        iMode : %d\n", int(pco->iMode));
  DbgPrint("        fjOptions : %d\n", int(pco->fjOptions));
}

void DebugMessage_RECTL(ULONG mask, const RECTL* prcl, const char* name) {
  if (!Shown(mask) || Null(prcl, name)) return;
  DbgPrint("    %s : L=%d, T=%d, R=%d, B=%d\n", name, int(prcl->left), int(prcl->top),
           int(prcl->right), int(prcl->bottom));
}

void DebugMessage_POINTL(ULONG mask, const POINTL* pptl, const char* name) {
  if (!Shown(mask) || Null(pptl, name)) return;
  DbgPrint("    %s : x = %d, y = %d\n", name, int(pptl->x), int(pptl->y));
}

void DebugMessage_BRUSHOBJ(ULONG mask, const BRUSHOBJ* pbo, const char* name) {
  if (!Shown(mask) || Null(pbo, name)) return;
  DbgPrint("    %s : 0x%X\n", name, Addr(pbo));
  // For a brush that is not a solid color the engine stores 0xFFFFFFFF here.
  DbgPrint("        iSolidColor(BGR) : 0x%X\n", unsigned(pbo->iSolidColor));
  DbgPrint("        pvRbrush : 0x%X\n", Addr(pbo->pvRbrush));
}

void DebugMessage_XLATEOBJ(ULONG mask, const XLATEOBJ* pxlo, const char* name) {
  if (!Shown(mask) || Null(pxlo, name)) return;
  DbgPrint("    %s : 0x%X\n", name, Addr(pxlo));
  DbgPrint("        iUniq : %d\n", int(pxlo->iUniq));
  DbgPrint("        flXlate : 0x%X\n", unsigned(pxlo->flXlate));
  DbgPrint("        iSrcType : %d\n", int(pxlo->iSrcType));
  DbgPrint("        iDstType : %d\n", int(pxlo->iDstType));
  DbgPrint("        cEntries : %d\n", int(pxlo->cEntries));
  // Only the table's address is printed; its cEntries colors are not followed, so a null table is
  // harmless and shows as 0x0.
  DbgPrint("        pulXlate : 0x%X\n", Addr(pxlo->pulXlate));
}

void DebugMessage_COLORADJUSTMENT(ULONG mask, const COLORADJUSTMENT* pca, const char* name) {
  if (!Shown(mask) || Null(pca, name)) return;
  DbgPrint("    %s : 0x%X\n", name, Addr(pca));
  DbgPrint("        caSize : %d\n", int(pca->caSize));
  DbgPrint("        caFlags : %d\n", int(pca->caFlags));
  DbgPrint("        caIlluminantIndex : %d\n", int(pca->caIlluminantIndex));
  // Gammas are unsigned words in which 10000 stands for 1.0, whereas contrast, brightness,
  // colorfulness and tint below are signed and may print negative.
  DbgPrint("        caRedGamma : %d\n", int(pca->caRedGamma));
  DbgPrint("        caGreenGamma : %d\n", int(pca->caGreenGamma));
  DbgPrint("        caBlueGamma : %d\n", int(pca->caBlueGamma));
  DbgPrint("        caReferenceBlack : %d\n", int(pca->caReferenceBlack));
  DbgPrint("        caReferenceWhite : %d\n", int(pca->caReferenceWhite));
  DbgPrint("        caContrast : %d\n", int(pca->caContrast));
  DbgPrint("        caBrightness : %d\n", int(pca->caBrightness));
  DbgPrint("        caColorfulness : %d\n", int(pca->caColorfulness));
  DbgPrint("        caRedGreenTint : %d\n", int(pca->caRedGreenTint));
}
