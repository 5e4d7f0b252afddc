// A saved settings set: the model's printer-information and defaults
// records with the user's settings captured into them. Each sheet keeps its
// own slot, so loading or capturing a set never touches the model table
// that every sheet of the process shares.
#pragma once

#include "model/records.h"

struct PresetSlot {
  PRINFO info;
  UIDEFAULT ui;
};
