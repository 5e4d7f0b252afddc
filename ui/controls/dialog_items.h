// The items of a dialog template (DLGTEMPLATE; the extended form is not
// read) walked one by one: each item's class (by name or by the atom of a
// predefined class), its text (a string, or a resource number shown in
// decimal), its creation data, and the next item on the following 4-byte
// boundary. Every read stays inside the template's bytes; texts are copied
// with a bound into fixed buffers.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/win/types.h"

namespace controls {

// Copies src up to its first NUL (or its end), at most size - 1 characters,
// and a terminating NUL into dst; returns the characters copied. With size
// 0 nothing is written.
size_t CopyBounded(WCHAR* dst, size_t size, std::u16string_view src);

struct DialogItem {
  DWORD style;
  DWORD exStyle;
  short x, y, cx, cy;
  WORD id;
  // The class: its atom (0x80 Button .. 0x85 ComboBox, or any other given),
  // 0 for a class by name; its name, or the predefined class's name (empty
  // for an unknown atom).
  WORD classAtom;
  WCHAR className[128];
  WORD textId;               // the resource number of a text given as one, else 0
  WCHAR text[256];           // the text, or the resource number in decimal
  const BYTE* creationData;  // the bytes after the size word, NULL when there are none
  WORD creationSize;         // their count
};

class DialogItemWalker {
 public:
  // false when the bytes are no standard template or its header runs past them.
  bool Open(const void* bytes, size_t size);
  // The item count of the header.
  WORD Count() const { return count_; }
  // The next item; false after the last one or when the item does not lie
  // whole inside the template (the walk then stops).
  bool Next(DialogItem* item);

 private:
  bool Stop();  // ends the walk; false
  const BYTE* bytes_ = nullptr;
  size_t size_ = 0;
  size_t at_ = 0;
  WORD count_ = 0;
  WORD done_ = 0;
};

}  // namespace controls
