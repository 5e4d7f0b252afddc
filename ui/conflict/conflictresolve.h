// What the conflict dialog offers for a conflict mask, and how the working
// DEVMODE changes when the user accepts it.
#pragma once

#include "model/devmode.h"
#include "model/records.h"

// Resolution actions, in the order the dialog lists them.
enum : DWORD {
  VLCA_PAPER_DEFAULT = 0x1,
  VLCA_FIT_DUPLEX = 0x2,
  VLCA_SOURCE_MANUAL = 0x4,
  VLCA_SOURCE_AUTO = 0x8,
  VLCA_MEDIA_DEFAULT = 0x10,
  VLCA_DUPLEX_OFF = 0x20,
  VLCA_BIN = 0x40,
  VLCA_BIN18 = 0x80,
  VLCA_LAYOUT_NORMAL = 0x100,
  VLCA_BIN0 = 0x200,
  VLCA_FEED_DIRECTION = 0x400,
  VLCA_FINISH_OFF = 0x800,
  VLCA_PAPER_A3 = 0x1000,
};
inline constexpr int VLCA_COUNT = 13;

// The actions that resolve mask; the setting the user just changed (the
// change code of lastChange) is never among them. currentSource is the
// DEVMODE's source before the change.
DWORD ConflictActions(DWORD mask, DWORD lastChange, SHORT currentSource);

// Applies the actions to the working DEVMODE.
void ApplyConflictActions(DWORD actions, const PRINFO* info, VLDEVMODE* dm);

// The bin that VLCA_BIN chooses: 17 <-> 0 with a finisher, else 1.
SHORT ResolvedBin(const VLDEVMODE* dm);
