// What follows in the settings when an installed option comes or goes, the
// same whether the user ticks it on the device options page or the
// network extension reports it.
#pragma once

#include "model/devmode.h"
#include "model/records.h"
#include "ui/device/traycount.h"

namespace vl::ui {

// Brings the DEVMODE and the sheet's PRINFO copy in line with the options
// now installed, given those installed before:
// - no duplex unit: simplex, and a booklet becomes N-up; DM_DUPLEX in
//   dmFields exactly while the unit is installed;
// - no hard disk: a normal job;
// - the finisher added: output bin 1 becomes 17; removed: bins 17 and 18
//   become 1 and the finishing marks go; bit 15 of wFinisherType follows it;
// - the tray count is one the finisher allows.
void FixDependentOptions(WORD before, const TrayLimits& limits, VLDEVMODE* dm, PRINFO* info);

}  // namespace vl::ui
