// Range and bit repairs of the private DEVMODE fields. A caller's record is
// taken over field by field; every value outside its range gets the repair
// value of its field, never an error.
#pragma once

#include "model/devmode.h"

// What the repairs need to know of the target model.
struct VLEXREPAIRCONTEXT {
  BOOL rozModel;          // PRINTERINFO ROZ
  BOOL fontSubstitution;  // PRINTERINFO FontSubstitution
  BOOL reversePortrait;   // PRINTERINFO ReversePortrait
  BOOL paper264Listed;    // paper 264 is in the model's paper list
  SHORT minWidth;         // user-size limits, 0.1 mm
  SHORT maxWidth;
  SHORT minLength;
  SHORT maxLength;
  LONG dpi;  // resolution of the caller's print quality
};

// The three layout words checked before the paper is merged:
// dwFinishingMode, fitpage and installedOptions.
void RepairFinishingWords(VLDEVMODEEX& ex);

// Every other per-field repair, in the order the merge applies them. The poster
// direction bit, the black-finish derivation and nupFrame are left to the caller.
void RepairPrivateFields(VLDEVMODEEX& ex, const VLEXREPAIRCONTEXT& ctx);

// Single repairs that the defaults also use.
WORD RepairDizaling(WORD value);
WORD RepairDriverOption(WORD value);
WORD RepairDriverOption2(WORD value, BOOL rozModel);

// nupPages, nupColumns and nupRows for `multipage` 0..6 (outside -> 0 first).
void SetNupGrid(VLDEVMODEEX& ex);
// posterTiles from Enlarge: 1 -> 4, 2 -> 9, 3 -> -1, else 2.
LONG PosterTilesFromEnlarge(LONG enlarge);
