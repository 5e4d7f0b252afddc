/*
 * Converts a preset slot to and from a fixed-size file image and reads or writes that image on
 * disk. Saving encodes both records whole; loading starts from the model's own records and lets
 * DecodePresetFile take over the values it accepts. The structures are copied as raw bytes, so
 * their layout is part of the file format. A load can succeed with few or no values taken, because
 * decoding stops quietly at a record it does not accept.
 */
#include "ui/presets/presetfile.h"

#include <cstring>

#include "model/modeltable.h"
#include "platform/files/files.h"

namespace {

constexpr LONG kUserPaperFirst = 277;  // the first ID a user-defined paper gets
// The record count, one WORD.
constexpr size_t kHeader = 2;
// A type WORD followed by the body's size WORD.
constexpr size_t kRecordHeader = 4;

// Stores the low byte first whatever the machine's byte order: 0x0102 becomes 02 01.
void PutWord(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}
WORD GetWord(const BYTE* p) {
  return WORD(p[0] | p[1] << 8);
}

// The model name a record carries, cut at its field's end.
template <size_t N>
void NameAt(const BYTE* p, WCHAR (&out)[N]) {
  // Copies one character fewer than out holds, leaving room for the terminator. Using memcpy also
  // avoids reading WCHARs from an address that may not be aligned.
  std::memcpy(out, p, sizeof(WCHAR) * (N - 1));
  out[N - 1] = 0;
}

bool SameModel(const WCHAR* recorded, const WCHAR* model) {
  return VLlstrcmpi(recorded, model) == 0;
}

bool IndexIn(LONG index, WORD count, int capacity) {
  // Checks the array's capacity as well as the count, so a count larger than the array cannot let
  // an index through.
  return index >= 0 && index < count && index < capacity;
}

// The choices of a saved PRINFO, over the model's own record.
void TakeInfoChoices(const PRINFO& saved, PRINFO* slot) {
  // A user-defined paper is held by its ID (276 and up) in place of an index.
  if (IndexIn(saved.paper.defaultIndex, slot->paper.count, VL_MAX_PAPERS) ||
      (saved.paper.defaultIndex >= kUserPaperFirst && saved.paper.defaultIndex <= 0x7FFF))
    slot->paper.defaultIndex = saved.paper.defaultIndex;
  // The -1 is what CapturePreset stores when the DEVMODE's source value selects a paper type.
  if (IndexIn(saved.source.defaultIndex, slot->source.count, VL_MAX_LIST) ||
      saved.source.defaultIndex == -1)
    slot->source.defaultIndex = saved.source.defaultIndex;
  if (IndexIn(saved.paperType.defaultIndex, slot->paperType.count, VL_MAX_LIST))
    slot->paperType.defaultIndex = saved.paperType.defaultIndex;
  if (IndexIn(saved.media.defaultIndex, slot->media.count, VL_MAX_LIST))
    slot->media.defaultIndex = saved.media.defaultIndex;
  // Takes this single bit from the file; the remaining flags describe the model and stay as they
  // are.
  slot->flags = (slot->flags & ~DWORD(PI_FONTSUBSTITUTION)) | (saved.flags & PI_FONTSUBSTITUTION);
}

void TakeUi(const UIDEFAULT& saved, UIDEFAULT* slot) {
  // The assignment below replaces the whole record, so the model's name and path are saved here
  // and put back afterwards.
  UIDEFAULT kept = *slot;
  *slot = saved;
  std::memcpy(slot->modelName, kept.modelName, sizeof kept.modelName);
  std::memcpy(slot->shimukePath, kept.shimukePath, sizeof kept.shimukePath);
  // The strings come from a file and may lack a terminator, so both are ended by force.
  slot->watermarkId[19] = 0;
  slot->UDszFont[31] = 0;
}

}  // namespace

void EncodePresetFile(const PresetSlot& slot, BYTE out[VL_PRESET_FILE_SIZE]) {
  // The image starts from zeros, so its contents do not depend on what the caller's buffer held.
  std::memset(out, 0, VL_PRESET_FILE_SIZE);
  PutWord(out, 2);
  BYTE* p = out + kHeader;
  PutWord(p, VL_PRESET_RECORD_INFO);
  PutWord(p + 2, WORD(sizeof(PRINFO)));
  std::memcpy(p + kRecordHeader, &slot.info, sizeof(PRINFO));
  p += kRecordHeader + sizeof(PRINFO);
  PutWord(p, VL_PRESET_RECORD_UI);
  PutWord(p + 2, WORD(sizeof(UIDEFAULT)));
  std::memcpy(p + kRecordHeader, &slot.ui, sizeof(UIDEFAULT));
}
// The headers take 2 + 2 * 4 = 10 bytes, leaving 4100 for the two structures. Changing the size of
// either one stops the build here instead of silently changing the file format.
static_assert(kHeader + 2 * kRecordHeader + sizeof(PRINFO) + sizeof(UIDEFAULT) ==
              VL_PRESET_FILE_SIZE);

BOOL DecodePresetFile(const BYTE* data, size_t size, const WCHAR* modelName, PresetSlot* slot) {
  // Guarantees a full image, which is why the limits in the loop can use VL_PRESET_FILE_SIZE
  // instead of size.
  if (!data || !slot || size < VL_PRESET_FILE_SIZE) return FALSE;
  const WCHAR* model = modelName ? modelName : u"";
  const WORD count = GetWord(data);
  size_t at = kHeader;
  // Each break ends the reading but keeps what earlier records gave, and the result is still TRUE.
  for (WORD i = 0; i < count; ++i) {
    if (at + kRecordHeader > VL_PRESET_FILE_SIZE) break;
    const WORD type = GetWord(data + at);
    const WORD bytes = GetWord(data + at + 2);
    const BYTE* body = data + at + kRecordHeader;
    const size_t end = at + kRecordHeader + size_t(bytes);
    // The size comes from the file, so the body's end is checked before anything in the body is
    // read.
    if (end > VL_PRESET_FILE_SIZE) break;
    if (type == VL_PRESET_RECORD_INFO && bytes == sizeof(PRINFO)) {
      WCHAR name[65];
      NameAt(body + offsetof(PRINFO, modelName), name);
      // The name is compared before values are taken, because the indexes refer to one model's
      // lists.
      if (!SameModel(name, model)) break;
      PRINFO saved;
      std::memcpy(&saved, body, sizeof saved);
      TakeInfoChoices(saved, &slot->info);
    } else if (type == VL_PRESET_RECORD_UI && bytes == sizeof(UIDEFAULT)) {
      WCHAR name[64];
      NameAt(body + offsetof(UIDEFAULT, modelName), name);
      if (!SameModel(name, model)) break;
      UIDEFAULT saved;
      std::memcpy(&saved, body, sizeof saved);
      TakeUi(saved, &slot->ui);
    } else {
      break;
    }
    at = end;
  }
  return TRUE;
}

BOOL LoadPresetFile(const WCHAR* path, const WCHAR* modelName, const PresetSlot& model,
                    PresetSlot* slot) {
  if (!slot) return FALSE;
  // Returns before the slot is reset to the model's records further down.
  if (!path || !path[0]) return TRUE;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  BYTE image[VL_PRESET_FILE_SIZE];
  DWORD got = 0;
  bool read = false;
  if (file != INVALID_HANDLE_VALUE) {
    // A short read counts as a failure. A longer file passes, with the bytes past the set size
    // ignored.
    read = ReadFile(file, image, VL_PRESET_FILE_SIZE, &got, nullptr) && got == VL_PRESET_FILE_SIZE;
    CloseHandle(file);
  }
  *slot = model;
  if (!read) return FALSE;
  return DecodePresetFile(image, got, modelName, slot);
}

BOOL SavePresetFile(const WCHAR* path, const PresetSlot& slot) {
  if (!path || !path[0]) return FALSE;
  BYTE image[VL_PRESET_FILE_SIZE];
  EncodePresetFile(slot, image);
  // CREATE_ALWAYS empties an existing file, so saving under a known number replaces the old set.
  // The share mode of 0 keeps others from opening the file until it is closed.
  HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD put = 0;
  // A partial write is reported as a failure, and the handle is closed in both cases.
  BOOL ok =
      WriteFile(file, image, VL_PRESET_FILE_SIZE, &put, nullptr) && put == VL_PRESET_FILE_SIZE;
  CloseHandle(file);
  return ok;
}
