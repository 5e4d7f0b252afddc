/*
 * Reads a model's logo value and accepts monochrome changes, with or without a context.
 */
#include "ui/pageutil/capability.h"

#include "model/ccmtables.h"

int GetCapabilityNewLogo(HANDLE printer, const WCHAR* model) {
  return GetCapabilityInt(printer, model, u"NewLogo");
}

int CheckMonochromeChange(HWND, SheetContext* context, int, int, int) {
  if (context) context->conflictMask = 0;
  return 1;
}
