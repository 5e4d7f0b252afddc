// The document events: the full settings handed to every device context
// at its creation and reset, the print-time job prompt, and the job's
// set-up escapes at its start.
#pragma once

#include "model/devmode.h"
#include "platform/gdi/document_event.h"
#include "ui/common/exports.h"

struct HDC__;

VL_PROP_EXPORT int DrvDocumentEvent(HANDLE printer, HDC__* hdc, int event, ULONG cbIn, PVOID pvIn,
                                    ULONG cbOut, PVOID pvOut);

struct ATTRIBUTE_INFO_3 {
  DWORD dwJobNumberOfPagesPerSide;
  DWORD dwDrvNumberOfPagesPerSide;
  DWORD dwNupBorderFlags;
  DWORD dwJobPageOrderFlags;
  DWORD dwDrvPageOrderFlags;
  DWORD dwJobNumberOfCopies;
  DWORD dwDrvNumberOfCopies;
  DWORD dwColorOptimization;
  short dmPrintQuality;
  short dmYResolution;
};

VL_PROP_EXPORT BOOL DrvQueryJobAttributes(HANDLE printer, DEVMODEW* devmode, DWORD level,
                                          LPBYTE info);

namespace vl::ui {

// The print-time job prompt: clears "ask at print time", runs the private
// job dialog (IDD_PRIVATE_JOB_PROMPT) on a copy of the settings, owned by the active
// window, and takes the job name, PIN and job flags the dialog leaves in
// the copy. true when that changed the settings.
bool PrintTimeJobDialog(HDC__* hdc, VLDEVMODE* dm, int mode);

}  // namespace vl::ui
