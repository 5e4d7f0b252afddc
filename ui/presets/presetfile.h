// The set file of a saved settings set: 4110 bytes, a record count and two
// typed records (the PRINFO and the UIDEFAULT of the set), little-endian.
#pragma once

#include <cstddef>

#include "platform/win/types.h"
#include "ui/common/presetslot.h"

inline constexpr DWORD VL_PRESET_FILE_SIZE = 4110;
inline constexpr WORD VL_PRESET_RECORD_INFO = 1;
inline constexpr WORD VL_PRESET_RECORD_UI = 2;

// The file image of a slot.
void EncodePresetFile(const PresetSlot& slot, BYTE out[VL_PRESET_FILE_SIZE]);

// Takes the records of an image into slot, which holds the model's own
// records beforehand. Records of another model, of an unknown type or of a
// size that does not fit end the reading; the count is bounded by what the
// image can hold. Only the choices a set carries are taken from a PRINFO
// record (default paper, source, paper type and media, the font
// substitution flag), each only when it indexes the model's lists; the
// names and the data path of a UIDEFAULT record stay the model's. FALSE for
// an image shorter than a set file.
BOOL DecodePresetFile(const BYTE* data, size_t size, const WCHAR* modelName, PresetSlot* slot);

// Reads the set file at path into slot (see DecodePresetFile); without a
// path the slot stays as it is and the result is TRUE. A file that cannot
// be opened or is short gives the model's records and FALSE.
BOOL LoadPresetFile(const WCHAR* path, const WCHAR* modelName, const PresetSlot& model,
                    PresetSlot* slot);
// Writes the slot as a set file; FALSE when it cannot be created.
BOOL SavePresetFile(const WCHAR* path, const PresetSlot& slot);
