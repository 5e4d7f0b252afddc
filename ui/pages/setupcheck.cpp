/*
 * Takes the Setup page's edits through the conflict check and moves the preset entry off a preset
 * the settings no longer match. A handler builds a proposal from the working settings, replaces
 * the one value its control changes, and passes it to CheckSetupChange. MarkPresetChanged compares
 * the settings with the selected entry and hands over to SetCurrentPreset only when they differ.
 */
#include "model/modeltable.h"
#include "model/paperlookup.h"
#include "ui/conflict/conflictdialog.h"
#include "ui/pages/setuppage.h"
#include "ui/pages/setuppaper.h"
#include "ui/presets/presetcombo.h"
#include "ui/presets/presetdiffers.h"
#include "ui/presets/presetsheet.h"

ConflictProposal SetupProposal(const SheetContext* c, SHORT paperId) {
  const VLDEVMODE* dm = c->current;
  ConflictProposal p;
  p.paperIndex = GetCheckPaperIndex(&c->printerInfo, dm, paperId, SHORT(dm->ex.outputPaperSize));
  p.source = dm->dm.dmDefaultSource;
  p.media = SHORT(MediaNibble(c, paperId, dm->ex.mediaTypeCode));
  p.duplex = dm->dm.dmDuplex;
  p.bin = dm->ex.OutputBin;
  p.layout = dm->ex.dwFinishingMode;
  p.installed = BYTE(dm->ex.installedOptions & 0xFF);
  p.finisherCaps = 0;
  p.finishing = dm->ex.finishingMarks;
  return p;
}

int CheckSetupChange(HWND dlg, SheetContext* c, WORD code, WORD value,
                     const ConflictProposal& proposal) {
  // The value goes in the high word and the code in the low word: value 9 with code 0x20 gives
  // 0x00090020.
  c->lastChange = DWORD(value) << 16 | code;
  return CheckSettingConflict(dlg, c->dialogs, c->strings, &c->printerInfo, c->current,
                              c->lastChange, proposal, &c->conflictMask);
}

void SetCurrentPreset(HWND page, SheetContext* c) {
  if (GetDlgItem(page, VL_PRESET_COMBO))
    SelectCurrentSettingsPreset(page, PresetContextOf(c));
  else
    c->current->ex.presetIndex = 1;
}

void MarkPresetChanged(HWND page, SheetContext* c) {
  const VLDEVMODE* dm = c->current;
  if (dm->ex.presetIndex == 1) return;
  // Stays TRUE when the model has no default table, so entry 0 then gives way to entry 1.
  BOOL differs = TRUE;
  if (dm->ex.presetIndex == 0) {
    if (const UIDEFAULT* ui = GetUIDefauleTBL(c->printerInfo.modelName))
      differs = PresetDiffers(PresetSource{&c->printerInfo, ui, false}, *dm);
  } else {
    // Entries other than 0 and 1 are compared with the context's preset slot, which must therefore
    // hold the selected preset.
    differs = PresetDiffers(PresetSource{&c->presetSlot.info, &c->presetSlot.ui, true}, *dm);
  }
  if (differs) SetCurrentPreset(page, c);
}
