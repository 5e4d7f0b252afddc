// Capture: the model's records with the settings of a DEVMODE written into
// them, as a saved set holds them.
#pragma once

#include "model/devmode.h"
#include "ui/common/presetslot.h"

// slot = model, then the DEVMODE's settings over it.
void CapturePreset(const PresetSlot& model, const VLDEVMODE& dm, PresetSlot* slot);

// The record values a DEVMODE captures into; the fields that keep the
// model's value when the DEVMODE has no matching setting keep what ui holds.
void CaptureUiDefault(const VLDEVMODE& dm, UIDEFAULT* ui);
