// A memo of converted colours for one large picture. At printer resolution a
// smooth picture's rows repeat its colours far more often than a row repeats
// whole, and a colour held is looked up in a fraction of the time converting
// it takes. The conversion of a colour depends on that colour alone, so the
// memo never changes what a picture converts to.
#pragma once

#include "colour/pipeline.h"

class ConvertMemo {
 public:
  // A memo for rows of up to width colours; NULL for a row wider than
  // kWidest, or when its memory is not had (the caller converts without it).
  static constexpr LONG kWidest = 65536;  // its row buffers take 8 bytes a colour
  static ConvertMemo* Create(LONG width);
  static void Free(ConvertMemo* memo);

  // ConvertPixels(x, SIG_RGB, px, count, SIG_CMYK, flags) for count <= width:
  // the colours the memo holds are taken from it, only the others converted.
  // Returns how many were held.
  LONG Convert(ColorTransformObject* x, BYTE* px, LONG count, ULONG flags);

  // Converts a row of count colours (count <= width) through the memo
  // while it finds at least half of a row's colours: a lookup costs about
  // what it saves then. After a row with fewer, the next kRest rows are
  // converted without it, twice as many after each further such row, up to
  // kRestMost (a noisy picture then pays for a few of its rows only). The
  // first row, and the first after a rest, refill the memo and are not
  // judged: they find it empty or out of date.
  void ConvertRow(ColorTransformObject* x, BYTE* px, LONG count, ULONG flags);
  static constexpr LONG kRest = 64, kRestMost = 512;

  // Lookups and the hits among them, for tests.
  ULONGLONG lookups() const { return lookups_; }
  ULONGLONG hits() const { return hits_; }

  // Direct-mapped slots: 16384 of them, 128 KB, stay in the second-level cache.
  static constexpr int kSlotBits = 14;
  static constexpr DWORD kSlots = DWORD(1) << kSlotBits;
  static constexpr DWORD SlotOf(DWORD colour) { return (colour * 0x9E3779B1u) >> (32 - kSlotBits); }

 private:
  ConvertMemo() = default;
  struct Slot {
    DWORD colour;     // the colour a slot holds
    DWORD converted;  // and what it converts to
  };
  Slot slot_[kSlots];
  LONG width_ = 0;
  ULONGLONG lookups_ = 0, hits_ = 0;
  LONG rest_ = 0;           // rows still to be converted without the memo
  LONG wait_ = kRest;       // the rest the next poor row starts
  bool last_ = false;       // the row before went through the memo
  LONG* missAt_ = nullptr;  // where in the row each colour not held is
  BYTE* missPx_ = nullptr;  // those colours, gathered to be converted
};
