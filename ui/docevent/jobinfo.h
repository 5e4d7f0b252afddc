// The job-information escapes of a job's set-up: the job's names for
// accounting, the document, user and machine names, time and port, and the
// account of the outside job-accounting DLL.
#pragma once

#include "model/devmode.h"
#include "platform/spool/spool.h"

struct HDC__;

namespace vl::ui {

// Sends 11024, 11025, 11030-11034, then 11020 and 11021 as the accounting
// DLL allows. The DEVMODE names the model.
void SendJobInfo(HANDLE printer, HDC__* hdc, const PRINTER_INFO_2W& info, const VLDEVMODE& dm,
                 DWORD jobId);

}  // namespace vl::ui
