// Whether a DEVMODE still holds what a settings set (or the model
// defaults) would give it.
#pragma once

#include "model/devmode.h"
#include "ui/presets/presetapply.h"

// TRUE when dm differs from the source in any setting a set carries; the
// paper part only when the source carries it. The black finish is compared
// by its level and mode (and, on ROZ models, its three bits of
// fDriverOption2), never by the other bits of that word.
BOOL PresetDiffers(const PresetSource& source, const VLDEVMODE& dm);

// TRUE when a and b hold the same settings, whichever set each names: a
// dialog confirmed without a change leaves the chosen set as it was.
bool SameSettingsApartFromSet(const VLDEVMODE& a, const VLDEVMODE& b);
