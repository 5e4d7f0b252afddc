/*
 * Moves the sheet to the current settings once its DEVMODE no longer matches the preset it names.
 */
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "platform/user/dialog/dialog.h"
#include "ui/pages/setup/setuppage.h"
#include "ui/pages/shared/setupcombos.h"
#include "ui/pages/shared/setuppaper.h"
#include "ui/presets/presetdiffers.h"

void MarkPresetChanged(HWND page, SheetContext* c) {
  const VLDEVMODE* dm = c->current;
  if (dm->ex.presetIndex == 1) return;
  BOOL differs = TRUE;
  // Set 0 is compared with the model's default table and, when that table is missing, counts as
  // differing.
  if (dm->ex.presetIndex == 0) {
    if (const UIDEFAULT* ui = GetUIDefauleTBL(c->printerInfo.modelName))
      differs = PresetDiffers(PresetSource{&c->printerInfo, ui, false}, *dm);
  } else {
    differs = PresetDiffers(PresetSource{&c->presetSlot.info, &c->presetSlot.ui, true}, *dm);
  }
  if (differs) SetCurrentPreset(page, c);
}
