/*
 * Walks the items of a classic dialog template in memory and decodes them one at a time. Open
 * skips the variable-length fields after the header and remembers where the first item starts;
 * Next then decodes one item and moves to the following 4-byte boundary. Positions go through
 * Reader's bounds checks, and data that ends too early ends the walk. The walker and the creation
 * data it hands out point into the caller's bytes, which must stay alive as long as they are used.
 */
#include "ui/controls/dialog_items.h"

#include <iterator>
#include <string>

namespace controls {
namespace {

constexpr size_t kHeaderBytes = 18;  // DLGTEMPLATE and DLGITEMTEMPLATE alike
constexpr size_t kNone = size_t(-1);
constexpr DWORD kSetFont = 0x40;  // DS_SETFONT
constexpr WORD kOrdinal = 0xFFFF;

const char16_t* PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x80:
      return u"Button";
    case 0x81:
      return u"Edit";
    case 0x82:
      return u"Static";
    case 0x83:
      return u"ListBox";
    case 0x84:
      return u"ScrollBar";
    case 0x85:
      return u"ComboBox";
    default:
      return u"";
  }
}

// Rounds up to a multiple of 4: 18 becomes 20, 20 stays.
size_t Align4(size_t at) {
  return (at + 3) & ~size_t(3);
}

// Little-endian reads inside the template; the caller checked the bounds.
WORD Word(const BYTE* p) {
  return WORD(p[0] | p[1] << 8);
}
DWORD Dword(const BYTE* p) {
  return DWORD(Word(p)) | DWORD(Word(p + 2)) << 16;
}

class Reader {
 public:
  Reader(const BYTE* bytes, size_t size) : bytes_(bytes), size_(size) {}
  // Compares by subtraction because at + n could wrap around; the first test keeps size_ - at from
  // doing so.
  bool Has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
  WORD WordAt(size_t at) const { return Word(bytes_ + at); }
  // The characters of the NUL-terminated string at `at`, and where it ends
  // (after its NUL); kNone when no NUL comes before the end.
  size_t StringEnd(size_t at, std::u16string* text) const {
    std::u16string s;
    // Steps by whole characters, and text is assigned only once the NUL is found, so a failed read
    // leaves it alone.
    for (size_t p = at; Has(p, 2); p += 2) {
      const WORD c = WordAt(p);
      if (c == 0) {
        if (text) *text = std::move(s);
        return p + 2;
      }
      s.push_back(char16_t(c));
    }
    return kNone;
  }
  // A name or ordinal array: 0 (nothing), 0xFFFF and an ordinal, or a string.
  size_t SkipNameOrOrdinal(size_t at) const {
    if (!Has(at, 2)) return kNone;
    const WORD first = WordAt(at);
    if (first == 0) return at + 2;
    if (first == kOrdinal) return Has(at, 4) ? at + 4 : kNone;
    return StringEnd(at, nullptr);
  }

 private:
  const BYTE* bytes_;
  size_t size_;
};

void Decimal(WORD v, WCHAR* out, size_t size) {
  std::u16string digits;
  // The loop runs at least once so that 0 gives "0"; digits come out last first and are put in
  // front.
  do {
    digits.insert(digits.begin(), char16_t(u'0' + v % 10));
    v = WORD(v / 10);
  } while (v);
  CopyBounded(out, size, digits);
}

}  // namespace

size_t CopyBounded(WCHAR* dst, size_t size, std::u16string_view src) {
  if (!dst || size == 0) return 0;
  size_t n = 0;
  // One place is kept for the NUL: "Button" into 4 characters gives "But" and returns 3.
  while (n + 1 < size && n < src.size() && src[n] != 0) {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = 0;
  return n;
}

bool DialogItemWalker::Open(const void* bytes, size_t size) {
  *this = DialogItemWalker{};
  // The walker has been reset by now, so after a failed Open each Next returns false.
  if (!bytes || size < kHeaderBytes) return false;
  const auto* b = static_cast<const BYTE*>(bytes);
  // The extended form starts with its version 1 and the signature 0xFFFF.
  if (Word(b) == 1 && Word(b + 2) == kOrdinal) return false;
  const Reader r(b, size);
  const DWORD style = Dword(b);
  size_t at = kHeaderBytes;
  for (int array = 0; array < 2 && at != kNone; ++array)
    at = r.SkipNameOrOrdinal(at);                  // menu, class
  if (at != kNone) at = r.StringEnd(at, nullptr);  // caption
  // With DS_SETFONT a 2-byte point size precedes the font's face name.
  if (at != kNone && (style & kSetFont)) at = r.Has(at, 2) ? r.StringEnd(at + 2, nullptr) : kNone;
  if (at == kNone) return false;
  bytes_ = b;
  size_ = size;
  at_ = Align4(at);
  count_ = Word(b + 8);
  return true;
}

bool DialogItemWalker::Next(DialogItem* item) {
  if (!bytes_ || !item || done_ >= count_) return false;
  const Reader r(bytes_, size_);
  size_t at = at_;
  if (!r.Has(at, kHeaderBytes)) return Stop();
  DialogItem d{};
  const BYTE* h = bytes_ + at;
  d.style = Dword(h);
  d.exStyle = Dword(h + 4);
  // Positions are signed: 0xFFFF is read as -1.
  d.x = short(Word(h + 8));
  d.y = short(Word(h + 10));
  d.cx = short(Word(h + 12));
  d.cy = short(Word(h + 14));
  d.id = Word(h + 16);
  at += kHeaderBytes;

  if (!r.Has(at, 2)) return Stop();
  if (r.WordAt(at) == kOrdinal) {
    if (!r.Has(at, 4)) return Stop();
    d.classAtom = r.WordAt(at + 2);
    CopyBounded(d.className, std::size(d.className), PredefinedClass(d.classAtom));
    at += 4;
  } else {
    std::u16string name;
    if ((at = r.StringEnd(at, &name)) == kNone) return Stop();
    CopyBounded(d.className, std::size(d.className), name);
  }

  if (!r.Has(at, 2)) return Stop();
  if (r.WordAt(at) == kOrdinal) {
    if (!r.Has(at, 4)) return Stop();
    d.textId = r.WordAt(at + 2);
    // A text given by ordinal is shown as its decimal number, with textId keeping the value
    // itself.
    Decimal(d.textId, d.text, std::size(d.text));
    at += 4;
  } else {
    std::u16string text;
    if ((at = r.StringEnd(at, &text)) == kNone) return Stop();
    CopyBounded(d.text, std::size(d.text), text);
  }

  // Creation data: a size word counting itself, then the bytes.
  if (!r.Has(at, 2)) return Stop();
  const WORD extra = r.WordAt(at);
  at += 2;
  // A size word of 6 means 4 bytes follow; 0 and 2 both mean none.
  if (extra > 2) {
    const size_t n = size_t(extra) - 2;
    if (!r.Has(at, n)) return Stop();
    d.creationData = bytes_ + at;
    d.creationSize = WORD(n);
    at += n;
  }
  *item = d;
  // The caller's item was written only after the whole record had been read, so a stop midway
  // leaves it unchanged.
  at_ = Align4(at);
  ++done_;
  return true;
}

bool DialogItemWalker::Stop() {
  // Marks all items as done, because after a broken record the start of the next one is unknown.
  done_ = count_;
  return false;
}

}  // namespace controls
