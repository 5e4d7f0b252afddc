/*
 * Defines the preview update as a call that does nothing.
 */
#include "ui/layout/layoutfeed.h"

void UpdateLayoutPreview(HWND, SheetContext*) {}
