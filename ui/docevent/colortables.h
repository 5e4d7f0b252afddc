// The colour escapes of a job's set-up: the colour transforms of the
// colour-cache DLL and the gamma curves from the printer's sensor density.
#pragma once

#include <string>

#include "model/devmode.h"
#include "platform/spool/spool.h"

struct HDC__;

namespace vl::ui {

// Sends 11046, 11040-11043 and 11044/11045. 0 when the user cancelled at
// the sensor-density prompt, else 1 (a missing colour-cache DLL sends
// nothing and counts as passed).
int SendColorTables(HANDLE printer, HDC__* hdc, const PRINTER_INFO_2W& info, const VLDEVMODE& dm,
                    DWORD jobId);

// The ANSI prefix of the colour-cache files ("<folder>\VARNCMS", at most
// 259 bytes): the folder is the user's profile folder and the .DAT item
// DataFolder below it ("TolVane"), created when missing; the system
// directory when the process has no token.
std::string GetColorCachePath(const std::u16string& model);

// Asks the job's owner what to do about a sensor result without bit 0;
// returns the button (IDOK, IDCANCEL, IDRETRY, ...).
int SensorDensityPrompt(HANDLE printer, const std::u16string& model, DWORD jobId, DWORD result);

}  // namespace vl::ui
