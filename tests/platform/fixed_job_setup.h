// The job set-up a printing application's interface sends, with fixed texts
// and time, so that a job's PJL is the same on every run.
#pragma once

#include <string>

#include "model/devmode.h"
#include "platform/gdi/jobsetup.h"

inline gdi::JobSetupInfo FixedJobSetup(const VLDEVMODE& dm, const std::u16string& document,
                                       const std::u16string& computer = u"\\\\DESK7") {
  gdi::JobSetupInfo info;
  info.document = document;
  info.user = u"ann";
  info.computer = computer;
  info.port = u"FILE:";
  info.time = {2026, 3, 4, 9, 8, 7};
  info.devmode.assign(reinterpret_cast<const BYTE*>(&dm),
                      reinterpret_cast<const BYTE*>(&dm) + sizeof dm);
  return info;
}
